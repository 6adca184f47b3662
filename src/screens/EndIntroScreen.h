#pragma once
// Ends an intro screen: it closes and the application shows the next one.
class Menu;

void EndIntroScreen(Menu* screen);
