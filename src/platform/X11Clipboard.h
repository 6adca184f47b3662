#pragma once
// An offer on the X11 CLIPBOARD selection, served from an X connection and a
// thread of its own: SDL carries only text, so pictures go here (and text
// where no SDL video runs, as in the crash report viewer). The offer lasts
// until another program takes the clipboard or the offer is closed; closing
// with a wait hands a copy to the desktop's clipboard manager where one runs.
#include "platform/ImageFile.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {

// One form of the offered data: its target name ("image/png",
// "UTF8_STRING") and its bytes.
struct ClipboardFormat {
    std::string target;
    std::vector<uint8_t> data;
};

class X11Clipboard {
public:
    X11Clipboard() = default;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;
    ~X11Clipboard();

    // Takes the CLIPBOARD selection with these forms on the display (empty:
    // $DISPLAY), replacing an earlier offer. False when no X server answers
    // or the selection could not be taken.
    bool Offer(std::vector<ClipboardFormat> formats, const std::string& display = "");
    // The offer is still the clipboard's.
    bool IsOwner() const;
    // Ends the offer and the connection. With handoffMs > 0 and a clipboard
    // manager running, it is first asked to keep a copy (waiting at most
    // that long).
    void Close(int handoffMs = 0);

    // The process-wide offer behind SetClipboardPicture and SetClipboardTextX11.
    static X11Clipboard& Shared();

private:
    struct Connection;
    void Run(Connection* connection);

    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::thread mThread;
    std::string mDisplay;
    int mWakeWrite = -1;
    // Shared with the thread under mLock.
    std::vector<ClipboardFormat> mPending;
    bool mTakeRequested = false;
    int mTakeResult = 0;  // 0 waiting, 1 taken, -1 refused
    bool mOwner = false;
    bool mStop = false;
    int mHandoffMs = 0;
    bool mRunning = false;
};

// The picture on the desktop's clipboard, as PNG and BMP (straight alpha
// kept); false when no X server answers or the image is empty.
bool SetClipboardPicture(const ImageData& image);
// Windows-1252 text on the desktop's clipboard through the X connection of
// X11Clipboard::Shared (UTF8_STRING and text/plain;charset=utf-8).
bool SetClipboardTextX11(const std::string& text);
// Hands the shared offer to a clipboard manager (at most waitMs) and closes it.
void FinishClipboardOffer(int waitMs);

} // namespace plat
