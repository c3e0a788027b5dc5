#include "page_cutter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace ClipperLib;

namespace {

// Pieces smaller than this (square picture units) are rounding dust of the
// integer cut, far below a pixel, and are dropped.
constexpr double kDustArea = 0.05;

std::string hexColour(uint32_t fill) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(fill));
    return text;
}

std::string at(Point p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
    return text;
}

// The paint number of a fill, or -1. White is the uncounted extra paint of
// pages that have one.
int32_t paintOfFill(const PictureRecord& record, uint32_t fill) {
    for (int32_t paint = 0; paint < record.paintCount; ++paint) {
        const uint8_t* c = record.paints[paint];
        if (fill == (uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]))
            return paint;
    }
    if (fill == 0xffffff && record.uncountedRegions > 0)
        return record.paintCount;
    return -1;
}

Paths boxOf(double width, double height) {
    return {{IntPoint(0, 0), IntPoint(cInt(width * kClipperScale), 0),
             IntPoint(cInt(width * kClipperScale), cInt(height * kClipperScale)),
             IntPoint(0, cInt(height * kClipperScale))}};
}

std::vector<Paths> largestFirst(std::vector<Paths> pieces) {
    std::sort(pieces.begin(), pieces.end(),
              [](const Paths& a, const Paths& b) { return areaOf(a) > areaOf(b); });
    return pieces;
}

std::vector<Paths> withoutDust(const std::vector<Paths>& pieces) {
    std::vector<Paths> kept;
    for (const Paths& piece : pieces)
        if (areaOf(piece) >= kDustArea)
            kept.push_back(piece);
    return kept;
}

Point centreOf(const Paths& piece) {
    std::vector<Ring> rings = fromClipper(piece);
    return poleOfInaccessibility(rings, 1.0).centre;
}

// Adds a crumb to the region that shares the most border with it; false when
// the result would not be one piece.
bool joinNeighbour(CutPage& page, const Paths& crumb) {
    Paths around = offsetBy(crumb, 0.5);
    CutRegion* best = nullptr;
    double bestContact = 0;
    for (CutRegion& region : page.regions) {
        if (region.area.empty())
            continue;
        double contact = areaOf(combine(around, region.area, ctIntersection, pftNonZero));
        if (contact > bestContact) {
            bestContact = contact;
            best = &region;
        }
    }
    if (best == nullptr)
        return false;
    // Grown a little so as to bridge hairline rounding gaps, but never into
    // any other region.
    Paths grown =
        combine(offsetBy(crumb, 0.05), boxOf(page.width, page.height), ctIntersection, pftNonZero);
    for (const CutRegion& region : page.regions) {
        if (&region != best && !region.area.empty())
            grown = combine(grown, region.area, ctDifference, pftNonZero);
    }
    std::vector<Paths> joined =
        withoutDust(piecesOf(combine(best->area, grown, ctUnion, pftNonZero)));
    if (joined.size() != 1)
        return false;
    best->area = joined[0];
    best->rings = fromClipper(best->area);
    return true;
}

// Moves the region's number to the point farthest from its border, the ink
// and the figure lines (`keepClear`). The circle its page demands must fit
// clear of the ink (`inkArea`): numbers keep the same clearance from the ink
// as from the border. Figure lines, like outlines, take nothing from what a
// region holds; its number only moves clear of them.
void placeClearOfInk(const Paths& inkArea, const Paths& keepClear, bool hard, CutRegion& region,
                     const std::string& where, std::vector<std::string>& problems) {
    if (combine(region.area, keepClear, ctIntersection, pftNonZero).empty())
        return;
    if (!inkArea.empty() && !combine(region.area, inkArea, ctIntersection, pftNonZero).empty()) {
        std::vector<Ring> clear =
            fromClipper(combine(region.area, inkArea, ctDifference, pftNonZero));
        Pole pole = poleOfInaccessibility(clear, 0.25);
        if (2 * pole.distance < requiredCircle(hard)) {
            char text[200];
            std::snprintf(text, sizeof text,
                          ": no room for its number clear of the ink near %s, the widest circle "
                          "clear of it is %.2f units across, it needs %.2f",
                          at(region.pole.centre).c_str(), 2 * pole.distance, requiredCircle(hard));
            problems.push_back(where + text);
            return;
        }
    }
    region.pole = poleOfInaccessibility(
        fromClipper(combine(region.area, keepClear, ctDifference, pftNonZero)), 0.25);
}

// Whether `p` lies inside the shape as it is filled.
bool insideShape(const SvgShape& shape, Point p) {
    Path probe{
        IntPoint(cInt(std::llround(p.x * kClipperScale)), cInt(std::llround(p.y * kClipperScale)))};
    Paths rings = toClipper(shape.rings);
    PolyFillType fill = shape.evenOdd ? pftEvenOdd : pftNonZero;
    int winding = 0;
    for (const Path& ring : rings) {
        int where = PointInPolygon(probe[0], ring);
        if (where == -1)
            return true;  // on an edge
        if (where == 1)
            winding += Orientation(ring) ? 1 : -1;
    }
    return fill == pftEvenOdd ? (winding % 2) != 0 : winding != 0;
}

// The figure of every region: its shape's own, or for a hard-layer shape
// that names none, the figure of the topmost standard shape under its
// number's point (a hard shape that cuts a figure's region finer stays part
// of it).
void assignFigures(const std::vector<const SvgShape*>& shapes, CutPage& page) {
    for (size_t i = 0; i < shapes.size(); ++i) {
        CutRegion& region = page.regions[i];
        if (shapes[i]->figure) {
            region.figure = *shapes[i]->figure;
            continue;
        }
        if (!shapes[i]->hardLayer || region.area.empty())
            continue;
        for (size_t j = i; j-- > 0;) {
            if (!shapes[j]->hardLayer && insideShape(*shapes[j], region.pole.centre)) {
                region.figure = shapes[j]->figure.value_or("");
                break;
            }
        }
    }
}

// One stroke along the outer edge of each figure.
std::vector<SvgStroke> figureLinesOf(const CutPage& page) {
    std::vector<std::string> names;
    for (const CutRegion& region : page.regions)
        if (!region.figure.empty() &&
            std::find(names.begin(), names.end(), region.figure) == names.end())
            names.push_back(region.figure);
    std::vector<SvgStroke> lines;
    for (const std::string& name : names) {
        Paths all;
        for (const CutRegion& region : page.regions)
            if (region.figure == name)
                all.insert(all.end(), region.area.begin(), region.area.end());
        // Neighbours may round a shared point apart by a step: closing by a
        // hundredth of a unit shuts the hairline slits that leaves.
        Paths figure = combine(offsetBy(offsetBy(unionOf(all), 0.01), -0.01),
                               boxOf(page.width, page.height), ctIntersection, pftNonZero);
        SvgStroke stroke;
        stroke.width = kFigureLineWidth;
        stroke.label = "the line round the figure " + name;
        stroke.lines = edgeLinesInside(figure, page.width, page.height);
        if (!stroke.lines.empty())
            lines.push_back(std::move(stroke));
    }
    return lines;
}

}  // namespace

std::vector<Polyline> edgeLinesInside(const ClipperLib::Paths& area, double width, double height) {
    const cInt right = cInt(std::llround(width * kClipperScale));
    const cInt bottom = cInt(std::llround(height * kClipperScale));
    auto alongBox = [&](const IntPoint& a, const IntPoint& b) {
        return (a.X == 0 && b.X == 0) || (a.X == right && b.X == right) || (a.Y == 0 && b.Y == 0) ||
               (a.Y == bottom && b.Y == bottom);
    };
    auto point = [](const IntPoint& q) { return Point{q.X / kClipperScale, q.Y / kClipperScale}; };
    std::vector<Polyline> lines;
    for (const Path& ring : area) {
        size_t n = ring.size();
        if (n < 3 || areaOf({ring}) < kDustArea)
            continue;
        // Start just after a stretch along the box, if there is one.
        size_t start = n;
        for (size_t i = 0; i < n && start == n; ++i)
            if (alongBox(ring[i], ring[(i + 1) % n]))
                start = (i + 1) % n;
        if (start == n) {
            Polyline closed;
            closed.closed = true;
            for (const IntPoint& q : ring)
                closed.points.push_back(point(q));
            lines.push_back(std::move(closed));
            continue;
        }
        Polyline open;
        open.points.push_back(point(ring[start]));
        for (size_t k = 0; k < n; ++k) {
            const IntPoint& a = ring[(start + k) % n];
            const IntPoint& b = ring[(start + k + 1) % n];
            if (alongBox(a, b)) {
                if (open.points.size() >= 2)
                    lines.push_back(open);
                open.points.clear();
            } else if (open.points.empty()) {
                open.points = {point(a), point(b)};
            } else {
                open.points.push_back(point(b));
            }
        }
        if (open.points.size() >= 2)
            lines.push_back(open);
    }
    return lines;
}

double requiredCircle(bool hard) {
    return (hard ? 24.0 : 44.0) / kPixelsPerUnitAt720;
}

bool cutPage(const SvgPicture& picture, const PictureRecord& record, bool hard, CutPage& page,
             std::string& error) {
    char name[16];
    std::snprintf(name, sizeof name, "%spage%02d", hard ? "h" : "", int(record.pageId));
    page = CutPage{};
    page.name = name;
    page.record = &record;
    page.hard = hard;
    page.width = picture.width;
    page.height = picture.height;
    page.ink = picture.ink;
    page.inkArea = strokesArea(page.ink, [](const SvgStroke& stroke) { return stroke.width / 2; });

    // Every problem is collected, so that one run shows all that is wrong.
    std::vector<std::string> problems;

    // Keys first: M counts the shapes of each paint in document order.
    std::vector<const SvgShape*> shapes;
    std::vector<int32_t> seen(size_t(record.paintCount) + 1, 0);
    for (const SvgShape& shape : picture.shapes) {
        if (shape.hardLayer && !hard)
            continue;
        int32_t paint = paintOfFill(record, shape.fill);
        if (paint < 0) {
            problems.push_back(page.name + ": " + shape.label + ": fill " + hexColour(shape.fill) +
                               " is not a paint of this page");
            continue;
        }
        int32_t m = ++seen[size_t(paint)];
        CutRegion region;
        region.id = {regionKey(paint, m), regionElementId(paint, m), paint, m};
        region.shapeLabel = shape.label;
        page.regions.push_back(region);
        shapes.push_back(&shape);
    }
    for (int32_t paint = 0; paint <= record.paintCount; ++paint) {
        int32_t want = regionsOfPaint(record, hard, paint);
        if (seen[size_t(paint)] != want) {
            problems.push_back(page.name + ": paint " + std::to_string(paint + 1) + ": " +
                               std::to_string(seen[size_t(paint)]) + " shapes, the catalogue has " +
                               std::to_string(want) + " regions (keys color" +
                               std::to_string(paint + 1) + "el1..el" + std::to_string(want) + ")");
        }
    }

    // Painter's order, back to front from the top: each shape keeps what the
    // shapes after it leave visible.
    Paths box = boxOf(picture.width, picture.height);
    Paths covered;
    std::vector<size_t> numbered;  // regions whose numbers keep clear of the lines
    for (size_t i = shapes.size(); i-- > 0;) {
        CutRegion& region = page.regions[i];
        std::string where = page.name + ": paint " + std::to_string(region.id.paintNumber + 1) +
                            ", region " + region.id.key + " (" + region.shapeLabel + ")";
        Paths shape = toClipper(shapes[i]->rings);
        Paths clipped;
        {
            Clipper clipper;
            clipper.AddPaths(shape, ptSubject, true);
            clipper.AddPaths(box, ptClip, true);
            clipper.Execute(ctIntersection, clipped, shapes[i]->evenOdd ? pftEvenOdd : pftNonZero,
                            pftNonZero);
        }
        Paths visible = combine(clipped, covered, ctDifference, pftNonZero);
        // Crumbs (where shapes overlap a little, or nearly meet) are left to
        // the shapes beneath, as if this shape did not reach there.
        std::vector<Paths> pieces = largestFirst(piecesOf(visible));
        if (pieces.empty() || areaOf(pieces[0]) < kCrumbArea) {
            problems.push_back(where + ": nothing of it is visible");
            continue;
        }
        size_t large = size_t(std::count_if(
            pieces.begin(), pieces.end(), [](const Paths& p) { return areaOf(p) >= kCrumbArea; }));
        if (large > 1) {
            problems.push_back(where + ": its visible part falls into " + std::to_string(large) +
                               " pieces, near " + at(centreOf(pieces[0])) + " and " +
                               at(centreOf(pieces[1])));
            covered = combine(covered, clipped, ctUnion, pftNonZero);
            continue;
        }
        covered = combine(covered, pieces[0], ctUnion, pftNonZero);
        region.area = pieces[0];
        region.rings = fromClipper(region.area);
        region.pole = poleOfInaccessibility(region.rings, 0.25);
        double room = 2 * region.pole.distance;
        if (room < requiredCircle(hard)) {
            char text[160];
            std::snprintf(text, sizeof text,
                          ": too small, its widest circle is %.2f units across near %s, it needs "
                          "%.2f",
                          room, at(region.pole.centre).c_str(), requiredCircle(hard));
            problems.push_back(where + text);
            continue;
        }
        // Slivers: whatever an opening by the sliver width takes away.
        Paths opened = offsetBy(offsetBy(region.area, -kSliverWidth / 2), kSliverWidth / 2);
        for (const Paths& thin : piecesOf(combine(region.area, opened, ctDifference, pftNonZero))) {
            if (areaOf(thin) > kSliverArea) {
                char text[160];
                std::snprintf(text, sizeof text,
                              ": a sliver thinner than %.0f units (%.0f square units) near %s",
                              kSliverWidth, areaOf(thin), at(centreOf(thin)).c_str());
                problems.push_back(where + text);
                break;
            }
        }
        // Paper-white regions have no number to keep clear.
        if (region.id.paintNumber < record.paintCount)
            numbered.push_back(i);
    }
    // Crumbs that no shape beneath took: gaps between shapes, or pockets
    // enclosed by shapes above. Each joins the region it touches most; even
    // dust does, as a thin gap can still show as a speck. Dust that cannot
    // join is left out.
    for (const Paths& gap : piecesOf(combine(box, covered, ctDifference, pftNonZero))) {
        bool dust = areaOf(gap) < kDustArea;
        if (areaOf(gap) >= kCrumbArea || (!joinNeighbour(page, gap) && !dust)) {
            char text[64];
            std::snprintf(text, sizeof text, " (%.1f square units)", areaOf(gap));
            problems.push_back(page.name + ": the shapes leave the picture uncovered near " +
                               at(centreOf(gap)) + text);
        }
    }
    // The figures' outer edges, drawn heavier; numbers keep clear of them and
    // of the ink.
    assignFigures(shapes, page);
    page.figureLines = figureLinesOf(page);
    Paths inkOnly = page.inkArea;
    page.keepClear = page.inkArea;
    if (!page.figureLines.empty()) {
        Paths lines =
            strokesArea(page.figureLines, [](const SvgStroke& stroke) { return stroke.width / 2; });
        page.inkArea = combine(page.inkArea, lines, ctUnion, pftNonZero);
        Paths beyondOutline = strokesArea(page.figureLines, [](const SvgStroke& stroke) {
            return stroke.width / 2 - kOutlineHalfWidth;
        });
        page.keepClear = combine(page.keepClear, beyondOutline, ctUnion, pftNonZero);
    }
    if (!page.keepClear.empty()) {
        for (auto i = numbered.rbegin(); i != numbered.rend(); ++i) {
            CutRegion& region = page.regions[*i];
            placeClearOfInk(inkOnly, page.keepClear, hard, region,
                            page.name + ": paint " + std::to_string(region.id.paintNumber + 1) +
                                ", region " + region.id.key + " (" + region.shapeLabel + ")",
                            problems);
        }
    }
    if (problems.empty())
        return true;
    error.clear();
    for (const std::string& problem : problems)
        error += (error.empty() ? "" : "\n") + problem;
    return false;
}
