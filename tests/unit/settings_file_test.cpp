/*
 * Tests the binary file that stores a ProgressBook, from its exact bytes up to saving and start-up
 * loading. FileBytes builds the expected layout field by field: little-endian int32s, one-byte
 * flags, and doubles copied bit for bit. Those bytes are compared with writeTo's output or fed to
 * readFrom through a seekable stream and through OneWayBuffer, which cannot seek. After every
 * failed read, expectConsistent and expectFirstRunSettings check what is left: the pages read
 * whole, a valid current page and language, and first-run settings. The SavingTheBook tests cover
 * the save path, which writes a saving file beside the settings file and then replaces the
 * settings file with it, and they cover start-up choosing the newest file that reads whole.
 */
#include "settings/settings_file.h"
#include "game/progress_book.h"
#include "support/allocation_probe.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each channel is exactly 0 or 1, so these compare exactly, and a swapped or duplicated record
// shows up as the wrong colour.
const Rgb kRed{1, 0, 0};
const Rgb kBlue{0, 0, 1};

// The file's layout written out by hand, field by field.
struct FileBytes {
    // Each method appends at the end, so the size doubles as the offset that here() reports and
    // that patchInt32 later overwrites.
    std::string bytes;

    // Low byte first: 0x01020304 gives the bytes 04 03 02 01. Casting to uint32_t before shifting
    // keeps negative values defined, so -1 gives four 0xff bytes.
    FileBytes& int32(int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(uint32_t(value) >> (8 * i) & 0xff));
        return *this;
    }
    FileBytes& flag(bool value) {
        bytes.push_back(value ? 1 : 0);
        return *this;
    }
    // memcpy takes the double's bit pattern, so NaN payloads, -0.0 and denormals reach the bytes
    // unchanged, in the same little-endian order as int32.
    FileBytes& real(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(char(bits >> (8 * i) & 0xff));
        return *this;
    }
    // Key, four bytes of zero filler, then three 8-byte channels: 4 + 4 + 24 = 32 bytes per colour
    // record. Free fills use the same 32-byte shape.
    FileBytes& colourRecord(int32_t key, const Rgb& rgb) {
        return int32(key).int32(0).real(rgb.red).real(rgb.green).real(rgb.blue);
    }
    // Version, the three flags, the language and the two mode flags.
    FileBytes& header(int32_t version, int32_t language) {
        // 13 bytes: version 4, three flags (help, sound, music), language 4, and the number-mode
        // and hard-set flags. The advert field follows it, so the header plus advert is 17 bytes.
        return int32(version).flag(false).flag(true).flag(false).int32(language).flag(false).flag(
            true);
    }
    // A page block with a paint and a fill of each kind.
    FileBytes& fullPage(int32_t pageId) {
        // A page block is id, custom paints, number fills, hard number fills, free fills, hard
        // free fills, each list led by its count. Here that is 4 + 36 + 12 + 12 + 36 + 36 = 136
        // bytes, with number records of 8 bytes (element id, number).
        int32(pageId).int32(1).colourRecord(0, kRed);
        int32(1).int32(10).int32(2);
        int32(1).int32(11).int32(3);
        int32(1).colourRecord(12, kBlue);
        return int32(1).colourRecord(13, kRed);
    }
    // Offset of the next field.
    size_t here() const { return bytes.size(); }
    // Overwrites a field that is already written, in place and little-endian, so the tests can
    // corrupt one count without rebuilding the file.
    void patchInt32(size_t offset, int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + size_t(i)] = char(uint32_t(value) >> (8 * i) & 0xff);
    }
};

std::string written(const ProgressBook& book) {
    std::ostringstream out;
    // Gives the reference bytes for a book. Comparing two books through this catches any stored
    // field that differs.
    writeTo(book, out);
    return out.str();
}

bool readBytes(ProgressBook& book, const std::string& bytes) {
    // An istringstream can seek, so the reader may learn the length up front; readOneWay covers
    // the case where it cannot.
    std::istringstream in(bytes);
    return readFrom(book, in);
}

// A stream that cannot seek, so the reader cannot learn its length up front.
struct OneWayBuffer : std::streambuf {
    // Only the get area is set. The inherited seekoff and seekpos of std::streambuf report
    // failure, so any attempt to seek or to ask for the size fails.
    explicit OneWayBuffer(std::string bytes) : bytes_(std::move(bytes)) {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }
    // Owns the characters the get area points into, so it must outlive the istream built over the
    // buffer.
    std::string bytes_;
};

bool readOneWay(ProgressBook& book, const std::string& bytes) {
    OneWayBuffer buffer(bytes);
    std::istream in(&buffer);
    return readFrom(book, in);
}

std::string fileBytes(const std::string& path) {
    // Binary mode avoids newline translation. A missing file yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool sameBits(double a, double b) {
    // Compares bit patterns: NaN then matches itself and -0.0 differs from 0.0, the opposite of
    // what operator== gives for doubles.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const Rgb& a, const Rgb& b) {
    return sameBits(a.red, b.red) && sameBits(a.green, b.green) && sameBits(a.blue, b.blue);
}

void expectSamePaints(const std::vector<PaintColour>& a, const std::vector<PaintColour>& b) {
    // ASSERT only returns from this helper, so when the sizes differ the per-element checks are
    // skipped instead of indexing past the end.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].number, b[i].number);
        EXPECT_TRUE(sameBits(a[i].colour, b[i].colour)) << "paint " << i;
    }
}

void expectSameFills(const std::vector<ElementFill>& a, const std::vector<ElementFill>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].elementId, b[i].elementId);
        EXPECT_TRUE(sameBits(a[i].colour, b[i].colour)) << "fill " << i;
    }
}

void expectSameNumbers(const std::vector<ElementNumber>& a, const std::vector<ElementNumber>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].elementId, b[i].elementId);
        EXPECT_EQ(a[i].number, b[i].number);
    }
}

// Compares page i of a with page j of b across the id and all five per-page lists that the file
// stores.
void expectSamePage(const ProgressBook& a, size_t i, const ProgressBook& b, size_t j) {
    EXPECT_EQ(a.pageIds[i], b.pageIds[j]);
    expectSamePaints(a.pageCustomPaints[i], b.pageCustomPaints[j]);
    expectSameNumbers(a.numberFills[i], b.numberFills[j]);
    expectSameNumbers(a.numberFillsHard[i], b.numberFillsHard[j]);
    expectSameFills(a.freeFills[i], b.freeFills[j]);
    expectSameFills(a.freeFillsHard[i], b.freeFillsHard[j]);
}

// The book's invariants: parallel per-page lists, a valid current page and
// language, each page id once.
void expectConsistent(const ProgressBook& book) {
    expectParallelPageLists(book);
    size_t pages = book.pageIds.size();
    // -1 means no page is current; any other value must index pageIds.
    EXPECT_TRUE(book.currentPage == -1 ||
                (book.currentPage >= 0 && size_t(book.currentPage) < pages));
    // Five languages, 0 to 4, matching the five archives named in FirstRunLanguageFromLangIni.
    EXPECT_TRUE(book.languageIndex >= 0 && book.languageIndex < 5);
    // Pairwise comparison; the books here hold a handful of pages, so the quadratic loop stays
    // small.
    for (size_t i = 0; i < pages; ++i) {
        for (size_t j = i + 1; j < pages; ++j)
            EXPECT_NE(book.pageIds[i], book.pageIds[j]);
    }
}

// The state a failed or absent read leaves. Only the language varies, taken from lang.ini when one
// is present.
void expectFirstRunSettings(const ProgressBook& book, int32_t language) {
    EXPECT_TRUE(book.showHelpAtStart);
    EXPECT_TRUE(book.soundOn);
    EXPECT_TRUE(book.musicOn);
    EXPECT_TRUE(book.numberMode);
    EXPECT_FALSE(book.hardSet);
    EXPECT_EQ(book.languageIndex, language);
    EXPECT_EQ(book.advertFollowed, 0);
    EXPECT_EQ(book.currentPage, -1);
}

// Several pages in an unsorted order, both kinds of fill, custom paints, and
// doubles that only survive a bit-exact layout.
ProgressBook richBook() {
    // NaN, infinity and the smallest denormal change under any layout that is not bit-exact.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    ProgressBook book;
    book.showHelpAtStart = false;
    book.musicOn = false;
    book.languageIndex = 4;
    book.advertFollowed = -123456;
    book.freeCustomPaints = {{0, {nan, -0.0, infinity}}, {17, {tiny, 1e308, -1}}};
    // The ids go in as 12, 1, 15, and RichBookReadsBackIdentical requires pageIds to come back in
    // that order. This checks that the file keeps insertion order rather than sorting.
    for (int32_t page : {12, 1, 15}) {
        book.selectPage(page);
        book.setDefaultPaint(0, kRed);  // not stored
    }
    book.pageCustomPaints[0] = {{2, {0.1, 0.2, 0.3}}, {0, {1.0 / 3, 2.0 / 3, 1}}};
    // The extremes of int32 check that no field is narrowed or range-checked on the way through.
    book.numberFills[0] = {{5, 1}, {-2, 0}, {INT32_MAX, INT32_MIN}};
    book.freeFills[0] = {{7, kWhite}, {8, {-infinity, 2.5, 1e-300}}};
    book.freeFillsHard[0] = {{8, {0.5, 0.25, 0.125}}};
    book.numberFillsHard[2] = {{100, 6}, {101, 7}};
    book.freeFillsHard[2] = {{-1, {-nan, 0, 1}}};
    book.pageCustomPaints[2] = {{8, kBlue}};
    book.currentPage = 1;
    book.numberMode = false;
    book.hardSet = true;
    book.elementCount = 55;                     // not stored
    book.freePaints = {{0, kRed}, {1, kBlue}};  // not stored
    return book;
}

// 29 bytes = 13 header + advert 4 + free paint count 4 + current page 4 + page count 4. The advert
// value 0x01020304 makes the byte order visible.
TEST(SettingsFile, EmptyBookIs29BytesInTheDocumentedLayout) {
    ProgressBook book;
    book.showHelpAtStart = false;
    book.soundOn = true;
    book.musicOn = false;
    book.languageIndex = 3;
    book.numberMode = false;
    book.hardSet = true;
    book.advertFollowed = 0x01020304;
    FileBytes expected;
    expected.int32(2).flag(false).flag(true).flag(false).int32(3).flag(false).flag(true);
    expected.int32(0x01020304).int32(0).int32(-1).int32(0);
    std::string bytes = written(book);
    EXPECT_EQ(bytes.size(), 29u);
    EXPECT_EQ(bytes, expected.bytes);
    // Version 2 must appear as 02 00 00 00.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\x00\x00\x00", 4)) << "little-endian";
}

TEST(SettingsFile, RecordsHaveZeroFillerAndLittleEndianFields) {
    ProgressBook book;
    book.freeCustomPaints = {{0x0a0b0c0d, {0.5, 0.25, 1}}};
    book.selectPage(9);
    book.numberFills[0] = {{0x11223344, 3}};
    book.freeFillsHard[0] = {{-2, kBlue}};
    book.currentPage = 0;
    FileBytes expected;
    // After the advert come the free paint count and its record, then the current page (0), then
    // the page count. The current page is stored before the pages it indexes.
    expected.int32(2).flag(true).flag(true).flag(true).int32(0).flag(true).flag(false).int32(0);
    expected.int32(1).int32(0x0a0b0c0d).int32(0).real(0.5).real(0.25).real(1);
    expected.int32(0).int32(1);
    // Page 9: no custom paints, one number record (0x11223344, 3), no hard number fills, no free
    // fills.
    expected.int32(9).int32(0).int32(1).int32(0x11223344).int32(3).int32(0).int32(0);
    expected.int32(1).int32(-2).int32(0).real(0).real(0).real(1);
    EXPECT_EQ(written(book), expected.bytes);
}

TEST(SettingsFile, RichBookReadsBackIdentical) {
    ProgressBook original = richBook();
    std::string bytes = written(original);
    // The same bytes are read through both stream kinds; the non-seeking one cannot check counts
    // against the length up front.
    for (bool oneWay : {false, true}) {
        SCOPED_TRACE(oneWay ? "a stream that cannot seek" : "a seekable stream");
        ProgressBook book;
        EXPECT_TRUE(oneWay ? readOneWay(book, bytes) : readBytes(book, bytes));
        EXPECT_FALSE(book.showHelpAtStart);
        EXPECT_TRUE(book.soundOn);
        EXPECT_FALSE(book.musicOn);
        EXPECT_EQ(book.languageIndex, 4);
        EXPECT_FALSE(book.numberMode);
        EXPECT_TRUE(book.hardSet);
        EXPECT_EQ(book.advertFollowed, -123456);
        EXPECT_EQ(book.currentPage, 1);
        EXPECT_EQ(book.pageIds, original.pageIds);
        expectSamePaints(book.freeCustomPaints, original.freeCustomPaints);
        for (size_t i = 0; i < original.pageIds.size(); ++i)
            expectSamePage(book, i, original, i);
        expectConsistent(book);
        // setDefaultPaint and freePaints are not stored, so they come back empty. Writing the book
        // again reproduces the original bytes exactly.
        for (const auto& paints : book.pagePaints)
            EXPECT_TRUE(paints.empty()) << "not stored";
        EXPECT_TRUE(book.freePaints.empty());
        EXPECT_EQ(written(book), bytes);
    }
}

// A version other than 2 keeps the settings before the version's own fields
// and starts without progress, whatever follows.
TEST(SettingsFile, OtherVersionKeepsFlagsAndLanguageAndDropsProgress) {
    InTempFolder folder;
    // Drops the 13-byte header and the 4-byte advert, so the progress starts at the free paint
    // count and can follow any version's header.
    std::string progress = written(richBook()).substr(17);
    for (int32_t version : {1, 0, 3, -1}) {
        SCOPED_TRACE(version);
        FileBytes file;
        file.header(version, 2);
        file.bytes += progress;
        ProgressBook book;
        EXPECT_TRUE(readBytes(book, file.bytes));
        EXPECT_FALSE(book.showHelpAtStart);
        EXPECT_TRUE(book.soundOn);
        EXPECT_FALSE(book.musicOn);
        EXPECT_EQ(book.languageIndex, 2);
        EXPECT_FALSE(book.numberMode);
        EXPECT_TRUE(book.hardSet);
        // The advert is one of the fields dropped with the progress, so it falls back to 0.
        EXPECT_EQ(book.advertFollowed, 0);
        EXPECT_EQ(book.currentPage, -1);
        EXPECT_TRUE(book.pageIds.empty());
        EXPECT_TRUE(book.freeCustomPaints.empty());
        expectConsistent(book);
    }
}

// Every prefix of a valid file is a read failure that leaves a consistent
// book: first-run settings with the language of "lang.ini", and the pages and
// paints read whole before the cut.
TEST(SettingsFile, FileCutAtAnyByteLeavesAConsistentBook) {
    InTempFolder folder;
    // "default=de" makes the first-run language 1. A failed read therefore shows 1, not the file's
    // 4, even when the header was read whole.
    writeFile("lang.ini", {'d', 'e', 'f', 'a', 'u', 'l', 't', '=', 'd', 'e'});
    ProgressBook original = richBook();
    std::string bytes = written(original);
    // Every length from 0 up to one short of the whole file must fail to read, so no prefix passes
    // as a complete book.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        for (bool oneWay : {false, true}) {
            ProgressBook book;
            std::string cut = bytes.substr(0, length);
            ASSERT_FALSE(oneWay ? readOneWay(book, cut) : readBytes(book, cut));
            expectConsistent(book);
            expectFirstRunSettings(book, 1);
            ASSERT_LE(book.pageIds.size(), original.pageIds.size());
            // The pages kept after a cut must equal the original's first pages, in order. A page
            // that was cut partway must not appear.
            for (size_t i = 0; i < book.pageIds.size(); ++i)
                expectSamePage(book, i, original, i);
            ASSERT_LE(book.freeCustomPaints.size(), original.freeCustomPaints.size());
            for (size_t i = 0; i < book.freeCustomPaints.size(); ++i) {
                EXPECT_EQ(book.freeCustomPaints[i].number, original.freeCustomPaints[i].number);
            }
            // After a fatal failure the loop stops, instead of repeating it for each of the
            // remaining prefixes.
            if (HasFatalFailure())
                return;
        }
    }
}

// A count that is negative or larger than what the rest of the file holds is
// rejected before anything is sized from it; the pages read whole stay.
TEST(SettingsFile, HostileCountsAreRejectedWithoutLargeAllocations) {
    InTempFolder folder;
    FileBytes file;
    file.header(2, 1).int32(0);
    // Offsets of the fields to corrupt: the free paint count sits at 17, right after the header
    // and advert.
    size_t freePaintCount = file.here();
    file.int32(1).colourRecord(3, kRed).int32(0);
    // 17 + 4 + 32 + 4: past the free paint count, its one record and the current page.
    size_t pageCount = file.here();
    file.int32(2).fullPage(4);
    size_t secondPage = file.here();
    file.fullPage(5);
    // The second page starts at 57 + 4 + 136 = 197. Its custom paint count follows its 4-byte id.
    const size_t customCount = secondPage + 4;
    const size_t numberCount = customCount + 4 + 32;
    // After the number fill count come its 8-byte record and the hard number block (4 + 8 = 12),
    // then the free fill block (4 + 32 = 36), so the hard free fill count is 24 + 36 bytes past
    // the number fill count.
    const size_t freeHardCount = numberCount + 2 * 12 + 36;
    {
        ProgressBook book;
        ASSERT_TRUE(readBytes(book, file.bytes)) << "the untouched file is valid";
        ASSERT_EQ(book.pageIds.size(), 2u);
        ASSERT_EQ(book.freeFillsHard[1].size(), 1u);
    }
    struct Case {
        const char* name;
        size_t offset;
        size_t pagesKept;
    };
    const Case cases[] = {{"free paint count", freePaintCount, 0},
                          {"page count", pageCount, 0},
                          {"custom paint count of page 2", customCount, 1},
                          {"number fill count of page 2", numberCount, 1},
                          {"hard free fill count of page 2", freeHardCount, 1}};
    // Each value is negative or far more than the file's remaining bytes could hold.
    const int32_t values[] = {-1, INT32_MIN, INT32_MAX, 1 << 24, 1 << 29};
    resetLargestAllocation();
    // An allocation of known size shows that the probe records allocations; without the probe the
    // limit below would pass vacuously.
    std::vector<char> probe(100000);
    ASSERT_GE(largestAllocation(), probe.size()) << "the allocation probe is linked in";
    for (const Case& c : cases) {
        for (int32_t value : values) {
            for (bool oneWay : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(value) +
                             (oneWay ? " (cannot seek)" : ""));
                FileBytes hostile = file;
                hostile.patchInt32(c.offset, value);
                ProgressBook book;
                resetLargestAllocation();
                bool read =
                    oneWay ? readOneWay(book, hostile.bytes) : readBytes(book, hostile.bytes);
                size_t largest = largestAllocation();
                EXPECT_FALSE(read);
                // A count used to size a vector before being checked would show up here as an
                // allocation of megabytes.
                EXPECT_LT(largest, 4096u);
                expectConsistent(book);
                expectFirstRunSettings(book, 0);
                // A stream that cannot seek finds a large page count too
                // large only at its end, after the two pages it does hold.
                bool countFoundLate = oneWay && value > 0 && c.offset == pageCount;
                EXPECT_EQ(book.pageIds.size(), countFoundLate ? 2 : c.pagesKept);
                if (c.pagesKept == 1) {
                    EXPECT_EQ(book.numberFillsHard[0].size(), 1u);
                }
            }
        }
    }
}

TEST(SettingsFile, APageNamedTwiceIsAReadFailure) {
    InTempFolder folder;
    FileBytes file;
    // Advert 7, no free paints, current page 1, three pages with ids 6, 9, 6. The repeat of 6
    // fails the read after two pages are kept.
    file.header(2, 3).int32(7).int32(0).int32(1).int32(3).fullPage(6).fullPage(9).fullPage(6);
    ProgressBook book;
    EXPECT_FALSE(readBytes(book, file.bytes));
    EXPECT_EQ(book.pageIds, (std::vector<int32_t>{6, 9}));
    expectConsistent(book);
    // The current page read as 1 is still reset to -1 with the other settings.
    expectFirstRunSettings(book, 0);
}

// Lookups take the first entry with a key, so a later duplicate is dropped.
TEST(SettingsFile, DuplicateKeysWithinAListKeepTheFirst) {
    FileBytes file;
    file.header(2, 3).int32(7);
    // Two free paints both keyed 1: only the first, red, stays.
    file.int32(2).colourRecord(1, kRed).colourRecord(1, kBlue);
    file.int32(0).int32(1).int32(6).int32(0);
    // Number fills (1,1), (1,2), (1,1), then an empty hard list. Both later records with key 1 are
    // dropped, leaving number 1.
    file.int32(3).int32(1).int32(1).int32(1).int32(2).int32(1).int32(1).int32(0);
    file.int32(2).colourRecord(4, kRed).colourRecord(4, kBlue).int32(0);
    ProgressBook book;
    ASSERT_TRUE(readBytes(book, file.bytes));
    ASSERT_EQ(book.freeCustomPaints.size(), 1u);
    EXPECT_EQ(book.freeCustomPaints[0].colour, kRed);
    ASSERT_EQ(book.numberFills[0].size(), 1u);
    EXPECT_EQ(book.numberFills[0][0].number, 1);
    ASSERT_EQ(book.freeFills[0].size(), 1u);
    EXPECT_EQ(book.freeFills[0][0].colour, kRed);
    EXPECT_EQ(book.currentPage, 0);
    EXPECT_EQ(book.advertFollowed, 7);
}

TEST(SettingsFile, OutOfRangeLanguageAndCurrentPageAreMended) {
    struct Case {
        int32_t language;
        int32_t currentPage;
        int32_t expectedLanguage;
        int32_t expectedPage;
    };
    const Case cases[] = {
        {4, 1, 4, 1},   {5, 0, 0, 0},   {-1, 1, 0, 1},         {2, 2, 2, -1},
        {2, -2, 2, -1}, {2, -1, 2, -1}, {0, INT32_MAX, 0, -1}, {INT32_MIN, INT32_MIN, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + ", " + std::to_string(c.currentPage));
        FileBytes file;
        file.header(2, c.language).int32(0).int32(0).int32(c.currentPage).int32(2);
        file.fullPage(3).fullPage(8);
        ProgressBook book;
        EXPECT_TRUE(readBytes(book, file.bytes));
        EXPECT_EQ(book.languageIndex, c.expectedLanguage);
        EXPECT_EQ(book.currentPage, c.expectedPage);
        EXPECT_EQ(book.pageIds.size(), 2u);
    }
    // A version-1 file with language 12 is mended to 0 as well, so the mending also applies to
    // files whose progress is dropped.
    FileBytes versionOne;
    versionOne.header(1, 12);
    ProgressBook book;
    EXPECT_TRUE(readBytes(book, versionOne.bytes));
    EXPECT_EQ(book.languageIndex, 0);
}

// The first run takes its language from "lang.ini" in the working directory:
// the second word, or the only one, compared exactly with the keys.
TEST(SettingsFile, FirstRunLanguageFromLangIni) {
    struct Case {
        const char* name;
        bool present;
        std::string text;
        int32_t expected;
    };
    // Words are split on whitespace, including \r, and only the second word, or a lone first word,
    // is compared with the keys. So "default=ru extra" gives 0, and in "\0\xff\x01 default=fr" the
    // second word gives 4.
    const Case cases[] = {
        {"no file", false, "", 0},
        {"header and key", true, "[language]\ndefault=ru\n", 3},
        {"single key", true, "default=ru", 3},
        {"upper-case key", true, "DEFAULT=RU", 0},
        {"upper-case after a header", true, "[language]\nDefault=ru", 0},
        {"only the second word counts", true, "default=ru default=fr default=de", 4},
        {"a key first and something else second", true, "default=ru extra", 0},
        {"windows line ends", true, "[lang]\r\ndefault=es\r\n", 2},
        {"leading blank lines", true, "\n\n  default=de", 1},
        {"a longer word", true, "x default=rus", 0},
        {"a key inside a word", true, "x xdefault=ru", 0},
        {"empty file", true, "", 0},
        {"binary junk", true, std::string("\0\xff\x01 default=fr", 14), 4},
        {"a huge first word", true, std::string(200000, 'x') + " default=de", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InTempFolder folder;
        if (c.present)
            writeFile("lang.ini", Bytes(c.text.begin(), c.text.end()));
        ProgressBook book;
        // A settings file that does not exist makes this a first run, so lang.ini decides the
        // language.
        loadProgressBook(book, folder.path() + "/no-settings-yet");
        expectFirstRunSettings(book, c.expected);
        EXPECT_TRUE(book.pageIds.empty());
        // Language indices map to archives as en 0, de 1, es 2, ru 3, fr 4.
        EXPECT_STREQ(book.languageArchive(), c.expected == 0   ? "langen.pak"
                                             : c.expected == 1 ? "langde.pak"
                                             : c.expected == 2 ? "langes.pak"
                                             : c.expected == 3 ? "langru.pak"
                                                               : "langfr.pak");
    }
}

TEST(SettingsFile, LangIniIsNotReadWhenTheSettingsFileReads) {
    InTempFolder folder;
    writeFile("lang.ini", {'d', 'e', 'f', 'a', 'u', 'l', 't', '=', 'f', 'r'});
    ProgressBook saved;
    saved.languageIndex = 2;
    // Once a settings file reads, its language 2 wins over the lang.ini value, fr.
    ASSERT_TRUE(saveProgressBook(saved, folder.path() + "/cfg"));
    ProgressBook book;
    loadProgressBook(book, folder.path() + "/cfg");
    EXPECT_EQ(book.languageIndex, 2);
}

class SavingTheBook : public ::testing::Test {
protected:
    std::string path() const { return folder_.path() + "/" + kSettingsFileName; }
    // The temporary file a save writes before it replaces the settings file.
    std::string saving() const { return savingPathFor(path()); }

    InTempFolder folder_;
};

TEST_F(SavingTheBook, SaveThenLoadGivesTheSameBook) {
    ProgressBook original = richBook();
    ASSERT_TRUE(saveProgressBook(original, path()));
    EXPECT_EQ(fileBytes(path()), written(original));
    EXPECT_FALSE(fs::exists(saving()));
    ProgressBook book;
    loadProgressBook(book, path());
    EXPECT_EQ(written(book), written(original));

    original.soundOn = false;
    // The second save must replace a file that already exists and again leave no saving file
    // behind.
    ASSERT_TRUE(saveProgressBook(original, path())) << "a second save replaces the first";
    EXPECT_EQ(fileBytes(path()), written(original));
}

// A save that stops after writing the new file and before renaming it (the
// process killed, the power cut) leaves the previous file as it was; the next
// save still succeeds.
TEST_F(SavingTheBook, SaveInterruptedBeforeTheRenameKeepsThePreviousFile) {
    ProgressBook previous = richBook();
    ASSERT_TRUE(saveProgressBook(previous, path()));
    const std::string previousBytes = fileBytes(path());

    ProgressBook next;
    next.selectPage(2);
    next.fillElement(1, kRed, 0);
    // Writes only the saving file, which is what a save leaves when it stops before the replace.
    // Loading still returns the previous bytes.
    ASSERT_TRUE(writeSavingFile(next, saving()));
    EXPECT_EQ(fileBytes(path()), previousBytes);
    ProgressBook loaded;
    loadProgressBook(loaded, path());
    EXPECT_EQ(written(loaded), previousBytes);

    // Garbage in the saving file does not disturb the settings file, and the next full save
    // overwrites it.
    writeFile(saving(), {1, 2, 3});  // or the write itself was cut short
    EXPECT_EQ(fileBytes(path()), previousBytes);

    ASSERT_TRUE(saveProgressBook(next, path()));
    EXPECT_EQ(fileBytes(path()), written(next));
    EXPECT_FALSE(fs::exists(saving()));
}

// Folders that cannot be written (made without permissions, since tests may
// run as root): the save fails, the previous state stays, and no partial file
// is left behind.
TEST_F(SavingTheBook, SaveIntoAFolderThatCannotBeWrittenLeavesNoPartialFile) {
    writeFile(folder_.path() + "/plain", {'x'});
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"parent is a regular file", folder_.path() + "/plain/" + kSettingsFileName},
        {"parent is missing", folder_.path() + "/missing/" + kSettingsFileName},
        {"the saving file's name is a folder", folder_.path() + "/blocked"},
        {"no settings folder", ""},
    };
    ProgressBook previous;
    previous.languageIndex = 3;
    // /blocked holds a valid file, and a folder sits at its saving path, so its next save cannot
    // create the saving file.
    ASSERT_TRUE(saveProgressBook(previous, folder_.path() + "/blocked"));
    fs::create_directory(savingPathFor(folder_.path() + "/blocked"));

    ProgressBook book = richBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(saveProgressBook(book, c.path));
        // is_regular_file rather than exists, because in the blocked case a folder is already at
        // the saving path.
        EXPECT_FALSE(fs::is_regular_file(savingPathFor(c.path)));
    }
    EXPECT_EQ(fileBytes(folder_.path() + "/plain"), "x");
    EXPECT_FALSE(fs::exists(folder_.path() + "/missing"));
    EXPECT_EQ(fileBytes(folder_.path() + "/blocked"), written(previous));
    // The blocked folder stays empty, so the failed save put nothing inside it.
    EXPECT_TRUE(fs::is_empty(savingPathFor(folder_.path() + "/blocked")));
}

// A save whose last step fails keeps the flushed file: its bytes are the
// newest progress, and the next start-up reads them.
TEST_F(SavingTheBook, AFailedReplaceKeepsTheFlushedFileForTheNextStart) {
    // A non-empty folder at the settings path, so the final replace fails after the saving file is
    // written.
    fs::create_directory(path());  // nothing can take the settings file's place
    fs::create_directory(path() + "/inside");
    ProgressBook book = richBook();
    EXPECT_FALSE(saveProgressBook(book, path()));
    EXPECT_TRUE(fs::is_directory(path() + "/inside"));
    EXPECT_EQ(fileBytes(saving()), written(book));

    ProgressBook loaded;
    // loadNewestProgressBook returns the path it read; here the saving file is the newest file
    // that reads whole.
    EXPECT_EQ(loadNewestProgressBook(loaded, {path(), saving()}), saving());
    EXPECT_EQ(written(loaded), written(book));
}

// Start-up reads the newest file that reads whole among the settings files
// and the files saves left beside them (in two folders on Windows).
TEST_F(SavingTheBook, StartUpReadsTheNewestCompleteFile) {
    const std::string other = folder_.path() + "/other/" + kSettingsFileName;
    fs::create_directory(folder_.path() + "/other");
    const std::vector<std::string> files = {path(), saving(), other, savingPathFor(other)};
    ProgressBook old, mid, fresh;
    old.languageIndex = 1;
    mid.languageIndex = 2;
    fresh.languageIndex = 3;
    // 20 bytes: the header reads, then the file runs out, so the read fails.
    const std::string damaged = written(fresh).substr(0, 20);
    // Write times are set relative to now, so the order between files is exact whatever the file
    // system's time resolution.
    const auto now = fs::file_time_type::clock::now();
    struct File {
        std::string path;
        std::string bytes;
        int agoSeconds;
    };
    struct Case {
        const char* name;
        std::vector<File> present;
        std::string expectedFile;  // empty: none read whole
        int32_t expectedLanguage;
    };
    const Case cases[] = {
        {"the settings file alone", {{path(), written(old), 5}}, path(), 1},
        {"a newer whole saving file",
         {{path(), written(old), 5}, {saving(), written(fresh), 1}},
         saving(),
         3},
        {"a newer saving file cut short",
         {{path(), written(old), 5}, {saving(), damaged, 1}},
         path(),
         1},
        {"a saving file of the same moment: it can only be the newer",
         {{path(), written(old), 3}, {saving(), written(fresh), 3}},
         saving(),
         3},
        {"an older saving file",
         {{path(), written(fresh), 1}, {saving(), written(old), 5}},
         path(),
         3},
        {"the newer of two folders",
         {{path(), written(old), 9}, {other, written(mid), 4}, {savingPathFor(other), damaged, 1}},
         other,
         2},
        {"no file reads whole: the settings file as far as it reads",
         {{path(), damaged, 1}},
         "",
         0},
        {"no file at all", {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four candidate files are removed before each case, so nothing carries over from the
        // previous one.
        for (const std::string& file : files)
            fs::remove(file);
        for (const File& file : c.present) {
            writeFile(file.path, Bytes(file.bytes.begin(), file.bytes.end()));
            fs::last_write_time(file.path, now - std::chrono::seconds(file.agoSeconds));
        }
        ProgressBook book;
        // An empty string means no file read whole. The book then holds first-run settings, with
        // language 0 because this folder has no lang.ini.
        EXPECT_EQ(loadNewestProgressBook(book, files), c.expectedFile);
        EXPECT_EQ(book.languageIndex, c.expectedLanguage);
        expectConsistent(book);
    }
}

TEST_F(SavingTheBook, LoadingWithoutAUsableFileGivesFirstRunDefaults) {
    fs::create_directory(path());  // a folder where the file should be
    // An empty path, a folder where the file should be, and a missing file all give first-run
    // defaults.
    for (const std::string& where : {std::string(), path(), folder_.path() + "/absent"}) {
        SCOPED_TRACE(where);
        ProgressBook book;
        loadProgressBook(book, where);
        expectFirstRunSettings(book, 0);
        expectConsistent(book);
    }
}

}  // namespace
