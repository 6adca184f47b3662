#include "app/ScreensaverFilter.h"

#include "app/AppBase.h"
#include "app/AppDisplay.h"
#include "platform/Clock.h"
#include "platform/Folders.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>

bool gSaverStarted = false;
bool gSaverEnding = false;
int gSaverMouseX = 0;
int gSaverMouseY = 0;
int gSaverMouseMoves = 0;
bool gScrErrorFirstWrite = true;

void AppBase::OnScreensaverWindowCreated() {
    if (gSaverStarted) return;
    gSaverStarted = true;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (mDisplay) mDisplay->MapMouse(x, y);
    gSaverMouseX = x & 0xFFFF;
    gSaverMouseY = y & 0xFFFF;
}

bool AppBase::FilterScreensaverMessage(const plat::Message& message) {
    using plat::MessageKind;
    if (gSaverEnding) return false;
    switch (message.kind) {
    case MessageKind::Activate:
        if (message.active) return false;
        break;
    case MessageKind::Close:
        break;
    case MessageKind::KeyDown:
    case MessageKind::SysKeyDown:
    case MessageKind::MouseDown:
        // A preview only shows the saver: input there is swallowed.
        if (mPreviewParent) return true;
        break;
    case MessageKind::MouseMove: {
        if (mPreviewParent) return true;
        int x = message.x & 0xFFFF, y = message.y & 0xFFFF;
        if (x != gSaverMouseX || y != gSaverMouseY) {
            gSaverMouseX = x;
            gSaverMouseY = y;
            ++gSaverMouseMoves;
        }
        if (gSaverMouseMoves <= kSaverMovesAllowed) return true;
        break;
    }
    case MessageKind::SysCommand:
        switch (message.command) {
        case plat::SysCommandKind::NextWindow:
        case plat::SysCommandKind::PrevWindow:
        case plat::SysCommandKind::ScreenSave:
            return true;
        case plat::SysCommandKind::Close:
            // Only a preview closes on the desktop's request.
            if (!mPreviewParent) return true;
            break;
        default:
            return false;
        }
        break;
    default:
        return false;
    }
    // Switching the monitor's power makes such messages without any input.
    bool powerEcho = message.kind == MessageKind::Activate || message.kind == MessageKind::Close ||
                     message.kind == MessageKind::MouseMove;
    if (powerEcho && gLastMonitorPowerTick != 0 && plat::CurrentClock().Ticks() - gLastMonitorPowerTick < 1000)
        return false;
    // Real input: the saver ends through the deferred close; the message
    // itself is handled as usual.
    gSaverEnding = true;
    plat::Message close;
    close.kind = MessageKind::Close;
    mMessageQueue.Post(close);
    return false;
}

void AppBase::LogScreensaverError(const std::string& text) {
    // In the per-user data folder (the working folder may not be writable),
    // and never through a link planted under the file's name. Without a data
    // folder nothing is written. The loading thread reports here too.
    std::string folder = plat::GetDataFolder();
    if (folder.empty()) return;
    static std::mutex logLock;
    std::lock_guard<std::mutex> lock(logLock);
    std::string path = folder + "ScrError.txt";
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (gScrErrorFirstWrite ? O_TRUNC : O_APPEND);
    gScrErrorFirstWrite = false;
    int fd = open(path.c_str(), flags, 0600);
    if (fd < 0) return;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return;
    }
    FILE* file = fdopen(fd, "a");
    if (!file) {
        close(fd);
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char clock[16] = "";
    if (localtime_r(&now, &local)) std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    std::fprintf(file, "%s %s %u\n", text.c_str(), clock, unsigned(plat::CurrentClock().Ticks()));
    std::fclose(file);
}
