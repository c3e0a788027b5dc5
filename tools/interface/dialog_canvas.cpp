/*
 * Renders the dialog pictures as texel canvases addressed in panel units, and provides the shared
 * text and card drawing helpers they use. A UnitPicture maps a model quad onto its canvas once;
 * callers then build paths in units on its context. textPath only adds a path, and cardShape or a
 * plain fill consumes it, so calls pair in that order.
 */
#include "dialog_canvas.h"

#include "caption_render.h"
#include "mesh_builder.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <stdexcept>

namespace {

// Rounds to whole texels: a 4-unit span gives 384 texels at 96 per unit.
int texels(double units) {
    return int(std::lround(units * dialog_look::kTexelsPerUnit));
}

}  // namespace

UnitPicture::UnitPicture(double x0, double z0, double x1, double z1)
    : x0_(x0), z0_(z0), x1_(x1), z1_(z1), canvas_(texels(x1 - x0), texels(z1 - z0)) {
    // Whole texels: the picture's edges are the quad's, scaled to fit.
    cairo_scale(cr(), canvas_.width() / (x1 - x0), canvas_.height() / (z1 - z0));
    // With this scale and translation, the model point (x0, z1) lands on texel (0, 0), the top
    // left, and (x1, z0) on the bottom right.
    cairo_translate(cr(), -x0, z1);
}

MeshSpec UnitPicture::quad(const std::string& texture, float y) const {
    return pictureQuad(texture, float(x0_), float(z0_), float(x1_), float(z1_), y, true);
}

double textPath(cairo_t* cr, const std::string& text, double size, bool bold, double cx, double cy,
                double maxWidth) {
    // The font family is checked once per process; later calls reuse the result.
    static const bool fontFound = captionFontFamily() == "DejaVu Sans";
    if (!fontFound)
        throw std::runtime_error("the font DejaVu Sans is not installed");
    // Lay out in texels, so that Pango's integer units keep their precision.
    const double scale = dialog_look::kTexelsPerUnit;
    cairo_save(cr);
    // The scale is reset by cairo_restore below, but the path is not, so the caller receives it in
    // its own units.
    cairo_scale(cr, 1 / scale, 1 / scale);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    PangoRectangle ink{}, logical{};
    // Shrinks by 4% a step until the ink fits, for at most 60 steps, reaching about 0.086 of the
    // requested size.
    for (int step = 0; step < 60; ++step) {
        PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(font, size * scale * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_get_extents(layout, &ink, &logical);
        if (double(ink.width) / PANGO_SCALE <= maxWidth * scale)
            break;
        size *= 0.96;
    }
    // Across, the ink is centred; down, the capitals are, so that texts with
    // and without descenders or accents share one baseline.
    double inkX = double(ink.x) / PANGO_SCALE, inkWidth = double(ink.width) / PANGO_SCALE;
    double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    const double capitalHeight = 0.73;  // of the size, in DejaVu Sans
    // Places the baseline half a capital height below cy: for size 0.7 that is about 0.256 units,
    // so the capitals straddle cy.
    cairo_move_to(cr, cx * scale - inkX - inkWidth / 2,
                  (cy + size * capitalHeight / 2) * scale - baseline);
    pango_cairo_layout_path(cr, layout);
    g_object_unref(layout);
    cairo_restore(cr);
    return size;
}

void cardShape(cairo_t* cr, Colour top, Colour bottom, double lift, double outline) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Takes the path's bounds before the shadow so that the gradient spans the shape from its top
    // edge to its bottom edge.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    // A lift of zero draws no shadow.
    if (lift > 0)
        softShadow(cr, lift * 0.6, lift, lift, 0.3);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(shade, 0, top.red, top.green, top.blue, top.alpha);
    cairo_pattern_add_color_stop_rgba(shade, 1, bottom.red, bottom.green, bottom.blue,
                                      bottom.alpha);
    cairo_set_source(cr, shade);
    // Keeps the path so that the same outline can be stroked in ink; the stroke then consumes it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void glossBand(cairo_t* cr, double x, double y, double width, double height, double radius) {
    cairo_save(cr);
    roundedRectangle(cr, x, y, width, height, radius);
    // The clip keeps the highlight inside the rounded band; cairo_restore removes it again.
    cairo_clip(cr);
    // The highlight is inset by 8% of the height at each side and 6% at the top, and is 42% of the
    // height tall.
    roundedRectangle(cr, x + height * 0.08, y + height * 0.06, width - height * 0.16, height * 0.42,
                     radius * 0.8);
    // The highlight fades from half-opaque white to clear over the upper half of the band.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y, 0, y + height * 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
}
