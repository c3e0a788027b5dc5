// The content tool's pieces on small made-up pictures: reading the SVG
// subset, cutting in painter's order, the ink layer and the messages of a
// broken picture.

#include "page_cutter.h"
#include "page_models.h"
#include "preview.h"
#include "svg_picture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 200 x 100 picture with two paints, red and blue; the hard page adds one
// blue region.
const PictureRecord kTwoPaints = {99, 2, {{255, 0, 0}, {0, 0, 255}}, {1, 1}, {1, 2}, 0};

// The ink layer sets all but the width, which each line gives.
std::string svg(const std::string& standard, const std::string& hard = "",
                const std::string& ink = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\">"
           "<g id=\"standard\">" +
           standard + "</g><g id=\"hard\">" + hard +
           "</g><g id=\"ink\" fill=\"none\" stroke=\"#000000\" stroke-linecap=\"round\" "
           "stroke-linejoin=\"round\">" +
           ink + "</g></svg>";
}

const std::string kRedBackground =
    "<rect x=\"-10\" y=\"-10\" width=\"300\" height=\"200\" fill=\"#ff0000\"/>";

SvgPicture read(const std::string& text) {
    SvgPicture picture;
    std::string error;
    EXPECT_TRUE(readSvgPicture(text, "test.svg", picture, error)) << error;
    return picture;
}

std::string cutError(const std::string& text, bool hard) {
    SvgPicture picture = read(text);
    CutPage page;
    std::string error;
    EXPECT_FALSE(cutPage(picture, kTwoPaints, hard, page, error));
    return error;
}

double regionArea(const CutPage& page, const std::string& key) {
    for (const CutRegion& region : page.regions)
        if (region.id.key == key)
            return areaOf(region.area);
    ADD_FAILURE() << "no region " << key;
    return 0;
}

TEST(SvgTransforms, ParsesEachKindAndTheirComposition) {
    struct Case {
        const char* text;
        Point in, out;
    };
    const Case cases[] = {
        {"translate(10)", {1, 2}, {11, 2}},
        {"translate(10, -5)", {1, 2}, {11, -3}},
        {"scale(2)", {1, 2}, {2, 4}},
        {"scale(2 3)", {1, 2}, {2, 6}},
        {"rotate(90)", {1, 0}, {0, 1}},
        {"rotate(90 10 10)", {20, 10}, {10, 20}},
        {"matrix(1 2 3 4 5 6)", {1, 1}, {9, 12}},
        // The rightmost transform applies first.
        {"translate(10 0) scale(2)", {1, 1}, {12, 2}},
        {"scale(2) translate(10 0)", {1, 1}, {22, 2}},
        {"", {3, 4}, {3, 4}},
    };
    for (const Case& c : cases) {
        Affine transform;
        ASSERT_TRUE(parseTransform(c.text, transform)) << c.text;
        Point p = transform.apply(c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-9) << c.text;
        EXPECT_NEAR(p.y, c.out.y, 1e-9) << c.text;
    }
    for (const char* bad : {"skewX(10)", "rotate(1 2)", "translate(", "scale()", "matrix(1 2 3)"}) {
        Affine transform;
        EXPECT_FALSE(parseTransform(bad, transform)) << bad;
    }
}

TEST(SvgPaths, ReadsRelativeAndShorthandCommands) {
    std::vector<Ring> rings;
    std::string error;
    ASSERT_TRUE(
        flattenPathData("m10 10 h20 v20 H10 z M50,50 l10-0 l0 10 Z", Affine{}, rings, error));
    ASSERT_EQ(rings.size(), 2u);
    ASSERT_EQ(rings[0].size(), 4u);
    EXPECT_DOUBLE_EQ(rings[0][2].x, 30);
    EXPECT_DOUBLE_EQ(rings[0][2].y, 30);
    EXPECT_EQ(rings[1].size(), 3u);
    EXPECT_FALSE(flattenPathData("M0 0 A10 10 0 0 1 20 0 Z", Affine{}, rings, error));
    EXPECT_NE(error.find("A"), std::string::npos) << error;
    EXPECT_FALSE(flattenPathData("M0 0 L10", Affine{}, rings, error));
}

TEST(SvgPaths, FlattenedCurvesStayCloseToTheCurve) {
    std::vector<Ring> rings;
    std::string error;
    ASSERT_TRUE(flattenPathData("M0 0 C0 100 100 100 100 0 Z", Affine{}, rings, error));
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_GT(rings[0].size(), 10u) << "a curve becomes many short steps";
    // Every point of the true curve lies within the flatness of the polyline.
    for (int i = 0; i <= 100; ++i) {
        double t = i / 100.0, s = 1 - t;
        // Control points (0,0) (0,100) (100,100) (100,0).
        Point onCurve{3 * s * t * t * 100 + t * t * t * 100,
                      3 * s * s * t * 100 + 3 * s * t * t * 100};
        EXPECT_LT(distanceToEdges(rings, onCurve), kFlatness + 1e-6) << t;
    }
}

TEST(SvgPictures, GroupTransformsAndFillsReachTheShapes) {
    SvgPicture picture = read(
        svg("<g transform=\"translate(100 0)\" fill=\"#0000ff\"><rect width=\"10\" height=\"20\"/>"
            "<circle cx=\"0\" cy=\"50\" r=\"10\" transform=\"scale(2 1)\" fill=\"#ff0000\"/></g>",
            "<polygon points=\"0,0 10,0 0,10\" fill=\"#0000ff\"/>"));
    ASSERT_EQ(picture.shapes.size(), 3u);
    EXPECT_EQ(picture.shapes[0].fill, 0x0000ffu);
    EXPECT_DOUBLE_EQ(picture.shapes[0].rings[0][2].x, 110);
    EXPECT_EQ(picture.shapes[1].fill, 0xff0000u);
    double minX = 1e9, maxX = -1e9;
    for (Point p : picture.shapes[1].rings[0])
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    EXPECT_NEAR(minX, 80, 1e-6);
    EXPECT_NEAR(maxX, 120, 1e-6);
    EXPECT_FALSE(picture.shapes[1].hardLayer);
    EXPECT_TRUE(picture.shapes[2].hardLayer);
}

TEST(SvgPictures, RefusesWhatItDoesNotDrawAndSaysWhere) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {svg("<rect width=\"10\" height=\"10\" fill=\"#ff0000\" stroke=\"#000000\"/>"), "stroke"},
        {svg("<text fill=\"#ff0000\">1</text>"), "<text>"},
        {svg("<rect id=\"sky\" width=\"10\" height=\"10\"/>"), "id=sky"},
        {svg("<rect width=\"10\" height=\"10\" fill=\"red\"/>"), "#rrggbb"},
        {svg("<rect width=\"10\" height=\"10\" rx=\"2\" fill=\"#ff0000\"/>"), "rounded"},
        {svg("<path d=\"M0 0 A1 1 0 0 1 5 5\" fill=\"#ff0000\"/>"), "the command A"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\"><rect/></svg>",
         "top level"},
        {"<svg viewBox=\"0 0 200 100\"><g id=\"standard\">", "not well-formed"},
        {svg("<rect width=\"10\" height=\"10\" transform=\"scale(1e300)\" fill=\"#ff0000\"/>"),
         "far outside"},
        {svg("<circle r=\"nan\" fill=\"#ff0000\"/>"), "cannot read r"},
        {svg(kRedBackground, "", "<path d=\"M0 0 H10\" stroke-width=\"2\" fill=\"#ff0000\"/>"),
         "fill=\"none\""},
        {svg(kRedBackground, "", "<path d=\"M0 0 H10\"/>"), "stroke-width"},
        {svg(kRedBackground, "",
             "<path d=\"M0 0 H10\" stroke-width=\"2\" stroke-linecap=\"butt\"/>"),
         "stroke-linecap must be round"},
        {svg(kRedBackground, "",
             "<path d=\"M0 0 H10\" stroke-width=\"2\" stroke-dasharray=\"2\"/>"),
         "stroke-dasharray"},
        {svg(kRedBackground, "", "<path d=\"M0 0\" stroke-width=\"2\"/>"), "draws nothing"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\"><g id=\"standard\"/>"
         "<g id=\"ink\"/><g id=\"hard\"/></svg>",
         "top level"},
    };
    for (const Case& c : cases) {
        SvgPicture picture;
        std::string error;
        EXPECT_FALSE(readSvgPicture(c.text, "test.svg", picture, error)) << c.text;
        EXPECT_NE(error.find("test.svg"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(PageCutting, LaterShapesCoverEarlierOnesExactly) {
    std::string text = svg(
        kRedBackground + "<rect x=\"100\" y=\"0\" width=\"150\" height=\"100\" fill=\"#0000ff\"/>",
        "<rect x=\"10\" y=\"10\" width=\"40\" height=\"40\" fill=\"#0000ff\"/>");
    SvgPicture picture = read(text);
    CutPage standard, hard;
    std::string error;
    ASSERT_TRUE(cutPage(picture, kTwoPaints, false, standard, error)) << error;
    ASSERT_TRUE(cutPage(picture, kTwoPaints, true, hard, error)) << error;
    ASSERT_EQ(standard.regions.size(), 2u);
    EXPECT_NEAR(regionArea(standard, "color1el1"), 100 * 100, 1e-6);
    EXPECT_NEAR(regionArea(standard, "color2el1"), 100 * 100, 1e-6) << "clipped to the box";
    ASSERT_EQ(hard.regions.size(), 3u);
    EXPECT_NEAR(regionArea(hard, "color1el1"), 100 * 100 - 40 * 40, 1e-6) << "a hole";
    EXPECT_NEAR(regionArea(hard, "color2el2"), 40 * 40, 1e-6);
    EXPECT_EQ(hard.regions[2].id.elementId, 22);
    EXPECT_EQ(hard.regions[0].area.size(), 2u) << "the background keeps its hole";
}

TEST(PageCutting, BrokenPicturesStopWithPagePaintAndRegion) {
    const std::string blue =
        "<rect x=\"100\" y=\"0\" width=\"150\" height=\"100\" fill=\"#0000ff\"/>";
    struct Case {
        std::string text;
        bool hard;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // One blue shape too many on the standard page.
        {svg(kRedBackground + blue + blue), false, {"page99", "paint 2", "2 shapes", "1 regions"}},
        // A blue bar splits the red background in two.
        {svg(kRedBackground +
             "<rect x=\"60\" y=\"-5\" width=\"60\" height=\"110\" fill=\"#0000ff\"/>"),
         false,
         {"page99", "paint 1", "color1el1", "2 pieces"}},
        // Hidden entirely by the shape after it.
        {svg(kRedBackground + blue,
             "<rect x=\"90\" y=\"-5\" width=\"200\" height=\"200\" fill=\"#0000ff\"/>"),
         true,
         {"hpage99", "paint 2", "color2el1", "nothing of it is visible"}},
        // Too narrow for its number on the standard page.
        {svg(kRedBackground +
             "<rect x=\"170\" y=\"0\" width=\"30\" height=\"100\" fill=\"#0000ff\"/>"),
         false,
         {"page99", "paint 2", "color2el1", "too small"}},
        // A thin tail hanging off a large region.
        {svg(kRedBackground +
             "<path d=\"M100 0 H200 V100 H100 V52 H20 V48 H100 Z\" fill=\"#0000ff\"/>"),
         false,
         {"page99", "paint 2", "color2el1", "sliver"}},
        // A gap in the cover.
        {svg("<rect x=\"0\" y=\"0\" width=\"120\" height=\"100\" fill=\"#ff0000\"/>"
             "<rect x=\"130\" y=\"0\" width=\"150\" height=\"100\" fill=\"#0000ff\"/>"),
         false,
         {"page99", "uncovered"}},
        // A colour that is not a paint of the page.
        {svg(kRedBackground + "<rect width=\"10\" height=\"10\" fill=\"#00ff00\"/>"),
         false,
         {"page99", "#00ff00", "not a paint"}},
    };
    for (const Case& c : cases) {
        std::string error = cutError(c.text, c.hard);
        for (const std::string& part : c.expected)
            EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' in: " << error;
    }
}

TEST(PageCutting, CrumbsJoinTheirNeighbours) {
    // A 3 x 3 pocket of the background inside the blue shape would be a
    // second, tiny piece of the background: it joins the blue region.
    SvgPicture picture =
        read(svg(kRedBackground + "<path d=\"M100 0 H200 V100 H100 Z M150 50 V53 H153 V50 Z\" "
                                  "fill-rule=\"evenodd\" fill=\"#0000ff\"/>"));
    CutPage page;
    std::string error;
    ASSERT_TRUE(cutPage(picture, kTwoPaints, false, page, error)) << error;
    EXPECT_NEAR(regionArea(page, "color1el1"), 100 * 100, 1e-6);
    EXPECT_NEAR(regionArea(page, "color2el1"), 100 * 100, 1e-6);
    // A larger pocket is a real second piece.
    std::string larger =
        cutError(svg(kRedBackground + "<path d=\"M100 0 H200 V100 H100 Z M150 50 V56 H156 V50 Z\" "
                                      "fill-rule=\"evenodd\" fill=\"#0000ff\"/>"),
                 false);
    EXPECT_NE(larger.find("color1el1"), std::string::npos) << larger;
    EXPECT_NE(larger.find("2 pieces"), std::string::npos) << larger;
}

TEST(PageCutting, ReportsEveryProblemAtOnce) {
    // A paint count off by one and a background split in two.
    std::string error =
        cutError(svg(kRedBackground +
                     "<rect x=\"60\" y=\"-5\" width=\"60\" height=\"110\" fill=\"#0000ff\"/>"
                     "<rect x=\"150\" y=\"10\" width=\"50\" height=\"80\" fill=\"#0000ff\"/>"),
                 false);
    EXPECT_NE(error.find("paint 2: 2 shapes"), std::string::npos) << error;
    EXPECT_NE(error.find("color1el1"), std::string::npos) << error;
    EXPECT_NE(error.find('\n'), std::string::npos) << "one problem a line: " << error;
}

TEST(PageModels, RegionsTileThePictureAndEveryNumberedRegionHasANumber) {
    SvgPicture picture =
        read(svg(kRedBackground + "<circle cx=\"140\" cy=\"50\" r=\"40\" fill=\"#0000ff\"/>"));
    CutPage page;
    std::string error;
    ASSERT_TRUE(cutPage(picture, kTwoPaints, false, page, error)) << error;
    DigitAtlas atlas;
    ASSERT_TRUE(renderDigitAtlas(atlas, error)) << error;
    PageArchive archive;
    ASSERT_TRUE(buildPageArchive(page, atlas, archive, error)) << error;
    EXPECT_EQ(archive.statistics.numberTriangles, 2 * 2) << "one quad a region";
    EXPECT_GT(archive.statistics.outlineTriangles, 0);
    std::vector<std::string> names;
    for (const PakWriterEntry& entry : archive.entries)
        names.push_back(entry.name);
    for (const char* name : {"color1el1", "color2el1", "list_nums", "list_kontur", kPaperTexture,
                             kOutlineTexture, kDigitTexture})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // The digit atlas holds real glyphs: some opaque and some clear texels.
    int opaque = 0, clear = 0;
    for (size_t i = 3; i < atlas.image.pixels.size(); i += 4)
        if (atlas.image.pixels[i] >= 200) {
            ++opaque;
        } else if (atlas.image.pixels[i] == 0) {
            ++clear;
        }
    EXPECT_GT(opaque, 500);
    EXPECT_GT(clear, 500);
}

// A number must stay readable on the darkest paint: every digit is dark ink
// inside a light rim, and clear texels carry the rim's colour so that
// filtering never draws a dark fringe.
TEST(DigitAtlas, EveryDigitIsDarkInkInsideALightRim) {
    DigitAtlas atlas;
    std::string error;
    ASSERT_TRUE(renderDigitAtlas(atlas, error)) << error;
    auto texel = [&](int x, int y) {
        return &atlas.image.pixels[(size_t(y) * atlas.image.width + x) * 4];
    };
    for (int digit = 0; digit < 10; ++digit) {
        const DigitGlyph& glyph = atlas.glyphs[digit];
        // Along the middle row from the left edge of the padded box: the
        // first solid texel is the rim's, and dark ink follows.
        int y = (glyph.y0 + glyph.y1) / 2;
        int firstSolid = -1, firstDark = -1;
        for (int x = glyph.x0; x < glyph.x1; ++x) {
            const uint8_t* t = texel(x, y);
            if (firstSolid < 0 && t[3] >= 200)
                firstSolid = x;
            if (firstDark < 0 && t[3] >= 200 && t[0] < 80)
                firstDark = x;
        }
        ASSERT_GE(firstSolid, 0) << digit;
        EXPECT_GE(texel(firstSolid, y)[0], 230) << "digit " << digit << " has no light rim";
        EXPECT_GT(firstDark, firstSolid) << "digit " << digit << " has no dark ink inside its rim";
    }
    for (size_t i = 0; i < atlas.image.pixels.size(); i += 4) {
        if (atlas.image.pixels[i + 3] == 0) {
            ASSERT_GE(atlas.image.pixels[i], 230)
                << "a clear texel with a dark colour at " << i / 4;
        }
    }
}

// ---- the ink layer ----

// The blue half of the picture, and a blue square in the red half that the
// hard page adds.
const std::string kBlueSquare =
    "<rect x=\"100\" y=\"0\" width=\"150\" height=\"100\" fill=\"#0000ff\"/>";
const std::string kHardSquare =
    "<rect x=\"10\" y=\"10\" width=\"40\" height=\"40\" fill=\"#0000ff\"/>";

std::string line(const std::string& data, double width) {
    return "<path d=\"" + data + "\" stroke-width=\"" + std::to_string(width) + "\"/>";
}

struct BuiltPage {
    CutPage page;
    PageArchive archive;
};

// Rendered once: Pango is slow to start.
const DigitAtlas& digitAtlas() {
    static const DigitAtlas atlas = [] {
        DigitAtlas rendered;
        std::string error;
        EXPECT_TRUE(renderDigitAtlas(rendered, error)) << error;
        return rendered;
    }();
    return atlas;
}

BuiltPage build(const std::string& text, bool hard) {
    std::string error;
    BuiltPage built;
    SvgPicture picture = read(text);
    EXPECT_TRUE(cutPage(picture, kTwoPaints, hard, built.page, error)) << error;
    EXPECT_TRUE(buildPageArchive(built.page, digitAtlas(), built.archive, error)) << error;
    return built;
}

const CutRegion& regionOf(const CutPage& page, const std::string& key) {
    for (const CutRegion& region : page.regions)
        if (region.id.key == key)
            return region;
    ADD_FAILURE() << "no region " << key;
    return page.regions.at(0);
}

// The picture point at the centre of a preview's pixel: the preview draws
// 1080 rows to 810 picture units, past a margin of 10 units.
Point pictureAt(int x, int y) {
    return {(x + 0.5) / kPixelsPerUnitAt1080 - 10, (y + 0.5) / kPixelsPerUnitAt1080 - 10};
}

double brightness(const RgbaImage& image, int x, int y) {
    const uint8_t* pixel = &image.pixels[(size_t(y) * image.width + x) * 4];
    return (pixel[0] + pixel[1] + pixel[2]) / (3 * 255.0);
}

// How far ink covers a pixel, from its brightness with and without the ink:
// 0 untouched, 1 the outlines' full dark (38, 34, 32).
double inkCover(const RgbaImage& withInk, const RgbaImage& withoutInk, int x, int y) {
    const double ink = (38 + 34 + 32) / (3 * 255.0);
    double under = brightness(withoutInk, x, y);
    return (under - brightness(withInk, x, y)) / (under - ink);
}

TEST(InkLayer, ReadsOpenLinesClosedShapesAndDotsWithTheirWidthsScaled) {
    SvgPicture picture =
        read(svg(kRedBackground, "",
                 line("M10 10 L50 10 Q60 10 60 30", 2) +
                     "<g transform=\"scale(3)\"><circle cx=\"20\" cy=\"20\" r=\"5\" "
                     "stroke-width=\"1.5\"/></g>" +
                     line("M100 50 Z", 8)));
    ASSERT_EQ(picture.shapes.size(), 1u) << "ink makes no shape";
    ASSERT_EQ(picture.ink.size(), 3u);
    const SvgStroke& open = picture.ink[0];
    ASSERT_EQ(open.lines.size(), 1u);
    EXPECT_FALSE(open.lines[0].closed);
    EXPECT_DOUBLE_EQ(open.width, 2);
    EXPECT_GT(open.lines[0].points.size(), 4u) << "the curve is flattened";
    EXPECT_DOUBLE_EQ(open.lines[0].points.back().x, 60);
    EXPECT_DOUBLE_EQ(open.lines[0].points.back().y, 30);
    const SvgStroke& ring = picture.ink[1];
    ASSERT_EQ(ring.lines.size(), 1u);
    EXPECT_TRUE(ring.lines[0].closed);
    EXPECT_DOUBLE_EQ(ring.width, 4.5);
    EXPECT_NEAR(distanceToLine(ring.lines[0], {60, 60}), 15, kFlatness);
    const SvgStroke& dot = picture.ink[2];
    ASSERT_EQ(dot.lines.size(), 1u);
    EXPECT_EQ(dot.lines[0].points.size(), 1u);
    EXPECT_NEAR(areaOf(strokeOutline(dot.lines, dot.width / 2)), M_PI * 16, 1.5)
        << "a dot as wide as the stroke";
}

TEST(InkLayer, ANumberWithNoRoomClearOfTheInkStopsTheBuild) {
    // Bars across the blue square, and across a paper-white square in the
    // red, each leave two strips 48 units high: too low for the standard
    // page's 49.5-unit circle, enough for the hard page's 27.
    const PictureRecord withWhite = {99, 2, {{255, 0, 0}, {0, 0, 255}}, {1, 1}, {1, 2}, 1};
    const std::string white =
        "<rect x=\"50\" y=\"0\" width=\"50\" height=\"100\" fill=\"#ffffff\"/>";
    const std::string blueBar = line("M90 50 H210", 4), whiteBar = line("M54 50 H96", 4);
    struct Case {
        const char* what;
        std::string text;
        const PictureRecord& record;
        bool hard;
        bool fits;
    };
    const Case cases[] = {
        {"a standard page", svg(kRedBackground + kBlueSquare, kHardSquare, blueBar), kTwoPaints,
         false, false},
        {"a hard page", svg(kRedBackground + kBlueSquare, kHardSquare, blueBar), kTwoPaints, true,
         true},
        {"a white region, which has no number",
         svg(kRedBackground + kBlueSquare + white, kHardSquare, whiteBar), withWhite, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CutPage page;
        std::string error;
        EXPECT_EQ(cutPage(read(c.text), c.record, c.hard, page, error), c.fits) << error;
        if (c.fits)
            continue;
        for (const char* words :
             {"page99", "paint 2", "color2el1", "clear of the ink", "(150, 50)"})
            EXPECT_NE(error.find(words), std::string::npos) << "'" << words << "' in: " << error;
        EXPECT_EQ(error.find("color1el1"), std::string::npos) << "the bar only clips the red";
    }
}

TEST(InkLayer, StrokesAreDrawnIntoTheOutlinesWhereTheyLie) {
    struct Case {
        const char* what;
        const char* data;
        double width;
    };
    // In the blue square, clear of its border and number.
    const Case cases[] = {{"a line", "M120 15 H180", 3}, {"a dot", "M150 85 Z", 6}};
    BuiltPage without = build(svg(kRedBackground + kBlueSquare), false);
    PagePreview before;
    std::string error;
    ASSERT_TRUE(renderPagePreview(without.page, without.archive, before, error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuiltPage with = build(svg(kRedBackground + kBlueSquare, "", line(c.data, c.width)), false);
        EXPECT_GT(with.archive.statistics.outlineTriangles,
                  without.archive.statistics.outlineTriangles);
        PagePreview after;
        ASSERT_TRUE(renderPagePreview(with.page, with.archive, after, error)) << error;
        // On paper and on blue alike: dark where the stroke is well inside
        // its soft edge, untouched beyond it.
        const Polyline& stroke = with.page.ink.at(0).lines.at(0);
        double half = c.width / 2;
        int deepPixels = 0;
        for (auto [withInk, withoutInk] : {std::pair(&after.blank, &before.blank),
                                           std::pair(&after.coloured, &before.coloured)}) {
            for (int y = 0; y < before.blank.height; ++y) {
                for (int x = 0; x < before.blank.width; ++x) {
                    Point p = pictureAt(x, y);
                    double depth = half - distanceToLine(stroke, p);
                    if (depth < -3)
                        continue;
                    double cover = inkCover(*withInk, *withoutInk, x, y);
                    if (depth >= kOutlineHalfWidth / 2) {
                        ++deepPixels;
                        EXPECT_GT(cover, 0.5) << p.x << ", " << p.y;
                    } else if (depth < 0) {
                        EXPECT_LT(cover, 0.05) << p.x << ", " << p.y;
                    }
                }
            }
        }
        EXPECT_GT(deepPixels, 20);
    }
}

TEST(InkLayer, RegionsAreTheSameWithOrWithoutInk) {
    // A diagonal through every region, a ring round the hard page's square
    // and a dot on a border.
    const std::string standard = kRedBackground + kBlueSquare;
    const std::string ink =
        line("M0 0 L200 100", 2) +
        "<rect x=\"8\" y=\"8\" width=\"44\" height=\"44\" stroke-width=\"3\"/>" +
        line("M100 80 Z", 5);
    for (bool hardPage : {false, true}) {
        SCOPED_TRACE(hardPage ? "hard" : "standard");
        BuiltPage without = build(svg(standard, kHardSquare), hardPage);
        BuiltPage with = build(svg(standard, kHardSquare, ink), hardPage);
        ASSERT_EQ(with.page.regions.size(), without.page.regions.size());
        for (size_t i = 0; i < with.page.regions.size(); ++i) {
            const CutRegion& a = with.page.regions[i];
            EXPECT_EQ(a.id.key, without.page.regions[i].id.key);
            EXPECT_EQ(a.area, without.page.regions[i].area) << a.id.key;
        }
        // Every region's model, byte for byte.
        for (const PakWriterEntry& entry : without.archive.entries) {
            if (entry.name.rfind("color", 0) != 0)
                continue;
            auto same = std::find_if(with.archive.entries.begin(), with.archive.entries.end(),
                                     [&](const PakWriterEntry& e) { return e.name == entry.name; });
            ASSERT_NE(same, with.archive.entries.end()) << entry.name;
            EXPECT_EQ(same->data, entry.data) << entry.name;
        }
        EXPECT_EQ(with.archive.statistics.regionTriangles,
                  without.archive.statistics.regionTriangles);
    }
}

TEST(InkLayer, TheNumberMovesClearOfAStrokeThroughItsRegionsCentre) {
    struct Case {
        const char* what;
        std::string ink;
        bool hard;
    };
    // The blue square's number sits at (150, 50) without ink.
    const Case cases[] = {
        {"a pupil", line("M150 50 Z", 6), false},
        {"a bar", line("M150 20 V80", 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuiltPage built = build(svg(kRedBackground + kBlueSquare, kHardSquare, c.ink), c.hard);
        const CutRegion& blue = regionOf(built.page, "color2el1");
        const SvgStroke& stroke = built.page.ink.at(0);
        Point number = blue.pole.centre;
        double clearOfInk = distanceToLine(stroke.lines.at(0), number) - stroke.width / 2;
        EXPECT_GT(clearOfInk, 10) << "moved off the ink, to " << number.x << ", " << number.y;
        // Rounded ink lies inside its true circle by up to 0.05 units.
        EXPECT_GE(clearOfInk, blue.pole.distance - 0.06) << "its room ends at the ink";
        EXPECT_GE(distanceToEdges(blue.rings, number), blue.pole.distance - 0.01)
            << "and inside the region";
        EXPECT_GE(2 * blue.pole.distance, requiredCircle(c.hard));
    }
}

// ---- figure lines ----

// Two reds and a blue: a red background, and a figure of a blue rectangle
// whose right half is red, 120 x 80 in the middle of the picture. The
// pictures are small, so the hard page's smaller circles are the ones that
// fit; it adds a blue square, or nothing.
const PictureRecord kFigurePaints = {99, 2, {{255, 0, 0}, {0, 0, 255}}, {2, 1}, {2, 2}, 0};
const PictureRecord kNoHardShapes = {99, 2, {{255, 0, 0}, {0, 0, 255}}, {2, 1}, {2, 1}, 0};
const std::string kFigureSquare =
    "<g data-figure=\"square\"><rect x=\"40\" y=\"10\" width=\"120\" height=\"80\" "
    "fill=\"#0000ff\"/><rect x=\"100\" y=\"10\" width=\"60\" height=\"80\" "
    "fill=\"#ff0000\"/></g>";

BuiltPage buildFigures(const std::string& text, const PictureRecord& record) {
    std::string error;
    BuiltPage built;
    EXPECT_TRUE(cutPage(read(text), record, true, built.page, error)) << error;
    EXPECT_TRUE(buildPageArchive(built.page, digitAtlas(), built.archive, error)) << error;
    return built;
}

// How many pixels in a row of the preview are dark (more than half the way
// to the outlines' ink) from picture x `from` to `to` at picture height y.
int darkPixels(const RgbaImage& image, double y, double from, double to) {
    int row = int(std::floor((y + 10) * kPixelsPerUnitAt1080));
    int dark = 0;
    for (int x = 0; x < image.width; ++x) {
        Point p = pictureAt(x, row);
        if (p.x >= from && p.x <= to && brightness(image, x, row) < 0.5)
            ++dark;
    }
    return dark;
}

TEST(FigureLines, AFiguresOuterEdgeIsDrawnHeavierThanTheLinesInsideAndAroundIt) {
    // The same picture with and without the figure: its regions, and the
    // lines along its inner edge and far from it, stay as they are.
    std::string plain = kFigureSquare;
    plain.replace(0, plain.find('>') + 1, "<g>");
    BuiltPage with = buildFigures(svg(kRedBackground + kFigureSquare), kNoHardShapes);
    BuiltPage without = buildFigures(svg(kRedBackground + plain), kNoHardShapes);
    ASSERT_EQ(with.page.regions.size(), 3u);
    for (size_t i = 0; i < with.page.regions.size(); ++i)
        EXPECT_EQ(with.page.regions[i].area, without.page.regions[i].area);
    EXPECT_EQ(with.page.regions[0].figure, "");
    EXPECT_EQ(with.page.regions[1].figure, "square");
    ASSERT_EQ(with.page.figureLines.size(), 1u);
    EXPECT_DOUBLE_EQ(with.page.figureLines[0].width, kFigureLineWidth);

    std::string error;
    PagePreview figure, none;
    ASSERT_TRUE(renderPagePreview(with.page, with.archive, figure, error)) << error;
    ASSERT_TRUE(renderPagePreview(without.page, without.archive, none, error)) << error;
    // Along a row of the blank page, across the square's left edge and
    // between its halves.
    int outer = darkPixels(figure.blank, 30, 30, 50);
    int inner = darkPixels(figure.blank, 30, 90, 110);
    EXPECT_EQ(inner, darkPixels(none.blank, 30, 90, 110));
    EXPECT_GE(inner, 2);
    EXPECT_GE(outer, 2 * inner) << "the outer edge is twice as heavy";
    EXPECT_LE(outer, int(std::ceil(kFigureLineWidth * kPixelsPerUnitAt1080)) + 1);
    EXPECT_NEAR(darkPixels(none.blank, 30, 30, 50), inner, 1) << "without it, one weight";
    // Coloured, the line is as dark over the paint as on paper.
    for (double x : {39.0, 40.0, 41.0}) {
        int column = int(std::floor((x + 10) * kPixelsPerUnitAt1080));
        int row = int(std::floor((30 + 10) * kPixelsPerUnitAt1080));
        EXPECT_NEAR(brightness(figure.coloured, column, row), brightness(figure.blank, column, row),
                    0.05)
            << x;
    }
    // Its top edge too, but not the picture's edge where it runs off.
    CutPage edge;
    ASSERT_TRUE(
        cutPage(read(svg(kRedBackground + "<g data-figure=\"square\"><rect x=\"40\" y=\"-10\" "
                                          "width=\"120\" height=\"65\" fill=\"#0000ff\"/><rect "
                                          "x=\"100\" y=\"-10\" width=\"60\" height=\"65\" "
                                          "fill=\"#ff0000\"/></g>")),
                kNoHardShapes, true, edge, error))
        << error;
    ASSERT_EQ(edge.figureLines.size(), 1u);
    ASSERT_EQ(edge.figureLines[0].lines.size(), 1u);
    const Polyline& open = edge.figureLines[0].lines[0];
    EXPECT_FALSE(open.closed) << "it ends where it meets the picture's edge";
    for (Point p : open.points)
        EXPECT_TRUE(p.y > 0 || p.x == 40 || p.x == 160) << p.x << ", " << p.y;
    EXPECT_NEAR(distanceToLine(open, {100, 55}), 0, 1e-9);
}

TEST(FigureLines, EdgesFollowTheAreaAndLeaveOutThePicturesEdge) {
    auto lines = [](const std::string& path) {
        std::vector<Ring> rings;
        std::string error;
        EXPECT_TRUE(flattenPathData(path, Affine{}, rings, error)) << error;
        return edgeLinesInside(toClipper(rings), 200, 100);
    };
    std::vector<Polyline> inside = lines("M20 20 H60 V60 H20 Z");
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_TRUE(inside[0].closed);
    EXPECT_EQ(inside[0].points.size(), 4u);
    // A square with a hole: two closed lines.
    EXPECT_EQ(lines("M20 20 H60 V60 H20 Z M30 30 V50 H50 V30 Z").size(), 2u);
    // Against the left edge: three sides, open.
    std::vector<Polyline> side = lines("M0 20 H60 V60 H0 Z");
    ASSERT_EQ(side.size(), 1u);
    EXPECT_FALSE(side[0].closed);
    EXPECT_EQ(side[0].points.size(), 4u);
    EXPECT_EQ(side[0].points.front().x, 0);
    EXPECT_EQ(side[0].points.back().x, 0);
    // Across the picture from top to bottom: its two sides, apart.
    std::vector<Polyline> band = lines("M80 0 H120 V100 H80 Z");
    ASSERT_EQ(band.size(), 2u);
    for (const Polyline& line : band) {
        EXPECT_EQ(line.points.size(), 2u);
        EXPECT_EQ(line.points[0].x, line.points[1].x);
    }
    EXPECT_TRUE(lines("M0 0 H200 V100 H0 Z").empty()) << "the whole picture has no edge inside";
}

TEST(FigureLines, NumbersMoveClearOfThemButTheRegionsHoldWhatTheyHeld) {
    // A blue square 28 units wide against the figure's left edge, on the
    // hard page: it holds its circle beside the heavier line as beside an
    // outline, and its number moves off the line.
    std::string strip = "<rect x=\"12\" y=\"30\" width=\"28\" height=\"40\" fill=\"#0000ff\"/>";
    std::string plain = kFigureSquare;
    plain.replace(0, plain.find('>') + 1, "<g>");
    std::string error;
    CutPage without, with;
    ASSERT_TRUE(
        cutPage(read(svg(kRedBackground + plain, strip)), kFigurePaints, true, without, error))
        << error;
    ASSERT_TRUE(
        cutPage(read(svg(kRedBackground + kFigureSquare, strip)), kFigurePaints, true, with, error))
        << error;
    const CutRegion& before = regionOf(without, "color2el2");
    const CutRegion& after = regionOf(with, "color2el2");
    EXPECT_EQ(after.area, before.area);
    EXPECT_NEAR(before.pole.centre.x, 26, 0.3);
    double beyondOutline = kFigureLineWidth / 2 - kOutlineHalfWidth;
    EXPECT_NEAR(after.pole.distance, before.pole.distance - beyondOutline / 2, 0.3);
    EXPECT_LT(after.pole.centre.x, before.pole.centre.x - beyondOutline / 4)
        << "moved off the line";

    // A wide region beside the figure: its number keeps from the line's edge
    // what it keeps from an outline's.
    std::string wide = "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#0000ff\"/>";
    std::string bar =
        "<g data-figure=\"bar\"><rect x=\"60\" y=\"-10\" width=\"60\" "
        "height=\"120\" fill=\"#ff0000\"/></g>";
    CutPage page;
    ASSERT_TRUE(cutPage(read(svg(kRedBackground + wide + bar)), kFigurePaints, false, page, error))
        << error;
    const CutRegion& blue = regionOf(page, "color2el1");
    EXPECT_NEAR(60 - blue.pole.centre.x - beyondOutline, blue.pole.distance, 0.3);
    EXPECT_NEAR(blue.pole.distance, 30 - beyondOutline / 2, 0.3) << "the line takes its room";
}

TEST(FigureLines, ANumberWithNoRoomBetweenTwoOfThemStopsTheBuild) {
    // A blue strip between two figures on the hard page: it holds its
    // circle, but the heavier lines above and below it pinch its number's
    // room below the smallest number.
    const PictureRecord record = {99, 2, {{255, 0, 0}, {0, 0, 255}}, {1, 1}, {2, 2}, 0};
    auto picture = [](double height) {
        char hard[400];
        std::snprintf(hard, sizeof hard,
                      "<rect x=\"40\" y=\"40\" width=\"120\" height=\"%.1f\" "
                      "fill=\"#0000ff\"/><g data-figure=\"bottom\"><rect x=\"40\" y=\"%.1f\" "
                      "width=\"120\" height=\"80\" fill=\"#ff0000\"/></g>",
                      height, 40 + height);
        return svg(kRedBackground +
                       "<g data-figure=\"top\"><rect x=\"40\" y=\"6\" "
                       "width=\"120\" height=\"34\" fill=\"#0000ff\"/></g>",
                   hard);
    };
    std::string error;
    for (double height : {27.5, 31.0}) {
        SCOPED_TRACE(height);
        CutPage page;
        ASSERT_TRUE(cutPage(read(picture(height)), record, true, page, error)) << error;
        PageArchive archive;
        bool built = buildPageArchive(page, digitAtlas(), archive, error);
        EXPECT_EQ(built, height > 30) << error;
        if (built)
            continue;
        for (const char* words : {"hpage99", "paint 2", "color2el2", "pixels tall"})
            EXPECT_NE(error.find(words), std::string::npos) << "'" << words << "' in: " << error;
    }
}

TEST(FigureLines, HardShapesBelongToTheFigureTheyLieOnUnlessTheySayOtherwise) {
    struct Case {
        const char* what;
        std::string hard;
        const char* figure;
        size_t linesOfSquare;  // its outer edge, and one round a hole
    };
    const std::string square = "<rect y=\"20\" width=\"30\" height=\"30\" fill=\"#0000ff\" ";
    const Case cases[] = {
        {"a hard shape inside the figure", square + "x=\"55\"/>", "square", 1},
        {"one said to be of none", square + "x=\"55\" data-figure=\"\"/>", "", 2},
        {"one outside it", "<rect x=\"6\" y=\"20\" width=\"28\" height=\"28\" fill=\"#0000ff\"/>",
         "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuiltPage built = buildFigures(svg(kRedBackground + kFigureSquare, c.hard), kFigurePaints);
        EXPECT_EQ(regionOf(built.page, "color2el2").figure, c.figure);
        ASSERT_EQ(built.page.figureLines.size(), 1u);
        EXPECT_EQ(built.page.figureLines[0].lines.size(), c.linesOfSquare);
    }
    SvgPicture picture;
    std::string error;
    EXPECT_FALSE(readSvgPicture(
        svg(kRedBackground, "", "<g data-figure=\"square\">" + line("M0 0 H10", 2) + "</g>"),
        "test.svg", picture, error));
    EXPECT_NE(error.find("data-figure"), std::string::npos) << error;
}

}  // namespace
