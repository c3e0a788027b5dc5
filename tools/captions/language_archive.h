#pragma once

// The language archives langen.pak ... langfr.pak: every caption picture of
// one language on a flat, transparent quad in its panel's frame (x right,
// z up, y depth), the text buttons drawn around their captions, and the help
// picture with its notes on labels and arrows pointing at the game-screen
// buttons.

#include "caption_render.h"
#include "ui/dialog_layout.h"
#include "writers/pak_writer.h"

#include <string>
#include <vector>

// A text button: a rounded button in the interface's look with its caption
// on it, centred on its model's origin; the whole quad is the clickable area.
// Buttons of one group share one size, so that OK and Cancel match.
struct TextButton {
    const char* picture;   // the caption picture it is drawn around, and its model
    PanelSize size;        // panel units
    int red, green, blue;  // the face's colour
};
const std::vector<TextButton>& textButtons();
const TextButton* textButtonFor(const std::string& picture);
// Notices on the game screen are drawn the same way, on a light label.
const TextButton* noticeFor(const std::string& picture);

// The help picture ("help_bg") covers x -10..10 and z -7..7 around the help
// panel (x -7..7, z -4..4), which is drawn over its middle. Each note sits on
// a light label (the text's ink plus this margin) with an arrow from the
// label to the point it shows.
namespace help_picture {
constexpr double kHalfWidth = 10, kHalfHeight = 7;
constexpr double kPanelHalfWidth = 7, kPanelHalfHeight = 4;
constexpr double kLabelMargin = 0.14;
}  // namespace help_picture

struct NotePointer {
    const char* key;    // a help_bg part
    double tipX, tipZ;  // where its arrow ends (panel units)
};
const std::vector<NotePointer>& helpNotePointers();

// Draws the text buttons around their captions and the help picture's
// labels and arrows under its notes, in place. `parts` are the rendered
// parts the pictures were composed from. Returns false with a problem when a
// picture or a part is missing.
bool finishPictures(const std::vector<CaptionPicture>& parts,
                    std::vector<ComposedPicture>& pictures, std::vector<std::string>& problems);

// Where a picture's quad lies in its model's frame.
struct PictureQuad {
    std::string model;
    float left, bottom, right, top;  // x and z
    float depth;                     // y
};
// The quads of every model a language archive holds, in archive order;
// false with a problem when a picture has no place.
bool pictureQuads(const std::vector<ComposedPicture>& pictures, std::vector<PictureQuad>& quads,
                  std::vector<std::string>& problems);

// The archive's entries: each model and its picture "MODEL_picture".
bool languageArchiveEntries(const std::vector<ComposedPicture>& pictures,
                            std::vector<PakWriterEntry>& entries,
                            std::vector<std::string>& problems);

// Outlines every panel with its caption picture, the text buttons and boxes
// where the other widgets go, for review: FOLDER/layout-PANEL.png.
bool writeLayoutPreviews(const std::string& folder, const std::vector<ComposedPicture>& pictures,
                         std::string& error);

// Tiles every picture entry of each archive of DATA_FOLDER that exists
// (interface.pak, langall.pak and the five language archives) with its name
// into OUTPUT_FOLDER/ARCHIVE.png. Returns false when no archive was found or
// one is damaged or a sheet cannot be written.
bool writeContactSheets(const std::string& dataFolder, const std::string& outputFolder,
                        std::string& error);
