// The edit field: typing, keys, selection, undo, the clipboard, limits,
// scrolling, the mouse and what it draws.
#include "WidgetDisplayFixture.h"
#include "widgets/EditWidget.h"

namespace {

// Drives an edit field through the widget manager, the way keyboard and mouse events would reach
// it. The fixture puts one focused 200 x 20 field with a 5-pixel-wide font into the manager; its
// helpers turn strings and key numbers into manager calls. Tests then read the field's text,
// cursor, anchor and scroll position directly. The listener records entered text and can refuse
// keys or text, while the application object stands in for the clipboard and mouse cursor. The
// last test draws a field on a real screen image and reads pixels.
class RecordingEditListener : public EditListener {
public:
    std::vector<std::string> mEntered;
    // Large enough not to interfere; a test lowers it to have longer text refused.
    int mMaxText = 1000;
    bool mAllowKeys = true;
    void EditWidgetText(int, const std::string& text) override { mEntered.push_back(text); }
    bool AllowKey(int, int) override { return mAllowKeys; }
    bool AllowText(int, const std::string& text) override { return int(text.size()) <= mMaxText; }
};

struct EditFixture : ManagerFixture {
    RecordingEditListener listener;
    FixedFont font{5, 8, 10, 1};
    EditWidget* edit = nullptr;

    EditFixture() {
        edit = new EditWidget(&listener);
        edit->SetFont(&font);
        edit->Resize(0, 0, 200, 20);
        mManager.AddWidget(edit);
        // Typed characters and keys reach the field through the focus, so Type and Key depend on
        // this call.
        mManager.SetFocus(edit);
    }
    void Type(const std::string& text) {
        for (char c : text)
            mManager.KeyChar(c);
    }
    void Key(int key) {
        mManager.KeyDown(key);
        mManager.KeyUp(key);
    }
    void Held(int modifier, int key) {
        // The modifier stays down for the whole press and release of the other key, since the
        // field reads it while handling that key.
        mManager.KeyDown(modifier);
        Key(key);
        mManager.KeyUp(modifier);
    }
    // Control+letter as the window delivers it: the letter's key and its control character.
    void Control(char letter) {
        mManager.KeyDown(17);
        mManager.KeyDown(letter);
        // Capital letters map to the control characters from 1 up: 'C' gives 3 and 'Z' gives 26. A
        // lower-case letter would give a wrong value.
        mManager.KeyChar(char(letter - 'A' + 1));
        mManager.KeyUp(letter);
        mManager.KeyUp(17);
    }
    void Select(int anchor, int cursor) {
        // The selection lies between anchor and cursor, and an anchor of -1 means none. Writing
        // the fields directly skips the scrolling and redrawing that keys cause.
        edit->mAnchor = anchor;
        edit->mCursor = cursor;
    }
};

TEST(EditWidget, TypingAndUndoRedo) {
    EditFixture f;
    f.Type("ab");
    EXPECT_EQ(f.edit->mText, "ab");
    // Both letters go in a single undo, because a run of typing forms one step. A second undo
    // brings them back, so the same key also serves as redo.
    f.Control('Z');
    EXPECT_EQ(f.edit->mText, "");
    EXPECT_EQ(f.edit->mCursor, 0);
    f.Control('Z');
    EXPECT_EQ(f.edit->mText, "ab");
    EXPECT_EQ(f.edit->mCursor, 2);
}

TEST(EditWidget, RunsOfBackspacesAreOneUndoStep) {
    EditFixture f;
    f.edit->SetText("abcdefg", true);
    // Drops any selection left by SetText, so that a backspace removes one character and not the
    // whole selected text.
    f.edit->mAnchor = -1;
    for (int i = 0; i < 5; i++)
        f.Key(8);
    EXPECT_EQ(f.edit->mText, "ab");
    f.Control('Z');
    EXPECT_EQ(f.edit->mText, "abcdefg");

    f.edit->SetText("xy", true);
    // Moves the cursor to 0 and clears the selection. The backspace then finds nothing before the
    // cursor, while key 46 removes the character after it.
    f.Key(36);
    f.Key(8);
    EXPECT_EQ(f.edit->mText, "xy");
    EXPECT_EQ(f.edit->mCursor, 0);
    f.Key(46);
    EXPECT_EQ(f.edit->mText, "y");
}

TEST(EditWidget, WordJumpsAndArrowKeys) {
    EditFixture f;
    f.edit->SetText("hello world", true);
    f.edit->mAnchor = -1;
    // Jumps stop at word starts, 0 and 6 here, in both directions.
    f.Held(17, 37);
    EXPECT_EQ(f.edit->mCursor, 6);
    f.Held(17, 37);
    EXPECT_EQ(f.edit->mCursor, 0);
    f.Held(17, 39);
    EXPECT_EQ(f.edit->mCursor, 6);
    f.Key(35);
    EXPECT_EQ(f.edit->mCursor, 11);
    // The cursor is already behind the last of the 11 characters and must not go past it.
    f.Key(39);
    EXPECT_EQ(f.edit->mCursor, 11);

    // With a selection, an arrow key moves to that side's end and drops the selection, without
    // moving one character further: 2 for left, 5 for right.
    f.Select(2, 5);
    f.Key(37);
    EXPECT_EQ(f.edit->mCursor, 2);
    EXPECT_EQ(f.edit->mAnchor, -1);
    f.Select(2, 5);
    f.Key(39);
    EXPECT_EQ(f.edit->mCursor, 5);
    EXPECT_EQ(f.edit->mAnchor, -1);
}

TEST(EditWidget, ShiftSelectionReplacedByATypedCharacter) {
    EditFixture f;
    f.edit->SetText("abcdef", true);
    f.Key(36);
    // The modifier is held across three presses by hand, as Held would release and press it again
    // for each one.
    f.mManager.KeyDown(16);
    for (int i = 0; i < 3; i++)
        f.Key(39);
    f.mManager.KeyUp(16);
    EXPECT_EQ(f.edit->mAnchor, 0);
    EXPECT_EQ(f.edit->mCursor, 3);
    f.Type("X");
    EXPECT_EQ(f.edit->mText, "Xdef");
    EXPECT_EQ(f.edit->mCursor, 1);
    // Removing "abc" and inserting "X" form one undo step, so a single undo restores the full
    // text.
    f.Control('Z');
    EXPECT_EQ(f.edit->mText, "abcdef");
}

TEST(EditWidget, SetTextSelectsEverything) {
    EditFixture f;
    f.edit->SetText("name", false);
    EXPECT_EQ(f.edit->mAnchor, 0);
    EXPECT_EQ(f.edit->mCursor, 4);
    // The whole text is selected after SetText, so the next typed character replaces it.
    f.Type("Q");
    EXPECT_EQ(f.edit->mText, "Q");
}

TEST(EditWidget, CopyCutAndPaste) {
    EditFixture f;
    f.edit->SetText("abcdefghij", true);
    f.Select(3, 7);
    f.Control('C');
    EXPECT_EQ(f.mApp.mClipboard, "defg");
    EXPECT_EQ(f.edit->mAnchor, 3); // the selection stays
    f.edit->mMaskChar = '*';
    f.Control('C');
    // A masked field hands out what it shows, so the hidden text doesn't reach the clipboard.
    EXPECT_EQ(f.mApp.mClipboard, "****");
    f.edit->mMaskChar = 0;
    f.Control('X');
    EXPECT_EQ(f.edit->mText, "abchij");
    EXPECT_EQ(f.mApp.mClipboard, "defg");
    // After the cut, the cursor sits where the selection began.
    EXPECT_EQ(f.edit->mCursor, 3);

    // A field holds one line, so the paste stops at the line break and "uvw" is dropped.
    f.mApp.mClipboard = "xyz\r\nuvw";
    f.Control('V');
    EXPECT_EQ(f.edit->mText, "abcxyzhij");
    EXPECT_EQ(f.edit->mCursor, 6);
    f.Control('Z');
    EXPECT_EQ(f.edit->mText, "abchij");

    // Pasted text goes through the typed-character test.
    f.edit->SetText("", true);
    f.mApp.mHighChars = false;
    // The string is built in pieces because a hex escape takes in as many hex digits as follow,
    // and the final "c" is one.
    f.mApp.mClipboard = std::string("a\tb\x1f") + char(0xE9) + "c";
    f.Control('V');
    EXPECT_EQ(f.edit->mText, "abc");
}

TEST(EditWidget, TypedCharacterRange) {
    struct Case {
        int ch;
        bool highChars, accepted;
    };
    // Codes 32 to 127 pass regardless of the setting; 128 and above need mHighChars.
    const Case cases[] = {{31, true, false}, {32, false, true}, {127, false, true},
                          {128, false, false}, {200, false, false}, {200, true, true}, {255, true, true}};
    for (const Case& c : cases) {
        EditFixture f;
        f.mApp.mHighChars = c.highChars;
        // Where char is signed, 200 arrives as a negative number, so the range test has to work on
        // its unsigned value.
        f.mManager.KeyChar(char(c.ch));
        EXPECT_EQ(f.edit->mText.size(), c.accepted ? 1u : 0u) << c.ch;
    }
}

TEST(EditWidget, LengthAndPixelLimits) {
    EditFixture f;
    f.edit->mMaxLength = 3;
    f.Type("abcd");
    EXPECT_EQ(f.edit->mText, "abc");
    EXPECT_EQ(f.edit->mCursor, 3);

    EditFixture g;
    g.edit->mMaxWidth = 22; // four 5-pixel characters
    // Four characters take 20 of the 22 pixels; a fifth would need 25.
    g.Type("abcdef");
    EXPECT_EQ(g.edit->mText, "abcd");
    // A measure font with a limit of its own replaces the field's font for the check.
    FixedFont wide(10);
    g.edit->AddMeasureFont(&wide, 25);
    // A key that changes no text is enough to trigger the check. At 10 pixels a character, "abcd"
    // measures 40, so it is cut from the end until 20 fits in 25.
    g.Key(36);
    EXPECT_EQ(g.edit->mText, "ab");
}

TEST(EditWidget, RefusedTextIsUndoneCompletely) {
    EditFixture f;
    f.listener.mMaxText = 5;
    f.Type("abcde");
    f.Key(36);
    f.Key(39);
    // This would make six characters, one over the limit, so both the text and the cursor go back
    // to their state before the key.
    f.Type("X");
    EXPECT_EQ(f.edit->mText, "abcde");
    EXPECT_EQ(f.edit->mCursor, 1);
    // The refused character must leave no undo step of its own; otherwise this undo would not
    // reach the typing of "abcde".
    f.Control('Z');
    EXPECT_EQ(f.edit->mText, "");
}

TEST(EditWidget, EnterAndRefusedKeys) {
    EditFixture f;
    f.Type("hi");
    f.Key(13);
    // Enter reports the text to the listener but doesn't clear it: "hi" is still there at the end.
    EXPECT_EQ(f.listener.mEntered, (std::vector<std::string>{"hi"}));
    f.listener.mAllowKeys = false;
    f.Key(8);
    EXPECT_EQ(f.edit->mText, "hi");
}

TEST(EditWidget, DoubleClickSelectsWords) {
    // With 5-pixel characters index i + 1 starts at x = 5 i + 7.
    struct Case {
        int x, anchor, cursor;
    };
    // x = 18 falls on index 3, the gap between the words, and selects both; x = 23 falls on index
    // 4 and selects "def" alone.
    const Case cases[] = {{18, 0, 7}, {23, 4, 7}};
    for (const Case& c : cases) {
        EditFixture f;
        f.edit->SetText("abc def", true);
        // The single click comes first, as in a real double click; the last argument is the click
        // count.
        f.mManager.MouseDown(c.x, 5, 1);
        f.mManager.MouseUp(c.x, 5, 1);
        f.mManager.MouseDown(c.x, 5, 2);
        f.mManager.MouseUp(c.x, 5, 2);
        EXPECT_EQ(f.edit->mAnchor, c.anchor) << c.x;
        EXPECT_EQ(f.edit->mCursor, c.cursor) << c.x;
    }
}

TEST(EditWidget, DragSelectsInANestedParent) {
    EditFixture f;
    f.mManager.RemoveWidget(f.edit);
    Widget* box = new Widget;
    box->Resize(100, 100, 300, 100);
    f.mManager.AddWidget(box);
    // After this call f.edit no longer points at a live widget, so the rest of the test uses its
    // own field.
    f.mApp.DeleteDeferred(); // the first field
    EditWidget* edit = new EditWidget(&f.listener);
    edit->SetFont(&f.font);
    edit->Resize(50, 20, 200, 20);
    box->AddWidget(edit);
    edit->SetText("abc def", true);
    // The field's corner is at (150, 120) on screen, so these points are 8 and 28 pixels into it.
    // The second falls in "def", characters 4 to 7.
    f.mManager.MouseDown(150 + 8, 125, 2);
    f.mManager.MouseUp(150 + 28, 125, 2);
    // The release re-selects the word under the release point.
    EXPECT_EQ(edit->mAnchor, 4);
    EXPECT_EQ(edit->mCursor, 7);
    // The new field was never given the focus by hand; the mouse press did it.
    EXPECT_EQ(f.mManager.mFocusWidget, edit);
}

TEST(EditWidget, ScrollingTerminatesAndClicksLeftOfTheTextHitTheStart) {
    EditFixture f;
    // One 40-pixel character is wider than the 20-pixel field, so scrolling can't make the cursor
    // fit and has to give up rather than loop.
    FixedFont huge(40);
    f.edit->SetFont(&huge);
    f.edit->Resize(0, 0, 20, 20);
    f.Type("ab");
    EXPECT_EQ(f.edit->mText, "ab");
    EXPECT_LE(f.edit->mFirstVisible, f.edit->mCursor);

    EditFixture g;
    g.edit->Resize(0, 0, 40, 20);
    g.Type("abcdefghijklmnop");
    EXPECT_GT(g.edit->mFirstVisible, 0);
    int first = g.edit->mFirstVisible;
    // Even when scrolled, a click left of the text goes to index 0, not to the first visible
    // character.
    EXPECT_EQ(g.edit->GetCharPosAt(0, 0), 0);
    EXPECT_EQ(g.edit->GetCharPosAt(1000, 0), 16);
    // Past the middle of the first visible character (and its 5-pixel lead).
    EXPECT_EQ(g.edit->GetCharPosAt(g.font.CharWidth('a') / 2 + 5, 0), first + 1);
    // Moving the cursor to the start has to scroll the text back with it.
    g.Key(36);
    EXPECT_EQ(g.edit->mFirstVisible, 0);
}

TEST(EditWidget, MaskCharacterChangeRebuildsTheShownText) {
    EditFixture f;
    f.Type("abc");
    // The mask is a plain field, so no call announces its change; GetDisplayText has to notice it
    // by itself.
    f.edit->mMaskChar = '*';
    EXPECT_EQ(f.edit->GetDisplayText(), "***");
    f.edit->mMaskChar = '#';
    EXPECT_EQ(f.edit->GetDisplayText(), "###");
}

TEST(EditWidget, BlinkAndFocus) {
    EditFixture f;
    EXPECT_TRUE(f.edit->mCursorVisible);
    // 41 frames are enough for one switch of the blink, and another 41 for the switch back.
    for (int i = 0; i < 41; i++)
        f.mManager.UpdateFrame();
    EXPECT_FALSE(f.edit->mCursorVisible);
    for (int i = 0; i < 41; i++)
        f.mManager.UpdateFrame();
    EXPECT_TRUE(f.edit->mCursorVisible);
    f.mManager.SetFocus(nullptr);
    EXPECT_FALSE(f.edit->mCursorVisible);
    // Without the focus, the blink must not bring the cursor bar back, however long the field is
    // updated.
    for (int i = 0; i < 100; i++)
        f.mManager.UpdateFrame();
    EXPECT_FALSE(f.edit->mCursorVisible);
}

TEST(EditWidget, TextCursorOverTheField) {
    EditFixture f;
    // (5, 5) is inside the field and (500, 500) outside, so the cursor has to be set on entry and
    // put back on leaving.
    f.mManager.MouseMove(5, 5);
    EXPECT_EQ(f.mApp.mCursor, 3);
    f.mManager.MouseMove(500, 500);
    EXPECT_EQ(f.mApp.mCursor, 0);
}

TEST(EditWidget, TransparentBackgroundMarksWhatLiesBelow) {
    EditFixture f;
    LogWidget* below = f.Make("below", 0, 0, 400, 400);
    f.mManager.BringToBack(below);
    // Both flags are cleared first, so that a set one can come from nothing but the colour change.
    below->mDirty = false;
    f.edit->mDirty = false;
    // An alpha of 0 lets the widget below show through, so it has to be redrawn together with the
    // field.
    f.edit->SetColor(0, Color(0, 0, 0, 0));
    EXPECT_TRUE(below->mDirty);
}

TEST(EditWidget, DefaultFontIsMadeOnFirstUse) {
    EditFixture f;
    EditWidget* bare = new EditWidget(&f.listener);
    f.mManager.AddWidget(bare);
    f.mManager.SetFocus(bare);
    f.Type("x");
    EXPECT_EQ(bare->mText, "x");
    // Comparing the complete list also shows that the font is made once and not again for later
    // measuring or drawing.
    EXPECT_EQ(f.mApp.mFontsMade, (std::vector<std::string>{"Arial Unicode MS 10"}));
}

using EditDrawTest = WidgetDisplayTest;

TEST_F(EditDrawTest, BackgroundOutlineAndCursorBar) {
    RecordingEditListener listener;
    FixedFont font(5, 8, 10, 1);
    EditWidget* edit = new EditWidget(&listener);
    edit->SetFont(&font);
    edit->Resize(0, 0, 32, 16);
    edit->SetColor(0, Color(0, 0, 255));
    edit->SetColor(1, Color(255, 0, 0));
    edit->SetColor(3, Color(0, 255, 0));
    manager.AddWidget(edit);
    // The bar is drawn for a focused field; the empty text puts it at the left end.
    manager.SetFocus(edit);
    manager.DrawScreen();
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(10, 8), kBlue);
    // The green samples are opposite corners of the bar, from (4, 3) to (5, 12): 10 rows in a
    // 16-pixel field leave 3 above and 3 below. The blue ones just outside fix its right and top
    // edges.
    EXPECT_EQ(Pixel(4, 3), kGreen);
    EXPECT_EQ(Pixel(5, 12), kGreen);
    EXPECT_EQ(Pixel(6, 8), kBlue);
    EXPECT_EQ(Pixel(4, 2), kBlue);
    // Hidden in the blink's off phase.
    edit->mCursorVisible = false;
    // The screen keeps its old pixels until the field is drawn again, and the background must then
    // cover the bar.
    Redraw(edit);
    EXPECT_EQ(Pixel(4, 5), kBlue);
}

} // namespace
