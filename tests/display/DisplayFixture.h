/*
 * Gives display tests a complete environment without a window: a device system that answers from
 * test-set fields and otherwise asks GfxSystem, a host with a fixed application size, and helpers
 * that make and read images. SetUp builds the interface but doesn't start it, so a test can still
 * change the host before it calls Init. Init creates the fake system, lets the test configure it,
 * and hands it to the interface.
 */
#pragma once
// A headless display on the software device with a small application size.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "display/AppImages.h"
#include "display/D3DInterface.h"
#include "display/D3DResult.h"
#include "display/DisplayHost.h"
#include "display/Image.h"
#include "display/TexturePieceSet.h"
#include "platform/MemoryPresenter.h"

// Device system whose answers a test can change.
class FakeSystem : public plat::GfxSystem {
public:
    explicit FakeSystem(bool allow16 = false) : GfxSystem(allow16) {}
    int desktopW = 0, desktopH = 0;
    plat::GfxCaps caps;
    bool capsSet = false;
    bool failDevice = false;
    // While one of these hooks is empty, GfxSystem decides, apart from onDevice, which is then
    // just skipped.
    std::function<bool(uint32_t adapter, uint32_t display)> deviceType;
    std::function<bool(uint32_t adapter, uint32_t display, uint32_t format)> surfaceFormat;
    std::function<void(plat::SoftwareDevice*)> onDevice;
    uint32_t adapters = 1;

    uint32_t GetAdapterCount() override { return adapters; }
    plat::HResult CheckDeviceType(uint32_t a, uint32_t d, uint32_t b, bool w) override {
        if (deviceType) return deviceType(a, d) ? plat::kGfxOk : plat::kGfxNotFound;
        return GfxSystem::CheckDeviceType(a, d, b, w);
    }
    plat::HResult CheckDeviceFormat(uint32_t a, uint32_t d, uint32_t u, uint32_t r, uint32_t f) override {
        // The hook answers for surfaces alone. Other resource types are checked as adapter 0 with
        // X8R8G8B8 whatever was asked, so a made-up adapter or display format isn't refused there.
        if (surfaceFormat && r == plat::kResourceSurface) return surfaceFormat(a, d, f) ? plat::kGfxOk : plat::kGfxNotFound;
        return GfxSystem::CheckDeviceFormat(0, plat::kFormatX8R8G8B8, u, r, f);
    }
    plat::HResult GetDeviceCaps(uint32_t a, plat::GfxCaps* c) override {
        if (capsSet) {
            *c = caps;
            return plat::kGfxOk;
        }
        return GfxSystem::GetDeviceCaps(a, c);
    }
    plat::HResult CreateDevice(uint32_t, SDL_Window* w, uint32_t f, plat::GfxPresentParams* p,
                               plat::SoftwareDevice** out) override {
        if (failDevice) return plat::kGfxNotFound;
        plat::HResult hr = GfxSystem::CreateDevice(0, w, f, p, out);
        // Runs before the interface receives the device, so a failure queued here can hit the
        // first calls that Init makes on it.
        if (hr == plat::kGfxOk && onDevice) onDevice(*out);
        return hr;
    }
    void GetDesktopSize(int* w, int* h) override {
        *w = desktopW;
        *h = desktopH;
    }
};

class TestHost : public DisplayHost {
public:
    int width = 64, height = 48;
    bool popup = false, minimized = false;
    AppImages images;
    std::unique_ptr<D3DInterface> display;

    D3DInterface* GetDisplay() override { return display.get(); }
    AppImages* GetAppImages() override { return &images; }
    int GetAppWidth() const override { return width; }
    int GetAppHeight() const override { return height; }
    bool IsPopupOpen() const override { return popup; }
    bool IsSizeMinimized() const override { return minimized; }
};

class DisplayTest : public ::testing::Test {
protected:
    TestHost host;
    FakeSystem* fake = nullptr;  // owned by the display once Init ran

    std::vector<std::string> reports;  // failed device calls of the test

    void SetUp() override {
        // The writer captures this, which is why TearDown has to remove it before the fixture goes
        // away.
        SetD3DResultWriter([this](const std::string&, const std::string& text) {
            reports.push_back(text);
            return true;
        });
        gDisplayHost = &host;
        host.display = std::make_unique<D3DInterface>(&host);
    }
    void TearDown() override {
        // The display goes first, while the global host and the report writer are still there for
        // its own clean-up.
        host.display.reset();
        gDisplayHost = nullptr;
        SetD3DResultWriter(nullptr);
    }
    D3DInterface* D() { return host.display.get(); }
    // Init with a fake system the test may configure first.
    int Init(bool windowed = true, std::function<void(FakeSystem&)> setup = nullptr, bool allow16 = false) {
        // Stored now and run later inside D()->Init, so fake is set only from then on. setup is
        // captured by value because the creator stays in the interface after this function
        // returns.
        D()->mCreateSystem = [this, setup, allow16] {
            fake = new FakeSystem(allow16);
            if (setup) setup(*fake);
            return fake;
        };
        return D()->Init(nullptr, windowed);
    }
    // An unchecked cast: it needs a device from a successful Init whose presenter is the in-memory
    // one.
    plat::MemoryPresenter* Presenter() { return static_cast<plat::MemoryPresenter*>(D()->mDevice->Presenter()); }

    static std::unique_ptr<Image> MakeImage(int w, int h, const std::vector<uint32_t>& px, bool premultiply = false) {
        auto img = std::make_unique<Image>();
        img->SetBits(px.data(), w, h, true, premultiply);
        return img;
    }
    static std::vector<uint32_t> Solid(int w, int h, uint32_t c) { return std::vector<uint32_t>(size_t(w) * h, c); }
    static std::vector<uint32_t> Pattern(int w, int h, uint32_t seed, bool opaque = false) {
        std::vector<uint32_t> px(size_t(w) * h);
        uint32_t s = seed * 2654435761u + 1;
        for (auto& p : px) {
            s = s * 1664525u + 1013904223u;
            // The | 1 keeps alpha above zero, so a drawn pixel can be told from an untouched one.
            // Colours are then scaled by alpha, which makes valid premultiplied pixels: alpha 129
            // and red 200 give 200 * 129 / 255 = 101.
            uint32_t a = opaque ? 255 : (s >> 24) | 1;
            uint32_t r = ((s >> 16) & 0xFF) * a / 255, g = ((s >> 8) & 0xFF) * a / 255, b = (s & 0xFF) * a / 255;
            p = (a << 24) | (r << 16) | (g << 8) | b;
        }
        return px;
    }
    // Pixels of an image read back into memory.
    static std::vector<uint32_t> Read(Image& img) {
        // The pixels are copied out, so later draws to the image don't change the result. Null
        // bits give an empty vector.
        const uint32_t* b = img.GetBits();
        if (!b) return {};
        return std::vector<uint32_t>(b, b + size_t(img.mWidth) * img.mHeight);
    }
};

inline RenderState State(DrawMode mode, bool linear = true) { return RenderState(mode, linear); }
