// Scripted widgets in a widget manager: the animation template, nested
// animations, creation and ordering words, counters, sparkles and overlays.
#include "AnimatorFixture.h"

#include "anim/AnimationWidget.h"
#include "anim/LiveIntegerTable.h"
#include "anim/OverlayAnimation.h"
#include "anim/ScriptImages.h"
#include "data/NameTables.h"
#include "widgets/NumericalTextWidget.h"
#include "widgets/Sparkle.h"

#include "TestImages.h"

#include <cmath>

namespace {

// Adds a cleanup of named images and widgets to the animator fixture. Widgets are made with new
// and mostly handed to the tree, which defers their deletion to mApp.
class AnimatedWidgetsTest : public AnimatorTest {
protected:
    // The order matters: widgets go before the images they may still point to, and the global name
    // table is emptied before its images are deleted, so that a later test cannot find a dangling
    // pointer.
    ~AnimatedWidgetsTest() override {
        mManager.RemoveAllWidgets(false, true);
        mApp.DeleteDeferred();
        for (const std::string& name : mImageNames) gImages.Set(name, nullptr);
        for (Image* image : mImages) DeleteTestImage(image);
    }
    // One whole update of the manager: the fixed step, then the fraction.
    void Update(int n = 1) {
        for (int i = 0; i < n; ++i) {
            mManager.UpdateFrame();
            mManager.UpdateFrameF(1.0f);
        }
    }
    // An image in the name table, owned by the test.
    Image* NamedImage(const std::string& name, int width, int height, int cols = 1) {
        // Opaque grey; the tests use the size and the column count, not the picture.
        Image* image = CreateFilledImage(width, height, 0xFF808080);
        mImages.push_back(image);
        SetTestCelColumns(image, cols);
        gImages.Set(name, image);
        mImageNames.push_back(name);
        return image;
    }
    // The script starts within AddWidget, so its first commands have already run when this
    // returns.
    AnimationWidget* AddAnimation(const std::string& script, WidgetContainer* parent) {
        auto* widget = new AnimationWidget(script, 0, 0);
        parent->AddWidget(widget);
        return widget;
    }
    // Reads the widget itself, which also works just after it closed, because deletion waits for
    // DeleteDeferred.
    bool InManager(const Widget* widget) const { return widget->mWidgetManager == &mManager; }

    std::vector<Image*> mImages;
    std::vector<std::string> mImageNames;
};

// A pause of 2 lasts through the first update and ends in the second, which closes the widget.
TEST_F(AnimatedWidgetsTest, ScriptStartsWhenAddedAndTheWidgetClosesWhenItEnds) {
    LoadScripts(R"(<animation name="short"><pause time="2"/></animation>)");
    auto* widget = new AnimationWidget("short", 10, 20);
    EXPECT_EQ(widget->mX, 10);
    EXPECT_EQ(widget->mY, 20);
    mLayer.AddWidget(widget);
    Update(1);
    EXPECT_TRUE(InManager(widget));
    Update(1);
    EXPECT_FALSE(InManager(widget)); // closed, deleted between frames
    // The closed widget is queued once and not yet deleted, which is why it could still be read
    // above.
    EXPECT_EQ(mApp.mDeferred.size(), 1u);
}

// With no script to reach the end of, the widget does not close by itself, unlike one whose script
// finishes.
TEST_F(AnimatedWidgetsTest, UnknownScriptStaysForEver) {
    AnimationWidget* widget = AddAnimation("no-such-script", &mLayer);
    Update(10);
    EXPECT_TRUE(InManager(widget));
    // The name counts as existing here although no script was loaded for it.
    EXPECT_TRUE(AnimationExists("no-such-script"));
}

// The script adds 1 to a variable on each run, which makes the variable a run counter: it stays at
// 1 after the second AddWidget and reaches 2 only through the explicit start.
TEST_F(AnimatedWidgetsTest, RemovedAndAddedAgainDoesNotReplay) {
    LoadScripts(R"(<animation name="t"><add name="runs" value="1"/><persist/></animation>)");
    AnimationWidget* widget = AddAnimation("t", &mLayer);
    // Lets the widget survive its removal; the test then owns it and deletes it at the end.
    widget->mDeleteWhenRemoved = false;
    mLayer.RemoveWidget(widget);
    mLayer.AddWidget(widget);
    EXPECT_EQ(widget->GetVariable("runs"), "1.000000");
    widget->StartScriptByName("t");
    EXPECT_EQ(widget->GetVariable("runs"), "2.000000");
    mLayer.RemoveWidget(widget);
    delete widget;
}

// Follows a nested animation from its start to the parent's signal. The value "lvl" names a
// variable of the parent and arrives as 7, "plain" names none and arrives as text, and x is a word
// of the play command, so it places the child and is not handed on.
TEST_F(AnimatedWidgetsTest, PlayHandsDownVariablesAndWaitsForTheNestedAnimation) {
    LoadScripts(R"(<animation name="parent">
            <define lvl="7"/>
            <play animation="child" id="kid" level="lvl" other="plain" x="5" same-layer="true"/>
            <wait-for-animations/><signal message="kid-done"/><persist/></animation>
        <animation name="child"><add image="dot" id="inner"/><pause time="3"/></animation>)");
    NamedImage("dot", 4, 4);
    AnimationWidget* parent = AddAnimation("parent", &mLayer);
    parent->SetListener(&mListener);
    // The count is raised as soon as the child starts, and the wait command holds the parent's
    // script until it is back at 0.
    ASSERT_EQ(parent->GetRunningAnimations(), 1);
    ASSERT_FALSE(parent->mWidgets.empty()); // the nested animation, registered by the parent
    auto* kid = dynamic_cast<AnimationWidget*>(parent->mWidgets.front());
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->GetVariable("level"), "7");
    EXPECT_EQ(kid->GetVariable("other"), "plain");
    EXPECT_FALSE(kid->HasVariable("x"));
    EXPECT_EQ(kid->mX, 5);
    // same-layer: the child's own widget lands beside it.
    EXPECT_EQ(parent->mWidgets.size(), 2u);
    EXPECT_EQ(kid->mWidgets.size(), 0u);
    // The child reports its end to the parent through this pointer, which lowers the count.
    EXPECT_EQ(kid->GetListener(), static_cast<AnimationListener*>(parent));
    // Three updates use up the child's pause of 3; the parent's script needs one more to get past
    // its wait and send the signal.
    Update(3);
    EXPECT_FALSE(InManager(kid));
    EXPECT_EQ(parent->GetRunningAnimations(), 0);
    Update(1);
    EXPECT_EQ(Signals(), std::vector<std::string>{"kid-done"});
}

// A child may outlive the widget that listens to it. Destroying the listener has to clear the
// child's pointer, or the later removal would call a deleted object.
TEST_F(AnimatedWidgetsTest, ListenerGoneFirstIsForgotten) {
    LoadScripts(R"(<animation name="child"><persist/></animation>)");
    auto* owner = new DynamicWidget(0, 0, nullptr, 1.0);
    mLayer.AddWidget(owner);
    AnimationWidget* child = AddAnimation("child", owner);
    EXPECT_EQ(child->GetListener(), static_cast<AnimationListener*>(owner));
    // Keeps the child out of the deferred deletion, so that only the owner is destroyed below.
    child->mDeleteWhenRemoved = false;
    owner->RemoveWidget(child);
    mLayer.RemoveWidget(owner);
    mApp.DeleteDeferred(); // the owner goes first
    EXPECT_EQ(child->GetListener(), nullptr);
    mLayer.AddWidget(child);
    mLayer.RemoveWidget(child); // tells nobody
    delete child;
}

// Covers how the add commands place and fill their widgets, including an image name that is not
// found, which still gives a widget but without an image.
TEST_F(AnimatedWidgetsTest, CreationWords) {
    NamedImage("box", 30, 10);
    int money = 5;
    // The script refers to the integer by a handle, not by its address. Since money is a local,
    // the handle is withdrawn before it goes out of scope.
    int handle = gLiveIntegers.Publish(&money);
    mAnimator.SetIntVariable("money", handle);
    LoadScripts(R"(<animation name="t">
        <add image="box" id="centred" x="100" y="50" align="center" valign="bottom" z="3"/>
        <add image="no-such-image" id="empty"/>
        <add-rect id="rect" width="4" height="2" red="1" alpha="0.5" x="10" align="right"/>
        <add template="%05d" lookup="false" integer="money" id="counter" x="7" y="20" speed="0"/>
        </animation>)");
    Start("t");
    auto* centred = mAnimator.mWidgetsById.at("centred");
    // Centred on x 100 with a width of 30: 100 - 15 = 85. The bottom edge is at y 50 with a height
    // of 10: 50 - 10 = 40.
    EXPECT_EQ(centred->mX, 85);
    EXPECT_EQ(centred->mY, 40);
    EXPECT_EQ(centred->mZOrder, 3);
    EXPECT_EQ(mAnimator.mWidgetsById.at("empty")->mImage, nullptr);
    auto* rect = mAnimator.mWidgetsById.at("rect");
    ASSERT_NE(rect->mImage, nullptr);
    // A generated rectangle is not in the name table, so its widget has to own the image.
    EXPECT_TRUE(rect->OwnsImage());
    // Aligned by its right edge: 10 - 4 = 6.
    EXPECT_EQ(rect->mX, 6);
    // Half of 255 is 127.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(TestPixel(rect->mImage, 0, 0) >> 24, 127u);
    auto* counter = dynamic_cast<NumericalTextWidget*>(mAnimator.mWidgetsById.at("counter"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->mY, 16);
    EXPECT_EQ(counter->mText, "00005");
    money = 42;
    counter->Update();
    // With a speed of 0 the counter jumps from 5 to 42 in a single update instead of stepping.
    EXPECT_EQ(counter->mText, "00042");
    gLiveIntegers.Withdraw(handle);
    counter->Update();
    EXPECT_EQ(counter->mText, "00000"); // a withdrawn integer reads 0
}

// Green at 1.004 is the subtle case: times 255 it is just over 256, which would wrap to 0 in a
// byte if it were not clamped.
TEST_F(AnimatedWidgetsTest, RectangleChannelsClampAndSizesAreBounded) {
    LoadScripts(R"(<animation name="t">
        <add-rect id="over" width="1" height="1" red="1.2" green="1.004" blue="-0.5"/>
        <add-rect id="largest" width="4096" height="1"/>
        <add-rect id="wide" width="4097" height="1"/>
        <add-rect id="huge" width="100000" height="100000"/>
        <add-rect id="flat" width="10" height="0"/>
        </animation>)");
    Start("t");
    // Alpha, red and green are full and blue is 0; alpha was not given and counts as opaque.
    EXPECT_EQ(TestPixel(mAnimator.mWidgetsById.at("over")->mImage, 0, 0), 0xFFFFFF00u);
    EXPECT_NE(mAnimator.mWidgetsById.at("largest")->mImage, nullptr);
    // One pixel above the limit of 4096, far above it, and no height at all: the widget is created
    // each time, but without an image.
    for (const char* id : {"wide", "huge", "flat"}) EXPECT_EQ(mAnimator.mWidgetsById.at(id)->mImage, nullptr) << id;
}

// The shown value starts at the integer's value at construction, 0, and moves by at most 25 per
// update, so 1000 takes 1000 / 25 = 40 updates.
TEST_F(AnimatedWidgetsTest, CounterStepsTowardTheLiveValue) {
    int value = 0;
    NumericalTextWidget counter(0, 0, 0, "", "%d", &value, 25);
    value = 1000;
    std::vector<int> shown;
    for (int i = 0; i < 40; ++i) {
        counter.Update();
        shown.push_back(counter.mShownValue);
    }
    EXPECT_EQ(shown[0], 25);
    EXPECT_EQ(shown[1], 50);
    // The 39th update: 39 * 25 = 975.
    EXPECT_EQ(shown[38], 975);
    EXPECT_EQ(shown[39], 1000);
    value = 10;
    counter.Update();
    // The same step applies downwards, 1000 - 25 = 975, although the target is now 10.
    EXPECT_EQ(counter.mShownValue, 975);
    // Skips the remaining steps and refreshes the text at once.
    counter.SnapToValue();
    EXPECT_EQ(counter.mText, "10");
}

// Checks both ways in which a sparkle and the animator part: the sparkle leaves with its target
// and must be reported, or the script restarts and the sparkle stays but must stop reporting.
TEST_F(AnimatedWidgetsTest, SparklesReportTheirRemovalButStayOnRestart) {
    NamedImage("star", 10, 10);
    LoadScripts(R"(<animation name="t">
        <add-rect id="target" width="100" height="40"/>
        <sparkle target="target" radius="-10" image="star" id="s"/>
        <wait/></animation>)");
    Start("t");
    auto* target = mAnimator.mWidgetsById.at("target");
    auto* sparkle = dynamic_cast<Sparkle*>(mAnimator.mWidgetsById.at("s"));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->mParent, target);
    // Distance between the centres: the sparkle is 10 by 10, hence + 5, and the middle of the 100
    // by 40 target is at 50, 20.
    double dx = sparkle->mX + 5 - 50, dy = sparkle->mY + 5 - 20;
    EXPECT_LE(std::sqrt(dx * dx + dy * dy), 61.5);
    // A sparkle pulses without end, so if it counted as busy, a script waiting for its widgets
    // would not go on.
    EXPECT_FALSE(sparkle->IsBusy());
    // The target goes, and the sparkle with it: no entry is left to dangle.
    target->Close();
    mApp.DeleteDeferred();
    EXPECT_EQ(mAnimator.mWidgetsById.count("s"), 0u);
    EXPECT_FALSE(mAnimator.AnyCreatedWidgetBusy());

    // Starting again creates a new target and a new sparkle; the pointers from the first run are
    // no longer valid.
    Start("t");
    sparkle = dynamic_cast<Sparkle*>(mAnimator.mWidgetsById.at("s"));
    Widget* parent = dynamic_cast<Widget*>(sparkle->mParent);
    mAnimator.RemoveCreatedWidgets(false);
    EXPECT_EQ(sparkle->mParent, parent); // sparkles stay in place
    // Without this a sparkle that lives on would report its removal to an animator that has
    // forgotten it.
    EXPECT_EQ(sparkle->mRemovalListener, nullptr);
}

TEST_F(AnimatedWidgetsTest, SparklePulses) {
    Image* image = NamedImage("star2", 10, 10);
    Sparkle sparkle(50, 50, image, 1.0);
    // The position given is the centre: 50 - 10 / 2 = 45.
    EXPECT_EQ(sparkle.mX, 45);
    // Both start outside the possible range, so the first sample replaces them.
    double low = 10, high = -10;
    // Enough steps to pass both ends of the pulse closely enough for the tolerance of 0.001.
    for (int i = 0; i < 200; ++i) {
        sparkle.UpdateActiveF(1.0f);
        low = std::min(low, sparkle.mOpacity);
        high = std::max(high, sparkle.mOpacity);
    }
    EXPECT_NEAR(low, 0.4, 1e-3);
    EXPECT_NEAR(high, 1.0, 1e-3);
    Sparkle none(0, 0, image, 0.0); // a zero opacity gives no NaN
    none.UpdateActiveF(1.0f);
    EXPECT_EQ(none.mOpacity, 0.0);
    EXPECT_EQ(none.mScaleX, 0.0);
}

// Runs many ordering and query commands in one script. Raising a to z 5 leaves b, c, a from back
// to front; putting c behind b gives c, b, a; and the last widget goes on top of the z 0 group,
// below a.
TEST_F(AnimatedWidgetsTest, OrderingAndLayerWords) {
    NamedImage("grid", 40, 20, 4);
    LoadScripts(R"(<animation name="t">
        <add image="grid" id="a"/><add image="grid" id="b"/><add image="grid" id="c"/>
        <set-z id="a" value="5"/>
        <put-behind id1="c" id2="b"/>
        <push-layer/><set-layer id="b"/><add image="grid" id="inner" x="3"/><pop-layer/>
        <add image="grid" id="after"/>
        <analyze id="a" left="ax" width="aw" frames="af" center-x="acx"/>
        <analyze image="grid" cols="gc" height="gh"/>
        <set-priority id="a" priority="9"/>
        <batch id="a" batch="4"/><batch enable="true"/>
        <cache id="a" disable="true"/>
        </animation>)");
    Start("t");
    auto get = [&](const char* id) { return mAnimator.mWidgetsById.at(id); };
    std::vector<Widget*> order(mLayer.mWidgets.begin(), mLayer.mWidgets.end());
    // Four and not five: the inner widget was created while b was the current layer, and pop-layer
    // brought the old layer back for the one after it.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], get("c"));
    EXPECT_EQ(order[1], get("b"));
    EXPECT_EQ(order[2], get("after"));
    EXPECT_EQ(order[3], get("a")); // z 5 stays above the z 0 siblings
    EXPECT_EQ(get("inner")->mParent, get("b"));
    EXPECT_EQ(Var("ax"), "0.000000");
    // The size of one cel and not of the sheet: 40 / 4 columns = 10, which puts the centre at 0 +
    // 10 / 2 = 5.
    EXPECT_EQ(Var("aw"), "10");
    EXPECT_EQ(Var("af"), "4");
    EXPECT_EQ(Var("acx"), "5");
    EXPECT_EQ(Var("gc"), "4");
    EXPECT_EQ(Var("gh"), "20");
    EXPECT_EQ(get("a")->mPriority, 9);
    EXPECT_EQ(get("a")->mDrawLayer, 4);
    // Enabling works through the added flags and disabling through the removed ones, so both
    // change the flags inherited from above.
    EXPECT_TRUE(get("a")->mFlagsMod.mAddFlags & WIDGETFLAGS_BATCH_DRAW);
    EXPECT_TRUE(get("a")->mFlagsMod.mRemoveFlags & WIDGETFLAGS_CACHED_BLIT);
    EXPECT_TRUE(mAnimator.mBatching);
    // The second batch command names neither a widget nor a number, so it turns batching on for
    // the animator and leaves the layer unset.
    EXPECT_EQ(mAnimator.mBatchLayer, kNotGivenInt);
}

// Three widgets of z-order 0 (a, b, d) and one of z-order 5 (c), made in that
// order, then one ordering step; the layer's children by id afterwards.
struct OrderCase {
    const char* name;
    // A script fragment, inserted after the four widgets are created; empty for the unchanged
    // case.
    const char* step;
    // The ids from back to front, one letter each.
    const char* order;
};
// Lets GoogleTest show the case name in messages in place of the raw bytes of the struct. It is
// found by the argument's type, so it has to stay in the same namespace.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class OrderingWordsTest : public AnimatedWidgetsTest, public ::testing::WithParamInterface<OrderCase> {};

// Each case runs the same script with a different last step and compares the resulting order.
TEST_P(OrderingWordsTest, ActOnTheCurrentLayer) {
    NamedImage("tile", 4, 4);
    LoadScripts(std::string(R"(<animation name="t">
        <add image="tile" id="a"/><add image="tile" id="b"/><add image="tile" id="d"/>
        <add image="tile" id="c" z="5"/>)") + GetParam().step + "</animation>");
    Start("t");
    std::string order;
    // Finds the id of each child by searching the map for its pointer, so the string follows the
    // layer's order and not the map's.
    for (Widget* child : mLayer.mWidgets)
        for (const auto& [id, widget] : mAnimator.mWidgetsById)
            if (widget == child) order += id;
    EXPECT_EQ(order, GetParam().order);
}

// The start is a, b, d and then c in its higher group. Sending d to the back gives dabc, and
// putting a in front of b takes a out and sets it right after b, giving badc. The cases that
// expect abdc are steps that must change nothing, such as one whose widget is not a child of the
// current layer. The last argument names the cases, and GoogleTest accepts only unique names of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Words, OrderingWordsTest,
    ::testing::Values(OrderCase{"Unchanged", "", "abdc"},
                      OrderCase{"BackOfTheGroup", R"(<bring-to-back id="d"/>)", "dabc"},
                      // The bottom of its own z-order group only.
                      OrderCase{"BackStaysInItsGroup", R"(<bring-to-back id="c"/>)", "abdc"},
                      OrderCase{"BackOnAnotherLayer", R"(<set-layer id="a"/><bring-to-back id="d"/>)", "abdc"},
                      OrderCase{"InFront", R"(<put-in-front id1="a" id2="b"/>)", "badc"},
                      OrderCase{"InFrontOfAnEarlierOne", R"(<put-in-front id1="d" id2="a"/>)", "adbc"},
                      // Not when "id" names a created widget, nor with an unknown one.
                      OrderCase{"InFrontNotWithAnId", R"(<put-in-front id="c" id1="a" id2="b"/>)", "abdc"},
                      OrderCase{"InFrontOfNobody", R"(<put-in-front id1="a" id2="nobody"/>)", "abdc"},
                      OrderCase{"InFrontOnAnotherLayer", R"(<set-layer id="c"/><put-in-front id1="a" id2="b"/>)",
                                "abdc"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Variables can be set in a nested animation after it has started. The second command aims at a
// plain image widget, which has no variables, and must be passed over without harm.
TEST_F(AnimatedWidgetsTest, DefineInHandsVariablesToANestedAnimationOnly) {
    NamedImage("tile", 4, 4);
    LoadScripts(R"(<animation name="parent">
            <define lvl="7"/>
            <play animation="child" id="kid"/><add image="tile" id="plain"/>
            <define-in id="kid" level="lvl" other="text" if="1"/>
            <define-in id="plain" level="lvl"/>
            <persist/></animation>
        <animation name="child"><persist/></animation>)");
    AnimationWidget* parent = AddAnimation("parent", &mLayer);
    auto* kid = dynamic_cast<AnimationWidget*>(parent->mWidgets.front());
    ASSERT_NE(kid, nullptr);
    // Read through the parent's variables; the reserved words stay out.
    EXPECT_EQ(kid->GetVariable("level"), "7");
    EXPECT_EQ(kid->GetVariable("other"), "text");
    for (const char* reserved : {"tag", "id", "if", "unless"}) EXPECT_FALSE(kid->HasVariable(reserved)) << reserved;
    // The value is looked up in the parent but stored in the child alone.
    EXPECT_FALSE(parent->HasVariable("level"));
}

// The widget changes its parent but keeps its place on the screen, so its position is converted
// into the holder's coordinates.
TEST_F(AnimatedWidgetsTest, AttachMovesAWidgetIntoAnother) {
    NamedImage("piece", 10, 10);
    LoadScripts(R"(<animation name="t">
        <add image="piece" id="holder" x="100" y="50"/><add image="piece" id="w" x="130" y="60"/>
        <attach id="w" to="holder"/><replace id="holder" image="piece"/></animation>)");
    Start("t");
    auto* holder = mAnimator.mWidgetsById.at("holder");
    auto* w = mAnimator.mWidgetsById.at("w");
    EXPECT_EQ(w->mParent, holder);
    // 130 - 100 = 30 across and 60 - 50 = 10 down.
    EXPECT_EQ(w->mX, 30);
    EXPECT_EQ(w->mY, 10);
    // The move takes the widget out of the layer, and that removal must not queue it for deletion
    // as a normal one would.
    EXPECT_TRUE(mApp.mDeferred.empty()); // not deleted on the way
    w->Close();
    // The animator still hears of the removal, although the widget now sits inside another one.
    EXPECT_EQ(mAnimator.mWidgetsById.count("w"), 0u);
}

// The overlay becomes the base modal widget by being added to the manager, and gives this up when
// its script ends and it closes.
TEST_F(AnimatedWidgetsTest, OverlayIsModalWhileAttached) {
    LoadScripts(R"(<animation name="overlay"><pause time="2"/></animation>)");
    auto* overlay = new OverlayAnimation("overlay");
    EXPECT_EQ(overlay->mWidth, 800);
    // A very high z-order keeps it above ordinary siblings, whatever the order in which they are
    // added.
    EXPECT_EQ(overlay->mZOrder, 0x40000000);
    mManager.AddWidget(overlay);
    EXPECT_EQ(mManager.mBaseModalWidget, overlay);
    // The pause of 2 ends in the second update. Only the pointer is compared afterwards; the
    // overlay is not read again.
    Update(2);
    EXPECT_NE(mManager.mBaseModalWidget, overlay);
}

} // namespace
