// The clipboard offer as other programs on the X server see it: the targets
// and the bytes another client reads, losing the clipboard to another owner,
// and the hand-off to a clipboard manager. Headless, nothing is offered.
#include "platform/X11Clipboard.h"

#include "XvfbServer.h"

#include <xcb/xcb.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

// A second X client: reads the clipboard as any program would, or takes it.
class Reader {
public:
    explicit Reader(const std::string& display) {
        c = xcb_connect(display.c_str(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_flush(c);
    }
    ~Reader() { xcb_disconnect(c); }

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

bool EventuallyNotOwner(plat::X11Clipboard& offer) {
    for (int i = 0; i < 250 && offer.IsOwner(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !offer.IsOwner();
}

TEST(X11Clipboard, HeadlessNothingIsOffered) {
    plat::X11Clipboard offer;
    EXPECT_FALSE(offer.Offer({{"UTF8_STRING", {'a'}}}, ":399999"));
    EXPECT_FALSE(offer.IsOwner());
    plat::ImageData empty;
    EXPECT_FALSE(plat::SetClipboardPicture(empty));
}

TEST(X11Clipboard, AnotherClientReadsThePictureAndTheTextUntilItTakesTheClipboard) {
    XvfbServer server;
    if (!server.Start(90)) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", server.Name().c_str(), 1);
    Reader reader(server.Name());

    plat::ImageData picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels = {0xFFFF0000, 0xFF00FF00, 0x800000FF, 0xFFFFFFFF, 0x00000000, 0xFF123456};
    ASSERT_TRUE(plat::SetClipboardPicture(picture));
    EXPECT_TRUE(plat::X11Clipboard::Shared().IsOwner());

    std::vector<std::string> targets = reader.Targets();
    for (const char* expected : {"TARGETS", "TIMESTAMP", "image/png", "image/bmp"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), expected), targets.end()) << expected;
    for (const char* format : {"image/png", "image/bmp"}) {
        SCOPED_TRACE(format);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(reader.Read(format, bytes));
        plat::ImageData decoded;
        ASSERT_TRUE(plat::DecodeImage(bytes.data(), bytes.size(), decoded));
        EXPECT_EQ(decoded.width, 3);
        EXPECT_EQ(decoded.height, 2);
        EXPECT_EQ(decoded.pixels, picture.pixels);
    }
    std::vector<uint8_t> none;
    EXPECT_FALSE(reader.Read("image/jpeg", none));  // not offered: refused

    // A new offer replaces the picture; text arrives as UTF-8.
    ASSERT_TRUE(plat::SetClipboardTextX11("caf\xE9 \x80"));
    std::vector<uint8_t> text;
    ASSERT_TRUE(reader.Read("UTF8_STRING", text));
    EXPECT_EQ(std::string(text.begin(), text.end()), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_FALSE(reader.Read("image/png", none));

    // Another program copies: the offer is over.
    reader.Own("CLIPBOARD");
    EXPECT_TRUE(EventuallyNotOwner(plat::X11Clipboard::Shared()));
    plat::FinishClipboardOffer(0);
    unsetenv("DISPLAY");
}

TEST(X11Clipboard, ClosingHandsACopyToTheClipboardManager) {
    XvfbServer server;
    if (!server.Start(90)) GTEST_SKIP() << "no Xvfb";
    Reader manager(server.Name());
    manager.Own("CLIPBOARD_MANAGER");

    plat::X11Clipboard offer;
    std::vector<uint8_t> words{'k', 'e', 'p', 't'};
    ASSERT_TRUE(offer.Offer({{"UTF8_STRING", words}}, server.Name()));

    // The manager is asked to save the targets, reads them while the offer
    // waits, then says it is done.
    std::vector<uint8_t> saved;
    std::thread closing([&] { offer.Close(5000); });
    auto event = manager.Next(XCB_SELECTION_REQUEST);
    ASSERT_TRUE(event);
    auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
    EXPECT_EQ(manager.Name(request.target), "SAVE_TARGETS");
    EXPECT_TRUE(manager.Read("UTF8_STRING", saved));
    char buffer[32] = {};
    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(buffer);
    notify->response_type = XCB_SELECTION_NOTIFY;
    notify->requestor = request.requestor;
    notify->selection = request.selection;
    notify->target = request.target;
    notify->property = request.property;
    notify->time = request.time;
    xcb_send_event(manager.c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, buffer);
    xcb_flush(manager.c);
    closing.join();
    EXPECT_EQ(saved, words);
    EXPECT_FALSE(offer.IsOwner());
}

} // namespace
