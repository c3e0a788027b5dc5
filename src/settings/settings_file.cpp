/*
 * Turns a ProgressBook into the version 2 byte layout and back, and loads and saves it as files.
 * Reading goes through one SettingsReader. readFields reads the fields in file order, and readPage
 * and readList append records while the reader's byte budget rejects impossible counts. Writing
 * appends to a string in SettingsWriter, which writeSettingsBytes reuses for the saver's buffers.
 * A save writes a file beside the target and then replaces the target, and loadNewestProgressBook
 * chooses among such files by write time.
 */
#include "settings/settings_file.h"

#include "game/progress_book.h"
#include "platform/durable_file.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

namespace {

// A paint or fill record is an int32, four padding bytes and three doubles, 4 + 4 + 24 = 32; a
// number record is two int32, 8. These sizes only bound counts.
constexpr int32_t kPaintRecordSize = 32;
constexpr int32_t kFillRecordSize = 32;
constexpr int32_t kNumberRecordSize = 8;

// Reads little-endian fields and knows how many bytes are left, so that a
// count can be checked against what the rest of the file can hold before
// anything is read for it. Once a read fails every later read fails too.
class SettingsReader {
public:
    // The byte budget is measured once, from the stream's position at construction.
    explicit SettingsReader(std::istream& in) : in_(in), remaining_(bytesLeft(in)) {}

    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

    int32_t int32() {
        uint8_t bytes[4] = {};
        take(bytes, 4);
        // Bytes 02 00 00 00 give 2; ff ff ff ff give 0xffffffff, which the cast turns into -1.
        return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                    uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    }

    bool flag() {
        uint8_t byte = 0;
        take(&byte, 1);
        return byte != 0;
    }

    double real() {
        uint8_t bytes[8] = {};
        take(bytes, 8);
        uint64_t bits = 0;
        // Byte 7 is shifted in first, so byte 0 ends in the lowest bits, mirroring the writer.
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | bytes[i];
        double value;
        // memcpy carries the bit pattern into the double without a pointer cast.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    Rgb colour() {
        Rgb rgb;
        rgb.red = real();
        rgb.green = real();
        rgb.blue = real();
        return rgb;
    }

    void skip(int32_t count) {
        // The buffer holds eight bytes, so count must lie between 0 and 8; callers pass 4.
        uint8_t ignored[8];
        take(ignored, size_t(count));
    }

    // A record count: negative, or more records than the rest of the stream
    // holds, is a failure, so that nothing is ever sized from a bad count.
    int32_t count(int32_t recordSize) {
        int32_t value = int32();
        // Dividing the budget avoids overflowing a product: with 100 bytes left and 32-byte
        // records, 3 records fit, so a count of 4 fails.
        if (value < 0 || uint64_t(value) > remaining_ / uint64_t(recordSize))
            failed_ = true;
        return failed_ ? 0 : value;
    }

private:
    static uint64_t bytesLeft(std::istream& in) {
        std::istream::pos_type start = in.tellg();
        // A stream that cannot report or seek to its end gets an unlimited budget, and its state
        // is cleared so that reading can go on.
        if (start == std::istream::pos_type(-1) || !in.seekg(0, std::ios::end)) {
            in.clear();
            return std::numeric_limits<uint64_t>::max();  // not seekable: reads still stop at the
                                                          // end
        }
        std::istream::pos_type end = in.tellg();
        in.seekg(start);
        if (end == std::istream::pos_type(-1) || end < start)
            return 0;
        return uint64_t(end - start);
    }

    void take(uint8_t* bytes, size_t length) {
        // The budget is checked before reading, so a short file fails without the stream reaching
        // its end; after a failure nothing more is consumed.
        if (failed_ || remaining_ < length ||
            !in_.read(reinterpret_cast<char*>(bytes), std::streamsize(length))) {
            failed_ = true;
            // Zeroed output makes every failed read yield zero or false.
            std::memset(bytes, 0, length);
            return;
        }
        remaining_ -= length;
    }

    std::istream& in_;
    uint64_t remaining_;
    bool failed_ = false;
};

// Appends the records one by one: memory grows with the bytes actually read.
// A later record with a key already in the list is dropped, as lookups would
// never reach it.
template <typename Record, typename ReadRecord, typename SameKey>
void readList(SettingsReader& reader, int32_t recordSize, std::vector<Record>& list,
              ReadRecord readRecord, SameKey sameKey) {
    int32_t count = reader.count(recordSize);
    for (int32_t i = 0; i < count && !reader.failed(); ++i) {
        Record record = readRecord(reader);
        if (reader.failed())
            return;
        auto same = [&record, &sameKey](const Record& other) { return sameKey(record, other); };
        // The search is linear in the list so far, and the first record with a key wins. Example:
        // numbers 3, 5, 3 keep the first 3 and the 5.
        if (std::none_of(list.begin(), list.end(), same))
            list.push_back(record);
    }
}

void readPaints(SettingsReader& reader, std::vector<PaintColour>& paints) {
    auto readPaint = [](SettingsReader& r) {
        PaintColour paint;
        paint.number = r.int32();
        // The four padding bytes, which the writer emits as zero, are ignored here.
        r.skip(4);
        paint.colour = r.colour();
        return paint;
    };
    auto sameNumber = [](const PaintColour& a, const PaintColour& b) {
        return a.number == b.number;
    };
    readList(reader, kPaintRecordSize, paints, readPaint, sameNumber);
}

void readFills(SettingsReader& reader, std::vector<ElementFill>& fills) {
    auto readFill = [](SettingsReader& r) {
        ElementFill fill;
        fill.elementId = r.int32();
        r.skip(4);
        fill.colour = r.colour();
        return fill;
    };
    auto sameElement = [](const ElementFill& a, const ElementFill& b) {
        return a.elementId == b.elementId;
    };
    readList(reader, kFillRecordSize, fills, readFill, sameElement);
}

void readNumbers(SettingsReader& reader, std::vector<ElementNumber>& numbers) {
    auto readNumber = [](SettingsReader& r) {
        ElementNumber entry;
        entry.elementId = r.int32();
        entry.number = r.int32();
        return entry;
    };
    auto sameElement = [](const ElementNumber& a, const ElementNumber& b) {
        return a.elementId == b.elementId;
    };
    readList(reader, kNumberRecordSize, numbers, readNumber, sameElement);
}

void dropLastPage(ProgressBook& book) {
    // Pops from all seven vectors; readPage calls it only right after pushing to each of them.
    book.pageIds.pop_back();
    book.pageCustomPaints.pop_back();
    book.pagePaints.pop_back();
    book.numberFills.pop_back();
    book.numberFillsHard.pop_back();
    book.freeFills.pop_back();
    book.freeFillsHard.pop_back();
}

// One page block. The page's six lists are appended together and dropped
// together if the block is incomplete, so that they stay parallel to pageIds.
void readPage(SettingsReader& reader, ProgressBook& book) {
    int32_t pageId = reader.int32();
    if (reader.failed())
        return;
    // Checked before anything is pushed, so the earlier page with this id stays whole.
    if (std::find(book.pageIds.begin(), book.pageIds.end(), pageId) != book.pageIds.end()) {
        reader.fail();  // a page twice: the file is damaged
        return;
    }
    book.pageIds.push_back(pageId);
    book.pageCustomPaints.emplace_back();
    book.pagePaints.emplace_back();
    book.numberFills.emplace_back();
    book.numberFillsHard.emplace_back();
    book.freeFills.emplace_back();
    book.freeFillsHard.emplace_back();
    readPaints(reader, book.pageCustomPaints.back());
    readNumbers(reader, book.numberFills.back());
    readNumbers(reader, book.numberFillsHard.back());
    readFills(reader, book.freeFills.back());
    readFills(reader, book.freeFillsHard.back());
    // A failure in any of the five lists makes the later ones read nothing, so one check here
    // covers them all.
    if (reader.failed())
        dropLastPage(book);
}

// Reads until the end or the first failure; false on failure.
bool readFields(SettingsReader& reader, ProgressBook& book) {
    // The first six fields are read whatever the version, which is how a file of another version
    // still yields its flags and language.
    int32_t version = reader.int32();
    book.showHelpAtStart = reader.flag();
    book.soundOn = reader.flag();
    book.musicOn = reader.flag();
    book.languageIndex = reader.int32();
    book.numberMode = reader.flag();
    book.hardSet = reader.flag();
    if (reader.failed())
        return false;
    // For another version nothing after hardSet is read, and the file still counts as complete.
    if (version != kSettingsVersion) {
        book.resetSettings(true);
        return true;
    }
    book.advertFollowed = reader.int32();
    readPaints(reader, book.freeCustomPaints);
    book.currentPage = reader.int32();
    // The smallest page block is an id and five empty counts.
    int32_t pageCount = reader.count(4 * 6);
    for (int32_t i = 0; i < pageCount && !reader.failed(); ++i)
        readPage(reader, book);
    return !reader.failed();
}

struct SettingsWriter {
    std::string bytes;

    void int32(int32_t value) {
        // Lowest byte first, matching SettingsReader::int32; -1 becomes ff ff ff ff.
        auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(bits >> (8 * i) & 0xff));
    }
    void flag(bool value) { bytes.push_back(value ? 1 : 0); }
    void real(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(char(bits >> (8 * i) & 0xff));
    }
    void colour(const Rgb& rgb) {
        real(rgb.red);
        real(rgb.green);
        real(rgb.blue);
    }
    void paints(const std::vector<PaintColour>& list) {
        int32(int32_t(list.size()));
        for (const PaintColour& paint : list) {
            int32(paint.number);
            int32(0);
            colour(paint.colour);
        }
    }
    void fills(const std::vector<ElementFill>& list) {
        int32(int32_t(list.size()));
        for (const ElementFill& fill : list) {
            int32(fill.elementId);
            int32(0);
            colour(fill.colour);
        }
    }
    void numbers(const std::vector<ElementNumber>& list) {
        int32(int32_t(list.size()));
        for (const ElementNumber& entry : list) {
            int32(entry.elementId);
            int32(entry.number);
        }
    }
};

}  // namespace

void writeSettingsBytes(const ProgressBook& book, std::string& bytes) {
    // Moving the caller's string in and back out keeps its capacity, and clear() empties it
    // without freeing, so repeated saver checks reuse one buffer.
    SettingsWriter writer{std::move(bytes)};
    writer.bytes.clear();
    writer.int32(kSettingsVersion);
    writer.flag(book.showHelpAtStart);
    writer.flag(book.soundOn);
    writer.flag(book.musicOn);
    writer.int32(book.languageIndex);
    writer.flag(book.numberMode);
    writer.flag(book.hardSet);
    writer.int32(book.advertFollowed);
    writer.paints(book.freeCustomPaints);
    writer.int32(book.currentPage);
    writer.int32(int32_t(book.pageIds.size()));
    // The six per-page vectors are indexed by each position in pageIds, so they must be at least
    // as long as pageIds.
    for (size_t i = 0; i < book.pageIds.size(); ++i) {
        writer.int32(book.pageIds[i]);
        writer.paints(book.pageCustomPaints[i]);
        writer.numbers(book.numberFills[i]);
        writer.numbers(book.numberFillsHard[i]);
        writer.fills(book.freeFills[i]);
        writer.fills(book.freeFillsHard[i]);
    }
    bytes = std::move(writer.bytes);
}

namespace {

std::string bookBytes(const ProgressBook& book) {
    std::string bytes;
    writeSettingsBytes(book, bytes);
    return bytes;
}

// A settings file is a few kilobytes; anything far larger is not one.
constexpr size_t kLargestSettingsFile = 16 << 20;

// The book in the file at `path` when the file reads whole.
bool readCompleteFile(const std::string& path, ProgressBook& book) {
    // kLargestSettingsFile is 16 << 20 bytes (16 MiB) and is passed to readWholeFile as its size
    // limit. Getting no bytes back counts as not reading whole.
    std::optional<std::string> bytes = readWholeFile(path, kLargestSettingsFile);
    if (!bytes)
        return false;
    std::istringstream in(std::move(*bytes));
    // readFrom's false also covers a stream that ends early, so loadNewestProgressBook never
    // chooses a truncated file.
    return readFrom(book, in);
}

}  // namespace

bool readFrom(ProgressBook& book, std::istream& in) {
    SettingsReader reader(in);
    bool complete = readFields(reader, book);
    // Reset only on failure; a file of another version was already reset inside readFields and
    // returns true.
    if (!complete)
        book.resetSettings(false);
    book.setLanguage(book.languageIndex);
    // Runs after any reset, so a page index read before a failure is checked against the pages
    // that remain.
    if (!book.hasCurrentPage())
        book.currentPage = -1;
    return complete;
}

void writeTo(const ProgressBook& book, std::ostream& out) {
    std::string bytes = bookBytes(book);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void loadProgressBook(ProgressBook& book, const std::string& path) {
    std::optional<std::string> bytes;
    // With an empty path nothing is read, and the book goes to the reset below.
    if (!path.empty())
        bytes = readWholeFile(path, kLargestSettingsFile);
    if (bytes) {
        std::istringstream in(std::move(*bytes));
        // The result is ignored: a damaged file still supplies whatever readFrom kept.
        readFrom(book, in);
    } else {
        book.resetSettings(false);
    }
}

std::string savingPathFor(const std::string& path) {
    // Example: "settings" is saved through "settings.saving".
    return path + ".saving";
}

bool writeSavingFile(const ProgressBook& book, const std::string& savingPath) {
    return writeFlushedFile(savingPath, bookBytes(book));
}

bool saveSettingsBytes(const std::string& bytes, const std::string& path) {
    if (path.empty())
        return false;
    std::string savingPath = savingPathFor(path);
    // The && skips the replace when the flushed write failed, so the file at path is left
    // untouched.
    return writeFlushedFile(savingPath, bytes) && replaceFile(savingPath, path);
}

bool saveProgressBook(const ProgressBook& book, const std::string& path) {
    return saveSettingsBytes(bookBytes(book), path);
}

std::string loadNewestProgressBook(ProgressBook& book, const std::vector<std::string>& files) {
    std::vector<std::pair<int64_t, const std::string*>> present;
    // Walking the list backwards before a stable descending sort puts the later-listed of two
    // equal times first. Example: [settings, settings.saving], both at time 7, become
    // [settings.saving, settings].
    for (auto file = files.rbegin(); file != files.rend(); ++file)
        if (std::optional<int64_t> time = fileWriteTime(*file))
            present.emplace_back(*time, &*file);
    // Newest first; of two written within one tick of the file system's
    // clock, the one listed last.
    std::stable_sort(present.begin(), present.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [time, file] : present) {
        // A fresh book for each file keeps a partly read file from leaking into the result.
        ProgressBook candidate;
        if (readCompleteFile(*file, candidate)) {
            book = std::move(candidate);
            return *file;
        }
    }
    // Falls back to the first listed file even when it reads only in part, or to defaults when the
    // list is empty. The empty return tells the caller that no file read whole.
    loadProgressBook(book, files.empty() ? std::string() : files.front());
    return "";
}
