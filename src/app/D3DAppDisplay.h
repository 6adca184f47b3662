#pragma once
// The shell's display: the Direct3D-style display device for the main window.
#include "app/AppDisplay.h"

#include <memory>

class D3DInterface;
class DisplayHost;
namespace plat {
class Cursors;
}

class D3DAppDisplay : public AppDisplay {
public:
    // Cursor images are shown through the application's pointer where the
    // presenter can.
    D3DAppDisplay(DisplayHost* host, plat::Cursors* cursors);
    ~D3DAppDisplay() override;

    int Init(plat::Window* window, bool windowed) override;
    void ReleaseResources() override;
    bool Redraw() override;
    int GetRefreshRate() const override;
    bool SetCursorImage(Image* image) override;
    bool HasDeviceSystem() const override;
    Image* GetDrawBuffer() override;
    Rect GetAppRect() const override;
    Rect GetPresentRect() const override;
    void MapMouse(int& x, int& y) const override;
    D3DInterface* GetD3DInterface() override { return mInterface.get(); }

private:
    std::unique_ptr<D3DInterface> mInterface;
};
