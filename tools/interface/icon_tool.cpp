// The game's desktop icon, drawn with cairo in the interface's look: a page of
// colour by numbers (a sun and two hills in ink outlines), the front hill half
// painted and numbered, and a brush at work on it. One PNG a size, into an
// icon theme's folders:
//   icon_tool FOLDER   writes FOLDER/SIZExSIZE/apps/nimbletint.png

#include "canvas.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

namespace {

const int kSizes[] = {16, 32, 48, 64, 128, 256};

// The drawing is laid out in a unit square, y down. The outlines keep to about
// a pixel at the small sizes, so that their shapes stay apart.
struct IconPen {
    cairo_t* cr;
    int size;
    double outline() const { return std::max(1.2 / size, 0.022); }  // page and brush
    // Between regions; the smallest icon tells them apart by colour alone.
    double innerLine() const { return size < 32 ? 0 : std::max(0.8 / size, 0.016); }
    bool detailed() const { return size >= 48; }
};

void fillAndOutline(const IconPen& pen, Colour top, Colour bottom, double width) {
    cairo_t* cr = pen.cr;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(shade, 0, top.red, top.green, top.blue, top.alpha);
    cairo_pattern_add_color_stop_rgba(shade, 1, bottom.red, bottom.green, bottom.blue,
                                      bottom.alpha);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    if (width <= 0) {
        cairo_new_path(cr);
        return;
    }
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The page's regions.
constexpr double kPageLeft = 0.07, kPageTop = 0.14, kPageRight = 0.8, kPageBottom = 0.93;

void pagePath(cairo_t* cr) {
    roundedRectangle(cr, kPageLeft, kPageTop, kPageRight - kPageLeft, kPageBottom - kPageTop, 0.07);
}

void backHillPath(cairo_t* cr) {
    cairo_move_to(cr, kPageLeft - 0.05, 0.62);
    cairo_curve_to(cr, 0.25, 0.46, 0.5, 0.44, kPageRight + 0.05, 0.56);
    cairo_line_to(cr, kPageRight + 0.05, kPageBottom + 0.05);
    cairo_line_to(cr, kPageLeft - 0.05, kPageBottom + 0.05);
    cairo_close_path(cr);
}

void frontHillPath(cairo_t* cr) {
    cairo_move_to(cr, kPageLeft - 0.05, 0.8);
    cairo_curve_to(cr, 0.2, 0.64, 0.5, 0.6, kPageRight + 0.05, 0.76);
    cairo_line_to(cr, kPageRight + 0.05, kPageBottom + 0.05);
    cairo_line_to(cr, kPageLeft - 0.05, kPageBottom + 0.05);
    cairo_close_path(cr);
}

void page(const IconPen& pen) {
    cairo_t* cr = pen.cr;
    pagePath(cr);
    if (pen.detailed())
        softShadow(cr, 0.012, 0.02, 0.02, 0.35);
    setColour(cr, look::kPaper);
    cairo_fill(cr);

    cairo_save(cr);
    pagePath(cr);
    cairo_clip(cr);
    // The sun and the back hill are painted already.
    cairo_arc(cr, 0.28, 0.36, 0.1, 0, 2 * M_PI);
    fillAndOutline(pen, lighter(look::kSun, 0.2), look::kSun, pen.innerLine());
    backHillPath(cr);
    fillAndOutline(pen, lighter(look::kMint, 0.15), darker(look::kMint, 0.05), pen.innerLine());
    // The front hill: paper with its number, painted from the left up to the
    // brush's wavy edge.
    frontHillPath(cr);
    setColour(cr, look::kPaper);
    cairo_fill(cr);
    cairo_save(cr);
    frontHillPath(cr);
    cairo_clip(cr);
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_curve_to(cr, 0.6, 0.66, 0.46, 0.78, 0.56, 0.98);
    cairo_line_to(cr, 0, 0.98);
    cairo_close_path(cr);
    setColour(cr, look::kCoral);
    cairo_fill(cr);
    cairo_restore(cr);
    if (pen.innerLine() > 0) {
        frontHillPath(cr);
        setColour(cr, look::kInk);
        cairo_set_line_width(cr, pen.innerLine());
        cairo_stroke(cr);
    }
    if (pen.size >= 32) {
        // The number the region waits for, in the game's stroke font.
        const double height = 0.16, x = 0.67, y = 0.8;
        const double scale = height / 1.4;
        cairo_save(cr);
        cairo_translate(cr, x - 0.5 * scale, y - 0.7 * scale);
        cairo_scale(cr, scale, scale);
        glyphPath(cr, '2');
        cairo_restore(cr);
        setColour(cr, look::kInk);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, std::max(height * 0.16, 1.4 / pen.size));
        cairo_stroke(cr);
    }
    cairo_restore(cr);

    pagePath(cr);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, pen.outline());
    cairo_stroke(cr);
}

// The brush comes in from the top right, its coral tip on the painted edge.
void brush(const IconPen& pen) {
    cairo_t* cr = pen.cr;
    cairo_save(cr);
    cairo_translate(cr, 0.54, 0.7);
    cairo_rotate(cr, -M_PI * 0.3);
    const double length = 0.64, w = std::max(0.12, 3.2 / pen.size);
    // Handle, ferrule, bristles: the tip at the origin, the handle towards +x.
    roundedRectangle(cr, length * 0.44, -w * 0.42, length * 0.56, w * 0.84, w * 0.42);
    if (pen.detailed())
        softShadow(cr, 0.01, 0.016, 0.016, 0.3);
    fillAndOutline(pen, lighter(look::kSky, 0.25), darker(look::kSky, 0.1), pen.outline());
    cairo_rectangle(cr, length * 0.27, -w * 0.55, length * 0.18, w * 1.1);
    fillAndOutline(pen, rgb255(236, 238, 244), rgb255(170, 176, 190), pen.outline());
    cairo_move_to(cr, length * 0.28, -w * 0.55);
    cairo_curve_to(cr, length * 0.12, -w * 0.62, 0.02 * length, -w * 0.2, 0, 0);
    cairo_curve_to(cr, 0.02 * length, w * 0.2, length * 0.12, w * 0.62, length * 0.28, w * 0.55);
    cairo_close_path(cr);
    fillAndOutline(pen, lighter(look::kCoral, 0.2), darker(look::kCoral, 0.1), pen.outline());
    if (pen.detailed()) {
        // A glint along the handle, as the light comes from the top left.
        cairo_move_to(cr, length * 0.52, -w * 0.2);
        cairo_line_to(cr, length * 0.92, -w * 0.2);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, w * 0.16);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

Bytes drawIcon(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, size, size);
    IconPen pen{cr, size};
    page(pen);
    brush(pen);
    return canvas.png();
}

bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(path.c_str(), 0755);
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        for (int size : kSizes) {
            std::string folder = std::string(argv[1]) + "/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps";
            if (!makeFolders(folder)) {
                std::fprintf(stderr, "cannot make %s\n", folder.c_str());
                return 1;
            }
            Bytes png = drawIcon(size);
            std::string path = folder + "/nimbletint.png";
            std::FILE* file = std::fopen(path.c_str(), "wb");
            bool written =
                file != nullptr && std::fwrite(png.data(), 1, png.size(), file) == png.size();
            if (file != nullptr && std::fclose(file) != 0)
                written = false;
            if (!written) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "icon_tool: %s\n", error.what());
        return 1;
    }
    return 0;
}
