/*
 * Encodes an RGB picture as PNG bytes in memory with libpng. encodePng checks the pixel count,
 * creates the write and info structs, and has writePng run the encode behind a setjmp. libpng's
 * output goes through appendBytes into a string, and any libpng error gives an empty result.
 */
#include "resources/png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

bool holdsWholePicture(const RgbImage& image) {
    // A 2×2 picture needs at least 12 bytes, and any bytes past that are ignored.
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() >= size_t(image.width) * size_t(image.height) * 3;
}

// libpng reports its errors by a long jump back into this function; what it
// changes after the jump is set lives outside it, so nothing is clobbered.
bool writePng(const RgbImage& image, png_structp png, png_infop info, std::string& out) {
    // setjmp returns 0 on the first pass and the write goes on; after a libpng error it returns
    // nonzero and the function returns false.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed with no padding, each exactly width × 3 bytes.
    const size_t rowBytes = size_t(image.width) * 3;
    for (int32_t row = 0; row < image.height; ++row)
        png_write_row(png, const_cast<png_bytep>(image.pixels.data() + size_t(row) * rowBytes));
    png_write_end(png, info);
    return true;
}

}  // namespace

std::string encodePng(const RgbImage& image) {
    if (!holdsWholePicture(image))
        return "";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return "";
    png_infop info = png_create_info_struct(png);
    std::string out;
    bool written = info != nullptr && writePng(image, png, info, out);
    // The structs are destroyed on every path after creation, including when info is null or the
    // write failed.
    png_destroy_write_struct(&png, &info);
    return written ? out : "";
}
