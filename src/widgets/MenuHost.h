#pragma once
// What the menus need of the application: the list of open menus and the
// active one, the pause state, dialogs, the standard buttons, the screen
// transition, hidden codes, cursors and the screen picture. The game
// application implements it (the dialog, button, transition and code
// operations have the application's own signatures) and sets gMenuHost.
#include <string>

class ButtonWidget;
class Dialog;
class Image;
class Menu;

class MenuHost {
public:
    virtual ~MenuHost() = default;

    virtual void AddMenu(Menu* menu) = 0;
    virtual void RemoveMenu(Menu* menu) = 0;
    virtual void SetActiveMenu(Menu* menu) = 0;
    // The window lost the focus (pause count above 0).
    virtual bool IsAppPaused() const = 0;
    // Runs as a screensaver preview inside another window.
    virtual bool IsScreensaverPreview() const = 0;
    // Adds a dialog to the widget manager (modal dialogs become the base modal widget).
    virtual void AddDialog(Dialog* dialog) = 0;
    // Removes a dialog from the widget manager and deletes it between frames.
    virtual bool KillDialog(Dialog* dialog) = 0;
    // The game's standard text button with a localized label, centred on x.
    virtual ButtonWidget* CreateButton(int x, int y, const std::string& labelKey) = 0;
    // The widget to show for a menu with its transition flag set.
    virtual Menu* WrapInTransition(Menu* menu) = 0;
    virtual void HandleCheatCode(const std::string& typed) = 0;
    virtual bool GetCustomCursorsEnabled() const = 0;
    virtual void SetCustomCursorsEnabled(bool enabled) = 0;
    // A copy of the screen as last presented; null without a display.
    virtual Image* CopyScreenImage() = 0;
    virtual void Shutdown() = 0;
    virtual void StopAllSoundLoops() = 0;
    virtual void MarkMenusForClosing() = 0;
    virtual void CloseMarkedMenus() = 0;
    // The board shows the garden main screen.
    virtual void ShowMainScreen() = 0;
    // The board shows a new puzzle screen for the current player.
    virtual void ShowPuzzleScreen() {}
};

extern MenuHost* gMenuHost;
