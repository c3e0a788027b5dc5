#pragma once

// Cuts a picture into the regions of one page: each shape's region is the
// part of it that later shapes leave visible inside the picture box, so that
// neighbouring regions share their borders exactly.

#include "game/page_catalogue.h"
#include "geometry.h"
#include "svg_picture.h"

#include <string>
#include <vector>

// Screen scale for the size rules: the picture group lies at depth 48.879,
// where the visible half-height is 20.25 game units; a game unit is 20
// picture units. At 1280x720 one picture unit is 720 / (2 * 20.25 * 20)
// pixels.
constexpr double kPixelsPerUnitAt720 = 720.0 / (2 * 20.25 * 20);
constexpr double kPixelsPerUnitAt1080 = 1080.0 / (2 * 20.25 * 20);

// Diameter of the circle every region must hold, in picture units.
double requiredCircle(bool hard);

// Parts of a region thinner than this many picture units (and larger than
// kSliverArea square units) make it a sliver.
constexpr double kSliverWidth = 5.0;
constexpr double kSliverArea = 100.0;

// Visible pieces of a shape smaller than this (square picture units, about
// 4 x 4 pixels at 1920x1080) are crumbs of shapes that overlap a little or
// nearly meet: they go to the shape beneath, or to the neighbour they touch
// most. Larger extra pieces make a region that falls apart.
constexpr double kCrumbArea = 10.0;

// Half the outline's width in picture units: each region draws the half of
// the line that lies inside it, so a shared border is drawn once, by two
// halves that meet exactly on it. Full width about 3 pixels at 1920x1080.
constexpr double kOutlineHalfWidth = 1.15;

// The full width of the line drawn round a figure (see SvgShape::figure), in
// picture units: twice the outline's, about 4 pixels at 1280x720. It lies
// centred on the figure's outer edge like the outline and, like the outline,
// takes nothing from the circle a region must hold. A number keeps the same
// distance from its visible edge as from an outline's: it sits at the point
// farthest from the border, the ink and the figure line's half width less
// the outline's, and is sized for the room there.
constexpr double kFigureLineWidth = 4.6;

struct CutRegion {
    PageRegion id;            // key, element id, paint number, M
    std::string shapeLabel;   // the shape it came from, for messages
    std::string figure;       // empty for none
    ClipperLib::Paths area;   // one piece: an outer ring and its holes
    std::vector<Ring> rings;  // the same in picture units
    Pole pole;                // its number's point: farthest from the border and the ink
};

struct CutPage {
    std::string name;  // "page03" or "hpage03"
    const PictureRecord* record = nullptr;
    bool hard = false;
    double width = 0;
    double height = 0;
    std::vector<CutRegion> regions;  // in document order of their shapes
    std::vector<SvgStroke> ink;      // drawn over the regions, never cutting them
    // Each figure's outer edge as a stroke of kFigureLineWidth: where its
    // regions meet any region of another figure or of none, never along the
    // picture's edge. Drawn like the ink, over the outlines there.
    std::vector<SvgStroke> figureLines;
    ClipperLib::Paths inkArea;  // what the ink and the figure lines cover
    ClipperLib::Paths
        keepClear;  // what numbers keep clear of: the ink, the figure lines' outer part
};

// The edge of `area` (in picture units) as lines, leaving out every part
// that runs along the edge of the box 0..width x 0..height: closed where an
// edge never meets the box, open where it ends there.
std::vector<Polyline> edgeLinesInside(const ClipperLib::Paths& area, double width, double height);

// Cuts `picture` into page `record.pageId` of the standard or hard set.
// Returns false when the picture does not make a valid page, with every
// problem found, one a line, each naming the page, paint and region (or
// shape). The ink cuts nothing; each region's number keeps clear of it and
// of the figure lines, and a region without room for its number beside the
// ink is a problem.
bool cutPage(const SvgPicture& picture, const PictureRecord& record, bool hard, CutPage& page,
             std::string& error);
