#pragma once
// The mouse pointer: a system shape chosen by cursor kind, or a colour
// cursor made from a 32-bit image. An image, while set, wins over the shape.
// Main thread only; with SDL's cursors it keeps SDL's video up while it lives.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace plat {

enum class CursorShape {
    Arrow,
    Hand,      // pointing hand, hot spot at the fingertip (11, 4)
    Dragging,  // open hand, hot spot (15, 10)
    IBeam,
    No,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    Wait,
    None,      // no pointer shown
};

class Cursors {
public:
    // What the cursors are made and shown with; SDL by default.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual SDL_Cursor* CreateSystem(SDL_SystemCursor id) = 0;
        // 1-bit data and mask, rows of width / 8 bytes, most significant bit first.
        virtual SDL_Cursor* CreateMono(const uint8_t* data, const uint8_t* mask, int w, int h, int hotX,
                                       int hotY) = 0;
        // Straight (not premultiplied) 0xAARRGGBB pixels.
        virtual SDL_Cursor* CreateColor(const uint32_t* pixels, int w, int h, int hotX, int hotY) = 0;
        virtual void Free(SDL_Cursor* cursor) = 0;
        virtual void Set(SDL_Cursor* cursor) = 0;
        virtual void Show(bool visible) = 0;
    };

    explicit Cursors(std::unique_ptr<Backend> backend = nullptr);
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;
    ~Cursors();

    // The shape of a cursor kind 0..12: 0 pointer, 1 hand, 2 dragging, 3 text,
    // 4 no, 5 size all, 6 NE-SW, 7 N-S, 8 NW-SE, 9 W-E, 10 wait, 11 none,
    // 12 image only (none); any other kind the arrow.
    static CursorShape ShapeForKind(int kind);

    void SetShape(CursorShape shape);
    CursorShape GetShape() const { return mShape; }

    // Shows the image (premultiplied 0xAARRGGBB, hot spot at its centre) as
    // the pointer. The cursor made is kept per key (the image it came from)
    // and made again when the pixels differ. False when it cannot be made:
    // the shape stays.
    bool SetImage(const void* key, const uint32_t* premultiplied, int w, int h);
    void ClearImage();
    bool HasImage() const { return mImage != nullptr; }
    // Frees the cursor kept for an image that goes away.
    void ForgetImage(const void* key);

    // True when a pointer is showing (not the shape None without an image).
    bool IsVisible() const { return mShownVisible; }

    // Straight alpha from premultiplied, rounded; exposed for tests.
    static std::vector<uint32_t> Unpremultiply(const uint32_t* pixels, int w, int h);
    // Builds the 1-bit data and mask of a 32 x 32 cursor from the rows of a
    // drawing placed from row top down ('X' black, '.' white, anything else
    // clear; a row may be shorter than 32).
    static void BuildMono(const char* const rows[], int count, int top, std::vector<uint8_t>& data,
                          std::vector<uint8_t>& mask);

private:
    struct Cached {
        uint64_t hash;
        int w;
        int h;
        SDL_Cursor* cursor;
    };

    SDL_Cursor* ShapeCursor(CursorShape shape);
    void Apply();

    std::unique_ptr<Backend> mBackend;
    std::map<CursorShape, SDL_Cursor*> mShapes;
    std::map<const void*, Cached> mImages;
    CursorShape mShape = CursorShape::Arrow;
    SDL_Cursor* mImage = nullptr;
    const void* mImageKey = nullptr;
    SDL_Cursor* mShownCursor = nullptr;
    bool mShownVisible = true;
    bool mApplied = false;
};

} // namespace plat
