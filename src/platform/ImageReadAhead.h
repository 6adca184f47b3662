#pragma once
// Image files read and decoded ahead (see ReadAhead): each name as
// ReadImage(name, out, true) reads it, alpha picture looked for.
#include "platform/ImageFile.h"
#include "platform/ReadAhead.h"

namespace plat {

extern template class ReadAhead<ImageData>;

class ImageReadAhead : public ReadAhead<ImageData> {
public:
    explicit ImageReadAhead(int helpers = -1);
};

}  // namespace plat
