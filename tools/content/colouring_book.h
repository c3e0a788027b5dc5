#pragma once

// The printable book of colouring pages: one A4 page for each page of the
// game, its outlines, ink and numbers as vectors, and under the picture a key
// of numbered swatches in the page's paints with the picture's name and set.
// Laid out from the same cut pages and number places as the archives, and
// drawn by Cairo's PDF surface.

#include "digit_atlas.h"
#include "game/page_catalogue.h"
#include "page_cutter.h"
#include "page_models.h"

#include <string>
#include <vector>

// The book's file name, in the build and where it is installed.
constexpr const char* kColouringBookName = "nimbletint-colouring-pages.pdf";

struct PaperSize {
    double width;  // millimetres
    double height;
};
constexpr PaperSize kA4 = {210, 297};
constexpr PaperSize kUsLetter = {215.9, 279.4};

// The book is set on A4, and nothing is drawn nearer its edges than this, so
// that a page printed at its size on US Letter (centred, 8.8 mm cut off at
// the top and the bottom) loses nothing, and leaves the quarter inch that
// printers cannot reach.
constexpr double kBookMargin = 18;
constexpr double kPrinterMargin = 6.35;

// Millimetres from the paper's top-left corner, y down.
struct PaperBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// A region's number on paper: the ink box of each digit.
struct BookNumber {
    size_t region = 0;  // index into the page's regions
    std::string text;   // "7"
    std::vector<PaperBox> digits;
};

// A swatch of the key: the paint's colour over its number.
struct KeySwatch {
    int number = 0;  // paint number + 1, as printed in the picture
    Rgb colour;
    PaperBox swatch;
    PaperBox label;  // the ink box of the number under it
};

struct BookPageLayout {
    std::string title;  // the picture's name
    std::string set;    // "Standard" or "More detail"
    // Picture units to paper: x' = pictureLeft + scale * x, likewise y.
    double pictureLeft = 0, pictureTop = 0, scale = 0;
    PaperBox picture;  // the picture with the outer half of its frame line
    std::vector<BookNumber> numbers;
    std::vector<KeySwatch> key;
    PaperBox titleBox;
    PaperBox setBox;

    Point toPaper(Point p) const { return {pictureLeft + scale * p.x, pictureTop + scale * p.y}; }
    // Everything the page draws.
    PaperBox drawn() const;
};

// Where everything on the printed page of `page` goes. False with a message
// naming the page, paint and region when a number has no room.
bool layoutBookPage(const CutPage& page, const DigitAtlas& atlas, BookPageLayout& layout,
                    std::string& error);

// Writes the book: one page for each cut page, in the order given, with a
// bookmark for each under its set. False with a message when a page cannot
// be laid out or the file cannot be written.
bool writeColouringBook(const std::string& path, const std::vector<const CutPage*>& pages,
                        const DigitAtlas& atlas, std::string& error);
