#pragma once
// An operating-system font: a face found through fontconfig, measured at 96
// dots per inch. Its glyph coverage is rasterised once (the platform font)
// and uploaded into one device texture (the device object), which is given
// up when the device goes and made again on the next use.
#include <memory>
#include <string>

#include "display/D3DInterface.h"
#include "display/Font.h"

namespace plat {
class SystemFont;
}
class DisplayHost;
struct SysFontGlyphs;

constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;

class SysFont : public Font, public DisplayFont {
public:
    // The font of the application's display, at 96 dots per inch.
    SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false, bool underline = false);
    SysFont(DisplayHost* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
            bool underline);
    // Copies every setting, the line-spacing offset and ascent padding too,
    // and shares the device object.
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int StringWidth(const std::string& text) override;
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const FRect& clip) override;
    Font* Duplicate() override { return new SysFont(*this); }

    // Makes the device object when there is none (false when it cannot be made).
    bool CreateDeviceObject(D3DInterface* display);
    void ReleaseDeviceObject() override;
    bool HasDeviceObject() const { return mD3DXFont != nullptr; }
    const plat::SystemFont* GetSystemFont() const { return mSystemFont.get(); }

    std::shared_ptr<const plat::SystemFont> mSystemFont;
    std::shared_ptr<SysFontGlyphs> mD3DXFont;
    DisplayHost* mApp = nullptr;
    bool mDrawShadow = false;
    std::string mFace;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;

private:
    void Init(DisplayHost* app, const std::string& face, int pointSize, bool bold, bool italic, bool underline);
    void Register();
    void DrawGlyphs(D3DInterface* display, const std::string& text, int left, int top, int right, int bottom,
                    uint32_t color);
};
