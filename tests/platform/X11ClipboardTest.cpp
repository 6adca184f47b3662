// The clipboard offer as other programs on the X server see it: the targets
// and the bytes another client reads, losing the clipboard to another owner,
// and the hand-off to a clipboard manager. Headless, nothing is offered.
#include "platform/X11Clipboard.h"

#include "XvfbServer.h"

#include <algorithm>

namespace {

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
    if (!server.Start()) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", server.Name().c_str(), 1);
    SelectionReader reader(server.Name());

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
    if (!server.Start()) GTEST_SKIP() << "no Xvfb";
    SelectionReader manager(server.Name());
    manager.Own("CLIPBOARD_MANAGER");

    plat::X11Clipboard offer;
    std::vector<uint8_t> words{'k', 'e', 'p', 't'};
    ASSERT_TRUE(offer.Offer({{"UTF8_STRING", words}}, server.Name()));

    // The manager is asked to save the targets, reads them while the offer
    // waits, then says it is done.
    std::vector<uint8_t> saved;
    std::thread closing([&] { offer.Close(5000); });
    struct Join {
        std::thread& thread;
        ~Join() { thread.join(); }
    } join{closing};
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
    EXPECT_EQ(saved, words);
}

} // namespace
