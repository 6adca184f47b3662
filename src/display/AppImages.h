#pragma once
// The application's set of live images, image loading and image copies.
// The application object owns (or derives from) this.
#include <mutex>
#include <set>
#include <string>

#include "display/Rect.h"
#include "platform/ImageReadAhead.h"

class Image;

class AppImages {
public:
    std::set<Image*> mImageSet;  // not owned
    mutable std::mutex mImageLock;

    AppImages();
    virtual ~AppImages() = default;
    AppImages(const AppImages&) = delete;
    AppImages& operator=(const AppImages&) = delete;

    void AddMemoryImage(Image* image);
    void RemoveMemoryImage(Image* image);
    // Reads an image file (with its separate alpha image, when there is one)
    // into a new image owned by the caller; null when it cannot be read.
    virtual Image* LoadImage(const std::string& path, bool commit, bool premultiply);
    // Starts reading these image files on helper threads for the LoadImage
    // calls that follow (onThreadStart runs first on each helper); EndReadAhead
    // drops what was not asked for.
    void ReadAhead(const std::vector<std::string>& paths, std::function<void()> onThreadStart = {});
    void EndReadAhead();
    // A new image with the given part of the source (the part outside the
    // source stays transparent black); the caller owns it.
    Image* CopyImageRect(Image* source, const Rect& rect);
    // A new image with a copy of the source's pixels and cel layout.
    Image* CopyImage(Image* source);

private:
    // Read ahead and premultiplied on the helpers.
    plat::ReadAhead<plat::ImageData> mReadAhead;
};
