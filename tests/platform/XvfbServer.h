// An X server of the test's own (Xvfb on a display chosen from the process
// id), for tests of what the desktop sees, and a second client that reads
// the clipboard as other programs do.
#pragma once

// Only XCB here: Xlib's names (None, Font) clash with the game's and gtest's.
#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class XvfbServer {
public:
    // False when Xvfb is missing or did not answer. A display already taken
    // (the server started there ends at once) makes it try the next one.
    bool Start() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            mName = ":" + std::to_string(400 + (getpid() + attempt * 97) % 500);
            // Without -noreset the server would start afresh (dropping every
            // client) each time its last client leaves, as the probe below does.
            std::string arg0 = "Xvfb", arg1 = mName, arg2 = "-nolisten", arg3 = "tcp", arg4 = "-noreset";
            char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), arg4.data(), nullptr};
            if (posix_spawn(&mPid, "/usr/bin/Xvfb", nullptr, nullptr, argv, environ) != 0) return false;
            for (int i = 0; i < 100; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (waitpid(mPid, nullptr, WNOHANG) == mPid) break;  // the display is taken
                xcb_connection_t* c = xcb_connect(mName.c_str(), nullptr);
                bool up = !xcb_connection_has_error(c);
                xcb_disconnect(c);
                if (up) return true;
            }
            Stop();
        }
        return false;
    }
    void Stop() {
        if (mPid > 0 && waitpid(mPid, nullptr, WNOHANG) == 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
        mPid = -1;
    }
    ~XvfbServer() { Stop(); }
    const std::string& Name() const { return mName; }

private:
    std::string mName;
    pid_t mPid = -1;
};

// A second X client: reads the clipboard as any program would, or takes it.
class SelectionReader {
public:
    explicit SelectionReader(const std::string& display) {
        c = xcb_connect(display.c_str(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_flush(c);
    }
    ~SelectionReader() { xcb_disconnect(c); }

    xcb_atom_t Atom(const std::string& name) {
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
        xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }
    std::string Name(xcb_atom_t atom) {
        auto* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
        std::string name = reply ? std::string(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)) : "";
        free(reply);
        return name;
    }

    // The next event of a kind, waiting at most 5 s; null when none came.
    std::unique_ptr<xcb_generic_event_t, decltype(&free)> Next(uint8_t kind) {
        for (int i = 0; i < 250; ++i) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                if ((e->response_type & 0x7F) == kind) return {e, &free};
                free(e);
            }
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&fd, 1, 20);
        }
        return {nullptr, &free};
    }

    // Asks the owner of a selection for a target; false when refused.
    bool Read(const std::string& target, std::vector<uint8_t>& out, const std::string& selection = "CLIPBOARD") {
        out.clear();
        xcb_atom_t property = Atom("READER_DATA");
        xcb_convert_selection(c, window, Atom(selection), Atom(target), property, XCB_CURRENT_TIME);
        xcb_flush(c);
        auto event = Next(XCB_SELECTION_NOTIFY);
        if (!event) return false;
        auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
        if (notify->property == XCB_ATOM_NONE) return false;
        auto* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr);
        if (!reply) return false;
        auto* bytes = static_cast<uint8_t*>(xcb_get_property_value(reply));
        out.assign(bytes, bytes + xcb_get_property_value_length(reply));
        free(reply);
        return true;
    }
    std::vector<std::string> Targets() {
        std::vector<uint8_t> bytes;
        std::vector<std::string> names;
        if (!Read("TARGETS", bytes)) return names;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            xcb_atom_t atom;
            memcpy(&atom, &bytes[i], 4);
            names.push_back(Name(atom));
        }
        return names;
    }
    void Own(const std::string& selection) {
        xcb_set_selection_owner(c, window, Atom(selection), XCB_CURRENT_TIME);
        xcb_flush(c);
    }

    xcb_connection_t* c;
    xcb_window_t window;
};
