/*
 * Passes the data readers' requests on to the application's images, sounds, music and fonts. The
 * sound manager and the music interface may be absent and are tested at each call: loading then
 * reports failure and releasing does nothing, so data can still be read on a silent system. Fonts
 * are returned as plain pointers that DeleteFont deletes.
 */
#include "app/AppAssetLoader.h"

#include "app/CrashReporter.h"
#include "app/GameApp.h"
#include "display/Image.h"
#include "display/ImageFont.h"
#include "display/SysFont.h"
#include "platform/MusicPlayer.h"
#include "platform/Random.h"
#include "platform/SoundManager.h"

Image* AppAssetLoader::LoadImage(const std::string& path, bool commitBits, bool premultiply) {
    return mApp->mAppImages.LoadImage(path, commitBits, premultiply);
}

void AppAssetLoader::SetImageLayout(Image* image, int celColumns, int celRows, int textureFlags) {
    if (!image) return;
    // Counts of 0 or less become 1, so an image has at least one cel.
    image->mCelCols = celColumns > 0 ? celColumns : 1;
    image->mCelRows = celRows > 0 ? celRows : 1;
    image->mTextureFlags = uint32_t(textureFlags);
}

void AppAssetLoader::DeleteImage(Image* image) { delete image; }

void AppAssetLoader::ReadImagesAhead(const std::vector<std::string>& paths) {
    // The crash reporter's thread hook goes along with the paths, here and for the sounds.
    mApp->mAppImages.ReadAhead(paths, CrashReporter::PrepareThread);
}

void AppAssetLoader::ReadSoundsAhead(const std::vector<std::string>& paths) {
    if (mApp->mSoundManager) mApp->mSoundManager->ReadAhead(paths, CrashReporter::PrepareThread);
}

void AppAssetLoader::EndReadAhead() {
    // Ends both kinds of reading ahead, so one call is enough after either.
    mApp->mAppImages.EndReadAhead();
    if (mApp->mSoundManager) mApp->mSoundManager->EndReadAhead();
}

// Without a sound manager the id is -1, which callers have to take as "none".
int AppAssetLoader::GetFreeSoundId() { return mApp->mSoundManager ? mApp->mSoundManager->GetFreeSoundId() : -1; }

bool AppAssetLoader::LoadSoundAt(int id, const std::string& path) {
    return mApp->mSoundManager && mApp->mSoundManager->LoadSoundAt(id, path);
}

void AppAssetLoader::ReleaseSound(int id) {
    if (mApp->mSoundManager) mApp->mSoundManager->ReleaseSound(id);
}

bool AppAssetLoader::LoadMusic(int id, const std::string& path) {
    return mApp->mMusicInterface && mApp->mMusicInterface->LoadMusic(id, path);
}

void AppAssetLoader::UnloadMusic(int id) {
    if (mApp->mMusicInterface) mApp->mMusicInterface->UnloadMusic(id);
}

bool AppAssetLoader::IsMusicPlaying(int id) { return mApp->mMusicInterface && mApp->mMusicInterface->IsMusicPlaying(id); }

Font* AppAssetLoader::CreateImageFont(const std::string& descriptorPath) { return new ImageFont(mApp, descriptorPath); }

Font* AppAssetLoader::CreateSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline,
                                    bool shadow) {
    SysFont* font = new SysFont(face, pointSize, bold, italic, underline);
    // The shadow is no constructor argument, so it is set on the finished font.
    font->mDrawShadow = shadow;
    return font;
}

void AppAssetLoader::SetFontStyle(Font* font, int lineSpacingOffset, const Color& color) {
    if (!font) return;
    font->mLineSpacingOffset = lineSpacingOffset;
    font->mColor = color;
}

Font* AppAssetLoader::DuplicateFont(Font* font) { return font ? font->Duplicate() : nullptr; }

void AppAssetLoader::DeleteFont(Font* font) { delete font; }

void AppAssetLoader::AdvanceLoadingProgress() { mApp->AdvanceLoadingProgress(); }

// An empty range gives 0 and leaves the shared generator untouched, so the sequence of later
// numbers does not shift.
int AppAssetLoader::RandomInt(int n) { return n > 0 ? plat::SharedRandom().Int(n) : 0; }
