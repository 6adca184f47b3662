/*
 * Passes each call of the display interface on to the D3DInterface it owns, turning results and
 * arguments into the simpler forms the application uses.
 */
#include "app/D3DAppDisplay.h"

#include "display/D3DInterface.h"
#include "platform/Window.h"

D3DAppDisplay::D3DAppDisplay(DisplayHost* host, plat::Cursors* cursors)
    : mInterface(std::make_unique<D3DInterface>(host)) {
    mInterface->mCursors = cursors;
}

// Defined here because unique_ptr needs the complete D3DInterface to delete it, and the header
// only declares it.
D3DAppDisplay::~D3DAppDisplay() = default;

int D3DAppDisplay::Init(plat::Window* window, bool windowed) {
    return mInterface->Init(window ? window->GetSdlWindow() : nullptr, windowed);
}

void D3DAppDisplay::ReleaseResources() { mInterface->ReleaseResources(); }

// Any result but Failed counts as success.
bool D3DAppDisplay::Redraw() { return mInterface->Redraw() != RedrawResult::Failed; }

int D3DAppDisplay::GetRefreshRate() const { return mInterface->mRefreshRate; }

bool D3DAppDisplay::SetCursorImage(Image* image) { return mInterface->SetCursorImage(image); }

bool D3DAppDisplay::HasDeviceSystem() const { return mInterface->mD3D != nullptr; }

Image* D3DAppDisplay::GetDrawBuffer() { return mInterface->GetDrawBuffer(); }

Rect D3DAppDisplay::GetAppRect() const { return mInterface->mAppRect; }

Rect D3DAppDisplay::GetPresentRect() const { return mInterface->mPresentRect; }

void D3DAppDisplay::MapMouse(int& x, int& y) const {
    // The copies start with the input, so a coordinate MapWindowPoint leaves unwritten stays
    // unchanged.
    int bx = x, by = y;
    mInterface->MapWindowPoint(x, y, &bx, &by);
    x = bx;
    y = by;
}
