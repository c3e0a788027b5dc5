/*
 * Renders the ten digits once into a 512 by 64 RGBA atlas and records where each one sits.
 * renderDigitAtlas sets up a Pango layout on a Cairo image surface and checks that the bold DejaVu
 * face really loaded. For each digit it then strokes a rim and fills the ink centred in the
 * digit's own cell, and stores the padded glyph box. copyUnpremultiplied turns Cairo's
 * premultiplied pixels into the straight-alpha image the atlas holds. The image is copied and
 * every Cairo and Pango object is released whether or not rendering succeeded.
 */
#include "digit_atlas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAtlasWidth = 512;  // powers of two for any GL implementation
constexpr int kAtlasHeight = 64;
// Ten cells of 50 pixels fill 500 of the 512 columns, and the cell for digit d starts at 50 * d.
constexpr int kCellWidth = 50;
constexpr int kFontPixels = 52;  // digits about 38 pixels tall
constexpr double kInk[3] = {34 / 255.0, 30 / 255.0, 28 / 255.0};
// A paper-white rim round every digit keeps a number readable on the darkest
// paint; on blank paper it does not show.
constexpr double kHalo[4] = {1.0, 0.996, 0.976, 0.9};

// ARGB32 is premultiplied; the atlas is not.
void copyUnpremultiplied(cairo_surface_t* surface, RgbaImage& image) {
    image.width = kAtlasWidth;
    image.height = kAtlasHeight;
    image.pixels.assign(size_t(kAtlasWidth) * kAtlasHeight * 4, 0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kAtlasHeight; ++y) {
        for (int x = 0; x < kAtlasWidth; ++x) {
            // Cairo stores each pixel as one native-endian 32-bit word, with alpha in the top
            // byte, then red, green and blue.
            uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
            uint8_t* out = &image.pixels[(size_t(y) * kAtlasWidth + x) * 4];
            uint32_t alpha = argb >> 24;
            // Clear texels keep the alpha of 0 set by assign and take only the rim's colour, not
            // its 0.9 opacity.
            if (alpha == 0) {
                // Filtering blends in the colour of clear texels too: the rim's.
                for (int channel = 0; channel < 3; ++channel)
                    out[channel] = uint8_t(std::lround(kHalo[channel] * 255));
                continue;
            }
            for (int channel = 0; channel < 3; ++channel) {
                // A channel shift of 16, 8 or 0 picks red, green or blue in turn.
                uint32_t premultiplied = (argb >> (16 - 8 * channel)) & 0xff;
                // The value is divided back out by alpha with rounding, so premultiplied 100 at
                // alpha 128 gives (25500 + 64) / 128 = 199; the clamp stops rounding from passing
                // 255.
                out[channel] =
                    uint8_t(std::min<uint32_t>(255, (premultiplied * 255 + alpha / 2) / alpha));
            }
            out[3] = uint8_t(alpha);
        }
    }
}

}  // namespace

bool renderDigitAtlas(DigitAtlas& atlas, std::string& error) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kAtlasWidth, kAtlasHeight);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
    pango_font_description_set_absolute_size(font, kFontPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    // The layout has to be told that its context's font options changed, or it keeps the extents
    // it measured before.
    pango_layout_context_changed(layout);

    // Font lookup falls back silently: make sure the digits' font is there.
    bool ok = true;
    // The font actually chosen is loaded and described, because asking for a missing family
    // quietly returns a different one.
    PangoFont* loaded = pango_context_load_font(pango_layout_get_context(layout), font);
    if (loaded != nullptr) {
        PangoFontDescription* found = pango_font_describe(loaded);
        const char* family = pango_font_description_get_family(found);
        ok = family != nullptr && std::string(family) == "DejaVu Sans" &&
             pango_font_description_get_weight(found) >= PANGO_WEIGHT_BOLD;
        pango_font_description_free(found);
        g_object_unref(loaded);
    }
    // When no font loads at all, ok is still true at this point, so it is forced to false here.
    if (!ok || loaded == nullptr) {
        ok = false;
        error = "the font DejaVu Sans Bold is missing (Debian package fonts-dejavu-core)";
    }

    // The loop does not run after a font failure and stops at the first bad digit, so the glyphs
    // after that one keep their zero boxes.
    for (int digit = 0; ok && digit < 10; ++digit) {
        char text[2] = {char('0' + digit), 0};
        pango_layout_set_text(layout, text, 1);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        // With 5 pixels of padding on each side, a digit may have at most 40 pixels of ink across
        // and 54 down.
        if (ink.width <= 0 || ink.height <= 0 || ink.width + 2 * kGlyphPadding > kCellWidth ||
            ink.height + 2 * kGlyphPadding > kAtlasHeight) {
            error = "the digit font renders " + std::string(text) + " with an unexpected size";
            ok = false;
            break;
        }
        // Ink box centred in its cell.
        int left = digit * kCellWidth + (kCellWidth - ink.width) / 2;
        int top = (kAtlasHeight - ink.height) / 2;
        // Pango's ink offsets are measured from the layout origin, so subtracting them puts the
        // ink box's top-left corner exactly at (left, top).
        cairo_move_to(cr, left - ink.x, top - ink.y);
        pango_cairo_layout_path(cr, layout);
        cairo_set_source_rgba(cr, kHalo[0], kHalo[1], kHalo[2], kHalo[3]);
        // A stroke twice kHaloPixels wide reaches kHaloPixels beyond the outline, and the fill
        // drawn afterwards covers the inner half of the stroke, so only the outer rim stays
        // visible.
        cairo_set_line_width(cr, 2 * kHaloPixels);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The preserved path is reused by the fill that follows.
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, kInk[0], kInk[1], kInk[2]);
        cairo_fill(cr);
        DigitGlyph& glyph = atlas.glyphs[digit];
        glyph.inkWidth = ink.width;
        glyph.inkHeight = ink.height;
        glyph.x0 = left - kGlyphPadding;
        glyph.y0 = top - kGlyphPadding;
        glyph.x1 = left + ink.width + kGlyphPadding;
        glyph.y1 = top + ink.height + kGlyphPadding;
    }
    // Pending drawing has to reach the pixel memory before copyUnpremultiplied reads it directly.
    cairo_surface_flush(surface);

    copyUnpremultiplied(surface, atlas.image);
    cairo_font_options_destroy(options);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}
