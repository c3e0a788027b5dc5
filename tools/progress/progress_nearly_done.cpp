// Writes a settings file of a player who has coloured a page by numbers all
// but one region: the help screen off, the standard set, the page on screen.
// The tests that play the built game finish the page with one click.
//   progress_nearly_done SETTINGS_FILE PAGE_ID BLANK_REGION_KEY
// for example: progress_nearly_done cfg 2 color1el1

#include "game/page_catalogue.h"
#include "game/progress_book.h"
#include "settings/settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: progress_nearly_done SETTINGS_FILE PAGE_ID BLANK_REGION_KEY\n");
        return 2;
    }
    const PictureRecord* record = pictureRecord(std::atoi(argv[2]));
    if (record == nullptr) {
        std::fprintf(stderr, "progress_nearly_done: no page %s\n", argv[2]);
        return 2;
    }
    ProgressBook book;
    book.showHelpAtStart = false;
    book.numberMode = true;
    book.hardSet = false;
    book.selectPage(record->pageId);
    bool blankFound = false;
    for (const PageRegion& region : pageRegions(*record, false)) {
        if (region.key == argv[3]) {
            blankFound = true;
        } else if (region.paintNumber < record->paintCount) {
            book.fillElement(region.elementId, paintColour(*record, region.paintNumber),
                             region.paintNumber);
        }
    }
    if (!blankFound) {
        std::fprintf(stderr, "progress_nearly_done: page %d has no region %s\n",
                     int(record->pageId), argv[3]);
        return 2;
    }
    if (!saveProgressBook(book, argv[1])) {
        std::fprintf(stderr, "progress_nearly_done: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
