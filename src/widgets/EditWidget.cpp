/*
 * Draws a one-line text field and edits its text from keys, characters, the clipboard and the
 * mouse. Key and character events meet in ProcessKey, which edits, applies the length and pixel
 * limits, scrolls, and then lets the listener veto the result before the undo state is stored. The
 * cursor, the anchor (the other end of the selection, -1 for none) and the first visible character
 * are byte positions in the text, shared by the editing, mouse and drawing code. Widths are
 * measured on the display text, which has one mask character per byte when masking is on, so the
 * same positions fit both strings.
 */
#include "widgets/EditWidget.h"

#include <algorithm>
#include <cstdlib>

#include "display/Font.h"
#include "app/CursorType.h"
#include "display/Graphics.h"
#include "platform/KeyCodes.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

// Indexed as Draw uses them: 0 background, 1 outline, 2 text, 3 fill of the selection and cursor
// bar, 4 text on that fill.
const int gEditWidgetDefaultColors[5][3] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};

namespace {
// Control characters of Control+C, V, X and Z.
constexpr int kCharCopy = 3;
constexpr int kCharPaste = 22;
constexpr int kCharCut = 24;
constexpr int kCharUndo = 26;
} // namespace

EditWidget::EditWidget(EditListener* listener) : mListener(listener) {
    for (int i = 0; i < 5; i++)
        SetColor(i, Color(gEditWidgetDefaultColors[i][0], gEditWidgetDefaultColors[i][1],
                          gEditWidgetDefaultColors[i][2], 255));
}

EditWidget::~EditWidget() = default;

// The default font is made on first use, because the app may not be reachable earlier. A font that
// is already set is kept.
void EditWidget::EnsureFont() {
    if (mFont == nullptr && GetApp() != nullptr)
        mFont.reset(GetApp()->CreateSysFont("Arial Unicode MS", 10, false));
}

// Stores duplicates, so the caller keeps its own fonts. A null font brings the default back at the
// next EnsureFont, and the old measure fonts are dropped in either case.
void EditWidget::SetFont(Font* font, Font* measureFont) {
    mFont.reset(font != nullptr ? font->Duplicate() : nullptr);
    ClearMeasureFonts();
    if (measureFont != nullptr)
        AddMeasureFont(measureFont, -1);
}

// A pixelLimit of 0 or less makes EnforceMaxPixels use the widget's own mMaxWidth for this font.
void EditWidget::AddMeasureFont(Font* font, int pixelLimit) {
    if (font != nullptr)
        mMeasureFonts.emplace_back(std::unique_ptr<Font>(font->Duplicate()), pixelLimit);
}

void EditWidget::ClearMeasureFonts() {
    mMeasureFonts.clear();
}

const std::string& EditWidget::GetDisplayText() {
    if (mMaskChar == 0)
        return mText;
    // Rebuilt for a new length, and for a new mask character too.
    if (mMaskedText.size() != mText.size() || mMaskedWith != mMaskChar) {
        mMaskedText.assign(mText.size(), mMaskChar);
        mMaskedWith = mMaskChar;
    }
    return mMaskedText;
}

// Clamps both ends into the text, and to is never below from, so callers may pass stale positions.
// Without a font each width is 0.
int EditWidget::DisplayWidth(int from, int to) {
    if (mFont == nullptr)
        return 0;
    const std::string& text = GetDisplayText();
    from = std::clamp(from, 0, int(text.size()));
    to = std::clamp(to, from, int(text.size()));
    return mFont->StringWidth(text.substr(size_t(from), size_t(to - from)));
}

void EditWidget::SetText(const std::string& text, bool scrollToStart) {
    mText = text;
    mCursor = int(mText.size());
    // Anchor at 0 and cursor at the end select the whole text, so the next typed character
    // replaces it. For an empty text both are 0, which counts as no selection.
    mAnchor = 0;
    if (scrollToStart)
        mFirstVisible = 0;
    else
        FocusCursor(true);
    MarkDirty();
}

bool EditWidget::IsPartOfWord(char ch) const {
    // The cast matters where char is signed: bytes from 0xC0 up would be negative and fail the
    // last test.
    unsigned char c = (unsigned char)ch;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c >= 0xC0;
}

bool EditWidget::IsShiftDown() const {
    return mWidgetManager != nullptr && mWidgetManager->IsKeyDown(plat::kKeyShift);
}

bool EditWidget::IsControlDown() const {
    return mWidgetManager != nullptr && mWidgetManager->IsKeyDown(plat::kKeyControl);
}

// A character must be in range, have a visible width in the current font and pass the listener.
// With no font loaded nothing is accepted, so ProcessKey calls EnsureFont first.
bool EditWidget::AcceptsChar(unsigned char ch) {
    WidgetApp* app = GetApp();
    int limit = app != nullptr && app->AllowHighChars() ? 255 : 127;
    if (ch < 32 || ch > limit)
        return false;
    if (mFont == nullptr || mFont->StringWidth(std::string(1, char(ch))) <= 0)
        return false;
    return mListener == nullptr || mListener->AllowChar(mId, char(ch));
}

void EditWidget::KeyDown(int key) {
    // Letters arrive as characters.
    if (key < plat::kKeyA || key > plat::kKeyA + 25) {
        if (mListener == nullptr || mListener->AllowKey(mId, key))
            ProcessKey(key, 0);
    }
    Widget::KeyDown(key);
}

void EditWidget::KeyChar(char ch) {
    ProcessKey(0, (unsigned char)ch);
    Widget::KeyChar(ch);
}

// Handles either a key (ch is 0) or a character (key is 0). The branches may leave the cursor one
// step outside the text, since the clamp after them brings it back.
void EditWidget::ProcessKey(int key, int ch) {
    if (key == plat::kKeyShift || key == plat::kKeyControl)
        return;
    EnsureFont();
    bool shift = IsShiftDown();
    bool control = IsControlDown();
    bool clearSelection = !shift;
    // The first shifted key fixes the anchor where the cursor stands. If the cursor does not move,
    // the empty selection is dropped near the end.
    if (shift && mAnchor == -1)
        mAnchor = mCursor;

    // This snapshot serves both as the undo state and as the state to restore when the listener
    // refuses the new text.
    const std::string oldText = mText;
    const int oldCursor = mCursor;
    const int oldAnchor = mAnchor;
    bool changed = false;

    const bool hasSelection = mAnchor != -1 && mAnchor != mCursor;
    // With no anchor lo is -1, so lo and hi may be used only after checking that an anchor exists.
    const int lo = std::min(mAnchor, mCursor);
    const int hi = std::max(mAnchor, mCursor);
    auto eraseSelection = [&] {
        mText.erase(size_t(lo), size_t(hi - lo));
        mCursor = lo;
        mAnchor = -1;
        changed = true;
    };
    auto copySelection = [&] {
        WidgetApp* app = GetApp();
        if (app != nullptr)
            app->CopyToClipboard(GetDisplayText().substr(size_t(lo), size_t(hi - lo)));
    };
    const int length = int(mText.size());
    auto wordAt = [&](int i) { return IsPartOfWord(mText[size_t(i)]); };

    if (ch == kCharCopy) {
        if (hasSelection)
            copySelection();
        clearSelection = false;
    } else if (ch == kCharCut) {
        if (hasSelection) {
            // Copy comes first because lo and hi refer to the text before the erase.
            copySelection();
            eraseSelection();
        }
    } else if (ch == kCharPaste) {
        WidgetApp* app = GetApp();
        std::string clip = app != nullptr ? app->GetClipboardText() : std::string();
        if (!clip.empty()) {
            std::string kept;
            for (char c : clip) {
                // Only the first line is pasted: "ab\ncd" inserts "ab".
                if (c == '\r' || c == '\n')
                    break;
                // Pasted text passes the same test as typed text.
                if (mFont != nullptr && mFont->CharWidth(c) != 0 && AcceptsChar((unsigned char)c))
                    kept += c;
            }
            if (mAnchor == -1) {
                mText.insert(size_t(mCursor), kept);
            } else {
                mText.replace(size_t(lo), size_t(hi - lo), kept);
                mCursor = lo;
                mAnchor = -1;
            }
            mCursor += int(kept.size());
            changed = true;
        }
    } else if (ch == kCharUndo) {
        mLastEditPos = -1;
        // Swapping instead of copying makes a second undo act as redo. For that, changed stays
        // false here, or the undo state would be overwritten below.
        std::swap(mText, mUndoText);
        std::swap(mCursor, mUndoCursor);
        std::swap(mAnchor, mUndoAnchor);
        clearSelection = false;
    } else if (key == plat::kKeyLeft) {
        if (control) {
            // Skips back over separators, then over the word: in "ab cd" the cursor goes from 3 to
            // 0.
            while (mCursor > 0 && !wordAt(mCursor - 1))
                mCursor--;
            while (mCursor > 0 && wordAt(mCursor - 1))
                mCursor--;
        } else if (shift || mAnchor == -1) {
            mCursor--;
        } else {
            mCursor = std::min(mCursor, mAnchor);
        }
    } else if (key == plat::kKeyRight) {
        if (control) {
            // Stops one short of the next word, and the increment below completes the move. In "ab
            // cd" from 0, the first loop reaches 1, the second 2, and the increment gives 3, the
            // start of "cd".
            while (mCursor < length - 1 && wordAt(mCursor + 1))
                mCursor++;
            while (mCursor < length - 1 && !wordAt(mCursor + 1))
                mCursor++;
        }
        if (shift || mAnchor == -1)
            mCursor++;
        else
            mCursor = std::max(mCursor, mAnchor);
    } else if (key == plat::kKeyBackspace) {
        if (!mText.empty()) {
            if (hasSelection) {
                eraseSelection();
            } else {
                if (mCursor > 0)
                    mText.erase(size_t(mCursor - 1), 1);
                mCursor--;
                mAnchor = -1;
                // A run of backspaces shares one undo state. From cursor 5 the first leaves 4 and
                // expects 3 next; the second arrives at 3, so changed stays false and the older
                // state survives.
                changed = mCursor != mLastEditPos;
                mLastEditPos = mCursor - 1;
            }
        }
    } else if (key == plat::kKeyDelete) {
        if (!mText.empty()) {
            if (hasSelection) {
                eraseSelection();
            } else {
                if (mCursor < length)
                    mText.erase(size_t(mCursor), 1);
                // Repeated deletes at one position likewise form a single undo step.
                changed = mCursor != mLastEditPos;
                mLastEditPos = mCursor;
            }
        }
    } else if (key == plat::kKeyHome) {
        mCursor = 0;
    } else if (key == plat::kKeyEnd) {
        mCursor = length;
    } else if (key == plat::kKeyEnter) {
        if (mListener != nullptr)
            mListener->EditWidgetText(mId, mText);
    } else if (AcceptsChar((unsigned char)ch)) {
        if (hasSelection) {
            mText.replace(size_t(lo), size_t(hi - lo), 1, char(ch));
            mCursor = lo;
            mAnchor = -1;
            changed = true;
        } else {
            mText.insert(size_t(mCursor), 1, char(ch));
            // Typing at 5 stores 5, so the next character at 6 equals 5 + 1 and joins the same
            // undo step. Typing elsewhere starts a new one.
            changed = mCursor != mLastEditPos + 1;
            mLastEditPos = mCursor;
            mAnchor = -1;
        }
        mCursor++;
        FocusCursor(false);
    } else {
        // Unhandled keys leave the selection as it was.
        clearSelection = false;
    }

    // A limit of -1 means none. Cutting is from the end, so typing in the middle of a full text
    // pushes out its last character.
    if (mMaxLength != -1 && int(mText.size()) > mMaxLength)
        mText.resize(size_t(std::max(mMaxLength, 0)));
    EnforceMaxPixels();
    const int newLength = int(mText.size());
    mCursor = std::clamp(mCursor, 0, newLength);
    // A cut text must not leave the other end of the selection beyond it.
    if (mAnchor > newLength)
        mAnchor = newLength;
    // Restarts the blink so that the cursor stays visible while it moves.
    if (mCursor != oldCursor) {
        mBlinkCounter = 0;
        mCursorVisible = true;
    }
    FocusCursor(true);
    if (clearSelection || mAnchor == mCursor)
        mAnchor = -1;
    // Asked last, so the listener judges the text after the limits have cut it. A refusal also
    // leaves the stored undo state alone.
    if (mListener != nullptr && !mListener->AllowText(mId, mText)) {
        mText = oldText;
        mCursor = oldCursor;
        mAnchor = oldAnchor;
    } else if (changed) {
        mUndoText = oldText;
        mUndoCursor = oldCursor;
        mUndoAnchor = oldAnchor;
    }
    MarkDirty();
}

// Drops characters from the end until the text fits. With measure fonts it must fit the limit of
// each one that has a limit, and the display font is not consulted.
void EditWidget::EnforceMaxPixels() {
    if (mMaxWidth <= 0 && mMeasureFonts.empty())
        return;
    if (mMeasureFonts.empty()) {
        if (mFont == nullptr)
            return;
        while (!mText.empty() && mFont->StringWidth(mText) > mMaxWidth)
            mText.pop_back();
        return;
    }
    for (auto& [font, ownLimit] : mMeasureFonts) {
        int limit = ownLimit > 0 ? ownLimit : mMaxWidth;
        if (limit <= 0)
            continue;
        while (!mText.empty() && font->StringWidth(mText) > limit)
            mText.pop_back();
    }
}

// Scrolls until the cursor is in view, by 10 characters at a time for a big jump, otherwise by 1.
// The 8 pixels are the 4-pixel margins on both sides that Draw leaves. With first 0 and cursor 12,
// big steps go to 10 and then at most to 12.
void EditWidget::FocusCursor(bool bigJump) {
    const int step = bigJump ? 10 : 1;
    while (mCursor < mFirstVisible) {
        mFirstVisible = std::max(0, mFirstVisible - step);
        MarkDirty();
    }
    if (mFont == nullptr)
        return;
    const int length = int(GetDisplayText().size());
    while (mWidth > 8 && DisplayWidth(0, mCursor) - DisplayWidth(0, mFirstVisible) >= mWidth - 8) {
        // Never past the cursor; stops when one character alone is too wide.
        int next = std::min({mFirstVisible + step, length - 1, mCursor});
        if (next <= mFirstVisible)
            break;
        mFirstVisible = next;
        MarkDirty();
    }
}

int EditWidget::GetCharPosAt(int x, int /*y*/) {
    EnsureFont();
    // Left of the first visible character's middle: the start of the text,
    // also when it is scrolled.
    int pos = 0;
    const int length = int(GetDisplayText().size());
    for (int i = mFirstVisible; i < length; i++) {
        int w1 = DisplayWidth(mFirstVisible, i);
        int w2 = DisplayWidth(mFirstVisible, i + 1);
        // A click past a character's middle puts the cursor after it; the 5 pixels allow for the
        // left margin. A first character 10 wide gives 0 for x below 10 and 1 from there on.
        if (x >= (w1 + w2) / 2 + 5)
            pos = i + 1;
    }
    return pos;
}

// Grows the selection both ways from the cursor; the final increment puts the cursor after the
// last character. In "ab cd" with the cursor at 1, the anchor becomes 0 and the cursor 2. At the
// end of the text nothing is selected.
void EditWidget::SelectWordAtCursor() {
    const std::string& text = GetDisplayText();
    const int length = int(text.size());
    if (mCursor >= length)
        return;
    mAnchor = mCursor;
    while (mAnchor > 0 && IsPartOfWord(text[size_t(mAnchor - 1)]))
        mAnchor--;
    while (mCursor < length - 1 && IsPartOfWord(text[size_t(mCursor + 1)]))
        mCursor++;
    if (mCursor < length)
        mCursor++;
}

void EditWidget::MouseDownButton(int x, int y, int /*button*/, int clickCount) {
    mAnchor = -1;
    mCursor = GetCharPosAt(x, y);
    if (clickCount > 1) {
        // The release selects the word again, so a small drag during a double click does not spoil
        // the selection.
        mWordSelectPending = true;
        SelectWordAtCursor();
    }
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseDrag(int x, int y) {
    // The first drag event anchors the selection at the pressed position; later ones move only the
    // cursor.
    if (mAnchor == -1)
        mAnchor = mCursor;
    mCursor = GetCharPosAt(x, y);
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseUpButton(int x, int y, int /*button*/, int /*clickCount*/) {
    if (mAnchor == mCursor)
        mAnchor = -1;
    if (mWordSelectPending) {
        mAnchor = -1;
        mCursor = GetCharPosAt(x, y);
        mWordSelectPending = false;
        SelectWordAtCursor();
    }
    MarkDirty();
}

void EditWidget::SetCursorKind(int kind) {
    if (GetApp() != nullptr)
        GetApp()->SetCursorType(kind);
}

void EditWidget::MouseEnter() {
    SetCursorKind(CURSOR_TEXT);
}

void EditWidget::MouseLeave() {
    SetCursorKind(CURSOR_POINTER);
}

void EditWidget::Update() {
    Widget::Update();
    if (!mHasFocus)
        return;
    // Only a focused field blinks, so the cursor hidden by LostFocus stays hidden.
    if (++mBlinkCounter > mBlinkPeriod) {
        MarkDirty();
        mBlinkCounter = 0;
        mCursorVisible = !mCursorVisible;
    }
}

void EditWidget::GotFocus() {
    Widget::GotFocus();
    mCursorVisible = true;
    mBlinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    mCursorVisible = false;
    MarkDirty();
}

void EditWidget::MarkDirty() {
    // A see-through background needs what lies below redrawn.
    if (GetColor(0).mAlpha == 255)
        WidgetContainer::MarkDirty();
    else
        WidgetContainer::MarkDirtyFull();
}

void EditWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    // A narrower field could leave the cursor out of view.
    FocusCursor(false);
}

void EditWidget::Draw(Graphics* g) {
    EnsureFont();
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, mWidth, mHeight);
    if (mFont != nullptr) {
        // The bound keeps substr from throwing when the text has become shorter than the scroll
        // position.
        const std::string visible = GetDisplayText().substr(size_t(std::min<int>(mFirstVisible, int(GetDisplayText().size()))));
        const int fontHeight = mFont->GetHeight();
        const int baseline = mFont->GetAscent() + (mHeight - fontHeight) / 2;
        // The first pass draws all the text in the normal colour. The second redraws it clipped to
        // the selection or cursor bar in the highlight colours, so a character partly under the
        // bar changes colour only there. A fresh clone per pass keeps one clip from affecting the
        // next.
        for (int pass = 0; pass < 2; pass++) {
            std::unique_ptr<Graphics> clone(g->Clone());
            clone->SetFont(mFont.get());
            if (pass == 0) {
                clone->ClipRect(4, 0, mWidth - 8, mHeight);
                clone->SetColor(GetColor(2));
            } else {
                int cx = DisplayWidth(0, mCursor) - DisplayWidth(0, mFirstVisible);
                // Without a selection the bar is 2 pixels wide. With cx at 30, hx is 32; in the
                // hidden blink phase cx becomes 32 too, and the clip has no width.
                int hx = cx + 2;
                if (mAnchor != -1 && mAnchor != mCursor)
                    hx = DisplayWidth(0, mAnchor) - DisplayWidth(0, mFirstVisible);
                if (!mCursorVisible)
                    cx += 2;
                const int limit = std::max(0, mWidth - 8);
                // Both ends are held inside the text area, as a selection may reach beyond the
                // visible part.
                cx = std::clamp(cx, 0, limit);
                hx = std::clamp(hx, 0, limit);
                clone->ClipRect(4 + std::min(cx, hx), (mHeight - fontHeight) / 2, std::abs(hx - cx), fontHeight);
                if (mHasFocus || mShowSelectionUnfocused) {
                    clone->SetColor(GetColor(3));
                    clone->FillRect(0, 0, mWidth, mHeight);
                    clone->SetColor(GetColor(4));
                } else {
                    clone->SetColor(GetColor(2));
                }
            }
            clone->DrawString(visible, 4, baseline);
        }
    }
    // Drawn last so that the outline lies over the background and text.
    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}
