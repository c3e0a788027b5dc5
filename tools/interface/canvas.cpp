/*
 * Wraps a cairo ARGB32 image surface and its context: callers draw through cr(), then rgba() turns
 * the premultiplied pixels into straight RGBA and png() encodes those. surfaceOfRgba goes the
 * other way, premultiplying straight RGBA into a new surface. The free helpers blend colours,
 * build rounded-rectangle paths, fake a soft shadow with stacked strokes, and add stroked glyph
 * paths in a 1 by 1.4 box.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

Colour mix(Colour a, Colour b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t, a.alpha + (b.alpha - a.alpha) * t};
}

Colour lighter(Colour c, double amount) {
    // The target keeps c's alpha, so the alpha term of mix is zero and only the colour moves.
    Colour white{1, 1, 1, c.alpha};
    return mix(c, white, amount);
}

Colour darker(Colour c, double amount) {
    Colour black{0, 0, 0, c.alpha};
    return mix(c, black, amount);
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    // A surface that fails leaves the context made from it in an error state, so this one check
    // covers both.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo could not make a surface");
}

Canvas::~Canvas() {
    // The context is released before the surface it draws on.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::vector<uint8_t> Canvas::rgba() const {
    // Flushing makes pending drawing reach the memory read below.
    cairo_surface_flush(surface_);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> out(size_t(width_) * size_t(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        // Rows are stride bytes apart, which may exceed width * 4. Read as native uint32, alpha is
        // the top byte with red, green and blue below it.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width_; ++x) {
            uint32_t pixel = row[x];
            uint32_t alpha = pixel >> 24;
            auto channel = [&](int shift) -> uint8_t {
                uint32_t premultiplied = (pixel >> shift) & 0xff;
                // A fully transparent pixel has no colour left to recover, so it comes out as
                // transparent black.
                if (alpha == 0)
                    return 0;
                // Divides out alpha with rounding. Alpha 128 and a stored 64 give (16320 + 64) /
                // 128 = 128. The min keeps an out-of-range stored value from passing 255.
                return uint8_t(std::min<uint32_t>(255, (premultiplied * 255 + alpha / 2) / alpha));
            };
            uint8_t* out_pixel = &out[(size_t(y) * size_t(width_) + size_t(x)) * 4];
            out_pixel[0] = channel(16);
            out_pixel[1] = channel(8);
            out_pixel[2] = channel(0);
            out_pixel[3] = uint8_t(alpha);
        }
    }
    return out;
}

Bytes Canvas::png() const {
    std::vector<uint8_t> pixels = rgba();
    return encodePng(width_, height_, pixels.data());
}

void setColour(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // Clamps the radius to half the shorter side so the corner arcs never overlap. For example, a
    // height of 0.4 with radius 0.3 gives 0.2, and the short ends become semicircles.
    radius = std::min({radius, width / 2, height / 2});
    // Starts a new subpath so the first arc does not get a line from the current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void softShadow(cairo_t* cr, double dx, double dy, double spread, double alpha) {
    // The path is copied because stroking and filling consume it, and it must be rebuilt on each
    // pass and again for the caller.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    const int steps = 8;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Goes from a width of 2 * spread down to 2 * spread / 8, each pass at alpha / steps. Points
    // nearer the shape fall under more layers and come out darker, up to all 8 inside it.
    for (int i = steps; i >= 1; --i) {
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_set_source_rgba(cr, 0.1, 0.1, 0.2, alpha / steps);
        cairo_set_line_width(cr, 2 * spread * i / steps);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    // Restoring drops the offset and line settings. The original path is then appended again so
    // the caller can draw the shape over its shadow.
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

void glyphPath(cairo_t* cr, char glyph) {
    // Clears any current path, so a character outside the switch leaves an empty path.
    cairo_new_path(cr);
    switch (glyph) {
        case '1':
            cairo_move_to(cr, 0.22, 0.3);
            cairo_line_to(cr, 0.56, 0.02);
            cairo_line_to(cr, 0.56, 1.38);
            break;
        case '2':
            cairo_arc(cr, 0.5, 0.4, 0.36, M_PI * 1.05, M_PI * 2.2);
            cairo_line_to(cr, 0.12, 1.38);
            cairo_line_to(cr, 0.9, 1.38);
            break;
        case '3':
            cairo_arc(cr, 0.48, 0.35, 0.32, M_PI * 1.1, M_PI * 2.5);
            cairo_arc(cr, 0.48, 1.01, 0.36, -M_PI * 0.5, M_PI * 0.9);
            break;
        case '4':
            cairo_move_to(cr, 0.68, 1.38);
            cairo_line_to(cr, 0.68, 0.02);
            cairo_line_to(cr, 0.08, 0.96);
            cairo_line_to(cr, 0.94, 0.96);
            break;
        case '5':
            cairo_move_to(cr, 0.86, 0.02);
            cairo_line_to(cr, 0.26, 0.02);
            cairo_line_to(cr, 0.2, 0.62);
            cairo_arc(cr, 0.5, 0.97, 0.4, -M_PI * 0.78, M_PI * 0.85);
            break;
        case '6':
            cairo_move_to(cr, 0.8, 0.06);
            cairo_curve_to(cr, 0.42, -0.04, 0.1, 0.36, 0.12, 0.98);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.5, 0.99, 0.38, 0, 2 * M_PI);
            break;
        case '7':
            cairo_move_to(cr, 0.1, 0.02);
            cairo_line_to(cr, 0.9, 0.02);
            cairo_line_to(cr, 0.38, 1.38);
            break;
        case '8':
            cairo_arc(cr, 0.5, 0.35, 0.31, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.5, 1.02, 0.37, 0, 2 * M_PI);
            break;
        case '9':
            cairo_arc(cr, 0.5, 0.41, 0.38, 0, 2 * M_PI);
            cairo_move_to(cr, 0.88, 0.42);
            cairo_curve_to(cr, 0.9, 1.02, 0.6, 1.42, 0.2, 1.34);
            break;
        case '?':
            cairo_arc(cr, 0.5, 0.38, 0.34, M_PI * 1.1, M_PI * 2.3);
            cairo_curve_to(cr, 0.62, 0.74, 0.5, 0.76, 0.5, 0.98);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.5, 1.33, 0.01, 0, 2 * M_PI);
            break;
        default:
            break;
    }
}

cairo_surface_t* surfaceOfRgba(const std::vector<uint8_t>& rgba, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Flush before writing the memory directly, and mark it dirty afterwards so cairo sees the
    // change.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const uint32_t alpha = p[3];
            // Premultiplies with rounding: a channel of 255 at alpha 128 gives (32640 + 127) / 255
            // = 128.
            auto premultiplied = [&](uint8_t c) { return (uint32_t(c) * alpha + 127) / 255; };
            const uint32_t pixel = alpha << 24 | premultiplied(p[0]) << 16 |
                                   premultiplied(p[1]) << 8 | premultiplied(p[2]);
            // The native-order uint32 matches the ARGB32 layout. memcpy stores it without casting
            // the byte buffer.
            std::memcpy(data + size_t(y) * size_t(stride) + size_t(x) * 4, &pixel, 4);
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}
