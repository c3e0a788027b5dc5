#pragma once

// Drawing for the dialog pictures in panel units. A dialog panel lies 18.5
// units in front of the eye, about 70 screen pixels a unit at 1080 rows; its
// pictures have 96 texels a unit, so that they stay sharp up to 1440 rows.

#include "canvas.h"
#include "writers/pak_writer.h"

#include <string>

namespace dialog_look {
constexpr double kTexelsPerUnit = 96;
// The visible height at a top-level panel's depth, in panel units.
constexpr double kScreenUnits = 2 * 0.41421 * 18.5;
// The game screen's outline weight and corner radius, in panel units.
constexpr double kOutline = look::kOutlineScreen * kScreenUnits;
constexpr double kCorner = look::kCornerScreen * kScreenUnits;
constexpr Colour kCard = rgb255(255, 252, 244);  // the panels' warm paper
}  // namespace dialog_look

// A picture for a flat quad from (x0, z0) to (x1, z1) in a model's x-z plane.
// Its cairo context draws in those units with y down: the point (x, z) of the
// model is (x, -z) on the context.
class UnitPicture {
public:
    UnitPicture(double x0, double z0, double x1, double z1);
    cairo_t* cr() const { return canvas_.cr(); }
    Bytes png() const { return canvas_.png(); }
    // The quad at depth y, transparent like everything on a dialog: it fades.
    MeshSpec quad(const std::string& texture, float y = 0) const;

private:
    double x0_, z0_, x1_, z1_;
    Canvas canvas_;
};

// Adds the path of a line of text in DejaVu Sans centred on (cx, cy) in the
// context's units (across by its ink, down by its capitals), `size` units tall or smaller so that
// the ink is at most `maxWidth` wide. Returns the size used. Throws when DejaVu Sans is not
// installed, so that no fallback font slips into the archive.
double textPath(cairo_t* cr, const std::string& text, double size, bool bold, double cx, double cy,
                double maxWidth);

// Fills the current path with `colour` under a soft shadow towards the bottom
// right (the light comes from the top left) and outlines it in ink; the path
// is used up.
void cardShape(cairo_t* cr, Colour top, Colour bottom, double lift, double outline);

// A gloss over the upper part of a rounded rectangle.
void glossBand(cairo_t* cr, double x, double y, double width, double height, double radius);
