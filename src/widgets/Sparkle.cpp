/*
 * The constructor does all the setup, leaving the animation to DynamicWidget.
 */
#include "widgets/Sparkle.h"

#include "display/Image.h"
#include "platform/Random.h"

#include <cmath>

Sparkle::Sparkle(int x, int y, Image* image, double opacity)
    : DynamicWidget(x - (image ? image->GetCelWidth() : 0) / 2, y - (image ? image->GetCelHeight() : 0) / 2, image,
                    1.0) {
    FadeInOut(0.7 * opacity, 0.3 * opacity, 50);
    ScaleInOut(0.7 * opacity, 0.3 * opacity, 50);
    plat::Random& random = plat::SharedRandom();
    Rotate(random.Int(360), 0);
    Spin(-1);
    // Both pulses get the same random phase, so opacity and size swell together while separate
    // sparkles are out of step.
    double phase = random.Float(static_cast<float>(2 * M_PI * mFadePulsePeriod));
    mFadePulsePhase = phase;
    mScalePulsePhase = phase;
}
