#pragma once
// A garden's progress toward its trophies: a bar in three steps (bronze,
// silver, gold) that glides toward a live space total and can show a
// pulsing preview of what a purchase would add. Made by the "meter" script
// word of the toolbar and of the garden info panel.
#include "widgets/PassiveWidget.h"

#include <memory>

class Image;

class Meter : public PassiveWidget {
public:
    Image* mImages[3];
    int mThresholds[3];
    // A handle of the live integer table (0: reads as 0).
    int mValue;
    double mShown;
    double mHighlightTarget = 0;
    double mHighlight = 0;
    double mPulsePhase = 0;
    double mPulseOpacity = 0;
    double mPulseAmplitude = 0;
    double mPulsePeriod = 0;
    Image* mIndicator;

    // False once the meter is gone, for whoever keeps a copy.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);

    ~Meter() override { *mAlive = false; }
    Meter(int x, int y, Image* bronzeImage, Image* silverImage, Image* goldImage, int valueHandle, int bronze,
          int silver, int gold);

    void SetHighlight(double amount);
    void UpdateActiveF(float fraction) override;
    void Draw(Graphics* g) override;

    int ReadValue() const;
    // 0, 1 or 2: the step the amount falls in.
    int StepIndex(double amount) const;
};
