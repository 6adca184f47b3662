/*
 * Ties a modal dialog to the application's host: attaching registers the menu and asks for focus,
 * gaining focus names it to the host as the active menu, and detaching unregisters it. IsPaused
 * works out the pause state on demand, while the mouse block is a stored copy of that answer, so
 * UpdatePauseState has to run again when one of its inputs changes. Host calls are skipped while
 * gMenuHost is null, so a menu can be built and drawn without a host.
 */
#include "widgets/Menu.h"

#include "app/CursorType.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Icon.h"
#include "widgets/MenuHost.h"
#include "widgets/ModalFlags.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

#include <memory>

MenuHost* gMenuHost = nullptr;

Menu::Menu(Image* background, bool hasAlpha, bool centred)
    : Dialog(background, nullptr, true, "", "", "", BUTTONS_NONE) {
    SetOwnerMenu(this, this);
    mHasAlpha = mHasTransparencies = hasAlpha;
    if (hasAlpha) {
        mPriority = 2;
        mZOrder = 2;
    }
    WidgetApp* app = GetApp();
    int appWidth = app ? app->GetAppWidth() : 0;
    int appHeight = app ? app->GetAppHeight() : 0;
    if (!background) {
        Resize(0, 0, appWidth, appHeight);
    } else if (centred) {
        // Each half is rounded down before subtracting: an 801-wide application and a 300-wide
        // image give 400 - 150 = 250.
        Resize(appWidth / 2 - background->GetWidth() / 2, appHeight / 2 - background->GetHeight() / 2,
               background->GetWidth(), background->GetHeight());
    } else {
        Resize(0, 0, background->GetWidth(), background->GetHeight());
    }
    if (app) app->SetCursorType(CURSOR_POINTER);
}

Menu::~Menu() { delete mSnapshot; }

void Menu::Draw(Graphics* g) {
    if (mComponentImage) g->DrawImage(mComponentImage, 0, 0);
}

bool Menu::IsPaused() const {
    // The application's pause outranks the rest, so even the active menu, or one with
    // mPauseWhenInactive off, counts as paused then.
    if (gMenuHost && gMenuHost->IsAppPaused()) return true;
    if (!mPauseWhenInactive) return false;
    if (!mWidgetManager) return false;
    if (mIsActiveMenu) return false;
    if (gMenuHost && gMenuHost->IsScreensaverPreview()) return false;
    return true;
}

void Menu::SetIsActiveMenu(bool active) {
    mIsActiveMenu = active;
    UpdatePauseState();
}

void Menu::SetPauseWhenInactive(bool pause) {
    mPauseWhenInactive = pause;
    UpdatePauseState();
}

void Menu::UpdatePauseState() {
    if (IsPaused()) {
        if (!mMouseBlockAdded) {
            // Records the mouse bit only if this call is what removes it. If the bit was already
            // in mRemoveFlags, 0 is stored, and unpausing then clears nothing and leaves that
            // earlier block in place.
            mMouseBlockAdded = (mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) ? 0 : WIDGETFLAGS_ALLOW_MOUSE;
            mFlagsMod.mRemoveFlags |= WIDGETFLAGS_ALLOW_MOUSE;
        }
    } else {
        mFlagsMod.mRemoveFlags &= ~mMouseBlockAdded;
        mMouseBlockAdded = 0;
    }
}

void Menu::GotFocus() {
    Widget::GotFocus();
    if (gMenuHost) gMenuHost->SetActiveMenu(this);
    MarkDirty();
}

void Menu::KeyChar(char ch) {
    Widget::KeyChar(ch);
    if (ch == ' ' && gMenuHost) gMenuHost->SetCustomCursorsEnabled(!gMenuHost->GetCustomCursorsEnabled());
    mTypedChars += ch;
    // Keeps a sliding window of the last eight characters: after "abcdefgh", typing "i" leaves
    // "bcdefghi", which is sent to the host as well.
    if (mTypedChars.size() > 8) mTypedChars.erase(0, mTypedChars.size() - 8);
    if (mTypedChars.size() == 8 && gMenuHost) gMenuHost->HandleCheatCode(mTypedChars);
}

void Menu::MouseDownButton(int x, int y, int button, int clickCount) {
    Widget::MouseDownButton(x, y, button, clickCount);
    if (IsPaused()) {
        if (mWidgetManager) mWidgetManager->SetFocus(this);
        UpdatePauseState();
    }
}

void Menu::AddedToManager(WidgetManager* manager) {
    if (gMenuHost) gMenuHost->AddMenu(this);
    Dialog::AddedToManager(manager);
    // A menu closed before it was attached must not pull the focus to itself.
    if (!mCloseRequested) manager->SetFocus(this);
}

void Menu::RemovedFromManager(WidgetManager* manager) {
    Dialog::RemovedFromManager(manager);
    if (gMenuHost) gMenuHost->RemoveMenu(this);
}

void Menu::Close() {
    mCloseRequested = true;
    if (gMenuHost) gMenuHost->KillDialog(this);
}

void Menu::TakeSnapshot(bool drawWidgets) {
    // The menu owns its snapshot, so the old one is freed first; the pointer is cleared because a
    // failed Create returns with no picture.
    delete mSnapshot;
    mSnapshot = nullptr;
    if (!drawWidgets) {
        if (gMenuHost) mSnapshot = gMenuHost->CopyScreenImage();
        return;
    }
    auto* image = new Image();
    if (!image->Create(mWidth, mHeight)) {
        delete image;
        return;
    }
    image->ForceAlphaFlags(false, false);
    mSnapshot = image;
    if (mWidgetManager) {
        Graphics g(image);
        mWidgetManager->DrawWidgetsTo(&g);
    }
}

ButtonWidget* Menu::AddButtonWithImages(const std::string& label, int x, int y, Image* up, Image* down, Image* over,
                                        Image* disabled) {
    auto* button = new ButtonWidget(label, x, y, up, down, over, disabled);
    AddWidget(button);
    return button;
}

ButtonWidget* Menu::AddButton(int x, int y, const std::string& imagePrefix, const std::string& label, bool localize) {
    auto* button = new ButtonWidget(x, y, imagePrefix, label, localize);
    AddWidget(button);
    return button;
}

Icon* Menu::AddIcon(int x, int y, Image* image) {
    auto* icon = new Icon(x, y, image, 0);
    AddWidget(icon);
    return icon;
}

ButtonWidget* Menu::AddStandardButton(int x, int y, const std::string& labelKey) {
    ButtonWidget* button = gMenuHost ? gMenuHost->CreateButton(x, y, labelKey) : nullptr;
    if (button) AddWidget(button);
    return button;
}

void ShowMenu(Menu* menu) {
    if (!menu || !gMenuHost) return;
    // A null result from the transition wrapper falls back to showing the menu itself.
    Menu* shown = menu->mUseTransition ? gMenuHost->WrapInTransition(menu) : menu;
    gMenuHost->AddDialog(shown ? shown : menu);
}
