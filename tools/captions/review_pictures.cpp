// Pictures for review, never shipped: a layout preview of every panel (its
// outline, its caption picture, the text buttons and a box where each other
// widget goes) and contact sheets of the built archives.

#include "canvas.h"
#include "language_archive.h"
#include "ui/dialog_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// ---- Layout previews ----------------------------------------------------

constexpr double kPreviewPixelsPerUnit = 64;
// With the help picture's 20 by 14 units, UnitCanvas makes (20 + 1.6) * 64 = 1382.4, truncated to
// 1382 pixels wide, and (14 + 1.6) * 64 = 998 pixels tall.
constexpr double kPreviewMargin = 0.8;  // units around the panel

// Box and Round are outlined as dashed placeholders; Button is drawn with the archive's picture at
// that picture's own size, so its width and height stay 0.
enum class WidgetKind { Box, Round, Button };

struct Widget {
    WidgetKind kind;
    double x, z;               // centre (panel units)
    double width, height;      // Round: width is the diameter
    // Only button() sets it; writeLayoutPreviews looks it up by name and fails the whole run when
    // no composed picture has that name.
    const char* picture = "";  // Button: the language archive's picture
};

// writeLayoutPreviews turns each of these into one preview PNG named after `name`, with the canvas
// sized from `width` and `height` plus the margin.
struct PanelLayout {
    const char* name;
    // An empty string is tested by its first character, and the panel is then drawn without a
    // caption instead of failing.
    const char* caption;   // the caption picture; "" when another archive holds it
    double width, height;  // the panel (the help picture: its whole frame)
    std::vector<Widget> widgets;
};

// The helpers copy a dialog constant's centre and size into a Widget, so the preview follows the
// dialog constants the dialogs place their widgets with.
Widget box(PanelPoint place, PanelSize size) {
    return {WidgetKind::Box, place.x, place.z, size.width, size.height};
}
Widget round(PanelPoint place, double diameter) {
    return {WidgetKind::Round, place.x, place.z, diameter, diameter};
}
Widget button(const char* picture, PanelPoint place) {
    return {WidgetKind::Button, place.x, place.z, 0, 0, picture};
}

// Built fresh for each of the three confirmation panels, which share the same OK and Cancel
// places.
std::vector<Widget> confirmationWidgets() {
    return {button("button_ok", kOkButton), button("button_cancel", kCancelButton)};
}

// The widgets on each panel, where the dialogs place them.
std::vector<PanelLayout> panelLayouts() {
    // The settings panel: its round close button, the About and Clear All text buttons, and a box
    // for the community link.
    std::vector<Widget> setup = {
        round(kSettingsCloseButton, kCloseButtonDiameter),
        button("setup_button_about", kAboutButton),
        button("setup_button_clearall", kClearAllButton),
        box(kSettingsCommunityButton, kLinkButtonSize),
    };
    // One check-box outline per settings row, all in the same column.
    for (double row : {kNumbersRow, kHardSetRow, kSoundRow, kMusicRow})
        setup.push_back(box({kCheckBoxColumn, row}, kCheckBoxSize));
    // One language-button box per column in kLanguageColumns, all on the language row.
    for (double column : kLanguageColumns)
        setup.push_back(box({column, kLanguageRow}, kLanguageButtonSize));
    // The tips' pictures and the mode pictures (4 wide, z -1.15 to 2.5).
    std::vector<Widget> help = {box(kShowHelpCheckBox, kCheckBoxSize),
                                box({3.9, -2.95}, {5.8, 1.9})};
    // Each mode picture is centred halfway between z -1.15 and 2.5, that is at 0.675, and is 3.65
    // units tall.
    for (double column : kHelpModeColumns)
        help.push_back(box({column, (-1.15 + 2.5) / 2}, {4.0, 2.5 + 1.15}));
    const PanelSize confirmation = kConfirmationPanelSize;
    return {
        {"menu_exit", "menu_exit", confirmation.width, confirmation.height, confirmationWidgets()},
        {"menu_clear", "menu_clear", confirmation.width, confirmation.height,
         confirmationWidgets()},
        {"menu_clearall", "menu_clearall", confirmation.width, confirmation.height,
         confirmationWidgets()},
        {"about",
         "",
         confirmation.width,
         confirmation.height,
         {box({0, 1.65}, {7.0, 2.1}), box(kAboutCommunityButton, kLinkButtonSize),
          box(kAboutNewsButton, kLinkButtonSize), button("button_close", kAboutCloseButton)}},
        {"setup", "setup", kSettingsPanelSize.width, kSettingsPanelSize.height, setup},
        {"help", "help", kHelpPanelSize.width, kHelpPanelSize.height, help},
        // The colours dialog's swatches, palettes and close button.
        {"text_void",
         "text_void",
         kColoursPanelSize.width,
         kColoursPanelSize.height,
         {box({-4.5, 2.8}, {2.2, 1.6}), box({-2.0, 2.8}, {2.2, 1.6}), box({-1.5, -1.1}, {8.2, 5.0}),
          box({4.3, -1.1}, {2.6, 5.0}), round(kColoursCloseButton, kCloseButtonDiameter)}},
    };
}

// Linear search returning the first picture with that name, or nullptr; the pointer stays valid
// only while `pictures` is not changed.
const ComposedPicture* findPicture(const std::vector<ComposedPicture>& pictures,
                                   const std::string& name) {
    for (const ComposedPicture& picture : pictures)
        if (picture.picture == name)
            return &picture;
    return nullptr;
}

// Draws a picture centred at a panel point, at its size in units.
void drawPictureAt(cairo_t* cr, const ComposedPicture& picture, double x, double z) {
    cairo_save(cr);
    // Cairo's y runs down, so the panel's z is negated; the translate comes before the scale, so x
    // and z stay in units.
    cairo_translate(cr, x, -z);
    // After this, one texel of the picture is one unit of user space divided by kTexelsPerUnit, so
    // a picture W texels wide spans W / kTexelsPerUnit units.
    cairo_scale(cr, 1 / kTexelsPerUnit, 1 / kTexelsPerUnit);
    cairo_surface_t* surface = surfaceOfRgba(picture.rgba, picture.width, picture.height);
    // Offsetting the source by half the picture's texel size puts its centre, not its corner, on
    // the point.
    cairo_set_source_surface(cr, surface, -picture.width / 2.0, -picture.height / 2.0);
    cairo_paint(cr);
    // The surface is no longer needed once cairo_paint has drawn it.
    cairo_surface_destroy(surface);
    cairo_restore(cr);
}

void outlineWidget(cairo_t* cr, const Widget& widget) {
    // Starts a fresh path, so nothing left over from earlier drawing is filled with the widget.
    cairo_new_path(cr);
    if (widget.kind == WidgetKind::Round)
        cairo_arc(cr, widget.x, -widget.z, widget.width / 2, 0, 2 * M_PI);
    else
        cairo_rectangle(cr, widget.x - widget.width / 2, -widget.z - widget.height / 2,
                        widget.width, widget.height);
    // Faint fill first, keeping the path, then a solid dashed outline in the same colour.
    cairo_set_source_rgba(cr, 0.85, 0.1, 0.55, 0.12);
    cairo_fill_preserve(cr);
    const double dash = 0.08;
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_set_source_rgba(cr, 0.85, 0.1, 0.55, 0.9);
    cairo_set_line_width(cr, 0.03);
    cairo_stroke(cr);
    // Clears the dash, so that later strokes on the same context, such as the next panel's outline
    // or the help picture's limits, are solid.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void drawPanel(cairo_t* cr, double width, double height) {
    // The panel's rounded outline centred on the origin, filled near-white and outlined in the
    // interface's ink at 0.04 units.
    roundedRectangle(cr, -width / 2, -height / 2, width, height, 0.3);
    softShadow(cr, 0.05, 0.08, 0.08, 0.25);
    cairo_set_source_rgb(cr, 0.97, 0.97, 1.0);
    cairo_fill_preserve(cr);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, 0.04);
    cairo_stroke(cr);
}

// A canvas spanning width x height units around the origin, with cairo's
// user space in units (x right, y = -z).
struct UnitCanvas {
    // Fills the whole canvas light blue, then moves the origin to its centre and scales so that
    // one unit of user space is kPreviewPixelsPerUnit pixels.
    UnitCanvas(double width, double height)
        : canvas(int((width + 2 * kPreviewMargin) * kPreviewPixelsPerUnit),
                 int((height + 2 * kPreviewMargin) * kPreviewPixelsPerUnit)) {
        cairo_t* cr = canvas.cr();
        cairo_set_source_rgb(cr, 0.86, 0.9, 0.96);
        cairo_paint(cr);
        // The translate is in pixels because it comes before the scale; the other order would push
        // the origin off the canvas.
        cairo_translate(cr, canvas.width() / 2.0, canvas.height() / 2.0);
        cairo_scale(cr, kPreviewPixelsPerUnit, kPreviewPixelsPerUnit);
    }
    Canvas canvas;
};

// False when the file cannot be opened or the write fails; the write on an unopened stream only
// sets its fail state.
bool writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// The help picture over a dimmed game screen: the panel (with its caption)
// over its middle, and the game-screen buttons it points at, as at 4:3.
bool writeHelpPreview(const std::filesystem::path& folder,
                      const std::vector<ComposedPicture>& pictures) {
    // Both the help picture and the help panel's caption must be there; the caller reports a
    // missing one as failing to write the preview.
    const ComposedPicture* picture = findPicture(pictures, "help_bg");
    const ComposedPicture* caption = findPicture(pictures, "help");
    if (picture == nullptr || caption == nullptr)
        return false;
    using namespace help_picture;
    // The canvas covers the help picture's full ±10 by ±7 units plus the margin.
    UnitCanvas sheet(2 * kHalfWidth, 2 * kHalfHeight);
    cairo_t* cr = sheet.canvas.cr();
    // The game screen: the sheet of paper, the tubes' tray and the buttons.
    cairo_rectangle(cr, -7.0, -7.2, 13.0, 13.6);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // A tall box at the left edge, a row of round buttons along z 7.23 and two at the lower right:
    // the game-screen places the notes' arrows point to.
    std::vector<Widget> screen = {box({-9.0, -0.35}, {2.2, 8.9})};
    for (double x : {-9.73, -8.8, -3.56, -1.76, 2.04, 3.46, 9.73})
        screen.push_back(round({x, 7.23}, 0.8));
    screen.push_back(round({6.63, -6.24}, 0.86));
    screen.push_back(round({7.57, -6.24}, 0.86));
    for (const Widget& widget : screen)
        outlineWidget(cr, widget);
    // The dimming overlay, then the help picture and the panel over it.
    cairo_rectangle(cr, -20, -20, 40, 40);
    cairo_set_source_rgba(cr, 0.22, 0.26, 0.36, 0.55);
    cairo_fill(cr);
    // Drawn in this order so that the panel covers the middle of the help picture and the caption
    // sits on the panel.
    drawPictureAt(cr, *picture, 0, 0);
    drawPanel(cr, 2 * kPanelHalfWidth, 2 * kPanelHalfHeight);
    drawPictureAt(cr, *caption, 0, 0);
    // The picture's limits.
    cairo_rectangle(cr, -kHalfWidth, -kHalfHeight, 2 * kHalfWidth, 2 * kHalfHeight);
    cairo_set_source_rgba(cr, 0.1, 0.5, 0.2, 0.9);
    cairo_set_line_width(cr, 0.03);
    cairo_stroke(cr);
    return writeBytes(folder / "layout-help_bg.png", sheet.canvas.png());
}

// ---- Contact sheets -----------------------------------------------------

struct ArchiveEntry {
    // One archive entry as read from disk; only entries with a PNG signature become tiles.
    std::string name;
    Bytes data;
};

// Reads a .pak file: entry count, then (name length, name, size, data) each;
// false on a short or damaged file.
bool readArchive(const std::filesystem::path& path, std::vector<ArchiveEntry>& entries) {
    // The whole file is read into memory before parsing; `at` is the read cursor and never passes
    // bytes.size().
    std::ifstream file(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t at = 0;
    // Reads a little-endian 32-bit value; bytes 02 00 00 00 give 2. The check subtracts from the
    // size, which cannot underflow because `at` never passes the size.
    auto int32 = [&](int32_t& value) {
        if (bytes.size() - at < 4)
            return false;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
        value = int32_t(bits);
        at += 4;
        return true;
    };
    int32_t count = 0;
    // A file that will not open, has fewer than four bytes or gives a negative count is damaged.
    if (!file.is_open() || !int32(count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // Each name's length is one byte, so names are at most 255 bytes long.
        if (at >= bytes.size())
            return false;
        const size_t nameLength = bytes[at++];
        int32_t size = 0;
        if (bytes.size() - at < nameLength)
            return false;
        std::string name(bytes.begin() + long(at), bytes.begin() + long(at + nameLength));
        at += nameLength;
        // A negative size or one larger than the remaining bytes makes the file damaged; entries
        // already read stay in `entries`.
        if (!int32(size) || size < 0 || bytes.size() - at < size_t(size))
            return false;
        entries.push_back({name, Bytes(bytes.begin() + long(at), bytes.begin() + long(at) + size)});
        at += size_t(size);
    }
    return true;
}

// Needs more than the eight signature bytes and an exact match with the standard PNG signature;
// writeSheet counts every other entry as a model.
bool isPng(const Bytes& data) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() > 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

// A cursor over an entry's bytes, handed to cairo's PNG stream reader as its closure.
struct PngReader {
    const Bytes* data;
    size_t at;
};

// Cairo asks for `length` bytes at a time; when fewer remain this returns a read error, and the
// surface comes back in an error state that writeSheet shows as "does not decode".
cairo_status_t readPngBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->data->size() - reader->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data->data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Lays out `text` in a box `width` pixels wide with its top-left at (x, y), wrapping at words or
// characters and centring each line, in the interface's ink; `pixels` is the font's absolute size.
void showText(cairo_t* cr, const std::string& text, double x, double y, double width, double pixels,
              bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    setColour(cr, look::kInk);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// Eight tiles of 240 pixels make the sheet 1920 pixels wide; a 224 by 160 thumbnail leaves room in
// its tile for a margin and a name line.
constexpr int kTileWidth = 240, kTileHeight = 196, kTileColumns = 8;
constexpr int kThumbWidth = 224, kThumbHeight = 160, kHeaderHeight = 44;

bool writeSheet(const std::string& archiveName, const std::vector<ArchiveEntry>& entries,
                const std::filesystem::path& path) {
    std::vector<const ArchiveEntry*> pictures;
    for (const ArchiveEntry& entry : entries)
        if (isPng(entry.data))
            pictures.push_back(&entry);
    // Rows round up, and there is at least one: 17 pictures give (17 + 7) / 8 = 3 rows and a sheet
    // 44 + 3 * 196 = 632 pixels tall.
    const int rows = std::max<int>(1, int(pictures.size() + kTileColumns - 1) / kTileColumns);
    Canvas canvas(kTileWidth * kTileColumns, kHeaderHeight + rows * kTileHeight);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    cairo_paint(cr);
    // Every entry that is not a PNG is counted as a model in the header.
    showText(cr,
             archiveName + ": " + std::to_string(pictures.size()) + " pictures, " +
                 std::to_string(entries.size() - pictures.size()) + " models",
             0, 10, canvas.width(), 20, true);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Tile 9 lies in column 1, row 1: left 240 + 8 = 248, top 44 + 196 + 4 = 244.
        const double left = double(int(i) % kTileColumns * kTileWidth) + 8;
        const double top = kHeaderHeight + double(int(i) / kTileColumns * kTileHeight) + 4;
        // A checkerboard shows what is transparent.
        for (int y = 0; y < kThumbHeight; y += 10)
            for (int x = 0; x < kThumbWidth; x += 10) {
                // Squares of 10 pixels alternating between two greys, by the parity of column plus
                // row.
                const double shade = (x / 10 + y / 10) % 2 == 0 ? 0.8 : 0.9;
                cairo_set_source_rgb(cr, shade, shade, shade);
                cairo_rectangle(cr, left + x, top + y, 10, 10);
                cairo_fill(cr);
            }
        PngReader reader{&pictures[i]->data, 0};
        cairo_surface_t* surface =
            cairo_image_surface_create_from_png_stream(readPngBytes, &reader);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            const int width = cairo_image_surface_get_width(surface);
            const int height = cairo_image_surface_get_height(surface);
            // Thumbnails shrink to fit but never grow: a 512 by 256 picture gives min(0.4375,
            // 0.625, 1) = 0.4375 and is drawn 224 by 112, centred with 24 pixels above it.
            const double scale =
                std::min({double(kThumbWidth) / width, double(kThumbHeight) / height, 1.0});
            cairo_save(cr);
            cairo_translate(cr, left + (kThumbWidth - width * scale) / 2,
                            top + (kThumbHeight - height * scale) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, surface, 0, 0);
            // A better filter than the fast default, for pictures shrunk several times over.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            showText(
                cr, pictures[i]->name + "  " + std::to_string(width) + "x" + std::to_string(height),
                left, top + kThumbHeight + 4, kThumbWidth, 12, false);
        } else {
            showText(cr, pictures[i]->name + " (does not decode)", left, top + kThumbHeight + 4,
                     kThumbWidth, 12, true);
        }
        // Cairo returns a surface object even when decoding fails, so it is destroyed on both
        // paths.
        cairo_surface_destroy(surface);
    }
    return writeBytes(path, canvas.png());
}

}  // namespace

// Stops at the first missing caption or button picture or failed write, with `error` saying which;
// after every panel, the help picture's preview is written.
bool writeLayoutPreviews(const std::string& folder, const std::vector<ComposedPicture>& pictures,
                         std::string& error) {
    for (const PanelLayout& layout : panelLayouts()) {
        UnitCanvas sheet(layout.width, layout.height);
        cairo_t* cr = sheet.canvas.cr();
        drawPanel(cr, layout.width, layout.height);
        // A caption of "" means another archive holds it, so only the panel and its widgets are
        // drawn.
        if (*layout.caption != 0) {
            const ComposedPicture* caption = findPicture(pictures, layout.caption);
            if (caption == nullptr) {
                error = std::string("no caption picture '") + layout.caption + "'";
                return false;
            }
            drawPictureAt(cr, *caption, 0, 0);
        }
        for (const Widget& widget : layout.widgets) {
            // Widgets other than buttons are only placeholders, so they are outlined; buttons are
            // drawn with their real pictures at their places.
            if (widget.kind != WidgetKind::Button) {
                outlineWidget(cr, widget);
                continue;
            }
            const ComposedPicture* picture = findPicture(pictures, widget.picture);
            if (picture == nullptr) {
                error = std::string("no button picture '") + widget.picture + "'";
                return false;
            }
            drawPictureAt(cr, *picture, widget.x, widget.z);
        }
        if (!writeBytes(
                std::filesystem::path(folder) / ("layout-" + std::string(layout.name) + ".png"),
                sheet.canvas.png())) {
            error = "cannot write into " + folder;
            return false;
        }
    }
    if (!writeHelpPreview(folder, pictures)) {
        error = "cannot write the help picture's preview into " + folder;
        return false;
    }
    return true;
}

bool writeContactSheets(const std::string& dataFolder, const std::string& outputFolder,
                        std::string& error) {
    // Sheets are written in this order; archives missing from the data folder are skipped without
    // error.
    const char* archives[] = {"interface", "langall", "langen", "langde",
                              "langes",    "langru",  "langfr"};
    std::error_code ignored;
    std::filesystem::create_directories(outputFolder, ignored);
    int found = 0;
    for (const char* name : archives) {
        const std::filesystem::path path =
            std::filesystem::path(dataFolder) / (name + std::string(".pak"));
        if (!std::filesystem::exists(path))
            continue;
        std::vector<ArchiveEntry> entries;
        // One damaged archive ends the whole run, even when earlier sheets have been written.
        if (!readArchive(path, entries)) {
            error = path.string() + " is damaged";
            return false;
        }
        if (!writeSheet(std::string(name) + ".pak", entries,
                        std::filesystem::path(outputFolder) / (std::string(name) + ".png"))) {
            error = "cannot write into " + outputFolder;
            return false;
        }
        ++found;
    }
    // Fails only when none of the listed archives exists.
    if (found == 0) {
        error = "no archive in " + dataFolder;
        return false;
    }
    return true;
}
