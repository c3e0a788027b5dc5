/*
 * Polygon helpers for the content tools, which keep shapes in two forms: rings of double points,
 * and ClipperLib integer paths scaled by kClipperScale. toClipper and fromClipper convert between
 * the two forms. Union, offsetting, stroke outlining, combining and splitting into pieces all go
 * through Clipper. Distance queries, a polylabel pole search, GLU tessellation into triangles and
 * midpoint refinement all work on the double rings. Each ring closes implicitly, with its last
 * point joined to its first.
 */
#include "geometry.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <queue>
#include <set>
#include <utility>

using namespace ClipperLib;

namespace {

// How far a rounded corner's steps may stray from the true arc, in picture
// units (0.07 pixels at 1920x1080).
constexpr double kArcTolerance = 0.05;

}  // namespace

ClipperLib::Paths toClipper(const std::vector<Ring>& rings) {
    Paths paths;
    for (const Ring& ring : rings) {
        Path path;
        for (Point p : ring) {
            IntPoint q(cInt(std::llround(p.x * kClipperScale)),
                       cInt(std::llround(p.y * kClipperScale)));
            // Only consecutive points that round to the same grid point are merged, so a ring that
            // repeats its first point at the end keeps both copies.
            if (path.empty() || path.back().X != q.X || path.back().Y != q.Y)
                path.push_back(q);
        }
        // Rings that collapse below three points, such as a sliver whose corners round together,
        // are dropped.
        if (path.size() >= 3)
            paths.push_back(path);
    }
    return paths;
}

std::vector<Ring> fromClipper(const ClipperLib::Paths& paths) {
    std::vector<Ring> rings;
    for (const Path& path : paths) {
        Ring ring;
        for (const IntPoint& q : path)
            ring.push_back({q.X / kClipperScale, q.Y / kClipperScale});
        rings.push_back(ring);
    }
    return rings;
}

double areaOf(const ClipperLib::Paths& paths) {
    double total = 0;
    // Signed areas are summed before taking the absolute value, so rings wound opposite to the
    // outer ones, as Clipper's holes are, subtract from the total.
    for (const Path& path : paths)
        total += Area(path);
    return std::abs(total) / (kClipperScale * kClipperScale);
}

std::vector<ClipperLib::Paths> piecesOf(const ClipperLib::Paths& paths) {
    Clipper clipper;
    clipper.AddPaths(paths, ptSubject, true);
    PolyTree tree;
    clipper.Execute(ctUnion, tree, pftNonZero, pftNonZero);
    std::vector<Paths> pieces;
    // Outer rings sit at even depths of the tree, their holes just below.
    std::vector<PolyNode*> pending(tree.Childs.begin(), tree.Childs.end());
    while (!pending.empty()) {
        PolyNode* outer = pending.back();
        pending.pop_back();
        Paths piece{outer->Contour};
        for (PolyNode* hole : outer->Childs) {
            piece.push_back(hole->Contour);
            pending.insert(pending.end(), hole->Childs.begin(), hole->Childs.end());
        }
        pieces.push_back(piece);
    }
    return pieces;
}

ClipperLib::Paths offsetBy(const ClipperLib::Paths& paths, double distance) {
    // Miter joins that would reach more than twice the distance are squared off. A negative
    // distance shrinks the shape.
    ClipperOffset offset(2.0, kArcTolerance * kClipperScale);
    offset.AddPaths(paths, jtMiter, etClosedPolygon);
    Paths out;
    offset.Execute(out, distance * kClipperScale);
    return out;
}

// halfWidth is the distance on each side of the line, so the outline is 2 * halfWidth wide, with
// round joins and, on open lines, round caps.
ClipperLib::Paths strokeOutline(const std::vector<Polyline>& lines, double halfWidth) {
    ClipperOffset offset(2.0, kArcTolerance * kClipperScale);
    for (const Polyline& line : lines) {
        Path path;
        for (Point p : line.points)
            path.emplace_back(cInt(std::llround(p.x * kClipperScale)),
                              cInt(std::llround(p.y * kClipperScale)));
        // A closed line of one or two points looks the same drawn open.
        bool ring = line.closed && line.points.size() >= 3;
        offset.AddPath(path, jtRound, ring ? etClosedLine : etOpenRound);
    }
    Paths out;
    offset.Execute(out, halfWidth * kClipperScale);
    return out;
}

// Each stroke is given its own half width, and a single union merges the strokes where they
// overlap.
ClipperLib::Paths strokesArea(const std::vector<SvgStroke>& strokes,
                              const std::function<double(const SvgStroke&)>& halfWidth) {
    Paths all;
    for (const SvgStroke& stroke : strokes) {
        Paths one = strokeOutline(stroke.lines, halfWidth(stroke));
        all.insert(all.end(), one.begin(), one.end());
    }
    return unionOf(all);
}

ClipperLib::Paths unionOf(const ClipperLib::Paths& paths) {
    Clipper clipper;
    clipper.AddPaths(paths, ptSubject, true);
    Paths out;
    clipper.Execute(ctUnion, out, pftNonZero, pftNonZero);
    return out;
}

namespace {

double segmentDistanceSquared(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double lengthSquared = dx * dx + dy * dy;
    // t is the projection of p onto the segment, clamped to its ends. For p (1,1) on a (0,0) to b
    // (2,0), t is 0.5, the nearest point is (1,0) and the result is 1. A zero-length segment
    // measures to a.
    double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
    t = std::clamp(t, 0.0, 1.0);
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// This is an even-odd crossing count over all rings together, so a point inside a hole counts as
// outside.
bool inside(const std::vector<Ring>& rings, Point p) {
    bool in = false;
    for (const Ring& ring : rings) {
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const Point& a = ring[i];
            const Point& b = ring[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
    }
    return in;
}

}  // namespace

double distanceToEdges(const std::vector<Ring>& rings, Point p) {
    // The result stays infinite when no ring has any edges.
    double best = std::numeric_limits<double>::infinity();
    for (const Ring& ring : rings) {
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            best = std::min(best, segmentDistanceSquared(p, ring[i], ring[j]));
    }
    return std::sqrt(best);
}

double distanceToLine(const Polyline& line, Point p) {
    const std::vector<Point>& points = line.points;
    if (points.empty())
        return std::numeric_limits<double>::infinity();
    // A segment from the first point to itself covers lines that have a single point.
    double best = segmentDistanceSquared(p, points[0], points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        best = std::min(best, segmentDistanceSquared(p, points[i - 1], points[i]));
    if (line.closed)
        best = std::min(best, segmentDistanceSquared(p, points.back(), points[0]));
    return std::sqrt(best);
}

double signedDistance(const std::vector<Ring>& rings, Point p) {
    double distance = distanceToEdges(rings, p);
    // The distance is positive inside the shape and negative outside it.
    return inside(rings, p) ? distance : -distance;
}

Pole poleOfInaccessibility(const std::vector<Ring>& rings, double precision) {
    // Best-first search over square cells (the "polylabel" method): a cell
    // can hold no point farther from the edges than its centre's distance
    // plus its half-diagonal.
    struct Cell {
        Point centre;
        double half;
        double distance;
        double bound() const { return distance + half * std::sqrt(2.0); }
    };
    auto cellAt = [&](Point centre, double half) {
        return Cell{centre, half, signedDistance(rings, centre)};
    };
    auto byBound = [](const Cell& a, const Cell& b) { return a.bound() < b.bound(); };
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const Ring& ring : rings) {
        for (Point p : ring) {
            minX = std::min(minX, p.x), minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
        }
    }
    Pole pole;
    // An empty or flat bounding box returns the default-constructed Pole.
    if (rings.empty() || !(maxX > minX) || !(maxY > minY))
        return pole;
    // Cells of side equal to the shorter box side cover the box: a 10 by 4 box gets one row of
    // three cells starting at x = 0, 4 and 8, and the last cell sticks out past the box.
    double size = std::min(maxX - minX, maxY - minY);
    double half = size / 2;
    std::priority_queue<Cell, std::vector<Cell>, decltype(byBound)> queue(byBound);
    for (double x = minX; x < maxX; x += size)
        for (double y = minY; y < maxY; y += size)
            queue.push(cellAt({x + half, y + half}, half));
    // The box centre is the first candidate; its half of 0 means it is never split.
    Cell best = cellAt({(minX + maxX) / 2, (minY + maxY) / 2}, 0);
    while (!queue.empty()) {
        Cell cell = queue.top();
        queue.pop();
        if (cell.distance > best.distance)
            best = cell;
        // A cell whose bound cannot beat the best by more than precision is dropped without being
        // split.
        if (cell.bound() - best.distance <= precision)
            continue;
        // The cell is split into four quarters, each with half the parent's half-size.
        double h = cell.half / 2;
        queue.push(cellAt({cell.centre.x - h, cell.centre.y - h}, h));
        queue.push(cellAt({cell.centre.x + h, cell.centre.y - h}, h));
        queue.push(cellAt({cell.centre.x - h, cell.centre.y + h}, h));
        queue.push(cellAt({cell.centre.x + h, cell.centre.y + h}, h));
    }
    pole.centre = best.centre;
    pole.distance = best.distance;
    return pole;
}

namespace {

struct Tessellation {
    // A deque keeps earlier elements in place as it grows, and GLU holds on to the addresses it is
    // given until tessellation ends.
    std::deque<std::array<double, 3>> vertices;  // stable addresses for GLU
    std::vector<Point> triangles;
    bool failed = false;
};

#ifndef CALLBACK
#define CALLBACK
#endif

void CALLBACK onBegin(GLenum, void*) {}
void CALLBACK onEdgeFlag(GLboolean, void*) {}  // asking for flags forces plain triangles
void CALLBACK onVertex(void* vertex, void* data) {
    auto* coordinates = static_cast<double*>(vertex);
    static_cast<Tessellation*>(data)->triangles.push_back({coordinates[0], coordinates[1]});
}
// Vertices that GLU creates where edges cross are stored in the deque as well, with z set to 0.
void CALLBACK onCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* tessellation = static_cast<Tessellation*>(data);
    tessellation->vertices.push_back({coords[0], coords[1], 0});
    *out = tessellation->vertices.back().data();
}
void CALLBACK onError(GLenum, void* data) {
    static_cast<Tessellation*>(data)->failed = true;
}

}  // namespace

bool triangulate(const std::vector<Ring>& rings, std::vector<Point>& triangles) {
    Tessellation tessellation;
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    using Callback = void(CALLBACK*)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(onBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(onVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(onError));
    // Under the odd winding rule, holes and overlapping rings cancel alternately.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // A fixed normal stops GLU from guessing the plane's orientation from the points.
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &tessellation);
    for (const Ring& ring : rings) {
        gluTessBeginContour(tess);
        for (Point p : ring) {
            tessellation.vertices.push_back({p.x, p.y, 0});
            double* stored = tessellation.vertices.back().data();
            gluTessVertex(tess, stored, stored);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    // A GLU error, or a vertex count that is not a multiple of three, counts as failure.
    if (tessellation.failed || tessellation.triangles.size() % 3 != 0)
        return false;
    triangles = std::move(tessellation.triangles);
    return true;
}

namespace {

using Edge = std::pair<std::pair<double, double>, std::pair<double, double>>;

Edge edgeOf(Point a, Point b) {
    std::pair<double, double> p{a.x, a.y}, q{b.x, b.y};
    // Ordering the two ends makes an edge shared by two triangles produce the same key from either
    // side.
    return p < q ? Edge{p, q} : Edge{q, p};
}

// The middle of an edge, the same whichever way round it is taken.
Point middleOf(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Cuts a triangle in two at the first of its edges that is to be split, and
// each half again at the rest; the new inner edge is never among them.
void splitTriangle(Point a, Point b, Point c, const std::set<Edge>& split,
                   std::vector<Point>& out) {
    const Point corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        Point p = corners[k], q = corners[(k + 1) % 3], r = corners[(k + 2) % 3];
        // Halves are split again recursively, so a triangle with all three edges marked ends up as
        // four or more triangles.
        if (split.count(edgeOf(p, q))) {
            Point m = middleOf(p, q);
            splitTriangle(p, m, r, split, out);
            splitTriangle(m, q, r, split, out);
            return;
        }
    }
    out.insert(out.end(), {a, b, c});
}

}  // namespace

std::vector<Point> refineTriangles(std::vector<Point> triangles,
                                   const std::function<double(Point)>& value, double tolerance,
                                   int rounds) {
    for (int round = 0; round < rounds; ++round) {
        std::set<Edge> split;
        // An edge is marked when the value at its midpoint differs from the average of its ends by
        // more than tolerance: with ends of 0 and 2 and a midpoint of 1.5, the difference is 0.5,
        // which splits at tolerance 0.1. Both triangles on a shared edge split it at the same
        // midpoint.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            for (int k = 0; k < 3; ++k) {
                Point p = triangles[i + size_t(k)], q = triangles[i + size_t((k + 1) % 3)];
                double straight = (value(p) + value(q)) / 2;
                if (std::abs(value(middleOf(p, q)) - straight) > tolerance)
                    split.insert(edgeOf(p, q));
            }
        }
        // Refinement stops early once no edge needs splitting; otherwise it runs at most rounds
        // times.
        if (split.empty())
            break;
        std::vector<Point> finer;
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            splitTriangle(triangles[i], triangles[i + 1], triangles[i + 2], split, finer);
        triangles = std::move(finer);
    }
    return triangles;
}

ClipperLib::Paths combine(const ClipperLib::Paths& a, const ClipperLib::Paths& b,
                          ClipperLib::ClipType operation, ClipperLib::PolyFillType aFill) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(operation, out, aFill, ClipperLib::pftNonZero);
    return out;
}
