// Entry point. Until the application object exists this only opens the
// 800 x 600 window and closes with it.
#include "app/CrashReporter.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (int code = 0; CrashReporter::Start(argc, argv, code)) return code;
    plat::Window window;
    std::string error;
    if (!window.Create("Tessaline", 800, 600, false, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    plat::MessageQueue queue(&window);
    window.Show();
    for (bool running = true; running;) {
        queue.Pump();
        plat::Message m;
        while (queue.Poll(m))
            if (m.kind == plat::MessageKind::Close) running = false;
        SDL_Delay(10);
    }
    return 0;
}
