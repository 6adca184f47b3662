#pragma once
// The button a dialog makes for itself: a labelled button with the
// dialog's button image and the default button colours.
#include "widgets/ButtonWidget.h"

extern const int gDialogButtonDefaultColors[6][3];

class DialogButton : public ButtonWidget {
public:
    Image* mComponentImage;

    DialogButton(Image* componentImage, int id, ButtonListener* listener);
};
