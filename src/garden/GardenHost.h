#pragma once
// What the gardens need of the application: the image colour adjustment in
// HSL space for the highlighted garden pictures. The game application sets
// it; without one the highlight is a plain copy.
class Image;

class GardenHost {
public:
    virtual ~GardenHost() = default;
    virtual void AdjustImageHsl(Image* image, int hueShift, int saturationOffset, double saturationScale,
                                int lightnessOffset, double lightnessScale, int alphaOffset,
                                double alphaScale) = 0;
};

void SetGardenHost(GardenHost* host);
GardenHost* GetGardenHost();
