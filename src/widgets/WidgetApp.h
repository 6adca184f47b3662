#pragma once
// What the widget layer asks of the application: deleting removed widgets
// between frames, sounds by id, the clipboard, the cursor kind, the
// application size, stepping the main loop and removing dialogs by id.
// The application object implements it; the first one made becomes
// gWidgetApp.
#include <string>

class DialogListener;
class Font;
class Widget;

class WidgetApp {
public:
    WidgetApp();
    WidgetApp(const WidgetApp&) = delete;
    WidgetApp& operator=(const WidgetApp&) = delete;
    virtual ~WidgetApp();

    // Queues a widget that left its parent; it is deleted between frames.
    virtual void DeferDelete(Widget* widget) = 0;
    virtual void PlaySound(int soundId) = 0;
    virtual void CopyToClipboard(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;
    // A CursorType kind.
    virtual void SetCursorType(int kind) = 0;
    virtual int GetCursorType() const = 0;
    // Typed characters 128 to 255 are accepted.
    virtual bool AllowHighChars() const = 0;
    virtual int GetAppWidth() const = 0;
    virtual int GetAppHeight() const = 0;
    // One pass of the main loop; false once the application is stopping.
    virtual bool StepApp() = 0;
    virtual void KillDialogById(int dialogId) = 0;
    // Receives the buttons of dialogs made without a listener of their own.
    virtual DialogListener* GetDialogListener() = 0;
    // A system font of the face and point size with the ANSI character set,
    // neither italic nor underlined; the caller owns it (null: none).
    virtual Font* CreateSysFont(const std::string& face, int pointSize, bool bold) = 0;
};

// The application the widgets talk to while detached; null without one.
extern WidgetApp* gWidgetApp;
