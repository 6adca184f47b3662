#pragma once
// A distributor's full-screen picture; it ends after 400 updates or on a
// left or middle click, and at once when the picture is missing.
#include "widgets/Menu.h"

#include <string>

class DistributorScreen : public Menu {
public:
    int mUpdateCount = 0; // fixed updates since construction

    // imageName: "splash" or "splash2", a picture under images/.
    explicit DistributorScreen(const std::string& imageName);
    // Deletes its picture.
    ~DistributorScreen() override;

    void UpdateActive() override;
    void MouseDown(int x, int y, int clickCount) override;
};
