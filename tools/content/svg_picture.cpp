/*
 * Reads an SVG document through libxml2 into an SvgPicture: filled shapes from the standard and
 * hard layers, and stroked lines from the ink layer. Reader walks the tree from the root. Each
 * element receives its own copy of the Inherited style, composes its transform onto the parent's,
 * has forbidden attributes checked, and takes over its presentation attributes. A group then
 * recurses, and any other element becomes a shape or a stroke. Path data is flattened by
 * flattenPathLines through a LineBuilder into polylines, and flattenPathData closes those into
 * rings. The first failure stops the walk, with a message naming the file, the element, its id and
 * its line.
 */
#include "svg_picture.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Bound used by withinReach: any point whose x or y exceeds this in absolute value, after
// transforms, fails the element.
constexpr double kFarthestCoordinate = 100000;

// ---- numbers and tokens ----

struct Scanner {
    // A half-open range [cursor, end). It needs no terminating zero, and the caller's buffer must
    // outlive the scanner.
    const char* cursor;
    const char* end;

    // Whitespace and commas are interchangeable and may repeat, so "1,2", "1 2" and "1 ,, 2" all
    // read as two numbers.
    void skipSeparators() {
        while (cursor < end &&
               (std::isspace(static_cast<unsigned char>(*cursor)) || *cursor == ','))
            ++cursor;
    }
    bool atEnd() {
        skipSeparators();
        return cursor >= end;
    }
    // Lets the path parser tell a repeated argument set from a command letter; a sign or a dot
    // counts as the start of a number.
    bool nextIsNumber() {
        skipSeparators();
        return cursor < end && (std::isdigit(static_cast<unsigned char>(*cursor)) ||
                                *cursor == '-' || *cursor == '+' || *cursor == '.');
    }
    // An SVG number; "1.5.5" is two numbers and "1-2" too.
    bool number(double& out) {
        // Trace of "1.5.5": digits stop at the second dot, so "1.5" is read and the cursor is left
        // on ".5" for the next call. An exponent is taken only when a digit follows, so "3em"
        // yields 3 and leaves "em". The text is copied because strtod needs a terminated string.
        // An overflow such as "1e999" gives infinity and returns false, with the cursor already
        // moved past it.
        skipSeparators();
        const char* start = cursor;
        const char* p = cursor;
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        bool digits = false;
        while (p < end && std::isdigit(static_cast<unsigned char>(*p)))
            ++p, digits = true;
        if (p < end && *p == '.') {
            ++p;
            while (p < end && std::isdigit(static_cast<unsigned char>(*p)))
                ++p, digits = true;
        }
        // A lone sign or dot is not a number; the cursor has still been moved past any separators.
        if (!digits)
            return false;
        if (p < end && (*p == 'e' || *p == 'E')) {
            const char* q = p + 1;
            if (q < end && (*q == '-' || *q == '+'))
                ++q;
            if (q < end && std::isdigit(static_cast<unsigned char>(*q))) {
                while (q < end && std::isdigit(static_cast<unsigned char>(*q)))
                    ++q;
                p = q;
            }
        }
        std::string text(start, p);
        out = std::strtod(text.c_str(), nullptr);
        cursor = p;
        return std::isfinite(out);
    }
};

// ---- flattening ----

double length(Point p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// Drops only an exact repeat of the last point, so a zero-length segment adds nothing and rings
// hold no adjacent duplicates.
void appendPoint(Ring& ring, Point p) {
    if (!ring.empty() && ring.back().x == p.x && ring.back().y == p.y)
        return;
    ring.push_back(p);
}

// Uniform steps, enough that the chord error stays under kFlatness: the error
// of n steps is at most max|B''| / (8 n^2).
void flattenCubic(Ring& ring, Point p0, Point p1, Point p2, Point p3) {
    // A cubic's second derivative is 6 times a blend of these two second differences, so bend
    // bounds max|B''|. For example, bend = 200 × kFlatness gives ceil(sqrt(25)) = 5 steps. Steps
    // start at t = 1/steps, so p0 must already end the ring, and the last step lands exactly on
    // p3.
    Point dd1{p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y};
    Point dd2{p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y};
    double bend = 6 * std::max(length(dd1), length(dd2));
    int steps = std::clamp(int(std::ceil(std::sqrt(bend / (8 * kFlatness)))), 1, 1000);
    for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps, s = 1 - t;
        double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
        appendPoint(ring, {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                           w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
    }
}

// A quadratic's second derivative is constant, 2 × dd, so its bound needs no maximum.
void flattenQuadratic(Ring& ring, Point p0, Point p1, Point p2) {
    Point dd{p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y};
    double bend = 2 * length(dd);
    int steps = std::clamp(int(std::ceil(std::sqrt(bend / (8 * kFlatness)))), 1, 1000);
    for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps, s = 1 - t;
        appendPoint(ring, {s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x,
                           s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y});
    }
}

// An ellipse as four cubic quarters, transformed before flattening so that a
// scaled ellipse stays as smooth as any other curve.
Ring ellipseRing(double cx, double cy, double rx, double ry, const Affine& transform) {
    const double k = 0.5522847498307936;  // control distance of a quarter circle
    // Each quarter's first control point lies along the tangent at q0 and its second back along
    // the tangent at q3. The start is pushed here because flattenCubic appends only from t > 0.
    Ring ring;
    Point start = transform.apply({cx + rx, cy});
    ring.push_back(start);
    for (int quarter = 0; quarter < 4; ++quarter) {
        double a0 = quarter * kPi / 2, a1 = a0 + kPi / 2;
        Point q0{cx + rx * std::cos(a0), cy + ry * std::sin(a0)};
        Point q3{cx + rx * std::cos(a1), cy + ry * std::sin(a1)};
        Point q1{q0.x - k * rx * std::sin(a0), q0.y + k * ry * std::cos(a0)};
        Point q2{q3.x + k * rx * std::sin(a1), q3.y - k * ry * std::cos(a1)};
        flattenCubic(ring, transform.apply(q0), transform.apply(q1), transform.apply(q2),
                     transform.apply(q3));
    }
    // The fourth quarter ends back on the start, up to rounding; dropping that point leaves the
    // ring implicitly closed without a duplicate.
    if (ring.size() > 1 && std::abs(ring.back().x - start.x) < 1e-9 &&
        std::abs(ring.back().y - start.y) < 1e-9)
        ring.pop_back();
    return ring;
}

// Removes an explicit closing point, silently discards anything under three points (a dot or a
// single segment), and always clears `ring` for reuse.
void closeRing(std::vector<Ring>& rings, Ring& ring) {
    if (ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
        ring.pop_back();
    if (ring.size() >= 3)
        rings.push_back(ring);
    ring.clear();
}

// Collects the subpaths of path data as they are drawn. A subpath counts once
// something drew from its start, even nowhere (a dot, for a stroke).
struct LineBuilder {
    // Holds a reference to the output vector, which must outlive the builder.
    explicit LineBuilder(std::vector<Polyline>& out) : lines(out) {}

    std::vector<Polyline>& lines;
    Polyline current;
    // Only a drawing command sets this. "M 1 1 M 2 2 L 3 3" therefore yields one line, while "M 1
    // 1 Z" yields a one-point closed line, a dot.
    bool drawn = false;

    // The one-point closed dot survives because the duplicate is removed only when there are more
    // than one point.
    void finish() {
        std::vector<Point>& points = current.points;
        if (current.closed && points.size() > 1 && points.front().x == points.back().x &&
            points.front().y == points.back().y)
            points.pop_back();
        if (drawn && !points.empty())
            lines.push_back(current);
        current = Polyline{};
        drawn = false;
    }
    // Flushes the previous subpath before starting a new one at `p`.
    void moveTo(Point p) {
        finish();
        appendPoint(current.points, p);
    }
    void lineTo(Point p) {
        appendPoint(current.points, p);
        drawn = true;
    }
    // Where a curve's steps go; it starts from `from` when nothing came before.
    Ring& curveFrom(Point from) {
        if (current.points.empty())
            appendPoint(current.points, from);
        drawn = true;
        return current.points;
    }
    void close() {
        current.closed = true;
        drawn = true;
        finish();
    }
};

// ---- XML ----

std::string attribute(xmlNode* node, const char* name) {
    // A missing attribute and an empty one both give an empty string; hasAttribute is the check
    // for presence. xmlGetProp's copy is freed here.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool hasAttribute(xmlNode* node, const char* name) {
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

std::string nodeName(xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// Elements with no namespace count as SVG; elements in any other namespace are skipped by the
// callers.
bool isSvgElement(xmlNode* node) {
    return node->type == XML_ELEMENT_NODE &&
           (node->ns == nullptr || std::strcmp(reinterpret_cast<const char*>(node->ns->href),
                                               "http://www.w3.org/2000/svg") == 0);
}

std::string describe(xmlNode* node) {
    std::string text = "<" + nodeName(node) + ">";
    std::string id = attribute(node, "id");
    if (!id.empty())
        text += " id=" + id;
    text += ", line " + std::to_string(xmlGetLineNo(node));
    return text;
}

// The order matters: the values 0, 1 and 2 index kLayerIds in layerOf, and readRoot uses
// int(layer) + 1 as the next allowed layer.
enum class Layer { standard, hard, ink };

// Attributes that would change how a shape looks beyond its plain fill, or
// an ink line beyond its plain stroke.
bool changesLook(xmlNode* node, Layer layer, std::string& which) {
    static const char* const kForbidden[] = {"style", "opacity", "fill-opacity", "clip-path",
                                             "mask",  "filter",  "display",      "visibility"};
    static const char* const kForbiddenOnRegions[] = {"stroke-width"};
    static const char* const kForbiddenOnInk[] = {"stroke-opacity", "stroke-dasharray",
                                                  "vector-effect"};
    auto has = [&](const char* name) {
        which = name;
        return hasAttribute(node, name);
    };
    if (std::any_of(std::begin(kForbidden), std::end(kForbidden), has))
        return true;
    if (layer == Layer::ink)
        return std::any_of(std::begin(kForbiddenOnInk), std::end(kForbiddenOnInk), has);
    if (std::any_of(std::begin(kForbiddenOnRegions), std::end(kForbiddenOnRegions), has))
        return true;
    std::string stroke = attribute(node, "stroke");
    which = "stroke";
    return !stroke.empty() && stroke != "none";
}

// Accepts exactly "#rrggbb", so "#ff8000" gives 0xFF8000. The short "#rgb" form, colour names and
// "none" are rejected.
bool parseFill(const std::string& text, uint32_t& out) {
    if (text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        })) {
        out = uint32_t(std::strtoul(text.c_str() + 1, nullptr, 16));
        return true;
    }
    return false;
}

// The whole text must be one number: "12px" fails because atEnd then finds "px".
bool number(const std::string& text, double& out) {
    Scanner scanner{text.data(), text.data() + text.size()};
    return scanner.number(out) && scanner.atEnd();
}

// What groups hand down to the shapes inside them.
struct Inherited {
    Affine transform;
    Layer layer = Layer::standard;
    std::optional<uint32_t> fill;  // region layers
    // Sticky: once any ancestor says fill="none", every descendant has it.
    bool fillNone = false;         // the ink layer from here on
    bool stroked = false;
    // Scaled into picture units only in readStroke, using the full transform down to the element.
    double strokeWidth = 0;  // in the element's own units; 0 when not given
    bool roundCaps = false;
    bool roundJoins = false;
    std::optional<std::string> figure;  // region layers
};

std::string labelOf(xmlNode* node) {
    std::string label = describe(node).substr(1);
    label.erase(label.find('>'), 1);
    return label;
}

// The factor by which `transform` scales lengths; the square root of its
// area scale, exact for uniform scales.
double lengthScale(const Affine& transform) {
    // For example, scale(2, 8) has a determinant of 16, giving 4; a rotation gives 1.
    return std::sqrt(std::abs(transform.a * transform.d - transform.b * transform.c));
}

// Far beyond the canvas is a mistake, and would overflow the cut.
bool withinReach(const std::vector<Point>& points) {
    return std::all_of(points.begin(), points.end(), [](Point p) {
        return std::abs(p.x) <= kFarthestCoordinate && std::abs(p.y) <= kFarthestCoordinate;
    });
}

struct Reader {
    std::string name;
    std::string error;
    SvgPicture* picture = nullptr;

    // Always returns false, so callers can write `return fail(...)`.
    bool fail(xmlNode* node, const std::string& what) {
        error = name + ": " + describe(node) + ": " + what;
        return false;
    }

    // An empty or missing optional length reads as 0; a number with units fails.
    bool readLength(xmlNode* node, const char* attributeName, double& out, bool required) {
        std::string text = attribute(node, attributeName);
        if (text.empty()) {
            out = 0;
            if (!required)
                return true;
            return fail(node, std::string("needs the attribute ") + attributeName);
        }
        if (!number(text, out))
            return fail(node, std::string("cannot read ") + attributeName);
        return true;
    }

    // Every point goes through `transform`, so rotated or skewed rects and ellipses come out
    // correctly. cx, cy, x and y default to 0, while radii, width and height are required and must
    // be positive.
    bool shapeRings(xmlNode* node, const Affine& transform, std::vector<Ring>& rings) {
        std::string kind = nodeName(node);
        if (kind == "path") {
            std::string pathError;
            if (!flattenPathData(attribute(node, "d"), transform, rings, pathError))
                return fail(node, pathError);
            return true;
        }
        if (kind == "circle" || kind == "ellipse") {
            double cx, cy, rx, ry;
            if (!readLength(node, "cx", cx, false) || !readLength(node, "cy", cy, false))
                return false;
            if (kind == "circle") {
                if (!readLength(node, "r", rx, true))
                    return false;
                ry = rx;
            } else if (!readLength(node, "rx", rx, true) || !readLength(node, "ry", ry, true)) {
                return false;
            }
            if (!(rx > 0 && ry > 0))
                return fail(node, "has no area");
            rings.push_back(ellipseRing(cx, cy, rx, ry, transform));
            return true;
        }
        if (kind == "rect") {
            if (hasAttribute(node, "rx") || hasAttribute(node, "ry"))
                return fail(node, "rounded corners are not supported");
            double x, y, w, h;
            if (!readLength(node, "x", x, false) || !readLength(node, "y", y, false) ||
                !readLength(node, "width", w, true) || !readLength(node, "height", h, true))
                return false;
            if (!(w > 0 && h > 0))
                return fail(node, "has no area");
            rings.push_back({transform.apply({x, y}), transform.apply({x + w, y}),
                             transform.apply({x + w, y + h}), transform.apply({x, y + h})});
            return true;
        }
        if (kind == "polygon") {
            std::string text = attribute(node, "points");
            Scanner scanner{text.data(), text.data() + text.size()};
            Ring ring;
            // An odd count of coordinates fails. A polygon of fewer than three distinct points is
            // dropped by closeRing, and readShape then reports that it has no area.
            while (!scanner.atEnd()) {
                Point p;
                if (!scanner.number(p.x) || !scanner.number(p.y))
                    return fail(node, "cannot read points");
                appendPoint(ring, transform.apply(p));
            }
            closeRing(rings, ring);
            return true;
        }
        return fail(node, "is not a supported element");
    }

    // Lines of an ink element: a path as drawn, any other shape as its
    // closed outline.
    bool shapeLines(xmlNode* node, const Affine& transform, std::vector<Polyline>& lines) {
        if (nodeName(node) == "path") {
            std::string pathError;
            if (!flattenPathLines(attribute(node, "d"), transform, lines, pathError))
                return fail(node, pathError);
            return true;
        }
        std::vector<Ring> rings;
        if (!shapeRings(node, transform, rings))
            return false;
        for (Ring& ring : rings)
            lines.push_back({std::move(ring), true});
        return true;
    }

    // The fill may come from the element or any ancestor. The fill rule defaults to nonzero, and
    // the figure mark is inherited.
    bool readShape(xmlNode* node, const Inherited& style) {
        if (!style.fill)
            return fail(node, "has no fill");
        SvgShape shape;
        shape.hardLayer = style.layer == Layer::hard;
        shape.fill = *style.fill;
        std::string rule = attribute(node, "fill-rule");
        if (!rule.empty() && rule != "nonzero" && rule != "evenodd")
            return fail(node, "unknown fill-rule");
        shape.evenOdd = rule == "evenodd";
        shape.label = labelOf(node);
        shape.figure = style.figure;
        if (!shapeRings(node, style.transform, shape.rings))
            return false;
        if (shape.rings.empty())
            return fail(node, "has no area");
        for (const Ring& ring : shape.rings)
            if (!withinReach(ring))
                return fail(node, "reaches far outside the picture");
        picture->shapes.push_back(std::move(shape));
        return true;
    }

    // The four checks use sticky flags, so any ancestor may supply each requirement. For example,
    // stroke-width 2 inside a scale(3) group gives a width of 6 in picture units.
    bool readStroke(xmlNode* node, const Inherited& style) {
        if (!style.fillNone)
            return fail(node, "ink is drawn with strokes only and needs fill=\"none\"");
        if (!style.stroked)
            return fail(node, "ink needs stroke=\"#rrggbb\"");
        if (style.strokeWidth == 0)
            return fail(node, "ink needs a stroke-width");
        if (!style.roundCaps || !style.roundJoins)
            return fail(node, "ink needs stroke-linecap=\"round\" and stroke-linejoin=\"round\"");
        SvgStroke stroke;
        stroke.width = style.strokeWidth * lengthScale(style.transform);
        stroke.label = labelOf(node);
        if (!shapeLines(node, style.transform, stroke.lines))
            return false;
        if (stroke.lines.empty())
            return fail(node, "draws nothing");
        for (const Polyline& line : stroke.lines)
            if (!withinReach(line.points))
                return fail(node, "reaches far outside the picture");
        picture->ink.push_back(std::move(stroke));
        return true;
    }

    // Takes over the presentation attributes `node` sets, each checked where
    // it stands so that a message names the element that has it wrong.
    bool inherit(xmlNode* node, Inherited& style) {
        if (hasAttribute(node, "data-figure")) {
            if (style.layer == Layer::ink)
                return fail(node, "data-figure marks regions; the ink belongs to no figure");
            style.figure = attribute(node, "data-figure");
        }
        std::string fill = attribute(node, "fill");
        if (!fill.empty() && style.layer != Layer::ink) {
            uint32_t colour;
            if (!parseFill(fill, colour))
                return fail(node, "fill must be #rrggbb");
            style.fill = colour;
        }
        if (style.layer != Layer::ink)
            return true;
        if (!fill.empty() && fill != "none")
            return fail(node, "ink is drawn with strokes only and needs fill=\"none\"");
        style.fillNone = style.fillNone || fill == "none";
        return inheritStroke(node, style);
    }

    // The stroke colour is validated but not kept, and only its presence is recorded. A later
    // stroke-width replaces an ancestor's, and a cap or join given anywhere up the tree must be
    // "round".
    bool inheritStroke(xmlNode* node, Inherited& style) {
        uint32_t colour;
        std::string stroke = attribute(node, "stroke");
        if (!stroke.empty() && !parseFill(stroke, colour))
            return fail(node, "stroke must be #rrggbb");
        style.stroked = style.stroked || !stroke.empty();
        if (hasAttribute(node, "stroke-width")) {
            if (!readLength(node, "stroke-width", style.strokeWidth, true))
                return false;
            if (!(style.strokeWidth > 0))
                return fail(node, "stroke-width must be more than 0");
        }
        for (const char* which : {"stroke-linecap", "stroke-linejoin"}) {
            std::string value = attribute(node, which);
            if (!value.empty() && value != "round")
                return fail(node, std::string(which) + " must be round");
        }
        style.roundCaps = style.roundCaps || hasAttribute(node, "stroke-linecap");
        style.roundJoins = style.roundJoins || hasAttribute(node, "stroke-linejoin");
        return true;
    }

    // Text and comment nodes, foreign-namespace elements and title, desc or metadata elements are
    // skipped; the first failing child stops the loop.
    bool readChildren(xmlNode* parent, const Inherited& style) {
        for (xmlNode* node = parent->children; node != nullptr; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            if (!isSvgElement(node))
                continue;  // editor metadata draws nothing
            std::string kind = nodeName(node);
            if (kind == "title" || kind == "desc" || kind == "metadata")
                continue;
            if (!readElement(node, style))
                return false;
        }
        return true;
    }

    // Order matters: the local transform is composed as the inner one before inherit, so a
    // stroke's width scale includes the element's own transform.
    bool readElement(xmlNode* node, Inherited style) {
        std::string which;
        if (changesLook(node, style.layer, which))
            return fail(node, "the attribute " + which + " is not allowed");
        std::string transformText = attribute(node, "transform");
        if (!transformText.empty()) {
            Affine local;
            if (!parseTransform(transformText, local))
                return fail(node, "cannot read transform");
            style.transform = compose(style.transform, local);
        }
        if (!inherit(node, style))
            return false;
        if (nodeName(node) == "g")
            return readChildren(node, style);
        return style.layer == Layer::ink ? readStroke(node, style) : readShape(node, style);
    }

    // The layer a top-level element opens, given that `next` is the first
    // layer that may still come; false when it is not one.
    static bool layerOf(xmlNode* node, int next, Layer& layer) {
        static const char* const kLayerIds[] = {"standard", "hard", "ink"};
        if (nodeName(node) != "g")
            return false;
        std::string id = attribute(node, "id");
        for (int i = next; i < 3; ++i) {
            if (id == kLayerIds[i]) {
                layer = Layer(i);
                return next > 0 || i == 0;  // the standard layer comes first
            }
        }
        return false;
    }

    // Presentation attributes on the root are only checked; each top-level layer starts from a
    // fresh Inherited style.
    bool readRoot(xmlNode* root) {
        if (root == nullptr || nodeName(root) != "svg") {
            error = name + ": not an SVG document";
            return false;
        }
        std::string viewBox = attribute(root, "viewBox");
        Scanner scanner{viewBox.data(), viewBox.data() + viewBox.size()};
        double x0, y0, w, h;
        // The viewBox must be exactly four numbers beginning with "0 0", with a positive width and
        // height.
        if (!scanner.number(x0) || !scanner.number(y0) || !scanner.number(w) ||
            !scanner.number(h) || !scanner.atEnd() || x0 != 0 || y0 != 0 || !(w > 0 && h > 0))
            return fail(root, "needs viewBox=\"0 0 width height\"");
        picture->width = w;
        picture->height = h;
        std::string which;
        if (changesLook(root, Layer::standard, which))
            return fail(root, "the attribute " + which + " is not allowed");
        int next = 0;
        for (xmlNode* node = root->children; node != nullptr; node = node->next) {
            if (!isSvgElement(node))
                continue;
            std::string kind = nodeName(node);
            if (kind == "title" || kind == "desc" || kind == "metadata")
                continue;
            Inherited style;
            if (!layerOf(node, next, style.layer))
                return fail(node,
                            "the top level holds only <g id=\"standard\">, then <g id=\"hard\"> "
                            "and <g id=\"ink\">");
            next = int(style.layer) + 1;
            if (!readElement(node, style))
                return false;
        }
        // next stays 0 only when no layer was read; any accepted layer implies the standard one
        // came first.
        if (next == 0)
            return fail(root, "has no <g id=\"standard\"> layer");
        return true;
    }
};

// A no-op sink that keeps libxml2 from printing; failures are reported through xmlGetLastError
// instead.
void silenceLibxml(void*, const char*, ...) {}

}  // namespace

// Matrices use SVG's matrix(a b c d e f) layout. The result applies `inner` first and then `outer`
// to a point.
Affine compose(const Affine& outer, const Affine& inner) {
    return {outer.a * inner.a + outer.c * inner.b,
            outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d,
            outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.e + outer.c * inner.f + outer.e,
            outer.b * inner.e + outer.d * inner.f + outer.f};
}

// Steps apply right to left. For "translate(10) scale(2)", the point (1, 0) scales to (2, 0) and
// then moves to (12, 0). Spaces before '(' are trimmed. An unknown name such as skewX, a wrong
// argument count or a missing ')' returns false.
bool parseTransform(const std::string& text, Affine& out) {
    out = Affine{};
    size_t position = 0;
    while (true) {
        while (position < text.size() &&
               (std::isspace(static_cast<unsigned char>(text[position])) || text[position] == ','))
            ++position;
        if (position >= text.size())
            return true;
        size_t open = text.find('(', position);
        size_t close = text.find(')', position);
        if (open == std::string::npos || close == std::string::npos || close < open)
            return false;
        std::string kind = text.substr(position, open - position);
        while (!kind.empty() && std::isspace(static_cast<unsigned char>(kind.back())))
            kind.pop_back();
        std::vector<double> values;
        Scanner scanner{text.data() + open + 1, text.data() + close};
        while (!scanner.atEnd()) {
            double value;
            if (!scanner.number(value))
                return false;
            values.push_back(value);
        }
        size_t n = values.size();
        Affine step;
        if (kind == "translate" && (n == 1 || n == 2)) {
            step.e = values[0];
            step.f = n == 2 ? values[1] : 0;
        } else if (kind == "scale" && (n == 1 || n == 2)) {
            step.a = values[0];
            step.d = n == 2 ? values[1] : values[0];
        } else if (kind == "rotate" && (n == 1 || n == 3)) {
            double angle = values[0] * kPi / 180;
            // Angles are in degrees. With a centre, the turn is wrapped as a translation there,
            // the turn, and a translation back.
            Affine turn{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
            if (n == 3) {
                Affine there{1, 0, 0, 1, values[1], values[2]};
                Affine back{1, 0, 0, 1, -values[1], -values[2]};
                turn = compose(there, compose(turn, back));
            }
            step = turn;
        } else if (kind == "matrix" && n == 6) {
            step = {values[0], values[1], values[2], values[3], values[4], values[5]};
        } else {
            return false;
        }
        out = compose(out, step);
        position = close + 1;
    }
}

// current, start and lastControl stay in the element's units, and only emitted points are
// transformed, so curves are flattened after the transform. Arcs are not supported.
bool flattenPathLines(const std::string& data, const Affine& transform,
                      std::vector<Polyline>& lines, std::string& error) {
    Scanner scanner{data.data(), data.data() + data.size()};
    LineBuilder builder(lines);  // in picture units, transformed
    Point current, start;        // in the element's own units
    Point lastControl;           // for S and T
    char previous = 0;
    char command = 0;
    auto bad = [&](const std::string& what) {
        error = "path data: " + what;
        return false;
    };
    // Each pass reads one argument set. A command letter is consumed only when no number follows,
    // so repeated sets reuse the last command, and sets after M or m become L or l.
    while (!scanner.atEnd()) {
        if (!scanner.nextIsNumber()) {
            command = *scanner.cursor++;
            if (!std::strchr("MmLlHhVvCcSsQqTtZz", command))
                return bad(std::string("the command ") + command + " is not supported");
        } else if (command == 0) {
            return bad("does not start with a command");
        } else if (command == 'M' || command == 'm') {
            command = command == 'M' ? 'L' : 'l';  // further pairs after a move are lines
        } else if (command == 'Z' || command == 'z') {
            return bad("numbers after Z");
        }
        bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        char upper = char(std::toupper(static_cast<unsigned char>(command)));
        // Relative coordinates are taken from the point before this command, so both controls and
        // the end of a relative curve share one base.
        Point base = relative ? current : Point{0, 0};
        auto read = [&](Point& p) {
            if (!scanner.number(p.x) || !scanner.number(p.y))
                return false;
            p.x += base.x;
            p.y += base.y;
            return true;
        };
        Point p1, p2, p3;
        switch (upper) {
            case 'M':
                if (!read(p1))
                    return bad("M needs two numbers");
                current = start = p1;
                builder.moveTo(transform.apply(p1));
                break;
            case 'L':
                if (!read(p1))
                    return bad("L needs two numbers");
                current = p1;
                builder.lineTo(transform.apply(p1));
                break;
            case 'H':
                if (!scanner.number(p1.x))
                    return bad("H needs a number");
                // H and V change only one coordinate and keep the other from the current point.
                current.x = p1.x + (relative ? current.x : 0);
                builder.lineTo(transform.apply(current));
                break;
            case 'V':
                if (!scanner.number(p1.y))
                    return bad("V needs a number");
                current.y = p1.y + (relative ? current.y : 0);
                builder.lineTo(transform.apply(current));
                break;
            case 'C':
            case 'S':
                if (upper == 'C') {
                    if (!read(p1))
                        return bad("C needs six numbers");
                } else {
                    // `previous` holds the uppercase letter, so relative forms count too. For
                    // example, a current point of (10, 0) and a last control of (8, 2) reflect to
                    // (12, -2).
                    bool smooth = previous == 'C' || previous == 'S';
                    p1 = smooth
                             ? Point{2 * current.x - lastControl.x, 2 * current.y - lastControl.y}
                             : current;
                }
                if (!read(p2) || !read(p3))
                    return bad(std::string(1, command) + " is short of numbers");
                flattenCubic(builder.curveFrom(transform.apply(current)), transform.apply(current),
                             transform.apply(p1), transform.apply(p2), transform.apply(p3));
                lastControl = p2;
                current = p3;
                break;
            case 'Q':
            case 'T':
                if (upper == 'Q') {
                    if (!read(p1))
                        return bad("Q needs four numbers");
                } else {
                    bool smooth = previous == 'Q' || previous == 'T';
                    p1 = smooth
                             ? Point{2 * current.x - lastControl.x, 2 * current.y - lastControl.y}
                             : current;
                }
                if (!read(p2))
                    return bad(std::string(1, command) + " is short of numbers");
                flattenQuadratic(builder.curveFrom(transform.apply(current)),
                                 transform.apply(current), transform.apply(p1),
                                 transform.apply(p2));
                // The computed control is kept, so a chain of T commands goes on reflecting.
                lastControl = p1;
                current = p2;
                break;
            case 'Z':
                // After Z a new subpath starts at the old start, so commands without an M continue
                // from there; that subpath counts only if something draws.
                builder.close();
                current = start;
                builder.moveTo(transform.apply(start));
                break;
        }
        previous = upper;
    }
    // Flushes the last subpath, which may be open.
    builder.finish();
    return true;
}

// Every subpath is closed into a ring whether or not it ends in Z, and those with fewer than three
// points are dropped.
bool flattenPathData(const std::string& data, const Affine& transform, std::vector<Ring>& rings,
                     std::string& error) {
    std::vector<Polyline> lines;
    if (!flattenPathLines(data, transform, lines, error))
        return false;
    for (Polyline& line : lines)
        closeRing(rings, line.points);
    return true;
}

bool readSvgPicture(const std::string& text, const std::string& name, SvgPicture& picture,
                    std::string& error) {
    // Sets a process-wide handler. XML_PARSE_NONET blocks network fetches, and XML_PARSE_NOBLANKS
    // drops whitespace-only text nodes.
    xmlSetGenericErrorFunc(nullptr, silenceLibxml);
    xmlDoc* document = xmlReadMemory(text.data(), int(text.size()), name.c_str(), nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (document == nullptr) {
        const xmlError* last = xmlGetLastError();
        error = name + ": not well-formed XML" +
                (last != nullptr ? " (line " + std::to_string(last->line) + ")" : "");
        return false;
    }
    Reader reader;
    reader.name = name;
    reader.picture = &picture;
    // Cleared only once the XML has parsed; a failure in the reader leaves whatever was read
    // before it.
    picture = SvgPicture{};
    bool ok = reader.readRoot(xmlDocGetRootElement(document));
    // Freed on both outcomes; the picture holds only strings and numbers copied out of the
    // document.
    xmlFreeDoc(document);
    if (!ok)
        error = reader.error;
    return ok;
}

bool readSvgPictureFile(const std::string& path, SvgPicture& picture, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // With no '/', find_last_of gives npos, and adding 1 wraps to 0, so the whole path becomes the
    // name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    return readSvgPicture(text.str(), name, picture, error);
}
