/*
 * Only the instance that claimed gWidgetApp clears it, freeing it for another.
 */
#include "widgets/WidgetApp.h"

WidgetApp* gWidgetApp = nullptr;

WidgetApp::WidgetApp() {
    if (gWidgetApp == nullptr)
        gWidgetApp = this;
}

WidgetApp::~WidgetApp() {
    if (gWidgetApp == this)
        gWidgetApp = nullptr;
}
