#pragma once
// A movable box with a header line, word-wrapped text, a footer line and up
// to two buttons, drawn from a component image or as a plain frame. It
// reports its buttons to a dialog listener and can run the application
// until one of them is released.
#include <memory>
#include <string>

#include "app/ButtonListener.h"
#include "app/DialogListener.h"
#include "widgets/Widget.h"

class DialogButton;
class Font;

// 0 no buttons, 1 yes/no, 2 ok/cancel, 3 one button labelled with the footer.
enum DialogButtonMode {
    BUTTONS_NONE = 0,
    BUTTONS_YES_NO = 1,
    BUTTONS_OK_CANCEL = 2,
    BUTTONS_FOOTER = 3,
};

// Header, body, footer, button label, highlighted label, frame fill, frame
// outline. The first dialog made without a button image turns the two label
// rows black for every later dialog.
extern int gDialogDefaultColors[7][3];
extern std::string gDialogYesLabel;
extern std::string gDialogNoLabel;
extern std::string gDialogOkLabel;
extern std::string gDialogCancelLabel;

class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int kYesButtonId = 1000;
    static constexpr int kNoButtonId = 1001;
    static constexpr int kNoResult = 2147483647;

    DialogListener* mDialogListener;
    Image* mComponentImage;
    std::unique_ptr<DialogButton> mYesButton;
    std::unique_ptr<DialogButton> mNoButton;
    std::string mDialogHeader;
    std::string mDialogLines;
    std::string mDialogFooter;
    int mButtonMode;
    std::unique_ptr<Font> mHeaderFont;
    std::unique_ptr<Font> mLinesFont;
    int mTextAlign = 0;
    int mLineSpacingOffset = 0;
    int mButtonHeight;
    Insets mBackgroundInsets;
    Insets mContentInsets{24, 24, 24, 24};
    int mSpaceAfterHeader = 10;
    int mButtonHorzSpacing = 8;
    int mButtonSidePadding = 0;
    bool mIsModal;
    int mResult = kNoResult;
    bool mDragging = false;
    int mDragMouseX = 0;
    int mDragMouseY = 0;

    Dialog(Image* componentImage, Image* buttonImage, bool modal, const std::string& header,
           const std::string& lines, const std::string& footer, int buttonMode);
    ~Dialog() override;

    void Draw(Graphics* g) override;
    void OrderChanged() override;
    void SetColor(int index, const Color& color) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseDownButton(int x, int y, int button, int clickCount) override;
    void MouseUpButton(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal() const { return mIsModal; }
    // Steps the application until a button is released over it; kNoResult
    // when the application stops or the dialog leaves the tree first.
    virtual int WaitForResult(bool kill);

    using ButtonListener::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;

    void EnsureFonts();

private:
    template <class F>
    void ForEachButton(F f) {
        if (mYesButton != nullptr)
            f(mYesButton.get());
        if (mNoButton != nullptr)
            f(mNoButton.get());
    }
};
