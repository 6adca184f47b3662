#pragma once
// The push button: up to four state images, a word-wrapped label with a
// font per state, an over image that fades in and out, highlight and click
// sounds, and a listener told of presses, releases and the mouse.
#include <queue>
#include <string>

#include "app/ButtonListener.h"
#include "widgets/Widget.h"

class Font;
class Image;

// Label colours: 0 normal, 1 while over or pressed.
extern const int gButtonDefaultColors[6][3];

class ButtonWidget : public Widget {
public:
    std::string mLabel;
    int mLabelJustification = 0;
    Font* mFont = nullptr;
    Font* mStateFonts[4] = {};
    Image* mUpImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    bool mDrawInverted = false;
    bool mNoDraw = false;
    ButtonListener* mListener = nullptr;
    double mOverFade = 0;
    double mFadeOutSpeed = 0;
    double mFadeInSpeed = 0;
    bool mPlaySounds = true;
    int mHighlightSound = 0;
    int mClickSound = 0;
    int mLabelWidth = 0;
    int mLabelOffsetY = 0;
    int mPressedLabelOffset = 1;
    int mPressedImageOffset = 1;
    bool mRectHitTest = true;
    int mState = 0;
    // Added to the parent when the button gets one; owned while waiting.
    std::queue<Widget*> mPendingWidgets;

    explicit ButtonWidget(ButtonListener* listener);
    ButtonWidget(const std::string& label, int x, int y, Image* up, Image* down, Image* over, Image* disabled);
    ButtonWidget(int x, int y, const std::string& prefix, const std::string& label, bool localize);
    ~ButtonWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDownButton(int x, int y, int button, int clickCount) override;
    void MouseUpButton(int x, int y, int button, int clickCount) override;
    bool IsPointVisible(int x, int y) override;
    void AddedToParent(WidgetContainer* parent) override;
    virtual void SetFont(Font* font);
    virtual bool IsButtonDown() const;

    void Setup(const std::string& label, int x, int y, Image* up, Image* down, Image* over, Image* disabled);
    void SetStateFont(Font* font, int state);
    void UpdateStateFont();

private:
    void Init();
    void MarkDirtyForMouse();
    void DrawLabel(Graphics* g, int offset);
};
