/*
 * Chooses which SDL cursor the mouse pointer uses and makes cursors when they are first needed.
 * SetShape, SetImage and ClearImage record what is wanted and then call Apply, which compares it
 * with what was last sent and tells the backend the differences. Made cursors stay in two maps, by
 * shape and by image key, and belong to this object until they are replaced, forgotten or the
 * object is destroyed. Order matters: a cursor is taken out of use before it is freed.
 */
#include "platform/Cursors.h"

#include <iterator>

namespace plat {
namespace {

// The two hands the program draws itself, 32 wide: 'X' black, '.' white.
// Rows from row 4 down.
const char* const kPointingHand[] = {
    "          XX",
    "         X..X",
    "         X..X",
    "         X..X",
    "         X..X",
    "         X..XXX",
    "         X..X..XXX",
    "         X..X..X..XX",
    "      XX X..X..X..X.X",
    "     X..XX........X.X",
    "     X...X..........X",
    "      X.............X",
    "      X.............X",
    "       X............X",
    "       X...........X",
    "        X..........X",
    "        X.........X",
    "         X........X",
    "         X........X",
    "         XXXXXXXXXX",
};
// Rows from row 3 down.
const char* const kOpenHand[] = {
    "           XX XX XX",
    "          X..X..X..X",
    "          X..X..X..X XX",
    "          X..X..X..XX..X",
    "       XX X..X..X..X...X",
    "      X..XX........X...X",
    "      X...X............X",
    "       X...............X",
    "        X..............X",
    "        X.............X",
    "         X............X",
    "         X...........X",
    "          X..........X",
    "          X..........X",
    "          XXXXXXXXXXXX",
};

// Holds SDL's video while it has cursors made on it.
class SdlBackend : public Cursors::Backend {
public:
    // SDL counts the starts of a subsystem, so a successful one needs a matching quit; mVideo
    // keeps a failed start from being paid back.
    SdlBackend() : mVideo(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~SdlBackend() override {
        if (mVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Cursor* CreateSystem(SDL_SystemCursor id) override { return SDL_CreateSystemCursor(id); }
    SDL_Cursor* CreateMono(const uint8_t* data, const uint8_t* mask, int w, int h, int hotX, int hotY) override {
        return SDL_CreateCursor(data, mask, w, h, hotX, hotY);
    }
    SDL_Cursor* CreateColor(const uint32_t* pixels, int w, int h, int hotX, int hotY) override {
        // The surface borrows the pixels, in rows of w * 4 bytes, and they are not written to,
        // hence the cast. The finished cursor needs neither the surface nor the pixels.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32, w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        SDL_Cursor* c = SDL_CreateColorCursor(s, hotX, hotY);
        SDL_FreeSurface(s);
        return c;
    }
    void Free(SDL_Cursor* cursor) override { SDL_FreeCursor(cursor); }
    void Set(SDL_Cursor* cursor) override {
        // Null stands for the system's default pointer.
        if (!cursor) cursor = SDL_GetDefaultCursor();
        if (cursor) SDL_SetCursor(cursor);
    }
    void Show(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

private:
    bool mVideo;
};

// Mixes the pixels in as one flat run, so their order counts but the image's width and height do
// not. The unsigned multiplication wraps by definition.
uint64_t HashPixels(const uint32_t* pixels, size_t count) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) {
        h ^= pixels[i];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

Cursors::Cursors(std::unique_ptr<Backend> backend)
    : mBackend(backend ? std::move(backend) : std::make_unique<SdlBackend>()) {}

Cursors::~Cursors() {
    // The default pointer goes in first, so none of the cursors freed below is in use. mShapes can
    // hold nulls for shapes that could not be made; mImages cannot.
    mBackend->Set(nullptr);
    for (auto& [shape, cursor] : mShapes)
        if (cursor) mBackend->Free(cursor);
    for (auto& [key, cached] : mImages) mBackend->Free(cached.cursor);
}

CursorShape Cursors::ShapeForKind(int kind) {
    static const CursorShape kShapes[13] = {
        CursorShape::Arrow,   CursorShape::Hand,     CursorShape::Dragging, CursorShape::IBeam,
        CursorShape::No,      CursorShape::SizeAll,  CursorShape::SizeNESW, CursorShape::SizeNS,
        CursorShape::SizeNWSE, CursorShape::SizeWE,  CursorShape::Wait,     CursorShape::None,
        CursorShape::None,
    };
    return kind >= 0 && kind < 13 ? kShapes[kind] : CursorShape::Arrow;
}

void Cursors::BuildMono(const char* const rows[], int count, int top, std::vector<uint8_t>& data,
                        std::vector<uint8_t>& mask) {
    // An 'X' sets its bit in both planes, a '.' in the mask alone. With top 4, an 'X' at column 10
    // of row 0 lands in byte 4 * 4 + 10 / 8 = 17 as bit 0x80 >> 2 = 0x20. Rows and columns past 31
    // are dropped.
    data.assign(32 * 4, 0);
    mask.assign(32 * 4, 0);
    for (int r = 0; r < count && top + r < 32; ++r) {
        int y = top + r;
        for (int x = 0; x < 32 && rows[r][x]; ++x) {
            char c = rows[r][x];
            uint8_t bit = uint8_t(0x80 >> (x % 8));
            if (c == 'X') data[y * 4 + x / 8] |= bit;
            if (c == 'X' || c == '.') mask[y * 4 + x / 8] |= bit;
        }
    }
}

SDL_Cursor* Cursors::ShapeCursor(CursorShape shape) {
    auto found = mShapes.find(shape);
    if (found != mShapes.end()) return found->second;
    SDL_Cursor* cursor = nullptr;
    if (shape == CursorShape::Hand || shape == CursorShape::Dragging) {
        std::vector<uint8_t> data, mask;
        bool hand = shape == CursorShape::Hand;
        if (hand)
            BuildMono(kPointingHand, std::size(kPointingHand), 4, data, mask);
        else
            BuildMono(kOpenHand, std::size(kOpenHand), 3, data, mask);
        cursor = mBackend->CreateMono(data.data(), mask.data(), 32, 32, hand ? 11 : 15, hand ? 4 : 10);
        // Both hands fall back to the system's one hand, kept under the shape asked for.
        if (!cursor) cursor = mBackend->CreateSystem(SDL_SYSTEM_CURSOR_HAND);
    } else {
        static const std::map<CursorShape, SDL_SystemCursor> kSystem = {
            {CursorShape::Arrow, SDL_SYSTEM_CURSOR_ARROW},       {CursorShape::IBeam, SDL_SYSTEM_CURSOR_IBEAM},
            {CursorShape::No, SDL_SYSTEM_CURSOR_NO},             {CursorShape::SizeAll, SDL_SYSTEM_CURSOR_SIZEALL},
            {CursorShape::SizeNESW, SDL_SYSTEM_CURSOR_SIZENESW}, {CursorShape::SizeNS, SDL_SYSTEM_CURSOR_SIZENS},
            {CursorShape::SizeNWSE, SDL_SYSTEM_CURSOR_SIZENWSE}, {CursorShape::SizeWE, SDL_SYSTEM_CURSOR_SIZEWE},
            {CursorShape::Wait, SDL_SYSTEM_CURSOR_WAIT},
        };
        auto id = kSystem.find(shape);
        if (id != kSystem.end()) cursor = mBackend->CreateSystem(id->second);
    }
    // A shape that cannot be made shows the default pointer; it is not tried again.
    mShapes[shape] = cursor;
    return cursor;
}

// Sends changes only, except on the first call, when mApplied is false. Hiding leaves the cursor
// itself as it was, so going from Arrow to None and back costs two Show calls and no Set.
void Cursors::Apply() {
    bool visible = mImage || mShape != CursorShape::None;
    SDL_Cursor* cursor = mImage ? mImage : visible ? ShapeCursor(mShape) : nullptr;
    if (visible && (!mApplied || cursor != mShownCursor)) {
        mBackend->Set(cursor);
        mShownCursor = cursor;
    }
    if (!mApplied || visible != mShownVisible) mBackend->Show(visible);
    mApplied = true;
    mShownVisible = visible;
}

// While an image is set the shape is just remembered, and shows once ClearImage runs.
void Cursors::SetShape(CursorShape shape) {
    mShape = shape;
    Apply();
}

std::vector<uint32_t> Cursors::Unpremultiply(const uint32_t* pixels, int w, int h) {
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t p = pixels[i];
        uint32_t a = p >> 24;
        // Leaves a fully transparent pixel at 0 and avoids dividing by zero.
        if (a == 0) continue;
        auto channel = [&](int shift) {
            // Adding half of alpha rounds to nearest: with alpha 128, a channel of 64 becomes (64
            // * 255 + 64) / 128 = 128. A channel above its alpha would pass 255 and spill into its
            // neighbour's bits, so it is capped.
            uint32_t c = (((p >> shift) & 0xFF) * 255 + a / 2) / a;
            return (c > 255 ? 255u : c) << shift;
        };
        out[i] = (a << 24) | channel(16) | channel(8) | channel(0);
    }
    return out;
}

bool Cursors::SetImage(const void* key, const uint32_t* premultiplied, int w, int h) {
    if (!premultiplied || w <= 0 || h <= 0) return false;
    uint64_t hash = HashPixels(premultiplied, size_t(w) * size_t(h));
    auto found = mImages.find(key);
    SDL_Cursor* old = nullptr;
    // The size is compared too, because the hash cannot tell 2 x 8 pixels from 4 x 4.
    if (found == mImages.end() || found->second.hash != hash || found->second.w != w || found->second.h != h) {
        std::vector<uint32_t> straight = Unpremultiply(premultiplied, w, h);
        SDL_Cursor* cursor = mBackend->CreateColor(straight.data(), w, h, w / 2, h / 2);
        // Nothing has changed yet, so a failure leaves the pointer and the cached cursor as they
        // were.
        if (!cursor) return false;
        if (found != mImages.end()) old = found->second.cursor;
        mImages[key] = Cached{hash, w, h, cursor};
    }
    mImage = mImages[key].cursor;
    mImageKey = key;
    Apply();
    // Freed only once SDL shows the new one.
    if (old) mBackend->Free(old);
    return true;
}

// The cursor stays in mImages, so showing the same image again needs no new one.
void Cursors::ClearImage() {
    mImage = nullptr;
    mImageKey = nullptr;
    Apply();
}

void Cursors::ForgetImage(const void* key) {
    auto found = mImages.find(key);
    if (found == mImages.end()) return;
    if (mImageKey == key) ClearImage();
    // SDL must not keep pointing at a freed cursor.
    if (found->second.cursor == mShownCursor) {
        // Reached when the shape under the image is None: Apply then only hides the pointer and
        // leaves the image's cursor set.
        mBackend->Set(nullptr);
        mShownCursor = nullptr;
    }
    mBackend->Free(found->second.cursor);
    mImages.erase(found);
}

} // namespace plat
