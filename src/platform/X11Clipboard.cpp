/*
 * Offers data on the X11 CLIPBOARD selection and answers other programs' requests for it. Offer
 * opens a Connection, starts a thread on it, leaves the formats in mPending and wakes the thread
 * through a pipe; Run takes the selection and reports back in mTakeResult. From then on Run serves
 * requests until Close sets mStop, the X connection fails or poll does. Callers and thread share
 * their state under mLock, while the Connection is the thread's alone once it runs. The free
 * functions at the end put pictures or text on the one shared instance.
 */
#include "platform/X11Clipboard.h"

#include "platform/ImageCodecs.h"
#include "platform/TextEncoding.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace plat {

// The thread's side: the connection, its window and atoms. Only the thread
// touches it once it runs.
struct X11Clipboard::Connection {
    xcb_connection_t* c = nullptr;
    // Never mapped: it exists to own the selection and to receive the property events BeginTake
    // relies on.
    xcb_window_t window = 0;
    // Read end of the wake pipe, closed with the connection; X11Clipboard keeps the write end.
    int wakeRead = -1;
    xcb_atom_t clipboard = 0, targets = 0, timestamp = 0, atom = 0, integer = 0, manager = 0, saveTargets = 0,
               stamp = 0;
    // Atoms by name, so that each name costs only one round trip to the server.
    std::map<std::string, xcb_atom_t> atoms;
    std::vector<ClipboardFormat> formats;  // the offer being served
    // Server time at which the selection was taken; Answer refuses requests dated before it.
    xcb_timestamp_t ownTime = 0;
    bool owner = false;
    // Set from BeginTake until the time stamp's event arrives. Other changes to that property,
    // such as a clipboard manager's reply, are ignored while it is false.
    bool taking = false;
    bool handingOff = false;
    std::chrono::steady_clock::time_point handoffEnd;
    uint32_t maxBytes = 0;

    ~Connection() {
        if (c) xcb_disconnect(c);
        if (wakeRead >= 0) close(wakeRead);
    }

    xcb_atom_t Intern(const std::string& name) {
        auto found = atoms.find(name);
        if (found != atoms.end()) return found->second;
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
        xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        atoms[name] = value;
        return value;
    }

    xcb_window_t SelectionOwner(xcb_atom_t selection) {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
        free(reply);
        return owner;
    }

    bool Open(const std::string& display) {
        c = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
        if (!c || xcb_connection_has_error(c)) return false;
        const xcb_setup_t* setup = xcb_get_setup(c);
        xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        if (!screen) return false;
        window = xcb_generate_id(c);
        uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        clipboard = Intern("CLIPBOARD");
        targets = Intern("TARGETS");
        timestamp = Intern("TIMESTAMP");
        atom = Intern("ATOM");
        integer = Intern("INTEGER");
        manager = Intern("CLIPBOARD_MANAGER");
        saveTargets = Intern("SAVE_TARGETS");
        stamp = Intern("TESS_CLIPBOARD_TIME");
        // Room for one property in a single request, less the request's header.
        maxBytes = xcb_get_maximum_request_length(c) * 4u;
        maxBytes = maxBytes > 64 ? maxBytes - 64 : 0;
        xcb_flush(c);
        return !xcb_connection_has_error(c);
    }

    // Asks the server for a timestamp: the property change comes back as an
    // event carrying the time, and the selection is taken then.
    void BeginTake() {
        taking = true;
        // Appending zero bytes leaves the property as it is but still raises the event. A real
        // server time is needed because ownership and later requests are compared by it.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
    }

    // The reply to one request; false refuses it.
    bool Answer(const xcb_selection_request_event_t& request, xcb_atom_t property) {
        if (!owner || request.selection != clipboard) return false;
        // A request dated before the selection was taken was meant for the previous owner.
        // XCB_CURRENT_TIME carries no date and is let through.
        if (request.time != XCB_CURRENT_TIME && request.time < ownTime) return false;
        if (request.target == targets) {
            std::vector<xcb_atom_t> list{targets, timestamp};
            for (const ClipboardFormat& f : formats) list.push_back(Intern(f.target));
            // With format 32 the length counts items, not bytes: two offered formats make a list
            // of 4 atoms.
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, atom, 32,
                                uint32_t(list.size()), list.data());
            return true;
        }
        if (request.target == timestamp) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, integer, 32, 1, &ownTime);
            return true;
        }
        for (const ClipboardFormat& f : formats) {
            if (Intern(f.target) != request.target) continue;
            // Larger than one request: refused rather than sent in pieces.
            if (f.data.size() > maxBytes) return false;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                uint32_t(f.data.size()), f.data.data());
            return true;
        }
        return false;
    }

    void Serve(const xcb_selection_request_event_t& request) {
        // Clients of old give no property: the target names it.
        xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        // The property has to be written before the notification goes out, since the requestor
        // reads it as soon as it is told.
        bool ok = Answer(request, property);
        // xcb_send_event reads a full 32 bytes, while the notify struct has only 24, so it is laid
        // over a zeroed buffer of the full size.
        char buffer[32] = {};
        auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(buffer);
        notify->response_type = XCB_SELECTION_NOTIFY;
        notify->time = request.time;
        notify->requestor = request.requestor;
        notify->selection = request.selection;
        notify->target = request.target;
        // No property in the notification tells the requestor that it was refused.
        notify->property = ok ? property : xcb_atom_t(XCB_ATOM_NONE);
        xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, buffer);
        xcb_flush(c);
    }

    // Starts the hand-off to a clipboard manager; false when none runs.
    bool BeginHandoff(int waitMs) {
        if (!owner || waitMs <= 0 || SelectionOwner(manager) == XCB_WINDOW_NONE) return false;
        // Asks the manager to save the offer. It then requests the formats like any other program,
        // so Run has to keep serving until its notification arrives or handoffEnd passes.
        xcb_convert_selection(c, window, manager, saveTargets, stamp, ownTime);
        xcb_flush(c);
        handingOff = true;
        handoffEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        return true;
    }
};

// Joins the thread, as destroying a std::thread that is still joinable ends the program.
X11Clipboard::~X11Clipboard() { Close(0); }

X11Clipboard& X11Clipboard::Shared() {
    // Destroyed at exit through Close(0), without a hand-off: a copy for the clipboard manager has
    // to be arranged earlier, with FinishClipboardOffer.
    static X11Clipboard shared;
    return shared;
}

bool X11Clipboard::Offer(std::vector<ClipboardFormat> formats, const std::string& display) {
    std::unique_lock lock(mLock);
    if (mRunning && display != mDisplay) {
        // Close locks mLock itself and waits for a thread that needs it too, so holding the lock
        // here would deadlock.
        lock.unlock();
        Close(0);
        lock.lock();
    }
    if (!mRunning) {
        // A thread that ended on its own (the server went away) is reaped.
        if (mThread.joinable()) mThread.join();
        if (mWakeWrite >= 0) close(mWakeWrite);
        mWakeWrite = -1;
        auto connection = std::make_unique<Connection>();
        int pipeEnds[2];
        // Non-blocking on both ends: a full pipe cannot hold up a caller, and Run can read until
        // the pipe is empty without getting stuck.
        if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        connection->wakeRead = pipeEnds[0];
        if (!connection->Open(display)) {
            // Only the write end is closed by hand; the Connection's destructor closes the other.
            close(pipeEnds[1]);
            return false;
        }
        mWakeWrite = pipeEnds[1];
        mDisplay = display;
        mStop = false;
        mOwner = false;
        mRunning = true;
        mThread = std::thread([this, c = connection.release()] { Run(c); });
    }
    mPending = std::move(formats);
    mTakeRequested = true;
    // Reset under the same lock as the request, so that an earlier offer's result cannot be taken
    // for this one's.
    mTakeResult = 0;
    char wake = 1;
    (void)!write(mWakeWrite, &wake, 1);
    // Releases mLock while waiting, which lets the thread pick up the request. The wait also ends
    // when the thread does, or after 3 seconds, which counts as a failure.
    mChanged.wait_for(lock, std::chrono::seconds(3), [this] { return mTakeResult != 0 || !mRunning; });
    return mTakeResult == 1;
}

bool X11Clipboard::IsOwner() const {
    std::lock_guard lock(mLock);
    return mOwner;
}

void X11Clipboard::Close(int handoffMs) {
    {
        std::lock_guard lock(mLock);
        if (mRunning) {
            mStop = true;
            mHandoffMs = handoffMs;
            char wake = 1;
            (void)!write(mWakeWrite, &wake, 1);
        }
    }
    // Outside the lock, because Run needs it both to see mStop and to finish.
    if (mThread.joinable()) mThread.join();
    std::lock_guard lock(mLock);
    if (mWakeWrite >= 0) close(mWakeWrite);
    mWakeWrite = -1;
    mRunning = false;
    mOwner = false;
}

void X11Clipboard::Run(Connection* raw) {
    std::unique_ptr<Connection> x(raw);
    bool stopping = false;
    for (;;) {
        // Emptied completely before poll: a round trip such as Intern can leave events in xcb's
        // own queue, where poll on the socket would not see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(x->c)) {
            // The top bit marks events sent by another client. A SelectionNotify (31) sent that
            // way arrives as 159, and the mask brings it back to 31.
            switch (event->response_type & 0x7F) {
            case XCB_PROPERTY_NOTIFY: {
                auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (x->taking && e->window == x->window && e->atom == x->stamp) {
                    x->taking = false;
                    x->ownTime = e->time;
                    xcb_set_selection_owner(x->c, x->window, x->clipboard, e->time);
                    // The server ignores a request older than the last change of owner without
                    // reporting it, so it is asked who owns the selection now.
                    x->owner = x->SelectionOwner(x->clipboard) == x->window;
                    std::lock_guard lock(mLock);
                    mOwner = x->owner;
                    mTakeResult = x->owner ? 1 : -1;
                    mChanged.notify_all();
                }
                break;
            }
            case XCB_SELECTION_REQUEST:
                x->Serve(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                break;
            case XCB_SELECTION_CLEAR: {
                auto* e = reinterpret_cast<xcb_selection_clear_event_t*>(event);
                if (e->selection == x->clipboard) {
                    x->owner = false;
                    // Another program has the clipboard now, so the data is no longer needed.
                    x->formats.clear();
                    std::lock_guard lock(mLock);
                    mOwner = false;
                }
                break;
            }
            case XCB_SELECTION_NOTIFY: {
                auto* e = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                if (e->selection == x->manager) x->handingOff = false;
                break;
            }
            default:
                break;
            }
            free(event);
        }
        if (xcb_connection_has_error(x->c)) break;
        {
            std::lock_guard lock(mLock);
            if (mTakeRequested) {
                mTakeRequested = false;
                // Handed over under the lock; from here on the thread reads its own copy without
                // locking.
                x->formats = std::move(mPending);
                mPending.clear();
                x->BeginTake();
            }
            if (mStop && !stopping) {
                stopping = true;
                x->BeginHandoff(mHandoffMs);
            }
        }
        // Without a hand-off this ends the loop at once. Otherwise it ends when the manager has
        // answered or the time is up.
        if (stopping && (!x->handingOff || std::chrono::steady_clock::now() >= x->handoffEnd)) break;
        pollfd fds[2] = {{xcb_get_file_descriptor(x->c), POLLIN, 0}, {x->wakeRead, POLLIN, 0}};
        // Normally sleeps until X or the pipe has something. While stopping it wakes every 20 ms,
        // so that the deadline is noticed even if no event comes.
        int timeout = stopping ? 20 : -1;
        if (poll(fds, 2, timeout) < 0 && errno != EINTR) break;
        // The pipe is emptied before the flags are looked at again, so a wake-up sent in the
        // meantime is not lost.
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (read(x->wakeRead, drain, sizeof drain) > 0) {
            }
        }
    }
    std::lock_guard lock(mLock);
    mOwner = false;
    mRunning = false;
    // Releases an Offer that is still waiting, as a failure. The Connection is destroyed after the
    // lock is released, and disconnecting gives up the selection.
    if (mTakeResult == 0) mTakeResult = -1;
    mChanged.notify_all();
}

bool SetClipboardPicture(const ImageData& image) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * image.height)
        return false;
    ClipboardFormat png{"image/png", {}}, bmp{"image/bmp", {}};
    if (!codec::EncodePng(image, png.data)) return false;
    codec::EncodeBmp(image, bmp.data);
    std::vector<ClipboardFormat> formats;
    // TARGETS lists the formats in this order, PNG first.
    formats.push_back(std::move(png));
    formats.push_back(std::move(bmp));
    return X11Clipboard::Shared().Offer(std::move(formats));
}

bool SetClipboardTextX11(const std::string& text) {
    std::string utf8 = Cp1252ToUtf8(text);
    std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
    // The same bytes under two names, since programs differ in which of them they ask for.
    std::vector<ClipboardFormat> formats{{"UTF8_STRING", bytes}, {"text/plain;charset=utf-8", bytes}};
    return X11Clipboard::Shared().Offer(std::move(formats));
}

void FinishClipboardOffer(int waitMs) {
    X11Clipboard& shared = X11Clipboard::Shared();
    // Waits only while the offer still stands. If it is lost between the two calls, BeginHandoff
    // checks ownership again and Close ends without waiting.
    shared.Close(shared.IsOwner() ? waitMs : 0);
}

} // namespace plat
