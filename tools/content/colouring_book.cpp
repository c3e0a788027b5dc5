/*
 * Lays out and draws printable colouring pages into one PDF. layoutBookPage works out, in
 * millimetres on A4, the picture's box, the ink box of each digit of every paint number, a centred
 * row of key swatches with their numbers, and the title and set-name boxes, stacking them as one
 * block centred between the top and bottom margins. writeColouringBook runs that for each page in
 * order, adds a bookmark per page under a heading for its set, scales cairo from millimetres to
 * points and calls drawPage. drawPage paints the picture in black, then the numbers and key
 * digits, then the title and set name, through Lettering, which fits unhinted text into a box.
 */
#include "colouring_book.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The page from the top of the margin box down, in millimetres.
constexpr double kGapUnderPicture = 9;
constexpr double kSwatchHeight = 12;
// The swatch itself is kSwatchGap narrower than its cell, so at most 20 mm wide.
constexpr double kSwatchCellMax = 24;  // a swatch and the gap beside it
constexpr double kSwatchGap = 4;
constexpr double kSwatchCorner = 1.5;
constexpr double kSwatchLine = 0.35;
constexpr double kGapUnderSwatch = 2.5;
// The key's digits are sized by their ink, not their line, so they print exactly this tall.
constexpr double kLabelHeight = 4.5;  // the ink of a key's number
constexpr double kGapUnderKey = 9;
constexpr double kTitleHeight = 7;
constexpr double kGapUnderTitle = 1;
constexpr double kSetHeight = 5;

// 72 points to the inch over 25.4 mm, about 2.835, so 10 mm is about 28.35 points.
constexpr double kPointsPerMillimetre = 72 / 25.4;
const char* const kDigitFont = "DejaVu Sans Bold";
const char* const kTitleFont = "DejaVu Sans Bold";
const char* const kSetFont = "DejaVu Sans";

// Also the text of the set's PDF bookmark heading, which groups its pages.
const char* setName(bool hard) {
    return hard ? "More detail" : "Standard";
}

// The smallest box holding both; top takes the minimum because paper y grows downwards.
PaperBox unite(const PaperBox& a, const PaperBox& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The ink box of `text` in the atlas's digits, `inkHeight` tall and centred
// on `centreX`, its top at `top`: digits side by side as the game sets them.
PaperBox digitsInkBox(const std::string& text, const DigitAtlas& atlas, double centreX, double top,
                      double inkHeight) {
    // Each character indexes the atlas by c - '0', so `text` must hold digits only.
    int inkHeightPixels = 0, widthPixels = 0;
    for (char c : text) {
        const DigitGlyph& glyph = atlas.glyphs[c - '0'];
        inkHeightPixels = std::max(inkHeightPixels, glyph.inkHeight);
        // Every digit after the first adds 2 * kGlyphPadding + 2 pixels of spacing: glyphs of 10
        // and 12 pixels give 24 + 2 * kGlyphPadding.
        widthPixels += glyph.inkWidth + (widthPixels > 0 ? 2 * kGlyphPadding + 2 : 0);
    }
    // The row's pixel width is scaled by the same factor that turns the tallest glyph's ink height
    // into `inkHeight`.
    double width = inkHeight * widthPixels / inkHeightPixels;
    return {centreX - width / 2, top, centreX + width / 2, top + inkHeight};
}

void layOutNumbers(const CutPage& page, const std::vector<std::vector<PlacedDigit>>& placed,
                   BookPageLayout& layout) {
    // Regions with no placed digits are skipped, so layout.numbers holds only the numbered
    // regions, each with its region index.
    for (size_t r = 0; r < placed.size(); ++r) {
        if (placed[r].empty())
            continue;
        BookNumber number;
        number.region = r;
        // Paint numbers are counted from 0, but the page prints them from 1.
        number.text = std::to_string(page.regions[r].id.paintNumber + 1);
        for (const PlacedDigit& digit : placed[r]) {
            // toPaper depends on the scale and picture origin, so layoutBookPage must set those
            // before calling this.
            Point topLeft = layout.toPaper({digit.ink.left, digit.ink.top});
            Point bottomRight = layout.toPaper({digit.ink.right, digit.ink.bottom});
            number.digits.push_back({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
        }
        layout.numbers.push_back(std::move(number));
    }
}

// One row of swatches, centred under the picture, from its top at `top`.
void layOutKey(const CutPage& page, const DigitAtlas& atlas, double top, BookPageLayout& layout) {
    // The cell shrinks when the paints do not fit: with 180 mm of usable width and 10 paints, cell
    // = min(24, 18) = 18 mm and each swatch is 14 mm wide.
    const int paints = page.record->paintCount;
    double width = kA4.width - 2 * kBookMargin;
    double cell = std::min(kSwatchCellMax, width / paints);
    // The row is centred on the page's middle, not on the margin box.
    double left = kA4.width / 2 - cell * paints / 2;
    for (int paint = 0; paint < paints; ++paint) {
        KeySwatch swatch;
        swatch.number = paint + 1;
        swatch.colour = paintColour(*page.record, paint);
        double x = left + cell * paint + kSwatchGap / 2;
        swatch.swatch = {x, top, x + cell - kSwatchGap, top + kSwatchHeight};
        // The number's ink is centred under the swatch, its top kGapUnderSwatch below the swatch's
        // bottom.
        swatch.label =
            digitsInkBox(std::to_string(swatch.number), atlas, x + (cell - kSwatchGap) / 2,
                         swatch.swatch.bottom + kGapUnderSwatch, kLabelHeight);
        layout.key.push_back(swatch);
    }
}

}  // namespace

// The bounding box of everything printed on the page: the picture, the title and set boxes, every
// swatch and label, and each digit.
PaperBox BookPageLayout::drawn() const {
    PaperBox all = unite(unite(picture, titleBox), setBox);
    for (const KeySwatch& swatch : key)
        all = unite(unite(all, swatch.swatch), swatch.label);
    for (const BookNumber& number : numbers)
        for (const PaperBox& digit : number.digits)
            all = unite(all, digit);
    return all;
}

bool layoutBookPage(const CutPage& page, const DigitAtlas& atlas, BookPageLayout& layout,
                    std::string& error) {
    // The layout is reset first, so nothing from an earlier page is kept.
    layout = BookPageLayout{};
    const char* title = pictureTitle(page.record->pageId);
    // Falls back to the page's name when the record's page id has no title.
    layout.title = title != nullptr ? title : page.name;
    layout.set = setName(page.hard);

    std::vector<std::vector<PlacedDigit>> placed(page.regions.size());
    for (size_t r = 0; r < page.regions.size(); ++r) {
        const CutRegion& region = page.regions[r];
        // Only regions whose paint number is inside the record's paint count get a number; the
        // first failure from placeNumber ends the layout with its error.
        if (region.id.paintNumber < page.record->paintCount &&
            !placeNumber(page, region, atlas, placed[r], error))
            return false;
    }

    // The picture and its frame line as wide as the margins allow; the whole
    // block centred between the top and bottom margins.
    double width = kA4.width - 2 * kBookMargin;
    // The picture plus half an outline width on each side fills the width between the margins,
    // since drawOutlines strokes the frame centred on the picture's edge.
    layout.scale = width / (page.width + 2 * kOutlineHalfWidth);
    double pictureHeight = (page.height + 2 * kOutlineHalfWidth) * layout.scale;
    double blockHeight = pictureHeight + kGapUnderPicture + kSwatchHeight + kGapUnderSwatch +
                         kLabelHeight + kGapUnderKey + kTitleHeight + kGapUnderTitle + kSetHeight;
    // The block's height is split evenly above and below, so the margin box's leftover space is
    // equal at the top and bottom.
    double top = kBookMargin + (kA4.height - 2 * kBookMargin - blockHeight) / 2;
    layout.picture = {kBookMargin, top, kBookMargin + width, top + pictureHeight};
    // The drawing's origin is inset by half an outline width, so the outer half of the frame lands
    // inside layout.picture.
    layout.pictureLeft = kBookMargin + kOutlineHalfWidth * layout.scale;
    layout.pictureTop = top + kOutlineHalfWidth * layout.scale;

    layOutNumbers(page, placed, layout);
    double y = layout.picture.bottom + kGapUnderPicture;
    layOutKey(page, atlas, y, layout);
    // The next box starts below the key's swatches, its numbers and the gap under them.
    y += kSwatchHeight + kGapUnderSwatch + kLabelHeight + kGapUnderKey;
    layout.titleBox = {kBookMargin, y, kBookMargin + width, y + kTitleHeight};
    y += kTitleHeight + kGapUnderTitle;
    layout.setBox = {kBookMargin, y, kBookMargin + width, y + kSetHeight};
    return true;
}

namespace {

// Lets std::unique_ptr release a C handle with its library's free function, passed as a template
// argument.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
// A named function of the right type, so that g_object_unref can be used as a Deleter argument.
void unrefLayout(PangoLayout* layout) {
    g_object_unref(layout);
}
using Layout = std::unique_ptr<PangoLayout, Deleter<PangoLayout, unrefLayout>>;

// Text in one font, measured without hinting so that its size scales with
// the page.
class Lettering {
public:
    // The font is set at 10 pixels only for measuring; fillInk and fillLine scale the drawing to
    // their boxes.
    Lettering(cairo_t* cr, const char* family) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {
        PangoFontDescription* font = pango_font_description_from_string(family);
        pango_font_description_set_absolute_size(font, 10 * PANGO_SCALE);
        pango_layout_set_font_description(layout_.get(), font);
        pango_font_description_free(font);
        cairo_font_options_t* options = cairo_font_options_create();
        // With hinting off, the extents scale linearly with the font size, so measurements at 10
        // pixels hold at any size.
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout_.get()), options);
        cairo_font_options_destroy(options);
        // Needed for the changed font options to reach the layout's measurements.
        pango_layout_context_changed(layout_.get());
    }

    // The text's ink exactly as tall as the box, centred across it.
    void fillInk(const std::string& text, const PaperBox& box) {
        Extents ink, logical;
        set(text, ink, logical);
        // The ink's height is scaled to the box's height and its width follows; place aligns the
        // ink's top with the box's top.
        double scale = box.height() / ink.height;
        place(box.left + (box.width() - ink.width * scale) / 2, box.top, ink, scale);
    }

    // The text's line as tall as the box allows (narrower if it must be),
    // centred in it.
    void fillLine(const std::string& text, const PaperBox& box) {
        Extents ink, logical;
        set(text, ink, logical);
        // The smaller of the two scales, so a long title shrinks to the box's width and is then
        // centred vertically as well.
        double scale = std::min(box.height() / logical.height, box.width() / logical.width);
        place(box.left + (box.width() - logical.width * scale) / 2,
              box.top + (box.height() - logical.height * scale) / 2, logical, scale);
    }

private:
    struct Extents {
        double x = 0, y = 0, width = 0, height = 0;
    };

    // rects[0] is the ink rectangle and rects[1] the logical one, both in Pango units, converted
    // here to the layout's pixels.
    void set(const std::string& text, Extents& ink, Extents& logical) {
        pango_layout_set_text(layout_.get(), text.c_str(), -1);
        PangoRectangle rects[2];
        pango_layout_get_extents(layout_.get(), &rects[0], &rects[1]);
        Extents* out[2] = {&ink, &logical};
        for (int i = 0; i < 2; ++i)
            *out[i] = {double(rects[i].x) / PANGO_SCALE, double(rects[i].y) / PANGO_SCALE,
                       double(rects[i].width) / PANGO_SCALE, double(rects[i].height) / PANGO_SCALE};
    }

    // Draws the layout scaled by `scale` with the corner of `rect` at (x, y).
    void place(double x, double y, const Extents& rect, double scale) {
        // Translate, scale, then translate back by the rectangle's corner: the corner of `rect`,
        // scaled, lands at (x, y).
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        cairo_scale(cr_, scale, scale);
        cairo_translate(cr_, -rect.x, -rect.y);
        // Brings the layout in line with the current transform before it is drawn.
        pango_cairo_update_layout(cr_, layout_.get());
        cairo_move_to(cr_, 0, 0);
        pango_cairo_show_layout(cr_, layout_.get());
        cairo_restore(cr_);
    }

    cairo_t* cr_;
    Layout layout_;
};

// Adds one closed sub-path per non-empty ring to the current path without stroking; the caller
// strokes them together.
void traceRings(cairo_t* cr, const std::vector<Ring>& rings) {
    for (const Ring& ring : rings) {
        if (ring.empty())
            continue;
        cairo_move_to(cr, ring[0].x, ring[0].y);
        for (size_t i = 1; i < ring.size(); ++i)
            cairo_line_to(cr, ring[i].x, ring[i].y);
        cairo_close_path(cr);
    }
}

// The ink layer as the game draws it: round lines, a lone point a dot, cut
// off at the picture's edge.
void drawInk(cairo_t* cr, const CutPage& page) {
    cairo_save(cr);
    // Clipping to the page's rectangle cuts off ink lines that run over the picture's edge.
    cairo_rectangle(cr, 0, 0, page.width, page.height);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const SvgStroke& stroke : page.ink) {
        for (const Polyline& line : stroke.lines) {
            const std::vector<Point>& points = line.points;
            // A one-point line is drawn as a filled dot as wide as the stroke.
            if (points.size() == 1) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, points[0].x, points[0].y, stroke.width / 2, 0, 2 * M_PI);
                cairo_fill(cr);
                continue;
            }
            cairo_move_to(cr, points[0].x, points[0].y);
            for (size_t i = 1; i < points.size(); ++i)
                cairo_line_to(cr, points[i].x, points[i].y);
            // Only lines with at least three points are closed.
            if (line.closed && points.size() >= 3)
                cairo_close_path(cr);
        }
        // All lines of one stroke share a width and are stroked together.
        cairo_set_line_width(cr, stroke.width);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Every region's border at the game's full line width: neighbours share
// their borders, so each is one line, and the picture's edge gets the outer
// half that the game draws as its frame.
void drawOutlines(cairo_t* cr, const CutPage& page) {
    // The regions' rings and the frame rectangle go into one path and are stroked once, at the
    // full outline width.
    for (const CutRegion& region : page.regions)
        traceRings(cr, region.rings);
    cairo_rectangle(cr, 0, 0, page.width, page.height);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * kOutlineHalfWidth);
    cairo_stroke(cr);
}

// Moves the origin to the picture's inset corner and scales page units to millimetres, drawing in
// black.
void drawPicture(cairo_t* cr, const CutPage& page, const BookPageLayout& layout) {
    cairo_save(cr);
    cairo_translate(cr, layout.pictureLeft, layout.pictureTop);
    cairo_scale(cr, layout.scale, layout.scale);
    cairo_set_source_rgb(cr, 0, 0, 0);
    drawInk(cr, page);
    drawOutlines(cr, page);
    cairo_restore(cr);
}

// Each swatch is a rounded rectangle made of four quarter arcs, filled in its paint's colour and
// outlined in black.
void drawKey(cairo_t* cr, const BookPageLayout& layout, Lettering& digits) {
    for (const KeySwatch& swatch : layout.key) {
        const PaperBox& box = swatch.swatch;
        double r = kSwatchCorner;
        cairo_new_sub_path(cr);
        cairo_arc(cr, box.right - r, box.top + r, r, -M_PI / 2, 0);
        cairo_arc(cr, box.right - r, box.bottom - r, r, 0, M_PI / 2);
        cairo_arc(cr, box.left + r, box.bottom - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, box.left + r, box.top + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, swatch.colour.red, swatch.colour.green, swatch.colour.blue);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, kSwatchLine);
        cairo_stroke(cr);
        // The stroke above left the source black, so the number is drawn in black.
        digits.fillInk(std::to_string(swatch.number), swatch.label);
    }
}

// One digit Lettering serves both the numbers in the picture and the key's numbers.
void drawPage(cairo_t* cr, const CutPage& page, const BookPageLayout& layout) {
    drawPicture(cr, page, layout);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Lettering digits(cr, kDigitFont);
    for (const BookNumber& number : layout.numbers)
        for (size_t i = 0; i < number.digits.size(); ++i)
            digits.fillInk(number.text.substr(i, 1), number.digits[i]);
    drawKey(cr, layout, digits);
    Lettering(cr, kTitleFont).fillLine(layout.title, layout.titleBox);
    Lettering(cr, kSetFont).fillLine(layout.set, layout.setBox);
}

}  // namespace

bool writeColouringBook(const std::string& path, const std::vector<const CutPage*>& pages,
                        const DigitAtlas& atlas, std::string& error) {
    // The page size is given in points, so the millimetre constants are converted.
    Surface surface(cairo_pdf_surface_create(path.c_str(), kA4.width * kPointsPerMillimetre,
                                             kA4.height * kPointsPerMillimetre));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                   "nimbletint colouring pages");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR,
                                   "nimbletint content tool");
    Context cr(cairo_create(surface.get()));
    // The first page of each set adds that set's heading bookmark, linked to that page; index 0 is
    // the standard set, 1 the hard one.
    int sets[2] = {-1, -1};  // bookmark ids of the two sets, once used
    for (size_t i = 0; i < pages.size(); ++i) {
        const CutPage& page = *pages[i];
        BookPageLayout layout;
        if (!layoutBookPage(page, atlas, layout, error))
            return false;
        // PDF links count pages from 1.
        std::string link = "page=" + std::to_string(i + 1);
        int& set = sets[page.hard ? 1 : 0];
        if (set < 0)
            set = cairo_pdf_surface_add_outline(surface.get(), CAIRO_PDF_OUTLINE_ROOT,
                                                layout.set.c_str(), link.c_str(),
                                                CAIRO_PDF_OUTLINE_FLAG_OPEN);
        // Every page also gets its own bookmark, under its set's heading.
        cairo_pdf_surface_add_outline(surface.get(), set, layout.title.c_str(), link.c_str(),
                                      cairo_pdf_outline_flags_t(0));
        cairo_save(cr.get());
        // Scaling inside save and restore keeps the millimetre scale to this page only.
        cairo_scale(cr.get(), kPointsPerMillimetre, kPointsPerMillimetre);
        drawPage(cr.get(), page, layout);
        cairo_restore(cr.get());
        cairo_show_page(cr.get());
    }
    // The context is released before the surface is finished; the status checked afterwards
    // reports any error met while drawing or writing.
    cr.reset();
    cairo_surface_finish(surface.get());
    cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
