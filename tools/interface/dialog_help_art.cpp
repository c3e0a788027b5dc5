// The about panel's content and the help screen's pictures for langall.pak:
// the game's name, version and credits; the three play modes as little game
// screens; the marker behind the chosen mode; two tips told in pictures.
// Nothing here needs translating.

#include "dialog_canvas.h"
#include "interface_art.h"
#include "mesh_builder.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace dialog_look;

void addPicture(Entries& out, const std::string& name, const UnitPicture& picture) {
    out.push_back({name, writeModel({picture.quad(name + "_picture")})});
    out.push_back({name + "_picture", picture.png()});
}

// A digit of the game's own stroke font, `height` tall, centred on (x, y).
void digit(cairo_t* cr, char glyph, double x, double y, double height, Colour colour) {
    const double scale = height / 1.4;
    cairo_save(cr);
    cairo_translate(cr, x - 0.5 * scale, y - 0.7 * scale);
    cairo_scale(cr, scale, scale);
    glyphPath(cr, glyph);
    cairo_restore(cr);
    setColour(cr, colour);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, height * 0.15);
    cairo_stroke(cr);
}

// A round white label with a number, as on the paint tubes.
void numberBadge(cairo_t* cr, char glyph, double x, double y, double radius) {
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    setColour(cr, look::kPaper);
    cairo_fill_preserve(cr);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, kOutline * 0.7);
    cairo_stroke(cr);
    digit(cr, glyph, x, y, radius * 1.15, look::kInk);
}

// A paint tube lying on its side, cap to the right, `length` long, with its
// colour band and number.
void tube(cairo_t* cr, double x, double y, double length, Colour paint, char glyph) {
    const double h = length * 0.36;
    const double left = x - length / 2, right = x + length * 0.3;
    // Crimped tail, body, shoulder, cap.
    cairo_move_to(cr, left, y - h * 0.62);
    cairo_line_to(cr, left + length * 0.1, y - h * 0.5);
    cairo_line_to(cr, right, y - h * 0.5);
    cairo_curve_to(cr, right + length * 0.08, y - h * 0.5, right + length * 0.1, y - h * 0.2,
                   right + length * 0.1, y - h * 0.18);
    cairo_line_to(cr, right + length * 0.1, y + h * 0.18);
    cairo_curve_to(cr, right + length * 0.1, y + h * 0.2, right + length * 0.08, y + h * 0.5, right,
                   y + h * 0.5);
    cairo_line_to(cr, left + length * 0.1, y + h * 0.5);
    cairo_line_to(cr, left, y + h * 0.62);
    cairo_close_path(cr);
    cardShape(cr, rgb255(250, 251, 254), rgb255(196, 202, 214), 0.02, kOutline * 0.7);
    roundedRectangle(cr, right + length * 0.1, y - h * 0.2, length * 0.13, h * 0.4, h * 0.08);
    cardShape(cr, lighter(paint, 0.3), darker(paint, 0.1), 0, kOutline * 0.7);
    // The colour band.
    cairo_rectangle(cr, left + length * 0.2, y - h * 0.5, length * 0.42, h);
    setColour(cr, paint);
    cairo_fill(cr);
    if (glyph != 0)
        numberBadge(cr, glyph, left + length * 0.41, y, h * 0.36);
}

// ---- The little scene of the mode pictures -----------------------------------

// The scene is laid out in a box from 0 to 1 (y down) and mapped onto the
// picture area; its paths are made under that mapping and drawn in units.
struct SceneBox {
    double x, y, width, height;
};

class ScenePainter {
public:
    ScenePainter(cairo_t* cr, SceneBox box) : cr_(cr), box_(box) {}
    void begin() {
        cairo_save(cr_);
        cairo_translate(cr_, box_.x, box_.y);
        cairo_scale(cr_, box_.width, box_.height);
    }
    void end() { cairo_restore(cr_); }
    // Fills the path made by `shape` (white when `paint` is null) and
    // outlines it.
    template <typename Shape>
    void region(Shape shape, const Colour* paint, double outline = kOutline * 0.6) {
        begin();
        cairo_new_path(cr_);
        shape(cr_);
        end();
        setColour(cr_, paint ? *paint : look::kPaper);
        cairo_fill_preserve(cr_);
        setColour(cr_, look::kInk);
        cairo_set_line_width(cr_, outline);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr_);
    }
    double x(double u) const { return box_.x + u * box_.width; }
    double y(double v) const { return box_.y + v * box_.height; }
    void number(char glyph, double u, double v, double height) {
        digit(cr_, glyph, x(u), y(v), height, look::kInk);
    }

private:
    cairo_t* cr_;
    SceneBox box_;
};

// A circle of radius r (a share of the scene's height) under the scene's
// stretched mapping.
void roundArc(cairo_t* cr, double x, double y, double r, double from, double to) {
    double sx = 1, sy = 1;
    cairo_user_to_device_distance(cr, &sx, &sy);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, std::fabs(sy / sx), 1);
    cairo_arc(cr, 0, 0, r, from, to);
    cairo_restore(cr);
}

void skyShape(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 1, 1);
}
void sunShape(cairo_t* cr) {
    roundArc(cr, 0.76, 0.17, 0.11, 0, 2 * M_PI);
}
void sunCoreShape(cairo_t* cr) {
    roundArc(cr, 0.76, 0.17, 0.06, 0, 2 * M_PI);
}
void hillShape(cairo_t* cr) {
    cairo_move_to(cr, 0, 0.64);
    cairo_curve_to(cr, 0.3, 0.5, 0.7, 0.5, 1, 0.6);
    cairo_line_to(cr, 1, 1);
    cairo_line_to(cr, 0, 1);
    cairo_close_path(cr);
}
void frontHillShape(cairo_t* cr) {
    cairo_move_to(cr, 0.45, 1);
    cairo_curve_to(cr, 0.55, 0.8, 0.8, 0.74, 1, 0.76);
    cairo_line_to(cr, 1, 1);
    cairo_close_path(cr);
}
void wallShape(cairo_t* cr) {
    cairo_rectangle(cr, 0.14, 0.58, 0.34, 0.3);
}
void roofShape(cairo_t* cr) {
    cairo_move_to(cr, 0.09, 0.59);
    cairo_line_to(cr, 0.31, 0.37);
    cairo_line_to(cr, 0.53, 0.59);
    cairo_close_path(cr);
}
void roofLeftShape(cairo_t* cr) {
    cairo_move_to(cr, 0.09, 0.59);
    cairo_line_to(cr, 0.31, 0.37);
    cairo_line_to(cr, 0.31, 0.59);
    cairo_close_path(cr);
}
void doorShape(cairo_t* cr) {
    cairo_rectangle(cr, 0.34, 0.7, 0.09, 0.18);
}
void windowShape(cairo_t* cr) {
    cairo_rectangle(cr, 0.19, 0.65, 0.1, 0.09);
}
void cloudShape(cairo_t* cr) {
    cairo_new_sub_path(cr);
    roundArc(cr, 0.21, 0.2, 0.055, M_PI * 0.5, M_PI * 1.5);
    roundArc(cr, 0.3, 0.15, 0.075, M_PI, M_PI * 2);
    roundArc(cr, 0.39, 0.2, 0.055, M_PI * 1.5, M_PI * 0.5);
    cairo_close_path(cr);
}

// The mode pictures: 4 wide, from z -1.15 to 2.5 of their node, a little
// game screen each: paints on the left, the picture on the right. The third
// one's marker sits 0.08 right of it, 0.13 larger, and must stay on the panel.
constexpr double kModeLeft = -2.0, kModeRight = 2.0, kModeBottom = -1.15, kModeTop = 2.5;

// The screen's card and the picture's sheet; returns the sheet's box.
SceneBox modeCard(cairo_t* cr, Colour accent) {
    const double x0 = kModeLeft + 0.07, x1 = kModeRight - 0.12;
    const double y0 = -kModeTop + 0.07, y1 = -kModeBottom - 0.12;
    roundedRectangle(cr, x0, y0, x1 - x0, y1 - y0, kCorner * 1.2);
    cardShape(cr, lighter(accent, 0.78), lighter(accent, 0.6), 0.05, kOutline);
    SceneBox sheet{x0 + 1.12, y0 + 0.22, x1 - x0 - 1.34, y1 - y0 - 0.44};
    cairo_rectangle(cr, sheet.x, sheet.y, sheet.width, sheet.height);
    softShadow(cr, 0.02, 0.035, 0.04, 0.25);
    setColour(cr, look::kPaper);
    cairo_fill(cr);
    return sheet;
}

const Colour kSkyPaint = rgb255(120, 196, 250);
const Colour kPaleSky = rgb255(196, 232, 255);
const Colour kSunPaint = rgb255(255, 208, 64);
const Colour kHillPaint = rgb255(98, 196, 110);
const Colour kDeepHill = rgb255(52, 150, 92);
const Colour kRoofPaint = look::kCoral;

void addModeNumbers(Entries& out) {
    UnitPicture picture(kModeLeft, kModeBottom, kModeRight, kModeTop);
    cairo_t* cr = picture.cr();
    SceneBox sheet = modeCard(cr, look::kSky);
    // Four numbered tubes; the chosen one (2) lies a little out of the row.
    const Colour paints[] = {kSkyPaint, kSunPaint, kHillPaint, kRoofPaint};
    const double top = sheet.y + 0.42, step = (sheet.height - 0.84) / 3;
    for (int i = 0; i < 4; ++i) {
        double length = i == 1 ? 0.98 : 0.84;
        double x = kModeLeft + 0.66 + (i == 1 ? 0.08 : 0);
        tube(cr, x, top + step * i, length, paints[i], char('1' + i));
    }
    // The picture: sky and hill done, the rest still to colour.
    ScenePainter scene(cr, sheet);
    scene.region(skyShape, &kSkyPaint);
    scene.region(sunShape, nullptr);
    scene.region(hillShape, &kHillPaint);
    scene.region(wallShape, nullptr);
    scene.region(roofShape, nullptr);
    scene.region(doorShape, &kRoofPaint);
    scene.number('2', 0.76, 0.17, 0.24);
    scene.number('2', 0.23, 0.76, 0.26);
    scene.number('4', 0.31, 0.52, 0.2);
    addPicture(out, "help_mode1", picture);
}

void addModeHard(Entries& out) {
    UnitPicture picture(kModeLeft, kModeBottom, kModeRight, kModeTop);
    cairo_t* cr = picture.cr();
    SceneBox sheet = modeCard(cr, look::kGrape);
    // Seven smaller tubes: more colours, smaller regions.
    const Colour paints[] = {kPaleSky,   kSkyPaint, kSunPaint, look::kTangerine,
                             kHillPaint, kDeepHill, kRoofPaint};
    const double top = sheet.y + 0.22, step = (sheet.height - 0.44) / 6;
    for (int i = 0; i < 7; ++i)
        tube(cr, kModeLeft + 0.62, top + step * i, 0.66, paints[i], char('1' + i));
    ScenePainter scene(cr, sheet);
    scene.region(skyShape, &kSkyPaint);
    scene.region(cloudShape, nullptr);
    scene.region(sunShape, nullptr);
    scene.region(sunCoreShape, nullptr);
    scene.region(hillShape, &kHillPaint);
    scene.region(frontHillShape, nullptr);
    scene.region(wallShape, nullptr);
    scene.region(windowShape, &kPaleSky);
    scene.region(roofShape, &kRoofPaint);
    scene.region(roofLeftShape, nullptr);
    scene.region(doorShape, nullptr);
    const double small = 0.15;
    scene.number('1', 0.3, 0.19, small);
    scene.number('3', 0.76, 0.17, small);
    scene.number('4', 0.665, 0.17, small * 0.7);
    scene.number('6', 0.78, 0.88, small);
    scene.number('4', 0.4, 0.65, small);
    scene.number('7', 0.255, 0.52, small);
    scene.number('6', 0.385, 0.8, small);
    scene.number('3', 0.205, 0.82, small);
    addPicture(out, "help_mode2", picture);
}

// A brush lying from the top right down to its tip at (x, y).
void brush(cairo_t* cr, double x, double y, double length, Colour paint) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -M_PI * 0.3);
    const double w = length * 0.09;
    // Handle, ferrule, bristles (the tip at the origin, the handle towards +x).
    roundedRectangle(cr, length * 0.42, -w * 0.5, length * 0.58, w, w * 0.5);
    cardShape(cr, lighter(look::kCoral, 0.2), darker(look::kCoral, 0.1), 0, kOutline * 0.7);
    cairo_rectangle(cr, length * 0.26, -w * 0.62, length * 0.17, w * 1.24);
    cardShape(cr, rgb255(236, 238, 244), rgb255(170, 176, 190), 0, kOutline * 0.7);
    cairo_move_to(cr, length * 0.27, -w * 0.62);
    cairo_curve_to(cr, length * 0.12, -w * 0.7, 0.02 * length, -w * 0.2, 0, 0);
    cairo_curve_to(cr, 0.02 * length, w * 0.2, length * 0.12, w * 0.7, length * 0.27, w * 0.62);
    cairo_close_path(cr);
    cardShape(cr, lighter(paint, 0.2), darker(paint, 0.1), 0, kOutline * 0.7);
    cairo_restore(cr);
}

void addModeFree(Entries& out) {
    UnitPicture picture(kModeLeft, kModeBottom, kModeRight, kModeTop);
    cairo_t* cr = picture.cr();
    SceneBox sheet = modeCard(cr, look::kMint);
    // Many paints in two staggered columns, no numbers.
    const Colour paints[] = {
        rgb255(255, 255, 255), look::kSun,           look::kTangerine,     look::kCoral,
        rgb255(236, 94, 160),  look::kGrape,         look::kSky,           look::kTeal,
        look::kMint,           rgb255(150, 200, 60), rgb255(150, 100, 60), look::kInk};
    for (int i = 0; i < 12; ++i) {
        double x = kModeLeft + 0.42 + (i % 2) * 0.42;
        double y = sheet.y + 0.2 + (i / 2) * 0.47 + (i % 2) * 0.12;
        cairo_arc(cr, x, y, 0.16, 0, 2 * M_PI);
        cardShape(cr, lighter(paints[i], 0.25), paints[i], 0.02, kOutline * 0.7);
        cairo_arc(cr, x - 0.05, y - 0.06, 0.045, 0, 2 * M_PI);
        setColour(cr, Colour{1, 1, 1, 0.7});
        cairo_fill(cr);
    }
    // The same picture in the player's own colours, the brush at work.
    const Colour dusk = rgb255(186, 160, 240), pinkHill = rgb255(248, 150, 190);
    const Colour orange = look::kTangerine, teal = look::kTeal;
    ScenePainter scene(cr, sheet);
    scene.region(skyShape, &dusk);
    scene.region(cloudShape, &look::kPaper);
    scene.region(sunShape, &kSunPaint);
    scene.region(hillShape, &pinkHill);
    scene.region(frontHillShape, &look::kMint);
    scene.region(wallShape, &teal);
    scene.region(windowShape, &kSunPaint);
    scene.region(roofShape, nullptr);
    scene.region(doorShape, &orange);
    // A fresh stroke of paint on the roof, and the brush that made it.
    cairo_move_to(cr, scene.x(0.18), scene.y(0.56));
    cairo_curve_to(cr, scene.x(0.24), scene.y(0.5), scene.x(0.3), scene.y(0.47), scene.x(0.36),
                   scene.y(0.5));
    setColour(cr, look::kGrape);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.13);
    cairo_stroke(cr);
    brush(cr, scene.x(0.37), scene.y(0.5), 1.5, look::kGrape);
    addPicture(out, "help_mode3", picture);
}

// Behind the chosen mode picture: a warm glowing frame a little larger.
void addModeMarker(Entries& out) {
    const double grow = 0.13;
    UnitPicture picture(kModeLeft - grow, kModeBottom - grow, kModeRight + grow, kModeTop + grow);
    cairo_t* cr = picture.cr();
    const double x0 = kModeLeft - 0.03, x1 = kModeRight + 0.03;
    const double y0 = -kModeTop - 0.03, y1 = -kModeBottom + 0.03;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 6; i >= 1; --i) {
        roundedRectangle(cr, x0, y0, x1 - x0, y1 - y0, kCorner * 1.6);
        Colour glow = look::kSun;
        glow.alpha = 0.16;
        setColour(cr, glow);
        cairo_set_line_width(cr, 0.028 * i);
        cairo_stroke(cr);
    }
    roundedRectangle(cr, x0, y0, x1 - x0, y1 - y0, kCorner * 1.6);
    Colour inside = lighter(look::kSun, 0.4);
    setColour(cr, inside);
    cairo_fill_preserve(cr);
    setColour(cr, darker(look::kSun, 0.12));
    cairo_set_line_width(cr, kOutline * 1.5);
    cairo_stroke(cr);
    addPicture(out, "help_select", picture);
}

// ---- Tips ------------------------------------------------------------------------

// The mouse pointer with its tip at (x, y) and rays of a click.
void pointer(cairo_t* cr, double x, double y, double size, bool click) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size, size);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, 1);
    cairo_line_to(cr, 0.24, 0.78);
    cairo_line_to(cr, 0.4, 1.12);
    cairo_line_to(cr, 0.56, 1.04);
    cairo_line_to(cr, 0.4, 0.72);
    cairo_line_to(cr, 0.7, 0.7);
    cairo_close_path(cr);
    cairo_restore(cr);
    setColour(cr, look::kPaper);
    cairo_fill_preserve(cr);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, kOutline * 0.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    if (click) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, kOutline * 1.1);
        setColour(cr, look::kTangerine);
        // Below and left of the tip, clear of what is clicked.
        const double angles[] = {M_PI * 0.6, M_PI * 0.82, M_PI * 1.04};
        for (double angle : angles) {
            cairo_move_to(cr, x + std::cos(angle) * size * 0.22, y + std::sin(angle) * size * 0.22);
            cairo_line_to(cr, x + std::cos(angle) * size * 0.45, y + std::sin(angle) * size * 0.45);
        }
        cairo_stroke(cr);
    }
}

void arrowRight(cairo_t* cr, double x, double y, double length) {
    cairo_move_to(cr, x - length / 2, y);
    cairo_line_to(cr, x + length / 2 - 0.06, y);
    setColour(cr, look::kInk);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, kOutline * 1.4);
    cairo_stroke(cr);
    cairo_move_to(cr, x + length / 2, y);
    cairo_line_to(cr, x + length / 2 - 0.13, y - 0.09);
    cairo_line_to(cr, x + length / 2 - 0.13, y + 0.09);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A blob of a region, as cut from a page.
void blob(cairo_t* cr, double x, double y, double size) {
    cairo_move_to(cr, x - size, y - size * 0.2);
    cairo_curve_to(cr, x - size, y - size * 0.9, x + size * 0.3, y - size * 1.1, x + size * 0.8,
                   y - size * 0.6);
    cairo_curve_to(cr, x + size * 1.2, y - size * 0.2, x + size * 0.9, y + size * 0.8, x,
                   y + size * 0.8);
    cairo_curve_to(cr, x - size * 0.7, y + size * 0.8, x - size, y + size * 0.4, x - size,
                   y - size * 0.2);
    cairo_close_path(cr);
}

// The tips sit in the help panel's bottom right, below the third mode.
constexpr double kTileBottom = -3.86, kTileTop = -2.04;
constexpr double kTileOneLeft = 1.06, kTileOneRight = 3.86;
constexpr double kTileTwoLeft = 4.0, kTileTwoRight = 6.76;

// The tile's card on a picture from `left` to `right`.
void tileCard(const UnitPicture& picture, double left, double right, Colour accent) {
    cairo_t* cr = picture.cr();
    roundedRectangle(cr, left + 0.04, -kTileTop + 0.04, right - left - 0.12,
                     kTileTop - kTileBottom - 0.12, kCorner);
    cardShape(cr, lighter(accent, 0.82), lighter(accent, 0.68), 0.03, kOutline);
}

// Tile 1: take a tube, then click the regions of its number.
void addTipNumbers(Entries& out) {
    UnitPicture picture(kTileOneLeft, kTileBottom, kTileOneRight, kTileTop);
    tileCard(picture, kTileOneLeft, kTileOneRight, look::kSky);
    cairo_t* cr = picture.cr();
    const double y = -(kTileBottom + kTileTop) / 2;
    const double x = (kTileOneLeft + kTileOneRight) / 2 - 0.03;
    // The row is drawn a little smaller, to keep clear of the card's edges.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 0.88, 0.88);
    cairo_translate(cr, -x, -y);
    tube(cr, x - 0.83, y - 0.12, 0.96, look::kGrape, '3');
    pointer(cr, x - 0.68, y - 0.02, 0.32, true);
    arrowRight(cr, x - 0.12, y - 0.08, 0.2);
    blob(cr, x + 0.3, y - 0.06, 0.3);
    setColour(cr, look::kPaper);
    cairo_fill_preserve(cr);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, kOutline * 0.8);
    cairo_stroke(cr);
    digit(cr, '3', x + 0.24, y - 0.12, 0.26, look::kInk);
    pointer(cr, x + 0.42, y + 0.06, 0.32, true);
    arrowRight(cr, x + 0.76, y - 0.08, 0.2);
    blob(cr, x + 1.1, y - 0.06, 0.26);
    setColour(cr, look::kGrape);
    cairo_fill_preserve(cr);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, kOutline * 0.8);
    cairo_stroke(cr);
    // A little sparkle: done.
    cairo_save(cr);
    cairo_translate(cr, x + 1.2, y - 0.36);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 0, 0);
        cairo_rotate(cr, M_PI / 2);
        cairo_line_to(cr, 0.04, 0.04);
        cairo_line_to(cr, 0, 0.14);
    }
    cairo_restore(cr);
    setColour(cr, look::kSun);
    cairo_fill(cr);
    cairo_restore(cr);
    addPicture(out, "help_tile1", picture);
}

// A small page with a picture on it.
void page(cairo_t* cr, double x, double y, double angle, Colour sky, Colour hill) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    const double w = 0.62, h = 0.74;
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    cardShape(cr, look::kPaper, rgb255(240, 240, 246), 0.025, kOutline * 0.8);
    const double inset = 0.07;
    cairo_rectangle(cr, -w / 2 + inset, -h / 2 + inset, w - 2 * inset, h - 2 * inset);
    setColour(cr, sky);
    cairo_fill(cr);
    cairo_move_to(cr, -w / 2 + inset, h * 0.12);
    cairo_curve_to(cr, -0.1, -0.02, 0.1, 0.02, w / 2 - inset, h * 0.08);
    cairo_line_to(cr, w / 2 - inset, h / 2 - inset);
    cairo_line_to(cr, -w / 2 + inset, h / 2 - inset);
    cairo_close_path(cr);
    setColour(cr, hill);
    cairo_fill(cr);
    cairo_arc(cr, 0.12, -0.16, 0.07, 0, 2 * M_PI);
    setColour(cr, kSunPaint);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Tile 2: every picture is kept: a stack of coloured pages with a tick.
void addTipKept(Entries& out) {
    UnitPicture picture(kTileTwoLeft, kTileBottom, kTileTwoRight, kTileTop);
    tileCard(picture, kTileTwoLeft, kTileTwoRight, look::kMint);
    cairo_t* cr = picture.cr();
    const double y = -(kTileBottom + kTileTop) / 2;
    const double x = (kTileTwoLeft + kTileTwoRight) / 2;
    page(cr, x - 0.62, y + 0.02, -0.2, rgb255(250, 200, 220), look::kCoral);
    page(cr, x - 0.22, y - 0.02, 0.0, kPaleSky, kHillPaint);
    page(cr, x + 0.2, y + 0.02, 0.18, rgb255(255, 236, 180), look::kTangerine);
    // The tick in a mint disc.
    const double cx = x + 0.82, cy = y + 0.26, r = 0.3;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cardShape(cr, lighter(look::kMint, 0.2), darker(look::kMint, 0.1), 0.03, kOutline);
    cairo_move_to(cr, cx - 0.14, cy + 0.0);
    cairo_line_to(cr, cx - 0.04, cy + 0.11);
    cairo_line_to(cr, cx + 0.15, cy - 0.11);
    setColour(cr, look::kPaper);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.08);
    cairo_stroke(cr);
    // A heart above: kept with care.
    cairo_move_to(cr, cx, cy - 0.38);
    cairo_curve_to(cr, cx - 0.2, cy - 0.5, cx - 0.12, cy - 0.68, cx, cy - 0.58);
    cairo_curve_to(cr, cx + 0.12, cy - 0.68, cx + 0.2, cy - 0.5, cx, cy - 0.38);
    cairo_close_path(cr);
    cardShape(cr, lighter(look::kCoral, 0.2), look::kCoral, 0, kOutline * 0.7);
    addPicture(out, "help_tile2", picture);
}

// ---- About -----------------------------------------------------------------------

// The about panel's content keeps to z 0.6..2.7, above its three buttons.
constexpr double kAboutLeft = -3.6, kAboutRight = 3.6, kAboutBottom = 0.6, kAboutTop = 2.7;

// The logo: a brush laying a rainbow stroke, and drops of paint.
void logo(cairo_t* cr, double x, double y) {
    const Colour drops[] = {look::kCoral, look::kSun, look::kMint, look::kSky};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, x - 0.5, y + 0.28 - i * 0.1);
        cairo_curve_to(cr, x - 0.3, y + 0.1 - i * 0.1, x - 0.05, y + 0.42 - i * 0.1, x + 0.15,
                       y + 0.18 - i * 0.1);
        setColour(cr, drops[i]);
        cairo_set_line_width(cr, 0.1);
        cairo_stroke(cr);
    }
    brush(cr, x + 0.16, y + 0.12, 0.9, look::kGrape);
    const double places[][3] = {{x - 0.46, y - 0.34, 0.09}, {x - 0.2, y - 0.5, 0.065}};
    for (int i = 0; i < 2; ++i) {
        double dx = places[i][0], dy = places[i][1], r = places[i][2];
        cairo_move_to(cr, dx, dy - r * 1.9);
        cairo_curve_to(cr, dx + r * 0.4, dy - r * 1.1, dx + r, dy - r * 0.6, dx + r, dy);
        cairo_arc(cr, dx, dy, r, 0, M_PI);
        cairo_curve_to(cr, dx - r, dy - r * 0.6, dx - r * 0.4, dy - r * 1.1, dx, dy - r * 1.9);
        cairo_close_path(cr);
        cardShape(cr, lighter(drops[i * 2 + 1], 0.25), drops[i * 2 + 1], 0, kOutline * 0.6);
    }
}

// Credits pictograms on small discs: pictures, music, code.
void pictogram(cairo_t* cr, int kind, double x, double y, double r, Colour colour) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cardShape(cr, lighter(colour, 0.2), darker(colour, 0.08), 0.02, kOutline * 0.8);
    setColour(cr, look::kPaper);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double s = r * 0.55;
    if (kind == 0) {  // a framed picture with a hill and a sun
        cairo_rectangle(cr, x - s, y - s * 0.8, 2 * s, 1.6 * s);
        cairo_set_line_width(cr, r * 0.14);
        cairo_stroke(cr);
        cairo_move_to(cr, x - s, y + s * 0.8);
        cairo_line_to(cr, x - s * 0.3, y);
        cairo_line_to(cr, x + s * 0.2, y + s * 0.5);
        cairo_line_to(cr, x + s * 0.5, y + s * 0.2);
        cairo_line_to(cr, x + s, y + s * 0.8);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_arc(cr, x + s * 0.45, y - s * 0.3, s * 0.2, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (kind == 1) {  // two quavers
        cairo_set_line_width(cr, r * 0.13);
        cairo_move_to(cr, x - s * 0.45, y + s * 0.7);
        cairo_line_to(cr, x - s * 0.45, y - s * 0.8);
        cairo_line_to(cr, x + s * 0.75, y - s * 1.0);
        cairo_line_to(cr, x + s * 0.75, y + s * 0.5);
        cairo_stroke(cr);
        cairo_arc(cr, x - s * 0.75, y + s * 0.75, s * 0.32, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, x + s * 0.45, y + s * 0.55, s * 0.32, 0, 2 * M_PI);
        cairo_fill(cr);
    } else {  // angle brackets round a slash
        cairo_set_line_width(cr, r * 0.15);
        cairo_move_to(cr, x - s * 0.35, y - s * 0.7);
        cairo_line_to(cr, x - s * 1.0, y);
        cairo_line_to(cr, x - s * 0.35, y + s * 0.7);
        cairo_move_to(cr, x + s * 0.35, y - s * 0.7);
        cairo_line_to(cr, x + s * 1.0, y);
        cairo_line_to(cr, x + s * 0.35, y + s * 0.7);
        cairo_move_to(cr, x + s * 0.18, y - s * 0.8);
        cairo_line_to(cr, x - s * 0.18, y + s * 0.8);
        cairo_stroke(cr);
    }
}

void addAbout(Entries& out) {
    UnitPicture picture(kAboutLeft, kAboutBottom, kAboutRight, kAboutTop);
    cairo_t* cr = picture.cr();
    // The name in the palette's colours with an ink outline.
    const double nameX = 0.55, nameY = -2.12;
    logo(cr, -2.7, -2.0);
    textPath(cr, "nimbletint", 0.7, true, nameX, nameY, 4.5);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, kOutline * 2.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* rainbow = cairo_pattern_create_linear(x0, 0, x1, 0);
    const Colour stops[] = {look::kCoral, look::kTangerine, look::kSun,
                            look::kMint,  look::kSky,       look::kGrape};
    for (int i = 0; i < 6; ++i) {
        cairo_pattern_add_color_stop_rgb(rainbow, i / 5.0, stops[i].red, stops[i].green,
                                         stops[i].blue);
    }
    cairo_set_source(cr, rainbow);
    cairo_fill(cr);
    cairo_pattern_destroy(rainbow);

    // The version on a small tag.
    roundedRectangle(cr, nameX - 0.48, -1.56, 0.96, 0.34, 0.17);
    cardShape(cr, lighter(look::kSun, 0.55), lighter(look::kSun, 0.3), 0.02, kOutline * 0.8);
    textPath(cr, "1.1.0", 0.22, true, nameX, -1.39, 0.8);
    setColour(cr, look::kInk);
    cairo_fill(cr);

    // Credits: pictures, music and code by the maker.
    const Colour colours[] = {look::kCoral, look::kSky, look::kMint};
    for (int i = 0; i < 3; ++i)
        pictogram(cr, i, -2.3 + i * 0.5, -0.92, 0.2, colours[i]);
    textPath(cr, "© 2026 Quillmark", 0.26, false, 0.7, -0.92, 3.2);
    setColour(cr, look::kInk);
    cairo_fill(cr);
    addPicture(out, "about", picture);
}

}  // namespace

void addDialogHelp(Entries& out) {
    addAbout(out);
    addModeNumbers(out);
    addModeHard(out);
    addModeFree(out);
    addModeMarker(out);
    addTipNumbers(out);
    addTipKept(out);
}
