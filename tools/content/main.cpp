// The content tool: cuts every picture in the pictures folder into its
// standard and hard page archives, draws previews of every page, and sets
// every page in the printable book of colouring pages.
//
//   nimbletint_content PICTURES_DIR DATA_DIR PREVIEWS_DIR BOOK_PDF
//   nimbletint_content --check pictureNN.svg...
//   nimbletint_content --preview OUT_DIR pictureNN.svg...
//
// Any inconsistency stops it with messages naming the page, paint and
// region, and a non-zero status, so that the build stops too. The other
// forms only list every problem of the given pictures, for their artists,
// the last also drawing the previews of every page that builds.

#include "colouring_book.h"
#include "page_cutter.h"
#include "page_models.h"
#include "preview.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& message) {
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = message.find('\n', start);
        if (end == std::string::npos)
            end = message.size();
        std::fprintf(stderr, "content: %s\n", message.substr(start, end - start).c_str());
        start = end + 1;
    }
    return 1;
}

// The page id of "pictureNN.svg", or 0.
int32_t pageIdOf(const fs::path& path) {
    std::string name = path.filename().string();
    int id = 0;
    char tail[8] = {};
    if (std::sscanf(name.c_str(), "picture%2d.%4s", &id, tail) != 2 || std::string(tail) != "svg")
        return 0;
    return pictureRecord(id) != nullptr ? id : 0;
}

bool writePreviews(const PagePreview& preview, const fs::path& folder) {
    return writePngFile((folder / (preview.name + "-blank.png")).string(), preview.blank) &&
           writePngFile((folder / (preview.name + "-coloured.png")).string(), preview.coloured);
}

// Cuts and builds both pages of a picture, keeping nothing but, when
// `previews` names a folder, the previews of each page that builds.
bool checkPicture(const fs::path& path, const DigitAtlas& atlas, const fs::path& previews,
                  std::string& problems) {
    int32_t pageId = pageIdOf(path);
    if (pageId == 0) {
        problems = path.string() + ": not named pictureNN.svg for a page 01 to 15";
        return false;
    }
    SvgPicture picture;
    if (!readSvgPictureFile(path.string(), picture, problems))
        return false;
    problems.clear();
    for (bool hard : {false, true}) {
        CutPage page;
        PageArchive archive;
        PagePreview preview;
        std::string error;
        if (!cutPage(picture, *pictureRecord(pageId), hard, page, error) ||
            !buildPageArchive(page, atlas, archive, error)) {
            problems += (problems.empty() ? "" : "\n") + error;
        } else if (!previews.empty() && (!renderPagePreview(page, archive, preview, error) ||
                                         !writePreviews(preview, previews))) {
            problems += (problems.empty() ? "" : "\n") + page.name + ": no preview: " + error;
        }
    }
    return problems.empty();
}

// Lists every problem of each picture; with a folder, also draws the
// previews of its pages there.
int checkOnly(int count, char** paths, const fs::path& previews) {
    std::string error;
    DigitAtlas atlas;
    if (!renderDigitAtlas(atlas, error))
        return fail(error);
    std::error_code ignored;
    if (!previews.empty())
        fs::create_directories(previews, ignored);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        std::string problems;
        if (checkPicture(paths[i], atlas, previews, problems)) {
            std::printf("content: %s: both pages are fine\n", paths[i]);
        } else {
            fail(std::string(paths[i]) + ":\n" + problems);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

std::string pictureFileName(int32_t pageId) {
    char name[32];
    std::snprintf(name, sizeof name, "picture%02d.svg", int(pageId));
    return name;
}

// The game reaches every page with its arrows, so every picture must be there:
// a lost one would build green and stop the game at its page.
std::string missingPictures(const fs::path& pictures) {
    std::string missing;
    for (int32_t pageId = 1; pageId <= kPageCount; ++pageId) {
        if (!fs::exists(pictures / pictureFileName(pageId)))
            missing += (missing.empty() ? "" : ", ") + pictureFileName(pageId);
    }
    return missing;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--check")
        return checkOnly(argc - 2, argv + 2, {});
    if (argc >= 4 && std::string(argv[1]) == "--preview")
        return checkOnly(argc - 3, argv + 3, argv[2]);
    if (argc != 5)
        return fail("usage: nimbletint_content PICTURES_DIR DATA_DIR PREVIEWS_DIR BOOK_PDF");
    auto started = std::chrono::steady_clock::now();
    fs::path pictures = argv[1], data = argv[2], previews = argv[3], book = argv[4];
    std::error_code ignored;
    fs::create_directories(data, ignored);
    fs::create_directories(previews, ignored);
    fs::create_directories(book.parent_path(), ignored);

    std::string missing = missingPictures(pictures);
    if (!missing.empty())
        return fail("no " + missing + " in " + pictures.string() +
                    ": every page needs its picture");
    std::string error;
    DigitAtlas atlas;
    if (!renderDigitAtlas(atlas, error))
        return fail(error);

    std::vector<PagePreview> sheet;
    std::vector<CutPage> cut[2];  // the standard pages, then the hard ones
    std::ofstream report(previews / "report.txt");
    report << "page      regions  region-tris  outline-tris  number-tris  total\n";
    for (int32_t pageId = 1; pageId <= kPageCount; ++pageId) {
        const std::string name = pictureFileName(pageId);
        fs::path source = pictures / name;
        SvgPicture picture;
        if (!readSvgPictureFile(source.string(), picture, error))
            return fail(error);
        if (picture.width != 560 || picture.height != 600)
            return fail(name + ": the canvas must be 560 x 600");
        for (bool hard : {false, true}) {
            CutPage page;
            PageArchive archive;
            PagePreview preview;
            if (!cutPage(picture, *pictureRecord(pageId), hard, page, error) ||
                !buildPageArchive(page, atlas, archive, error) ||
                !renderPagePreview(page, archive, preview, error))
                return fail(name + ": " + error);
            fs::path target = data / pageArchiveName(pageId, hard);
            if (!writePakFile(target.string(), archive.entries))
                return fail("cannot write " + target.string());
            if (!writePreviews(preview, previews))
                return fail("cannot write the previews of " + page.name);
            const PageStatistics& s = archive.statistics;
            char line[160];
            std::snprintf(line, sizeof line, "%-9s %7zu  %11d  %12d  %11d  %5d\n",
                          page.name.c_str(), page.regions.size(), s.regionTriangles,
                          s.outlineTriangles, s.numberTriangles, s.total());
            report << line;
            std::printf("content: %s", line);
            sheet.push_back(std::move(preview));
            cut[hard ? 1 : 0].push_back(std::move(page));
        }
    }
    if (!writeContactSheet((previews / "contact-sheet.png").string(), sheet))
        return fail("cannot write the contact sheet");
    std::vector<const CutPage*> bookPages;
    for (const std::vector<CutPage>& set : cut)
        for (const CutPage& page : set)
            bookPages.push_back(&page);
    if (!writeColouringBook(book.string(), bookPages, atlas, error))
        return fail(error);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("content: %zu pages in %.1f s; previews in %s; the book %s\n", sheet.size(),
                seconds, previews.string().c_str(), book.string().c_str());
    return 0;
}
