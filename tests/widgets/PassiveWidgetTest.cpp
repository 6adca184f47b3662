// Passive widgets forward the mouse and hold siblings; active widgets and
// icons place themselves by justification.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include "display/Image.h"
#include "widgets/ActiveWidget.h"
#include "widgets/Icon.h"
#include "widgets/PassiveWidget.h"

namespace {

// Forwarded positions are shifted by the passive widget's own corner: 3,4 inside a widget at 10,20
// reaches the parent as 13,24.
TEST(PassiveWidgets, ForwardsMouseEventsToItsParentWidget) {
    FakeApp app;
    WidgetManager manager(&app);
    std::vector<std::string> log;
    LogWidget parent(&log, "parent", 0, 0, 100, 100);
    manager.AddWidget(&parent);
    auto* passive = new PassiveWidget(10, 20, nullptr, true);
    // The widget is removed and added again below, so removal must not delete it; the test does so
    // at the end.
    passive->mDeleteWhenRemoved = false;
    parent.AddWidget(passive);
    passive->MouseDown(3, 4, 1);
    passive->MouseDrag(1, 1);
    passive->MouseReleased(2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"parent down 13,24 b0 n1", "parent drag 11,21",
                                             "parent released 12,22"}));
    log.clear();
    passive->mForwardMouse = false;
    passive->MouseDown(3, 4, 1);
    EXPECT_TRUE(log.empty());

    // Directly under the manager there is no parent widget to tell.
    parent.RemoveWidget(passive);
    passive->mForwardMouse = true;
    manager.AddWidget(passive);
    passive->MouseDown(3, 4, 1);
    EXPECT_TRUE(log.empty());
    manager.RemoveWidget(passive);
    // The parent is destroyed before the manager, being declared after it, so it has to leave the
    // manager first.
    manager.RemoveWidget(&parent);
    delete passive;
}

// Siblings wait in mPendingWidgets until their owner gets a parent, then follow it there in the
// order they were added. A button among them also gets the owner as its listener.
TEST(PassiveWidgets, SiblingsWaitForAParent) {
    FakeApp app;
    WidgetManager manager(&app);
    auto* owner = new PassiveWidget(0, 0, nullptr, false);
    auto* first = new ButtonWidget(nullptr);
    auto* second = new PassiveWidget(0, 0, nullptr, false);
    owner->AddSibling(first);
    owner->AddSibling(second);
    EXPECT_EQ(first->mListener, static_cast<ButtonListener*>(owner));
    EXPECT_EQ(owner->mPendingWidgets.size(), 2u);
    manager.AddWidget(owner);
    ASSERT_EQ(manager.mWidgets.size(), 3u);
    auto it = manager.mWidgets.begin();
    EXPECT_EQ(*it++, owner);
    EXPECT_EQ(*it++, first);
    EXPECT_EQ(*it, second);
    EXPECT_TRUE(owner->mPendingWidgets.empty());
    manager.RemoveAllWidgets(true, false);
    app.DeleteDeferred();

    // Destroyed before it had a parent: the waiting siblings go with it.
    auto* lonely = new PassiveWidget(0, 0, nullptr, false);
    // Nothing is asserted here: the lonely widget owns its waiting sibling, so deleting it must
    // free both.
    lonely->AddSibling(new PassiveWidget(0, 0, nullptr, false));
    delete lonely;
}

TEST(ActiveWidgets, JustificationAndHome) {
    // For a 40 wide image at x 100, 0 centres it (100 - 20 = 80), 1 puts its right edge there (100
    // - 40 = 60) and -1 its left edge.
    struct Case {
        int justification, x;
    } cases[] = {{0, 80}, {1, 60}, {-1, 100}};
    Image image;
    std::vector<uint32_t> pixels(40 * 10, 0xFFFFFFFF);
    image.SetBits(pixels.data(), 40, 10, false, false);
    for (const Case& c : cases) {
        ActiveWidget widget(100, 30, &image, c.justification);
        EXPECT_EQ(widget.mX, c.x) << c.justification;
        EXPECT_EQ(widget.mWidth, 40);
    }
    Icon icon(100, 30, &image, 0);
    // This second argument leaves y as it was. Move changes the current position but not the home,
    // so ReturnHome still finds 100.
    icon.Move(5, 0x10000000);
    EXPECT_EQ(icon.mX, 5);
    EXPECT_EQ(icon.mY, 30);
    EXPECT_EQ(icon.mPosX, 5);
    icon.ReturnHome();
    EXPECT_EQ(icon.mX, 100);
    EXPECT_EQ(icon.mY, 30);
}

} // namespace
