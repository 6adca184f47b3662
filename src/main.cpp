// Entry point: the application object is made, started, run and deleted.
#include "app/MyGameApp.h"

int main(int argc, char** argv) {
    MyGameApp* app = new MyGameApp();
    app->SetCommandLineArgs(argc, argv);
    app->StartUp();
    app->Run();
    delete app;
    return 0;
}
