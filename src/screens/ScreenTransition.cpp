/*
 * The base class is constructed first, so the menu appears after the capture.
 */
#include "screens/ScreenTransition.h"

#include "widgets/MenuHost.h"

ScreenTransition::ScreenTransition(Menu* menu) : Transition("transition") {
    if (menu && gMenuHost) gMenuHost->AddDialog(menu);
}
