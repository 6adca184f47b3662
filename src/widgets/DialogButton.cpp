/*
 * Sets up a dialog button on top of ButtonWidget: it takes its image, id and listener, then loads
 * the six default colours.
 */
#include "widgets/DialogButton.h"

const int gDialogButtonDefaultColors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                              {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(listener), mComponentImage(componentImage) {
    mId = id;
    mShowHandCursor = true;
    SetColorsRGB(gDialogButtonDefaultColors, 6);
}
