// Entry point. Until the application object exists this only opens the
// 800 x 600 window and closes with it.
#include "app/CrashReporter.h"

#include <SDL.h>

int main(int argc, char** argv) {
    if (int code = 0; CrashReporter::Start(argc, argv, code)) return code;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("SDL_Init failed: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Tessaline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          800, 600, 0);
    if (!window) {
        SDL_Log("SDL_CreateWindow failed: %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_WaitEventTimeout(&e, 10)) {
            if (e.type == SDL_QUIT) running = false;
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
