/*
 * Replaces real loading with heap-allocated structs whose pointers are cast to the opaque Image
 * and Font types, so tests can read back what the readers requested. Image, sound, music,
 * read-ahead and progress calls append a line of text to mCalls; layout, font and query calls
 * leave none. The live counters and the set of used sound ids show whether everything handed out
 * was given back.
 */
#pragma once
// An asset loader that records every call and hands out tokens in place of
// images and fonts.
#include "data/AssetLoader.h"
#include "display/Color.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The loader fills this by position, so the order of the first two fields matters.
struct FakeImage {
    std::string mPath;
    bool mPremultiply = false;
    int mColumns = 1, mRows = 1, mFlags = 0;
};

// Filled by position in the two create methods, so a reordered field would silently change
// meaning.
struct FakeFont {
    std::string mSource; // descriptor path or "sys:" + face
    int mSize = 0;
    bool mBold = false, mItalic = false, mUnderline = false, mShadow = false;
    int mLineSpacingOffset = 0;
    Color mColor;
};

class FakeAssetLoader : public AssetLoader {
public:
    // Matched against the exact path passed in: images and sounds come without an extension, music
    // as "music/first.ogg".
    std::set<std::string> mMissingFiles; // paths whose loads fail
    std::vector<std::string> mCalls;
    std::set<int> mSoundsInUse;
    std::set<int> mMusicPlaying;
    int mSteps = 0;
    int mLiveImages = 0, mLiveFonts = 0;
    int mNextRandom = 0;

    // Valid only for pointers this loader created. Null passes through unchanged and must not be
    // dereferenced.
    static FakeImage* Of(Image* image) { return reinterpret_cast<FakeImage*>(image); }
    static FakeFont* Of(Font* font) { return reinterpret_cast<FakeFont*>(font); }

    Image* LoadImage(const std::string& path, bool, bool premultiply) override {
        // Logged before the missing check, so failed attempts are counted too.
        mCalls.push_back("image " + path);
        if (mMissingFiles.count(path)) return nullptr;
        auto* image = new FakeImage{path, premultiply};
        ++mLiveImages;
        return reinterpret_cast<Image*>(image);
    }
    void SetImageLayout(Image* image, int columns, int rows, int flags) override {
        Of(image)->mColumns = columns;
        Of(image)->mRows = rows;
        Of(image)->mFlags = flags;
    }
    void ReadImagesAhead(const std::vector<std::string>& paths) override {
        std::string call = "ahead";
        for (const std::string& path : paths) call += " " + path;
        mCalls.push_back(call);
    }
    void ReadSoundsAhead(const std::vector<std::string>& paths) override {
        std::string call = "sounds ahead";
        for (const std::string& path : paths) call += " " + path;
        mCalls.push_back(call);
    }
    void EndReadAhead() override { mCalls.push_back("end ahead"); }
    void DeleteImage(Image* image) override {
        // The path is read from the token, so this must come before the delete.
        mCalls.push_back("delete " + Of(image)->mPath);
        delete Of(image);
        --mLiveImages;
    }
    // Gives the lowest unused id from 1 to 255, or -1 when none is left. It reserves nothing: the
    // id is taken only once LoadSoundAt succeeds, so a failed load leaves it free.
    int GetFreeSoundId() override {
        for (int id = 1; id < 256; ++id)
            if (!mSoundsInUse.count(id)) return id;
        return -1;
    }
    bool LoadSoundAt(int id, const std::string& path) override {
        mCalls.push_back("sound " + std::to_string(id) + " " + path);
        if (mMissingFiles.count(path)) return false;
        mSoundsInUse.insert(id);
        return true;
    }
    void ReleaseSound(int id) override {
        mCalls.push_back("release " + std::to_string(id));
        mSoundsInUse.erase(id);
    }
    bool LoadMusic(int id, const std::string& path) override {
        mCalls.push_back("music " + std::to_string(id) + " " + path);
        return !mMissingFiles.count(path);
    }
    void UnloadMusic(int id) override { mCalls.push_back("unload " + std::to_string(id)); }
    // Answers from the set the test fills; loading or unloading a track does not change it.
    bool IsMusicPlaying(int id) override { return mMusicPlaying.count(id) != 0; }

    Font* CreateImageFont(const std::string& path) override {
        if (mMissingFiles.count(path)) return nullptr;
        return NewFont(FakeFont{path, 0, false, false, false, false, 0, Color()});
    }
    Font* CreateSysFont(const std::string& face, int size, bool bold, bool italic, bool underline,
                        bool shadow) override {
        return NewFont(FakeFont{"sys:" + face, size, bold, italic, underline, shadow, 0, Color()});
    }
    void SetFontStyle(Font* font, int offset, const Color& color) override {
        Of(font)->mLineSpacingOffset = offset;
        Of(font)->mColor = color;
    }
    // Copies the struct into a new token, so the copy counts as live and must be deleted
    // separately.
    Font* DuplicateFont(Font* font) override { return NewFont(*Of(font)); }
    void DeleteFont(Font* font) override {
        delete Of(font);
        --mLiveFonts;
    }

    void AdvanceLoadingProgress() override {
        ++mSteps;
        mCalls.push_back("step");
    }
    // Repeatable: with mNextRandom at 1, n = 2 gives 1 and n = 1 gives 0. The check on n avoids a
    // division by zero.
    int RandomInt(int n) override { return n > 0 ? mNextRandom % n : 0; }

    // Matches only at the start of an entry. The trailing space in "sound " keeps "sounds ahead"
    // entries out of the count.
    int CountCalls(const std::string& prefix) const {
        int n = 0;
        for (const auto& call : mCalls)
            if (call.rfind(prefix, 0) == 0) ++n;
        return n;
    }

private:
    // Fonts are created only through here, which keeps mLiveFonts in step with DeleteFont.
    Font* NewFont(FakeFont font) {
        ++mLiveFonts;
        return reinterpret_cast<Font*>(new FakeFont(std::move(font)));
    }
};
