#pragma once

// Fuzz harnesses check after every input that the parser left alone every
// part of the parameter image it may not write. A byte-by-byte loop over the
// whole image would cost most of each run and fill the fuzzer's table of
// recent comparisons with the same constant; spans compared with memcmp cost
// neither.

#include <cstring>
#include <initializer_list>

struct ImageSpan {
    int begin;
    int end;    // one past the last byte
};

// Whether every byte of the image outside the `writable` spans (in ascending,
// non-overlapping order) still holds `fill`.
inline bool untouchedOutside(const unsigned char* image, int imageSize, unsigned char fill,
                             std::initializer_list<ImageSpan> writable)
{
    auto holdsFill = [image, fill](int begin, int end) {
        // All bytes equal the first one, and the first one is the fill.
        return begin >= end
            || (image[begin] == fill && std::memcmp(image + begin, image + begin + 1, size_t(end - begin - 1)) == 0);
    };
    int from = 0;
    for (const ImageSpan& span : writable) {
        if (!holdsFill(from, span.begin))
            return false;
        from = span.end;
    }
    return holdsFill(from, imageSize);
}
