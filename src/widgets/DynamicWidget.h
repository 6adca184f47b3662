#pragma once
// The animated sprite: one cel of an image whose position, rotation, scale,
// shear, opacity, colour and cel advance by themselves from update to
// update, drawn through its full transform and hit where it shows.
#include "widgets/DynamicWidgetState.h"
#include "widgets/PassiveWidget.h"

class RemovalListener;

class DynamicWidget : public PassiveWidget, public DynamicWidgetState {
public:
    RemovalListener* mRemovalListener = nullptr;
    bool mOwnsImage = false;

    DynamicWidget(int x, int y, Image* image, double opacity);
    ~DynamicWidget() override;

    void UpdateActive() override;
    void UpdateActiveF(float fraction) override;
    void Draw(Graphics* g) override;
    // Jumps to the integer position (no motion).
    void Move(int x, int y) override;
    bool IsPointVisible(int x, int y) override;
    void RemovedFromParent(WidgetContainer* parent) override;
    bool Contains(int x, int y) const override;
    Rect GetInsetRect() const override;

    bool OwnsImage() const { return mOwnsImage; }
    void SetOwnsImage() { mOwnsImage = true; }
    // Swaps the picture keeping the widget centred.
    void ReplaceImage(Image* image);

    // DynamicWidgetState
    double GetPosX() const override { return mPosX; }
    double GetPosY() const override { return mPosY; }
    int GetIntX() const override { return mX; }
    int GetIntY() const override { return mY; }
    int GetCelWidth() const override { return mWidth; }
    int GetCelHeight() const override { return mHeight; }
    int GetCelCount() const override;
    int GetMaskCelCount() const override;

protected:
    void SetPosition(double x, double y) override;
    void CloseWhenDone() override { Close(); }
    void HideWhenDone() override { SetVisible(false); }
    void MarkChanged() override { MarkDirty(); }
    void SetCachedBlit(bool on) override;
};
