// Entry point: the application object is made, started, run and deleted.
#include "app/CrashReporter.h"
#include "app/MyGameApp.h"

int main(int argc, char** argv) {
    if (int code = 0; CrashReporter::Start(argc, argv, code)) return code;
    MyGameApp* app = new MyGameApp();
    app->SetCommandLineArgs(argc, argv);
    app->StartUp();
    app->Run();
    delete app;
    return 0;
}
