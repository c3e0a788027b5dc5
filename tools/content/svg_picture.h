#pragma once

// Reads a picture drawn in SVG into flat outlines. Only the subset that the
// pictures are allowed to use is understood (see content/pictures/README.md);
// anything else is refused with a message naming the file and the element.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Point {
    double x = 0;
    double y = 0;
};

// A closed outline; the last point connects back to the first.
using Ring = std::vector<Point>;

// One filled shape, flattened into rings in picture units (x right, y down).
struct SvgShape {
    bool hardLayer = false;  // false: the "standard" layer
    uint32_t fill = 0;       // 0xRRGGBB
    bool evenOdd = false;    // fill-rule evenodd; otherwise nonzero
    std::vector<Ring> rings;
    std::string label;  // "path id=sky, line 12" for messages
    // The figure it belongs to, from data-figure="name" on it or a group
    // around it: the outer edge of a figure's regions is drawn in a heavier
    // line than the lines inside it. Unset: none, or for a hard-layer shape
    // the figure of the standard shape it lies on; empty: none, said outright.
    std::optional<std::string> figure;
};

// A flattened line of the ink layer, open unless the path closed it with Z;
// a single point is a dot.
struct Polyline {
    std::vector<Point> points;
    bool closed = false;
};

// One stroke of the ink layer: lines drawn over the regions (pupils, veins,
// fur) that never cut them. The game draws all ink in the outlines' dark
// colour with round caps and joins, so only the width is kept.
struct SvgStroke {
    double width = 0;  // in picture units, scaled by the transform
    std::vector<Polyline> lines;
    std::string label;  // "path id=whisker, line 40" for messages
};

struct SvgPicture {
    double width = 0;
    double height = 0;
    std::vector<SvgShape> shapes;  // in document order
    std::vector<SvgStroke> ink;    // in document order
};

// Curves are flattened so that no point of a flattened curve lies further
// than this from the true curve, in picture units (1 unit is 1.33 pixels at
// 1920x1080).
constexpr double kFlatness = 0.2;

// Parses SVG text; `name` is used in messages. Returns false and sets `error`
// when the text is not a well-formed picture of the supported subset.
bool readSvgPicture(const std::string& text, const std::string& name, SvgPicture& picture,
                    std::string& error);
bool readSvgPictureFile(const std::string& path, SvgPicture& picture, std::string& error);

// A 2D affine transform: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
};
Affine compose(const Affine& outer, const Affine& inner);  // inner first, then outer

// Parses a transform attribute ("translate(10) rotate(45 5 5) ..."); false on
// anything it does not understand.
bool parseTransform(const std::string& text, Affine& out);

// Flattens path data into rings, applying `transform`; false with `error` on
// an unsupported command or malformed data. Every subpath is closed, as a
// fill closes it.
bool flattenPathData(const std::string& data, const Affine& transform, std::vector<Ring>& rings,
                     std::string& error);

// The same as lines for a stroke: subpaths stay open unless Z closed them. A
// lone moveto draws nothing; a subpath that goes nowhere is a dot.
bool flattenPathLines(const std::string& data, const Affine& transform,
                      std::vector<Polyline>& lines, std::string& error);
