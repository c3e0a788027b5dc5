// The settings file reader. What it accepts must write back and read back to
// the very same bytes, and the book's page lists must stay parallel.

#include "game/progress_book.h"
#include "settings/settings_file.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

bool listsAreParallel(const ProgressBook& book) {
    size_t pages = book.pageIds.size();
    return book.freeFills.size() == pages && book.freeFillsHard.size() == pages &&
           book.numberFills.size() == pages && book.numberFillsHard.size() == pages &&
           book.pagePaints.size() == pages && book.pageCustomPaints.size() == pages &&
           (book.currentPage == -1 || book.hasCurrentPage()) && book.languageIndex >= 0 &&
           book.languageIndex <= 4;
}

std::string written(const ProgressBook& book) {
    std::ostringstream out;
    writeTo(book, out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProgressBook book;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    bool accepted = readFrom(book, in);
    if (!listsAreParallel(book))
        std::abort();
    if (!accepted)
        return 0;
    std::string once = written(book);
    ProgressBook again;
    std::istringstream back(once);
    if (!readFrom(again, back) || !listsAreParallel(again))
        std::abort();  // the game's own file must read back
    if (written(again) != once)
        std::abort();  // and read back to exactly what was written
    return 0;
}
