// The application's developer keys and diagnostics (screenshots, the image
// dump, video statistics, overlay, slow motion and single stepping), reading
// whole files, opening URLs and the program's version.
#include "app/AppBase.h"

#include "app/AppDisplay.h"
#include "app/AppWidgetManager.h"
#include "app/BuildVersion.h"
#include "app/DebugOverlay.h"
#include "display/D3DInterface.h"
#include "display/Image.h"
#include "display/TexturePieceSet.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/ImageFile.h"
#include "platform/KeyCodes.h"
#include "platform/LinkOpener.h"
#include "platform/Profiler.h"
#include "platform/SoftwareDevice.h"
#include "platform/SoundManager.h"
#include "platform/StringUtil.h"
#include "platform/TextFormat.h"
#include "platform/X11Clipboard.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>

namespace {

// The function keys are consecutive codes, so Fn is kKeyF1 + n - 1; F8, for example, is kKeyF1 +
// 7.
constexpr int kKeyF2 = plat::kKeyF1 + 1;
constexpr int kKeyF3 = plat::kKeyF1 + 2;
constexpr int kKeyF8 = plat::kKeyF1 + 7;
constexpr int kKeyF11 = plat::kKeyF1 + 10;
constexpr int kThumbSize = 64;
constexpr int kDumpFolderTries = 10;

// Millisecond count in 32 unsigned bits, which wraps; callers compare times through a signed
// difference, not with a plain less-than.
uint32_t Ticks() { return plat::CurrentClock().Ticks(); }

// Display formats by number.
constexpr uint32_t kFormatA8R8G8B8 = 21;
// Needed only for sizing surfaces; TextureFormatName has no text for it and returns an empty
// string.
constexpr uint32_t kFormatX8R8G8B8 = 22;
constexpr uint32_t kFormatR5G6B5 = 23;
constexpr uint32_t kFormatA4R4G4B4 = 26;

const char* TextureFormatName(uint32_t format) {
    switch (format) {
    case kFormatA8R8G8B8: return "A8R8G8B8";
    case kFormatR5G6B5: return "R5G6B5";
    case kFormatA4R4G4B4: return "A4R4G4B4";
    default: return "";
    }
}

// Widened before the multiplication, so large dimensions cannot overflow int.
int64_t Pixels(const Image* image) { return int64_t(image->mWidth) * image->mHeight; }

// The two 32-bit formats take 4 bytes a pixel and any other is counted as 2: 640 x 480 gives
// 1,228,800 or 614,400 bytes.
int64_t SurfaceBytes(const Image* image) {
    bool wide = image->mFormat == kFormatA8R8G8B8 || image->mFormat == kFormatX8R8G8B8;
    return Pixels(image) * (wide ? 4 : 2);
}

// An image can hold its pixels in up to three places at once, and each copy present adds to the
// sum. Textures bring their own byte count, since their pieces need not match the image's size.
int64_t ImageMemory(const Image* image) {
    int64_t memory = 0;
    if (image->mBits) memory += Pixels(image) * 4;
    if (image->mRenderSurface) memory += SurfaceBytes(image);
    if (image->mTextures) memory += image->mTextures->mTextureBytes;
    return memory;
}

// The image's pixels with straight alpha, as image files keep them; opaque
// forces every alpha to 255.
bool StraightPixels(Image* image, bool opaque, plat::ImageData& out) {
    const uint32_t* bits = image->GetBits();
    // Without bits or with an empty size the result is false and out stays untouched.
    if (!bits || image->mWidth <= 0 || image->mHeight <= 0) return false;
    out.width = image->mWidth;
    out.height = image->mHeight;
    // Works on a copy, so the conversion below never alters the image's own pixels.
    out.pixels.assign(bits, bits + Pixels(image));
    for (uint32_t& p : out.pixels) {
        uint32_t a = p >> 24;
        if (opaque) {
            p |= 0xFF000000u;
        } else if (image->mPremultiplied && a != 0 && a != 255) {
            // Undoes the premultiplication, rounding to nearest: a stored 64 at alpha 128 gives
            // (64 * 255 + 64) / 128 = 128. The clamp catches a colour above its alpha, as 200 at
            // 128 would give 398 and spill into the next channel. Alpha 0 is kept out because it
            // would divide by zero, and 255 needs no change.
            uint32_t r = std::min(((p >> 16 & 0xFF) * 255 + a / 2) / a, 255u);
            uint32_t g = std::min(((p >> 8 & 0xFF) * 255 + a / 2) / a, 255u);
            uint32_t b = std::min(((p & 0xFF) * 255 + a / 2) / a, 255u);
            p = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return true;
}

// A 64 x 64 picture of the image, sampled at the centres of its cells.
plat::ImageData Thumbnail(const plat::ImageData& source) {
    plat::ImageData thumb;
    thumb.width = thumb.height = kThumbSize;
    thumb.pixels.resize(kThumbSize * kThumbSize);
    for (int r = 0; r < kThumbSize; ++r)
        for (int c = 0; c < kThumbSize; ++c) {
            // The source must not be empty. At width 640, column 0 reads x = 320 / 64 = 5 and
            // column 63 reads 40640 / 64 = 635, so the index stays inside the row. Smaller sources
            // repeat pixels, and the proportions are not kept.
            int x = int(source.width * (c + 0.5)) / kThumbSize;
            int y = int(source.height * (r + 0.5)) / kThumbSize;
            thumb.pixels[r * kThumbSize + c] = source.pixels[size_t(y) * source.width + x];
        }
    return thumb;
}

// Escapes for text between tags only; quotes pass unchanged, so the result does not suit a quoted
// attribute. Each source character is handled once, so the ampersands added here are not escaped
// again.
std::string HtmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

std::string Cell(const std::string& content) { return "<TD>" + content + "</TD>\n"; }

// True when the path is a folder itself, not a link to one.
bool IsRealFolder(const std::string& path) {
    struct stat info;
    // lstat examines the link itself where stat would follow it, so a link to a folder gives
    // false, as does a missing path.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The dump's table of every image, largest first; each image is written as
// "img%04d.png" with a thumbnail "thumb%04d.jpg" in the dump folder.
std::string ImageTable(AppImages& appImages, D3DInterface* d3d, const std::string& dump) {
    std::string html;
    // The device lock goes first: images register under it.
    std::optional<std::lock_guard<std::recursive_mutex>> deviceLock;
    // The optional lets the lock be skipped when there is no display, yet held until the function
    // returns when there is one.
    if (d3d) deviceLock.emplace(d3d->mDeviceLock);
    // Held while the files are written too, because the loop below uses raw pointers taken from
    // the set. The mutex is not recursive, so nothing called from here on may lock it again on
    // this thread.
    std::lock_guard<std::mutex> lock(appImages.mImageLock);

    std::vector<std::pair<int64_t, Image*>> images;
    int64_t total = 0;
    for (Image* image : appImages.mImageSet) {
        // These images are missing from the totals as well as the rows, so the figures can be
        // lower than those of ShowVideoStats, which counts them.
        if (image->mNoReadback) continue;
        int64_t memory = ImageMemory(image);
        images.emplace_back(memory, image);
        total += memory;
    }
    // Stable, so images of equal size keep the order of the set.
    std::stable_sort(images.begin(), images.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    html += "Total Image Allocation: " + plat::CommaSeparated(total) + " bytes<BR>";
    html += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    int64_t bitsTotal = 0, surfaceTotal = 0, textureTotal = 0;
    int index = 0;
    for (const auto& [memory, image] : images) {
        // Numbers follow the sorted order: img0000.png belongs to the image using the most memory.
        std::string img = plat::FormatString("img%04d.png", index);
        std::string thumb = plat::FormatString("thumb%04d.jpg", index);
        ++index;
        int64_t pixelBytes = Pixels(image) * 4;
        html += "<TR>\n";
        html += "<TD><A HREF=" + img + "><IMG SRC=" + thumb + " WIDTH=64 HEIGHT=64></A></TD>\n";
        html += "<TD ALIGN=RIGHT>" +
                plat::FormatString("%d x %d<BR>%s bytes", image->mWidth, image->mHeight,
                                   plat::CommaSeparated(memory).c_str()) +
                "</TD>\n";
        // A non-breaking space fills the cell when there is no such copy, which keeps the columns
        // aligned.
        html += Cell(image->mBits ? "mBits<BR>" + plat::CommaSeparated(pixelBytes) : "&nbsp;");
        html += Cell(image->mRenderSurface ? "DDSurface<BR>" + plat::CommaSeparated(pixelBytes) : "&nbsp;");
        html += Cell(image->mTextures ? std::string("Texture<BR>") + TextureFormatName(image->mTextures->mFormat) +
                                            "<BR>" + plat::CommaSeparated(image->mTextures->mTextureBytes)
                                      : "&nbsp;");
        html += Cell(image->mAlphaFlagsForced ? "Forced" : "&nbsp;");
        html += Cell(image->mHasAlpha ? "HasAlpha" : "&nbsp;");
        html += Cell(image->mHasTransparency ? "HasTrans" : "&nbsp;");
        html += Cell(image->mPath.empty() ? "&nbsp;" : HtmlText(image->mPath));
        html += "</TR>\n";
        if (image->mBits) bitsTotal += pixelBytes;
        if (image->mRenderSurface) surfaceTotal += pixelBytes;
        if (image->mTextures) textureTotal += image->mTextures->mTextureBytes;

        plat::ImageData pixels;
        // Comes after the row is built, so the row shows mBits as it was before GetBits is called
        // here.
        if (StraightPixels(image, false, pixels)) {
            plat::WriteJPEG(dump + thumb, Thumbnail(pixels), 80);
            plat::WritePNG(dump + img, pixels);
        }
    }
    html += Cell("Totals");
    // The order matches the columns: overall memory, then bits, surface and texture.
    for (int64_t sum : {total, bitsTotal, surfaceTotal, textureTotal}) html += Cell(plat::CommaSeparated(sum));
    html += Cell("&nbsp;");
    // Closes the tags that DumpImageList opened ahead of this table.
    html += "</TABLE></CENTER></BODY></HTML>\n";
    return html;
}

} // namespace

// Alt+R, F2 and F3 act but still return false, so the caller sees them as not taken; F8, F10 and
// F11 return true.
bool AppBase::HandleDebugKey(int key) {
    // Without a widget port no modifier counts as held, and the plain form of each key applies.
    auto held = [this](int k) { return mWidgetPort && mWidgetPort->IsKeyDown(k); };
    if (key == 'R' && held(plat::kKeyAlt)) {
        if (ReloadModifiedValues())
            PlayConfirmSound();
        else
            ClearKeyStates();
        return false;
    }
    if (key == kKeyF2) {
        if (plat::Profiler::IsActive()) {
            // Profiling ends before the report is fetched and shown, so the time the message box
            // is open is not measured.
            plat::Profiler::End();
            ShowMessageBoxA(plat::Profiler::GetReport(), "Perf Results", 0);
            ResetFrameTiming();
        } else {
            ResetFrameTiming();
            plat::Profiler::Begin();
        }
        return false;
    }
    if (key == kKeyF3) {
        if (held(plat::kKeyShift)) {
            // Shift+F3 always leaves the overlay visible and flips the mode between 0 and 1, even
            // when it was hidden. Plain F3 keeps the mode.
            mShowOverlay = true;
            mOverlayMode = (mOverlayMode + 1) % 2;
        } else {
            mShowOverlay = !mShowOverlay;
        }
        // Needed when hiding as well, so that the widgets paint over what the overlay left on the
        // screen.
        if (mWidgetPort) mWidgetPort->MarkAllDirty();
        if (mShowOverlay) gFpsRestart = true;
        return false;
    }
    if (key == kKeyF8) {
        ShowVideoStats();
        return true;
    }
    if (key == plat::kKeyF10) {
        if (held(plat::kKeyControl)) {
            // Exact comparison works because 0.25 has an exact binary form. Any other multiplier
            // first becomes 0.25, and the next press sets 1.0 rather than the earlier value.
            mUpdateMultiplier = mUpdateMultiplier == 0.25 ? 1.0 : 0.25;
        } else if (held(plat::kKeyShift)) {
            mStepMode = 0;
            ResetFrameTiming();
        } else {
            mStepMode = 1;
        }
        return true;
    }
    if (key == kKeyF11) {
        if (held(plat::kKeyShift))
            DumpImageList();
        else
            TakeScreenshot();
        return true;
    }
    return false;
}

// Finds the highest number, not the count: with image1.png and image7.png the result is 7, so gaps
// are not refilled.
int AppBase::LastScreenshotNumber(const std::string& folder) {
    int last = 0;
    std::error_code ec;
    // The error_code forms do not throw. A missing folder ends the loop at once with 0, and an
    // error midway keeps the highest number so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        const std::string prefix = "image", suffix = ".png";
        // The length test demands at least one character between prefix and suffix, so "image.png"
        // is passed over, and it keeps the later substr within range.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        // Nine digits at most keeps stoi from throwing and leaves room for the caller's + 1:
        // 999999999 still fits an int.
        if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(uint8_t(c)); }))
            continue;
        last = std::max(last, std::stoi(digits));
    }
    return last;
}

void AppBase::TakeScreenshot() {
    D3DInterface* d3d = GetDisplay();
    if (!d3d) return;
    // Never into the working folder when the data folder is unknown.
    std::string data = plat::GetDataFolder();
    std::string folder = data + "_screenshots";
    if (!data.empty() && plat::MakeDirectories(folder)) {
        folder += "/";
        std::string file = folder + plat::FormatString("image%d.png", LastScreenshotNumber(folder) + 1);
        // The returned image belongs to this function and is deleted below whether or not its
        // pixels could be read.
        if (Image* screen = d3d->GetScreenImage()) {
            plat::ImageData pixels;
            // Alpha is forced to 255 so that the picture is opaque whatever alpha the screen image
            // holds.
            if (StraightPixels(screen, true, pixels)) {
                plat::WritePNG(file, pixels);
                // As with a picture of the window taken by the desktop, it
                // stays on the clipboard.
                plat::SetClipboardPicture(pixels);
            }
            delete screen;
        }
    }
    // Reached after a failed save too; only a missing display skips it.
    ResetFrameTiming();
}

void AppBase::DumpImageList() {
    std::string data = plat::GetDataFolder();
    // With an empty data folder the name would be a relative "_dump", and the deletion below would
    // act in the working folder.
    if (data.empty()) return;
    std::string dump = data + "_dump";
    // Only a folder of our own is emptied; a link or a file under the name
    // is left alone and no dump is written.
    if (IsRealFolder(dump) && !plat::DeleteFolderTree(dump)) return;
    struct stat info;
    // Anything still under the name that is not a folder ends the dump here; lstat makes a link to
    // a folder count as such.
    if (lstat(dump.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return;
    bool made = false;
    // Tries up to ten times with 100 ms after each failure, so the calling thread can be held for
    // about a second. The assignment in the condition keeps the last result for the test below.
    for (int i = 0; i < kDumpFolderTries && !(made = plat::MakeDirectories(dump)); ++i)
        plat::CurrentClock().Sleep(100);
    if (!made || !IsRealFolder(dump)) return;
    dump += "/";

    std::time_t now = std::time(nullptr);
    std::tm local{};
    // asctime_r needs at least 26 bytes and ends its text with a newline; the initial newline
    // stands in for it when the local time is not available.
    char when[32] = "\n";
    if (localtime_r(&now, &local)) asctime_r(&local, when);
    std::string html = std::string("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>") + when +
                       "</B></FONT><BR>\n";

    html += ImageTable(mAppImages, GetDisplay(), dump);

    std::string page = dump + "imagelist.html";
    // The page is opened only once it is completely written, and false keeps the application
    // running afterwards.
    if (plat::WriteFileAtomically(page, html)) OpenUrl(page, false);
}

void AppBase::ShowVideoStats() {
    D3DInterface* d3d = GetDisplay();
    int64_t available = d3d && d3d->mDevice ? int64_t(d3d->mDevice->GetAvailableTextureMem()) : 0;
    int64_t textureTotal = 0;
    struct Tally {
        int count = 0;
        int64_t bytes = 0;
        void Add(int64_t b) {
            ++count;
            bytes += b;
        }
    } a8r8g8b8, a4r4g4b4, r5g6b5, surfaces, ram;
    size_t imageCount = 0;
    {
        // The block releases the lock before the message box opens, so other threads can use the
        // image set while it is on screen.
        std::lock_guard<std::mutex> lock(mAppImages.mImageLock);
        imageCount = mAppImages.mImageSet.size();
        for (Image* image : mAppImages.mImageSet) {
            if (image->mTextures) {
                int64_t bytes = image->mTextures->mTextureBytes;
                // Counts every texture, including formats without a line of their own, so the
                // three format lines may add up to less.
                textureTotal += bytes;
                switch (image->mTextures->mFormat) {
                case kFormatA8R8G8B8: a8r8g8b8.Add(bytes); break;
                case kFormatA4R4G4B4: a4r4g4b4.Add(bytes); break;
                case kFormatR5G6B5: r5g6b5.Add(bytes); break;
                default: break;
                }
            }
            // Separate tests, not alternatives: an image with bits, surface and textures enters
            // all three tallies.
            if (image->mBits) ram.Add(Pixels(image) * 4);
            if (image->mRenderSurface) surfaces.Add(SurfaceBytes(image));
        }
    }
    // Rounds down after summing: 1535 bytes shows as 1 KB.
    auto kb = [](int64_t bytes) { return plat::CommaSeparated(bytes / 1024); };
    auto line = [&](const char* name, const Tally& t) {
        return plat::FormatString("%s: %d - %s KB\r\n", name, t.count, kb(t.bytes).c_str());
    };
    std::string text = plat::FormatString("Num Images: %d\r\n", int(imageCount));
    text += plat::FormatString("Num Sounds: %d\r\n", mSoundManager ? mSoundManager->GetNumSounds() : 0);
    text += "Available Texture Memory: " + kb(available) + " KB\r\n";
    text += "Texture Memory: " + kb(textureTotal) + " KB\r\n";
    text += line("A8R8G8B8", a8r8g8b8);
    text += line("A4R4G4B4", a4r4g4b4);
    text += line("R5G6B5", r5g6b5);
    // The surface label follows the display's texture format, not the format of the single images.
    bool wide = d3d && d3d->mTextureFormat == kFormatA8R8G8B8;
    text += line((std::string("Surface ") + (wide ? "A8R8G8B8" : "A4R4G4B4")).c_str(), surfaces);
    text += line("RAM", ram);
    ShowMessageBoxA(text, "Video Stats", 0);
}

bool AppBase::ReadFileToBuffer(const std::string& path, std::vector<uint8_t>& buffer) {
    std::unique_ptr<plat::File> file = plat::OpenFile(path);
    // An absolute path is first tried as a game-relative one and goes to the file system only when
    // that fails.
    if (!file && !path.empty() && path[0] == '/') file = plat::OpenAbsolute(path);
    if (!file) return false;
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(*file, bytes)) return false;
    // Replaced only after a complete read, so on failure the caller's buffer keeps its contents.
    buffer = std::move(bytes);
    return true;
}

bool AppBase::StartUrlOpener(const std::string& url) { return plat::OpenLink(url); }

bool AppBase::OpenUrl(const std::string& url, bool shutdownAfter) {
    // A repeat of the pending URL starts no second opener, and its shutdownAfter is ignored. A
    // different URL takes over the pending state and restarts the clock.
    if (mOpeningUrl && url == mOpeningUrlText) return true;
    mShutdownAfterUrl = shutdownAfter;
    // Set before the opener starts, because the failure path clears the flag again through
    // OnUrlOpenFailed.
    mOpeningUrl = true;
    mOpeningUrlText = url;
    mOpenUrlTick = Ticks();
    if (!StartUrlOpener(url)) {
        OnUrlOpenFailed(url);
        return false;
    }
    return true;
}

void AppBase::OnUrlOpened(const std::string& /*url*/) {
    // Cleared before the shutdown so that WatchUrlOpening does not report the same URL again.
    mOpeningUrl = false;
    if (mShutdownAfterUrl) Shutdown();
}

void AppBase::OnUrlOpenFailed(const std::string& /*url*/) { mOpeningUrl = false; }

void AppBase::WatchUrlOpening(uint32_t now) {
    // Only once timer messages have flowed for 5 s without a stall.
    if (!mOpeningUrl || int32_t(now - mTimerRunStartTick) <= 5000) return;
    // Being inactive after 8 s is taken as the desktop's handler having come to the front; still
    // being active after 12 s counts as failure. Between the two an active window stays undecided.
    // The signed difference survives the counter's wrap: now 0x10 and start 0xFFFFFFF0 give 32.
    if (int32_t(now - mOpenUrlTick) > 8000 && !mActive)
        OnUrlOpened(mOpeningUrlText);
    else if (int32_t(now - mOpenUrlTick) > 12000 && mActive)
        OnUrlOpenFailed(mOpeningUrlText);
}

std::string AppBase::GetProductVersion(const std::string& path) {
    // Only this program's file carries a version here: the build's own.
    return !path.empty() && path == mProgramPath ? std::string(BuildVersion()) : std::string();
}
