#pragma once
// The two-state control: four images (unchecked, checked, each with an
// optional mouse-over variant), flipped by every press, with sounds and a
// listener.
#include "widgets/CheckboxListener.h"
#include "widgets/Widget.h"

class Checkbox : public Widget {
public:
    CheckboxListener* mListener;
    bool mState = false;
    bool mPlaySounds = true;
    int mHighlightSound;
    int mClickSound;
    Image* mUncheckedImage;
    Image* mCheckedImage;
    Image* mUncheckedOverImage;
    Image* mCheckedOverImage;

    Checkbox(Image* unchecked, Image* uncheckedOver, Image* checked, Image* checkedOver, CheckboxListener* listener);

    void Draw(Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownButton(int x, int y, int button, int clickCount) override;
    virtual void SetChecked(bool checked, bool tellListener);
    virtual bool IsChecked() const { return mState; }

private:
    void Play(int soundId);
};
