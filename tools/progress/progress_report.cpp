// Prints what a settings file holds, as the game reads it: the flags, the
// language, the page on screen and, for every page, how many regions are
// filled in each mode, and how many paints the player gave another colour.
// For support questions, and for the Windows check that
// reads back a file the Windows game wrote.
//   progress_report SETTINGS_FILE

#include "game/progress_book.h"
#include "settings/settings_file.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: progress_report SETTINGS_FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "progress_report: cannot open %s\n", argv[1]);
        return 1;
    }
    ProgressBook book;
    bool whole = readFrom(book, in);
    std::printf("read: %s\n", whole ? "whole" : "damaged, first-run values");
    std::printf("help at start: %d, sound: %d, music: %d, numbers: %d, hard set: %d\n",
                book.showHelpAtStart, book.soundOn, book.musicOn, book.numberMode, book.hardSet);
    std::printf("language: %d, page on screen: %d\n", int(book.languageIndex),
                book.currentPage < 0 ? -1 : int(book.pageIds[size_t(book.currentPage)]));
    std::printf("free colouring paints changed: %zu\n", book.freeCustomPaints.size());
    for (size_t i = 0; i < book.pageIds.size(); ++i) {
        std::printf("page %d: numbers %zu, numbers hard %zu, free %zu, free hard %zu\n",
                    int(book.pageIds[i]), book.numberFills[i].size(),
                    book.numberFillsHard[i].size(), book.freeFills[i].size(),
                    book.freeFillsHard[i].size());
        if (!book.pageCustomPaints[i].empty())
            std::printf("page %d paints changed: %zu\n", int(book.pageIds[i]),
                        book.pageCustomPaints[i].size());
    }
    return whole ? 0 : 1;
}
