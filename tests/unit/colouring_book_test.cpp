// The printable book's pages, laid out from the real pictures exactly as the
// content build lays them out: every region's number lies inside its region,
// clear of the outline and the ink, large enough to read, and everything on
// the paper prints whole on A4 and on US Letter.

#include "colouring_book.h"
#include "page_cutter.h"
#include "page_models.h"
#include "svg_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A box in picture units, and the picture point a paper point came from.
struct Box {
    double left, top, right, bottom;
};

Point toPicture(const BookPageLayout& layout, Point paper) {
    return {(paper.x - layout.pictureLeft) / layout.scale,
            (paper.y - layout.pictureTop) / layout.scale};
}

Box pictureBoxOf(const BookPageLayout& layout, const PaperBox& box) {
    Point topLeft = toPicture(layout, {box.left, box.top});
    Point bottomRight = toPicture(layout, {box.right, box.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Even-odd over every ring, as the regions are filled.
bool insideRings(const std::vector<Ring>& rings, Point p) {
    bool inside = false;
    for (const Ring& ring : rings) {
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const Point &a = ring[i], &b = ring[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
    }
    return inside;
}

bool insideBox(const Box& box, Point p) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double pointToSegment(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    double t =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

double pointToBox(Point p, const Box& box) {
    double dx = std::max({box.left - p.x, 0.0, p.x - box.right});
    double dy = std::max({box.top - p.y, 0.0, p.y - box.bottom});
    return std::hypot(dx, dy);
}

bool segmentsCross(Point a, Point b, Point c, Point d) {
    auto side = [](Point p, Point q, Point r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// The shortest distance between a segment and a filled box: 0 when they meet.
double segmentToBox(Point a, Point b, const Box& box) {
    if (insideBox(box, a) || insideBox(box, b))
        return 0;
    const Point corners[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    double nearest = std::min(pointToBox(a, box), pointToBox(b, box));
    for (int k = 0; k < 4; ++k) {
        if (segmentsCross(a, b, corners[k], corners[(k + 1) % 4]))
            return 0;
        nearest = std::min(nearest, pointToSegment(corners[k], a, b));
    }
    return nearest;
}

double ringsToBox(const std::vector<Ring>& rings, const Box& box) {
    double nearest = INFINITY;
    for (const Ring& ring : rings)
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            nearest = std::min(nearest, segmentToBox(ring[j], ring[i], box));
    return nearest;
}

// How far the box lies from the ink's painted edge; negative when they meet.
double clearOfInk(const std::vector<SvgStroke>& ink, const Box& box) {
    double nearest = INFINITY;
    for (const SvgStroke& stroke : ink) {
        for (const Polyline& line : stroke.lines) {
            const std::vector<Point>& p = line.points;
            double d = p.size() == 1 ? pointToBox(p[0], box) : INFINITY;
            for (size_t i = 1; i < p.size(); ++i)
                d = std::min(d, segmentToBox(p[i - 1], p[i], box));
            if (line.closed && p.size() >= 3)
                d = std::min(d, segmentToBox(p.back(), p.front(), box));
            nearest = std::min(nearest, d - stroke.width / 2);
        }
    }
    return nearest;
}

TEST(BookGeometryHelpers, MeasureBoxesAgainstRingsAndLines) {
    const Box box = {10, 10, 20, 20};
    const std::vector<Ring> square = {{{0, 0}, {30, 0}, {30, 30}, {0, 30}}};
    const std::vector<Ring> withHole = {square[0], {{12, 12}, {14, 12}, {14, 14}, {12, 14}}};
    struct Case {
        const char* what;
        Point a, b;
        double expected;
    };
    const Case segments[] = {
        {"apart, beside an edge", {25, 0}, {25, 30}, 5},
        {"apart, off a corner", {23, 24}, {30, 24}, 5},
        {"crossing without an end inside", {0, 15}, {30, 15}, 0},
        {"an end inside", {15, 15}, {40, 15}, 0},
        {"a point", {10, 25}, {10, 25}, 5},
    };
    for (const Case& c : segments)
        EXPECT_NEAR(segmentToBox(c.a, c.b, box), c.expected, 1e-9) << c.what;
    EXPECT_TRUE(insideRings(square, {15, 15}));
    EXPECT_FALSE(insideRings(square, {35, 15}));
    EXPECT_FALSE(insideRings(withHole, {13, 13})) << "in the hole";
    EXPECT_NEAR(ringsToBox(square, box), 10, 1e-9);
    EXPECT_EQ(ringsToBox(withHole, box), 0) << "a hole inside the box";
    std::vector<SvgStroke> ink = {{2, {{{{24, 0}, {24, 30}}, false}}, ""}};
    EXPECT_NEAR(clearOfInk(ink, box), 3, 1e-9);
    ink[0].lines.push_back({{{15, 22.5}}, false});
    EXPECT_NEAR(clearOfInk(ink, box), 1.5, 1e-9) << "a dot as wide as its stroke";
}

struct Sheet {
    const char* name;
    PaperSize paper;
};

// Every page of the book, standard then more detail, laid out as the
// content build lays them out for the book it writes.
TEST(ColouringBook, EveryPagesNumbersLieInsideTheirRegionsAndThePagePrintsWhole) {
    DigitAtlas atlas;
    std::string error;
    ASSERT_TRUE(renderDigitAtlas(atlas, error)) << error;
    double smallestDigit = INFINITY;
    int numbers = 0, pages = 0;
    for (bool hard : {false, true}) {
        for (int32_t pageId = 1; pageId <= kPageCount; ++pageId) {
            char file[64];
            std::snprintf(file, sizeof file, "%s/picture%02d.svg", NIMBLETINT_PICTURES_DIR,
                          int(pageId));
            SCOPED_TRACE(std::string(hard ? "more detail, " : "standard, ") + file);
            SvgPicture picture;
            ASSERT_TRUE(readSvgPictureFile(file, picture, error)) << error;
            CutPage page;
            ASSERT_TRUE(cutPage(picture, *pictureRecord(pageId), hard, page, error)) << error;
            BookPageLayout layout;
            ASSERT_TRUE(layoutBookPage(page, atlas, layout, error)) << error;
            ++pages;

            EXPECT_EQ(layout.title, pictureTitle(pageId));
            EXPECT_EQ(layout.set, hard ? "More detail" : "Standard");

            // Each numbered region once, with its paint's number; the
            // regions of paper white have none.
            std::vector<int> timesNumbered(page.regions.size(), 0);
            for (const BookNumber& number : layout.numbers) {
                ASSERT_LT(number.region, page.regions.size());
                const CutRegion& region = page.regions[number.region];
                SCOPED_TRACE(region.id.key);
                ++timesNumbered[number.region];
                ++numbers;
                EXPECT_EQ(number.text, std::to_string(region.id.paintNumber + 1));
                ASSERT_EQ(number.digits.size(), number.text.size());
                for (const PaperBox& digit : number.digits) {
                    smallestDigit = std::min(smallestDigit, digit.height());
                    Box ink = pictureBoxOf(layout, digit);
                    Point middle = {(ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2};
                    EXPECT_TRUE(insideRings(region.rings, middle))
                        << "a digit at " << middle.x << ", " << middle.y << " lies outside";
                    // The outline is drawn centred on the border: the digit
                    // stays off its inner half.
                    EXPECT_GE(ringsToBox(region.rings, ink), kOutlineHalfWidth)
                        << "a digit at " << middle.x << ", " << middle.y
                        << " reaches the region's outline";
                    EXPECT_GT(clearOfInk(page.ink, ink), 0)
                        << "a digit at " << middle.x << ", " << middle.y << " meets the ink";
                }
            }
            for (size_t r = 0; r < page.regions.size(); ++r) {
                bool numbered = page.regions[r].id.paintNumber < page.record->paintCount;
                EXPECT_EQ(timesNumbered[r], numbered ? 1 : 0) << page.regions[r].id.key;
            }

            // The key: a swatch of each paint in its colour and numbered as
            // the picture numbers it, in a row that nothing overlaps.
            ASSERT_EQ(int(layout.key.size()), page.record->paintCount);
            for (size_t k = 0; k < layout.key.size(); ++k) {
                const KeySwatch& swatch = layout.key[k];
                Rgb paint = paintColour(*page.record, int32_t(k));
                EXPECT_EQ(swatch.number, int(k) + 1);
                EXPECT_EQ(swatch.colour.red, paint.red);
                EXPECT_EQ(swatch.colour.green, paint.green);
                EXPECT_EQ(swatch.colour.blue, paint.blue);
                EXPECT_GT(swatch.swatch.top, layout.picture.bottom);
                EXPECT_GT(swatch.label.top, swatch.swatch.bottom);
                EXPECT_GT(swatch.label.left, swatch.swatch.left);
                EXPECT_LT(swatch.label.right, swatch.swatch.right);
                if (k > 0) {
                    EXPECT_GT(swatch.swatch.left, layout.key[k - 1].swatch.right);
                }
            }
            EXPECT_GT(layout.titleBox.top, layout.key.front().label.bottom);
            EXPECT_GE(layout.setBox.top, layout.titleBox.bottom);

            // Printed at its size and centred, nothing is lost to the
            // paper's edge or to the band that printers cannot reach.
            PaperBox drawn = layout.drawn();
            for (const Sheet& sheet : {Sheet{"A4", kA4}, Sheet{"US Letter", kUsLetter}}) {
                double shiftX = (sheet.paper.width - kA4.width) / 2;
                double shiftY = (sheet.paper.height - kA4.height) / 2;
                EXPECT_GE(drawn.left + shiftX, kPrinterMargin) << sheet.name;
                EXPECT_GE(drawn.top + shiftY, kPrinterMargin) << sheet.name;
                EXPECT_LE(drawn.right + shiftX, sheet.paper.width - kPrinterMargin) << sheet.name;
                EXPECT_LE(drawn.bottom + shiftY, sheet.paper.height - kPrinterMargin) << sheet.name;
            }
        }
    }
    EXPECT_EQ(pages, 2 * kPageCount);
    EXPECT_GT(numbers, 1000);
    // The smallest number in the game is 14 pixels tall at 1280x720; on
    // paper it should still read at arm's length.
    EXPECT_GE(smallestDigit, 4.0) << "millimetres";
    std::printf("%d pages, %d numbers, the smallest digit %.2f mm tall\n", pages, numbers,
                smallestDigit);
}

}  // namespace
