#pragma once
// The single-line text entry: a text with a cursor and a selection,
// horizontal scrolling, a blinking cursor, the clipboard, one undo step,
// limits by characters and by pixels, and an optional mask character.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "widgets/EditListener.h"
#include "widgets/Widget.h"

class Font;

// Background, outline, text, selection and cursor, selected text.
extern const int gEditWidgetDefaultColors[5][3];

class EditWidget : public Widget {
public:
    std::string mText;
    std::string mMaskedText;
    std::unique_ptr<Font> mFont;
    std::vector<std::pair<std::unique_ptr<Font>, int>> mMeasureFonts;
    EditListener* mListener;
    bool mCursorVisible = false;
    bool mShowSelectionUnfocused = false;
    bool mWordSelectPending = false;
    int mCursor = 0;
    int mAnchor = -1;
    int mBlinkCounter = 0;
    int mBlinkPeriod = 40;
    int mFirstVisible = 0;
    int mMaxLength = -1;
    int mMaxWidth = -1;
    char mMaskChar = 0;
    std::string mUndoText;
    int mUndoCursor = 0;
    int mUndoAnchor = 0;
    int mLastEditPos = 0;

    explicit EditWidget(EditListener* listener);
    ~EditWidget() override;

    using Widget::MarkDirty;
    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char ch) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownButton(int x, int y, int button, int clickCount) override;
    void MouseUpButton(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    virtual void ProcessKey(int key, int ch);
    virtual void SelectWordAtCursor();
    // Keeps a copy of the font; a measure font is kept with no limit of its own.
    virtual void SetFont(Font* font, Font* measureFont = nullptr);
    virtual void SetText(const std::string& text, bool scrollToStart);
    virtual bool IsPartOfWord(char ch) const;
    virtual int GetCharPosAt(int x, int y);
    virtual void FocusCursor(bool bigJump);

    // A copy of the font with its own pixel limit (0 or less: mMaxWidth).
    void AddMeasureFont(Font* font, int pixelLimit);
    void ClearMeasureFonts();
    const std::string& GetDisplayText();
    void EnforceMaxPixels();

private:
    char mMaskedWith = 0;

    void EnsureFont();
    int DisplayWidth(int from, int to);
    bool AcceptsChar(unsigned char ch);
    bool IsShiftDown() const;
    bool IsControlDown() const;
    void SetCursorKind(int kind);
};
