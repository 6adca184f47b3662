#pragma once
// A number printed into a text template (money, points, time) whose shown
// value runs toward the live value it watches.
#include "widgets/DynamicWidget.h"

#include <string>

class NumericalTextWidget : public DynamicWidget {
public:
    std::string mTemplate;
    std::string mFontName;
    int mJustification;
    // The watched integer (not owned), or a handle of the live integer table.
    const int* mLiveValue = nullptr;
    int mLiveHandle = 0;
    int mShownValue = 0;
    int mSpeed;
    std::string mText;

    NumericalTextWidget(int x, int y, int justification, const std::string& fontName, const std::string& format,
                        const int* value, int speed);
    // The script form: the live integer published under a handle.
    NumericalTextWidget(int x, int y, int justification, const std::string& fontName, const std::string& format,
                        int liveHandle, int speed);

    void UpdateActive() override;
    void Draw(Graphics* g) override;

    void SnapToValue();
    void SetTemplate(const std::string& format);
    void SetFontName(const std::string& fontName);
    int GetLiveValue() const;

private:
    void Format();
};
