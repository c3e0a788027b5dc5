// Checks the interface-text table and the caption renderer: the table parses,
// every caption the dialogs show has its texts in all five languages, every
// text fits its box in every language without clipping, and a broken table or
// a text that cannot fit is reported by key and language.

#include "caption_render.h"
#include "caption_table.h"
#include "language_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the table from NIMBLETINT_CAPTIONS_TABLE. It uses EXPECT rather than ASSERT because
// gtest's ASSERT macros only work in functions that return void. A failed read is therefore
// recorded and the error printed, and the caller gets whatever the table holds.
CaptionTable loadTable() {
    CaptionTable table;
    std::string error;
    EXPECT_TRUE(readCaptionTable(NIMBLETINT_CAPTIONS_TABLE, table, error)) << error;
    return table;
}

// Substring test, used to match the parts of error and problem messages that the tests insist on.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The header parseCaptionTable accepts: key, the five languages in the order en, de, es, ru, fr,
// then comment. Tests put it before one-row tables; the reordered-columns case shows the order is
// checked.
const std::string kHeader = "key\ten\tde\tes\tru\tfr\tcomment\n";

// Every row needs a non-empty text in each language, and each named picture must come from at
// least one row. A set's count is 0 or 1, so expecting 1 means the picture is present.
TEST(CaptionTable, ParsesAndCoversEveryCaptionPicture) {
    CaptionTable table = loadTable();
    ASSERT_FALSE(table.rows.empty());
    std::set<std::string> pictures;
    for (const CaptionRow& row : table.rows) {
        pictures.insert(pictureOfKey(row.key));
        // The language index runs over both texts and kLanguageCodes, so a failure names the key
        // and the language code.
        for (int language = 0; language < kLanguageCount; ++language)
            EXPECT_FALSE(row.texts[size_t(language)].empty())
                << row.key << " " << kLanguageCodes[size_t(language)];
    }
    for (const char* picture :
         {"menu_exit", "menu_clear", "menu_clearall", "button_ok", "button_cancel", "setup",
          "setup_button_about", "setup_button_clearall", "help", "help_bg", "text_void",
          "button_close", "notice_save", "notice_picture"})
        EXPECT_EQ(pictures.count(picture), 1u) << picture;
    // The settings caption labels its four check boxes.
    for (const char* label : {"setup.sound", "setup.music", "setup.numbers", "setup.hard"})
        EXPECT_NE(table.find(label), nullptr) << label;
}

// Checks the match both ways: each table row has a box in captionBoxFor, and each box in
// captionBoxes() has a row.
TEST(CaptionTable, EveryRowHasABoxAndEveryBoxARow) {
    CaptionTable table = loadTable();
    for (const CaptionRow& row : table.rows)
        EXPECT_NE(captionBoxFor(row.key), nullptr) << row.key;
    for (const CaptionBox& box : captionBoxes())
        EXPECT_NE(table.find(box.key), nullptr) << box.key;
}

// The translations differ from English where a language has its own word; a
// row copied and left untranslated shows up here.
TEST(CaptionTable, TextsAreTranslated) {
    CaptionTable table = loadTable();
    for (const CaptionRow& row : table.rows) {
        // Skips button_ok, because the comparison below would fail wherever the word is the same
        // as in English.
        if (row.key == "button_ok")  // "OK" is the word in several languages
            continue;
        // Index 1 is German and index 3 is Russian, following the header order. Each is compared
        // with English at index 0.
        EXPECT_NE(row.texts[1], row.texts[0]) << row.key << " de";
        EXPECT_NE(row.texts[3], row.texts[0]) << row.key << " ru";
    }
}

TEST(CaptionRender, TheFontIsDejaVuSans) {
    EXPECT_EQ(captionFontFamily(), "DejaVu Sans");
}

TEST(CaptionRender, EveryCaptionFitsItsBoxInEveryLanguage) {
    CaptionTable table = loadTable();
    std::vector<std::string> problems;
    // Problems from everyBoxHasARow stay in the list and are reported with the first language's
    // render problems in the loop below.
    EXPECT_TRUE(everyBoxHasARow(table, problems));
    for (int language = 0; language < kLanguageCount; ++language) {
        const char* code = kLanguageCodes[size_t(language)];
        std::vector<CaptionPicture> pictures;
        EXPECT_TRUE(renderLanguage(table, language, pictures, problems)) << code;
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        // Cleared so that each later language reports only its own problems.
        problems.clear();
        // The checks below look up one picture per row, so a count mismatch stops the test instead
        // of reading past the rows.
        ASSERT_EQ(pictures.size(), table.rows.size()) << code;
        std::map<std::string, double> groupSizes;
        for (const CaptionPicture& picture : pictures) {
            const std::string where = picture.key + " " + code;
            const CaptionBox* box = captionBoxFor(picture.key);
            const RenderedCaption& caption = picture.caption;
            ASSERT_TRUE(caption.fits) << where << ": " << caption.problem;
            // RGBA uses four bytes per texel, row by row, so a 200 x 40 box must give 32000 bytes.
            ASSERT_EQ(caption.rgba.size(), size_t(box->width) * size_t(box->height) * 4);
            EXPECT_GE(caption.fontPixels, box->smallestFontPixels) << where;
            EXPECT_LE(caption.fontPixels, box->largestFontPixels) << where;
            EXPECT_LE(caption.lines, box->maxLines) << where;
            // Only boxes whose group name is not empty must share a font size.
            if (*box->group != 0) {
                // emplace keeps the first size seen for a group, and each later member is compared
                // with it. groupSizes is remade for each language, so sizes only need to agree
                // within one language.
                auto inserted = groupSizes.emplace(box->group, caption.fontPixels);
                EXPECT_EQ(inserted.first->second, caption.fontPixels)
                    << where << " has another size than its group " << box->group;
            }
            // Ink inside, and the outermost texels untouched: nothing was cut off.
            bool inked = false, edgeTouched = false;
            for (int y = 0; y < box->height; ++y)
                for (int x = 0; x < box->width; ++x) {
                    // Alpha is byte 3 of texel y * width + x. For example, in a 200-wide box the
                    // texel x = 5, y = 2 has its alpha at (400 + 5) * 4 + 3 = 1623.
                    uint8_t alpha =
                        caption.rgba[(size_t(y) * size_t(box->width) + size_t(x)) * 4 + 3];
                    inked |= alpha > 0;
                    // The border is the one-texel frame of the box. Ink there means the text
                    // reached the box edge and may have been cut.
                    bool edge = x == 0 || y == 0 || x == box->width - 1 || y == box->height - 1;
                    edgeTouched |= edge && alpha > 0;
                }
            EXPECT_TRUE(inked) << where;
            EXPECT_FALSE(edgeTouched) << where;
        }
    }
}

// An axis-aligned rectangle in panel units. Bottom and top run along the placement's z axis.
struct UnitRectangle {
    double left, right, bottom, top;
};

// Each part of a picture that covers its panel has a place inside the panel,
// clear of every other part, so that composing never hides or cuts a text.
TEST(CaptionPictures, PartsLieInsideTheirFrameAndApart) {
    // For each frame, every row whose picture is that frame gets a rectangle from its placement
    // centre and its box size. The rectangle must lie within the frame, which is centred on the
    // origin, and clear of the parts already placed.
    CaptionTable table = loadTable();
    for (const CaptionFrame& frame : captionFrames()) {
        std::vector<std::pair<std::string, UnitRectangle>> placed;
        for (const CaptionRow& row : table.rows) {
            if (pictureOfKey(row.key) != frame.picture)
                continue;
            const CaptionPlacement* placement = nullptr;
            // A linear search; if a key were listed twice, the last entry would win.
            for (const CaptionPlacement& candidate : captionPlacements())
                if (row.key == candidate.key)
                    placement = &candidate;
            ASSERT_NE(placement, nullptr) << row.key;
            const CaptionBox* box = captionBoxFor(row.key);
            ASSERT_NE(box, nullptr) << row.key;
            // Box sizes are in texels; dividing by kTexelsPerUnit gives panel units. For example,
            // at 100 texels per unit a 200-texel box reaches 1 unit either side of centreX.
            const double halfWidth = box->width / kTexelsPerUnit / 2;
            const double halfHeight = box->height / kTexelsPerUnit / 2;
            UnitRectangle rectangle = {
                placement->centreX - halfWidth, placement->centreX + halfWidth,
                placement->centreZ - halfHeight, placement->centreZ + halfHeight};
            EXPECT_GE(rectangle.left, -frame.width / 2) << row.key;
            EXPECT_LE(rectangle.right, frame.width / 2) << row.key;
            EXPECT_GE(rectangle.bottom, -frame.height / 2) << row.key;
            EXPECT_LE(rectangle.top, frame.height / 2) << row.key;
            for (const auto& [otherKey, other] : placed) {
                // The comparisons use <=, so two parts that share an edge still count as apart.
                const bool apart = rectangle.right <= other.left || other.right <= rectangle.left ||
                                   rectangle.top <= other.bottom || other.top <= rectangle.bottom;
                EXPECT_TRUE(apart) << row.key << " overlaps " << otherKey;
            }
            placed.push_back({row.key, rectangle});
        }
        // A frame with no placed part fails, so each frame must receive at least one row.
        EXPECT_FALSE(placed.empty()) << frame.picture;
    }
}

// Apart when one rectangle lies wholly left, right, below or above the other; touching edges count
// as apart.
bool apart(const UnitRectangle& a, const UnitRectangle& b) {
    return a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom;
}
// Containment including the boundaries, so a rectangle equal to b counts as inside it.
bool inside(const UnitRectangle& a, const UnitRectangle& b) {
    return a.left >= b.left && a.right <= b.right && a.bottom >= b.bottom && a.top <= b.top;
}

// Where a part's box lies on its panel, grown by `margin` on every side.
UnitRectangle placedBox(const std::string& key, double margin = 0) {
    // A missing box or placement records a failure and returns a zero rectangle at the origin, so
    // the caller's other checks still run. With a margin of 0.1 the result is 0.2 units wider and
    // taller than the box.
    const CaptionBox* box = captionBoxFor(key);
    const CaptionPlacement* placement = nullptr;
    for (const CaptionPlacement& candidate : captionPlacements())
        if (key == candidate.key)
            placement = &candidate;
    EXPECT_TRUE(box != nullptr && placement != nullptr) << key;
    if (box == nullptr || placement == nullptr)
        return {0, 0, 0, 0};
    const double halfWidth = box->width / kTexelsPerUnit / 2 + margin;
    const double halfHeight = box->height / kTexelsPerUnit / 2 + margin;
    return {placement->centreX - halfWidth, placement->centreX + halfWidth,
            placement->centreZ - halfHeight, placement->centreZ + halfHeight};
}

// The help picture's notes, on their labels, stay between the help panel
// (which is drawn over the picture's middle) and the picture's edge, apart
// from one another, and each has an arrow that ends on the picture, outside
// the panel.
TEST(CaptionPictures, HelpNotesLieAroundThePanelWithAnArrowEach) {
    using namespace help_picture;
    // The whole help picture, centred on the origin, with half sizes from help_picture.
    const UnitRectangle picture = {-kHalfWidth, kHalfWidth, -kHalfHeight, kHalfHeight};
    const UnitRectangle panel = {-kPanelHalfWidth, kPanelHalfWidth, -kPanelHalfHeight,
                                 kPanelHalfHeight};
    CaptionTable table = loadTable();
    std::vector<std::pair<std::string, UnitRectangle>> labels;
    for (const CaptionRow& row : table.rows) {
        if (pictureOfKey(row.key) != "help_bg")
            continue;
        // The label is grown by kLabelMargin, so its margin must also stay inside the picture and
        // clear of the panel and the other labels.
        const UnitRectangle label = placedBox(row.key, kLabelMargin);
        EXPECT_TRUE(inside(label, picture)) << row.key;
        EXPECT_TRUE(apart(label, panel)) << row.key;
        for (const auto& [otherKey, other] : labels)
            EXPECT_TRUE(apart(label, other)) << row.key << " overlaps " << otherKey;
        labels.push_back({row.key, label});
        const NotePointer* pointer = nullptr;
        for (const NotePointer& candidate : helpNotePointers())
            if (row.key == candidate.key)
                pointer = &candidate;
        ASSERT_NE(pointer, nullptr) << row.key << " has no arrow";
        // A zero-size rectangle makes inside() a point test. Because boundaries count, a tip lying
        // exactly on the panel's edge fails the panel check.
        const UnitRectangle tip = {pointer->tipX, pointer->tipX, pointer->tipZ, pointer->tipZ};
        EXPECT_TRUE(inside(tip, picture)) << row.key;
        EXPECT_FALSE(inside(tip, panel)) << row.key;
        EXPECT_FALSE(inside(tip, label)) << row.key;
    }
    // Combined with the per-row ASSERT, equal counts mean the help_bg rows and the arrows are
    // matched in number.
    EXPECT_EQ(labels.size(), helpNotePointers().size());
}

// The text buttons on the panels whose captions this tool lays out keep clear
// of every text of the caption, and stay on the panel's frame.
TEST(CaptionPictures, TextButtonsKeepClearOfTheCaptionTexts) {
    // Ties a button picture to the panel it sits on and its position there, so one button picture
    // can be checked on several panels.
    struct PlacedButton {
        const char* button;
        const char* panel;
        PanelPoint place;  // the button node's position on its panel
    };
    const PlacedButton buttons[] = {
        {"button_ok", "menu_exit", kOkButton},
        {"button_cancel", "menu_exit", kCancelButton},
        {"button_ok", "menu_clear", kOkButton},
        {"button_cancel", "menu_clear", kCancelButton},
        {"button_ok", "menu_clearall", kOkButton},
        {"button_cancel", "menu_clearall", kCancelButton},
        {"setup_button_about", "setup", kAboutButton},
        {"setup_button_clearall", "setup", kClearAllButton},
    };
    CaptionTable table = loadTable();
    for (const PlacedButton& placed : buttons) {
        const TextButton* button = textButtonFor(placed.button);
        ASSERT_NE(button, nullptr) << placed.button;
        const PanelPoint at = placed.place;
        const PanelSize size = button->size;
        // The button's area is centred on its position, with its size already in panel units.
        const UnitRectangle area = {at.x - size.width / 2, at.x + size.width / 2,
                                    at.z - size.height / 2, at.z + size.height / 2};
        for (const CaptionFrame& frame : captionFrames()) {
            const UnitRectangle panel = {-frame.width / 2, frame.width / 2, -frame.height / 2,
                                         frame.height / 2};
            // frame.picture is converted to std::string so the names are compared as text, not as
            // pointers.
            if (placed.panel == std::string(frame.picture)) {
                EXPECT_TRUE(inside(area, panel)) << placed.button << " on " << placed.panel;
            }
        }
        for (const CaptionRow& row : table.rows) {
            if (pictureOfKey(row.key) == placed.panel) {
                // The texts' boxes are taken without a margin, so a button may touch a text box
                // but not overlap it.
                EXPECT_TRUE(apart(area, placedBox(row.key)))
                    << placed.button << " covers " << row.key;
            }
        }
    }
}

TEST(CaptionPictures, ButtonsAndTheHelpPictureAreDrawnAroundTheirTexts) {
    CaptionTable table = loadTable();
    std::vector<CaptionPicture> parts;
    std::vector<std::string> problems;
    // Uses German (index 1). The ink counted after composing is the baseline that finishPictures
    // must add to.
    ASSERT_TRUE(renderLanguage(table, 1, parts, problems));
    std::vector<ComposedPicture> pictures;
    ASSERT_TRUE(composePictures(parts, pictures, problems));
    std::map<std::string, size_t> inkBefore;
    // Counts texels with non-zero alpha, starting at byte 3 and stepping four bytes at a time.
    auto inked = [](const ComposedPicture& picture) {
        size_t count = 0;
        for (size_t i = 3; i < picture.rgba.size(); i += 4)
            count += picture.rgba[i] > 0;
        return count;
    };
    for (const ComposedPicture& picture : pictures)
        inkBefore[picture.picture] = inked(picture);
    EXPECT_TRUE(finishPictures(parts, pictures, problems));
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    for (const ComposedPicture& picture : pictures) {
        EXPECT_EQ(picture.rgba.size(), size_t(picture.width) * size_t(picture.height) * 4);
        const TextButton* button = textButtonFor(picture.picture);
        // When no text button has this name, the picture is looked up as a notice, which also has
        // a size in panel units.
        if (button == nullptr)
            button = noticeFor(picture.picture);
        if (button != nullptr) {
            // Panel size times texels per unit, rounded to nearest by adding 0.5 before
            // truncating. For example, 1.237 units at 100 per unit gives 123.7 + 0.5, which
            // becomes 124.
            EXPECT_EQ(picture.width, int(button->size.width * kTexelsPerUnit + 0.5));
            EXPECT_EQ(picture.height, int(button->size.height * kTexelsPerUnit + 0.5));
        }
        // Buttons and notices gain a face, the help picture labels and arrows.
        if (button != nullptr || picture.picture == "help_bg")
            EXPECT_GT(inked(picture), inkBefore[picture.picture] * 2) << picture.picture;
        else
            EXPECT_EQ(inked(picture), inkBefore[picture.picture]) << picture.picture;
    }
    // Without the button's caption there is nothing to draw it around.
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                  [](const ComposedPicture& picture) {
                                      // Removes the composed button_cancel picture while parts
                                      // still holds its caption, so finishing has a part with no
                                      // picture to go with it.
                                      return picture.picture == "button_cancel";
                                  }),
                   pictures.end());
    problems.clear();
    // The gap must be reported exactly once, naming the key in quotes.
    EXPECT_FALSE(finishPictures(parts, pictures, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(contains(problems[0], "'button_cancel'")) << problems[0];
}

TEST(CaptionPictures, ComposingGivesEveryPictureTheDialogsShow) {
    CaptionTable table = loadTable();
    std::vector<CaptionPicture> parts;
    std::vector<std::string> problems;
    // Uses Russian (index 3) and only composes. Finishing is tested separately.
    ASSERT_TRUE(renderLanguage(table, 3, parts, problems));
    std::vector<ComposedPicture> pictures;
    EXPECT_TRUE(composePictures(parts, pictures, problems));
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    std::map<std::string, const ComposedPicture*> byName;
    for (const ComposedPicture& picture : pictures) {
        EXPECT_EQ(picture.rgba.size(), size_t(picture.width) * size_t(picture.height) * 4);
        // A map keeps one entry per name, so the counts below check only that each name is
        // present.
        byName[picture.picture] = &picture;
    }
    for (const char* name :
         {"menu_exit", "menu_clear", "menu_clearall", "button_ok", "button_cancel", "setup",
          "setup_button_about", "setup_button_clearall", "help", "text_void", "button_close"})
        EXPECT_EQ(byName.count(name), 1u) << name;
    // The settings picture is the size of its panel, with ink from its parts.
    ASSERT_EQ(byName.count("setup"), 1u);
    const ComposedPicture& setup = *byName["setup"];
    // The settings panel is 9 units wide, converted to texels and rounded like the button sizes.
    EXPECT_EQ(setup.width, int(9.0 * kTexelsPerUnit + 0.5));
    size_t inked = 0;
    // More than 1000 inked texels shows that the parts were actually drawn onto the panel.
    for (size_t i = 3; i < setup.rgba.size(); i += 4)
        inked += setup.rgba[i] > 0;
    EXPECT_GT(inked, 1000u);
}

TEST(CaptionPictures, APartWithoutAPlaceIsReported) {
    // Borrows setup.music's box so the stray part renders and fits. The only fault left is that
    // its key has no placement.
    CaptionPicture stray;
    stray.key = "setup.colour";
    stray.caption = renderCaption("Colour", *captionBoxFor("setup.music"));
    ASSERT_TRUE(stray.caption.fits);
    std::vector<ComposedPicture> pictures;
    std::vector<std::string> problems;
    EXPECT_FALSE(composePictures({stray}, pictures, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(contains(problems[0], "'setup.colour'")) << problems[0];
}

// Wrapped lines are balanced: the second line of a two-line text is not a
// lonely word, it has about as much as the first.
TEST(CaptionRender, WrappedLinesAreBalanced) {
    // The box is 400 x 100 texels with at most 2 lines and a font range of 30 to 30, so only the
    // line breaking can vary.
    const CaptionBox box = {"test", 400, 100, 2, 30, 30, false};
    RenderedCaption caption = renderCaption("Pick a paint tube, then click the spaces.", box);
    ASSERT_TRUE(caption.fits) << caption.problem;
    ASSERT_EQ(caption.lines, 2);
    // Ink columns of the upper and the lower half.
    auto inkWidth = [&](int top, int bottom) {
        // Starting with left at width and right at -1 means a half with no ink gives a negative
        // width and fails the comparison.
        int left = box.width, right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < box.width; ++x)
                if (caption.rgba[(size_t(y) * size_t(box.width) + size_t(x)) * 4 + 3] > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    // The halves split at height / 2 = 50, which assumes each of the two lines lies in its own
    // half.
    int upper = inkWidth(0, box.height / 2), lower = inkWidth(box.height / 2, box.height);
    // Integer arithmetic: if upper is 300, lower must be more than 200.
    EXPECT_GT(lower, upper * 2 / 3) << upper << " " << lower;
}

TEST(CaptionRender, ARowWithoutABoxIsReported) {
    // A one-row table whose key has no box. Rendering must fail and name the key, and
    // everyBoxHasARow must fail, since the real boxes have no rows here.
    CaptionTable table;
    std::string error;
    ASSERT_TRUE(parseCaptionTable(
        kHeader + "setup.colour\tColour\tFarbe\tColor\tЦвет\tCouleur\tx\n", table, error))
        << error;
    std::vector<CaptionPicture> pictures;
    std::vector<std::string> problems;
    EXPECT_FALSE(renderLanguage(table, 3, pictures, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(contains(problems[0], "'setup.colour'")) << problems[0];
    problems.clear();
    EXPECT_FALSE(everyBoxHasARow(table, problems));
    EXPECT_FALSE(problems.empty());
}

TEST(CaptionRender, LongerTextsGetASmallerFont) {
    // The box allows one line with fonts from 40 down to 12. "Music" fits at the largest size,
    // while the longer Russian text must step down.
    const CaptionBox box = {"test", 300, 50, 1, 40, 12, false};
    RenderedCaption shortText = renderCaption("Music", box);
    RenderedCaption longText = renderCaption("Раскраска по номерам и музыка", box);
    ASSERT_TRUE(shortText.fits) << shortText.problem;
    ASSERT_TRUE(longText.fits) << longText.problem;
    EXPECT_EQ(shortText.fontPixels, 40);
    EXPECT_LT(longText.fontPixels, 40);
}

// One text that cannot fit. reason is a substring that the problem message must contain.
struct UnfittingCase {
    const char* name;
    const char* text;
    CaptionBox box;
    const char* reason;  // part of the problem's message
};

TEST(CaptionRender, ReportsATextThatCannotFit) {
    const UnfittingCase cases[] = {
        {"too long for one line",
         "Do you really want to quit the game now?",
         {"test", 120, 40, 1, 30, 20, false},
         "wider or taller"},
        {"too many lines",
         "one two three four five six seven eight nine ten eleven twelve",
         {"test", 120, 60, 2, 30, 20, false},
         "lines"},
        // Pango lets the word overflow or breaks it in two; a caption takes neither.
        {"a word wider than the box",
         "Donaudampfschifffahrtsgesellschaft",
         {"test", 150, 80, 3, 30, 20, false},
         "does not fit"},
        {"too short for the smallest font",
         "Hello",
         {"test", 200, 10, 1, 30, 20, false},
         "wider or taller"},
        {"an empty box", "OK", {"test", 0, 0, 1, 30, 20, false}, "empty"},
        {"a box too large", "OK", {"test", 100000, 50, 1, 30, 20, false}, "too large"},
        {"an endless font size",
         "OK",
         {"test", 100, 50, 1, std::numeric_limits<double>::infinity(), 20, false},
         "font sizes"},
        {"sizes the wrong way round", "OK", {"test", 100, 50, 1, 10, 20, false}, "font sizes"},
    };
    // Each case must fail, give the expected reason, and leave no pixels behind.
    for (const UnfittingCase& unfitting : cases) {
        RenderedCaption caption = renderCaption(unfitting.text, unfitting.box);
        EXPECT_FALSE(caption.fits) << unfitting.name;
        EXPECT_TRUE(contains(caption.problem, unfitting.reason))
            << unfitting.name << ": " << caption.problem;
        EXPECT_TRUE(caption.rgba.empty()) << unfitting.name;
    }
}

TEST(CaptionRender, SizesStepDownToTheSmallest) {
    // 40 x 0.96^16 = 20.82 rounds to 20.75, the smallest size, which must not come twice.
    for (double smallest : {20.75, 20.0, 16.0, 33.0}) {
        // Each smallest size changes where the last step lands. The list must start at the largest
        // size, 40, end exactly at the smallest, and keep falling.
        const CaptionBox box = {"test", 100, 40, 1, 40, smallest, false};
        std::vector<double> sizes = fontSizesToTry(box);
        ASSERT_GE(sizes.size(), 2u) << smallest;
        EXPECT_EQ(sizes.front(), 40) << smallest;
        EXPECT_EQ(sizes.back(), smallest);
        for (size_t i = 1; i < sizes.size(); ++i) {
            EXPECT_LT(sizes[i], sizes[i - 1]) << smallest;
            // The 95% bound rejects a jump straight to the smallest size. Even the last step onto
            // the smallest must be a small one.
            EXPECT_GE(sizes[i], sizes[i - 1] * 0.95) << smallest;  // small steps
        }
    }
}

TEST(CaptionTable, AcceptsNotesBlankLinesAndWindowsLineEnds) {
    CaptionTable table;
    std::string error;
    // A "#" note, a blank line and CRLF endings, with a row that has no comment column.
    ASSERT_TRUE(parseCaptionTable("# a note\r\n\r\n" +
                                      std::string("key\ten\tde\tes\tru\tfr\tcomment\r\n") +
                                      "button_ok\tOK\tOK\tAceptar\tОК\tOK\r\n",
                                  table, error))
        << error;
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].texts[3], "ОК");
    // "OK" at index 4 with no trailing carriage return shows that the \r was stripped. The missing
    // comment reads as empty.
    EXPECT_EQ(table.rows[0].texts[4], "OK");
    EXPECT_EQ(table.rows[0].comment, "");
}

struct MalformedCase {
    const char* name;
    std::string text;
    // Every string in messageParts must appear in the error.
    std::vector<std::string> messageParts;
};

TEST(CaptionTable, MalformedTablesGiveAClearError) {
    const MalformedCase cases[] = {
        {"a language cell left empty",
         kHeader + "setup.music\tMusic\t\tMúsica\tМузыка\tMusique\tnote\n",
         {"line 2", "'setup.music'", "German (de)"}},
        {"a cell of spaces",
         kHeader + "setup.music\tMusic\tMusik\tMúsica\t  \tMusique\tnote\n",
         {"'setup.music'", "Russian (ru)"}},
        {"a short row",
         kHeader + "\n" + "button_ok\tOK\tOK\tAceptar\n",
         {"line 3", "'button_ok'", "Russian (ru)"}},
        {"a key on its own", kHeader + "help.title\n", {"'help.title'", "English (en)"}},
        {"a key twice",
         kHeader + "button_ok\tOK\tOK\tAceptar\tОК\tOK\tx\nbutton_ok\tOK\tOK\tAceptar\tОК\tOK\tx\n",
         {"line 3", "'button_ok'", "twice"}},
        {"a TAB inside a text",
         kHeader + "button_ok\tOK\tOK\tAceptar\tОК\tOK\tx\ty\n",
         {"'button_ok'", "columns"}},
        {"a row without a key", kHeader + "\tOK\tOK\tAceptar\tОК\tOK\tx\n", {"line 2", "no key"}},
        {"columns in another order", "key\ten\tfr\tes\tru\tde\tcomment\n", {"line 1", "header"}},
        {"no header at all", "# only a note\n", {"no header"}},
        {"bytes that are not UTF-8",
         kHeader + "button_ok\tOK\tOK\tAceptar\t\xD0\tOK\tx\n",
         {"UTF-8"}},
    };
    for (const MalformedCase& malformed : cases) {
        CaptionTable table;
        std::string error;
        // Each malformed text must be rejected, and its error must contain every listed part.
        EXPECT_FALSE(parseCaptionTable(malformed.text, table, error)) << malformed.name;
        for (const std::string& part : malformed.messageParts)
            EXPECT_TRUE(contains(error, part)) << malformed.name << ": " << error;
    }
}

TEST(CaptionTable, AMissingFileIsNamed) {
    CaptionTable table;
    std::string error;
    // The error for an unreadable file must include the path that was given.
    EXPECT_FALSE(readCaptionTable("/nonexistent/captions.tsv", table, error));
    EXPECT_TRUE(contains(error, "/nonexistent/captions.tsv")) << error;
}

}  // namespace
