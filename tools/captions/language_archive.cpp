#include "language_archive.h"

#include "canvas.h"
#include "caption_table.h"
#include "mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int texels(double units) {
    return int(units * kTexelsPerUnit + 0.5);
}

// A top-level panel is 18.5 units in front of the eye, where the screen is
// 2 x 7.66 units tall: the look's outline and corner, measured on screen, in
// texels of a panel picture.
constexpr double kScreenUnits = 2 * 0.41421 * 18.5;
const double kOutlineTexels = look::kOutlineScreen * kScreenUnits * kTexelsPerUnit;
const double kCornerTexels = look::kCornerScreen * kScreenUnits * kTexelsPerUnit;

// OK friendly mint, Cancel coral, close neutral; in the settings, About in
// sky blue and Clear all in the pink of the game screen's clear button. Faces
// are light, so that the ink captions read well on them.
// Notices on the game screen: a caption on a light label.
const std::vector<TextButton> kNotices = {
    {"notice_save", kNoticeSize, 255, 246, 222},
    {"notice_picture", kNoticeSize, 255, 246, 222},
};

const std::vector<TextButton> kButtons = {
    {"button_ok", kDialogButtonSize, 128, 214, 186},
    {"button_cancel", kDialogButtonSize, 245, 160, 152},
    {"button_close", kDialogButtonSize, 222, 226, 238},
    {"setup_button_about", kSettingsButtonSize, 150, 200, 246},
    {"setup_button_clearall", kSettingsButtonSize, 246, 168, 204},
};

// The game-screen buttons as the help picture sees them (depth 39 scaled by
// 18.5 / 39): the row at z 7.23, so the arrows end just below it; settings and
// close lie beyond x -10 and 10 on wide screens, so their arrows point up and
// out; the page arrows at (7.10, -6.24), the left one's edge at about 6.2; the
// paint tubes left of x -7.9, the lowest near z -4.1.
const std::vector<NotePointer> kPointers = {
    {"help_bg.settings", -9.6, 6.85}, {"help_bg.colour", -3.56, 6.75},
    {"help_bg.undo", 1.95, 6.75},     {"help_bg.clear", 3.5, 6.75},
    {"help_bg.quit", 9.6, 6.85},      {"help_bg.intro", -8.3, -4.6},
    {"help_bg.pages", 6.1, -6.26},
};

void paintPicture(cairo_t* cr, const std::vector<uint8_t>& rgba, int width, int height, double x,
                  double y) {
    cairo_surface_t* surface = surfaceOfRgba(rgba, width, height);
    cairo_set_source_surface(cr, surface, x, y);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
}

ComposedPicture* findPicture(std::vector<ComposedPicture>& pictures, const std::string& name) {
    for (ComposedPicture& picture : pictures)
        if (picture.picture == name)
            return &picture;
    return nullptr;
}

const CaptionFrame* frameOf(const std::string& picture) {
    for (const CaptionFrame& frame : captionFrames())
        if (picture == frame.picture)
            return &frame;
    return nullptr;
}

const CaptionPlacement* placementOf(const std::string& key) {
    for (const CaptionPlacement& placement : captionPlacements())
        if (key == placement.key)
            return &placement;
    return nullptr;
}

// A rounded button: soft shadow to the bottom right (light from the top left),
// a face lit from above with a gloss on its upper half, the ink outline, and
// the caption centred on the face.
ComposedPicture drawButton(const TextButton& button, const ComposedPicture& caption) {
    ComposedPicture result{
        button.picture, texels(button.size.width), texels(button.size.height), {}};
    Canvas canvas(result.width, result.height);
    cairo_t* cr = canvas.cr();
    const double margin = 6;
    const double x = margin, y = margin - 1;
    const double w = result.width - 2 * margin, h = result.height - 2 * margin;
    const double radius = std::min(kCornerTexels * 1.3, h / 2);
    const Colour face = rgb255(button.red, button.green, button.blue);

    roundedRectangle(cr, x + 2, y + 3.5, w, h, radius);
    softShadow(cr, 0, 0, 3, 0.3);
    cairo_new_path(cr);

    roundedRectangle(cr, x, y, w, h, radius);
    cairo_pattern_t* shade = cairo_pattern_create_linear(x, y, x + w * 0.25, y + h);
    const Colour light = lighter(face, 0.3), dark = darker(face, 0.1);
    cairo_pattern_add_color_stop_rgb(shade, 0, light.red, light.green, light.blue);
    cairo_pattern_add_color_stop_rgb(shade, 0.55, face.red, face.green, face.blue);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.red, dark.green, dark.blue);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, kOutlineTexels);
    cairo_stroke(cr);

    // The gloss: the upper half of the face, fading downwards.
    const double inset = kOutlineTexels * 1.2;
    roundedRectangle(cr, x + inset, y + inset, w - 2 * inset, h * 0.5 - inset, radius - inset);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);

    paintPicture(cr, caption.rgba, caption.width, caption.height, x + (w - caption.width) / 2.0,
                 y + (h - caption.height) / 2.0);
    result.rgba = canvas.rgba();
    return result;
}

// A notice: a warm light label with a soft shadow and the ink outline, and
// the caption centred on it.
ComposedPicture drawNotice(const TextButton& notice, const ComposedPicture& caption) {
    ComposedPicture result{
        notice.picture, texels(notice.size.width), texels(notice.size.height), {}};
    Canvas canvas(result.width, result.height);
    cairo_t* cr = canvas.cr();
    const double margin = 8;
    const double x = margin, y = margin - 2;
    const double w = result.width - 2 * margin, h = result.height - 2 * margin;
    roundedRectangle(cr, x, y, w, h, kCornerTexels * 1.5);
    softShadow(cr, 2, 4, 5, 0.35);
    setColour(cr, rgb255(notice.red, notice.green, notice.blue));
    cairo_fill_preserve(cr);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, kOutlineTexels);
    cairo_stroke(cr);
    paintPicture(cr, caption.rgba, caption.width, caption.height, x + (w - caption.width) / 2.0,
                 y + (h - caption.height) / 2.0);
    result.rgba = canvas.rgba();
    return result;
}

// Texel position of a panel point on a framed picture (y down).
struct FramePoint {
    double x, y;
};
FramePoint toTexels(const CaptionFrame& frame, double x, double z) {
    return {(x + frame.width / 2) * kTexelsPerUnit, (frame.height / 2 - z) * kTexelsPerUnit};
}

struct UnitBox {
    double left, right, bottom, top;
};

// The ink of a part as placed on its frame (panel units); false when blank.
bool inkBox(const CaptionPicture& part, const CaptionPlacement& placement, UnitBox& box) {
    const RenderedCaption& caption = part.caption;
    int left = caption.width, right = -1, top = caption.height, bottom = -1;
    for (int y = 0; y < caption.height; ++y)
        for (int x = 0; x < caption.width; ++x)
            if (caption.rgba[(size_t(y) * size_t(caption.width) + size_t(x)) * 4 + 3] > 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    if (right < 0)
        return false;
    const double boxLeft = placement.centreX - caption.width / kTexelsPerUnit / 2;
    const double boxTop = placement.centreZ + caption.height / kTexelsPerUnit / 2;
    box = {boxLeft + left / kTexelsPerUnit, boxLeft + right / kTexelsPerUnit,
           boxTop - bottom / kTexelsPerUnit, boxTop - top / kTexelsPerUnit};
    return true;
}

// A hand-drawn arrow from a note's label to the point it shows: a gently
// bent stroke in ink over a pale halo, with an open head.
void drawArrow(cairo_t* cr, const CaptionFrame& frame, const UnitBox& label, double tipX,
               double tipZ) {
    const double gap = 0.08;
    double startX =
        std::clamp(tipX, label.left + 0.3, std::max(label.left + 0.3, label.right - 0.3));
    double startZ =
        std::clamp(tipZ, label.bottom + 0.2, std::max(label.bottom + 0.2, label.top - 0.2));
    if (tipZ > label.top)
        startZ = label.top + gap;
    else if (tipZ < label.bottom)
        startZ = label.bottom - gap;
    if (tipX < label.left)
        startX = label.left - gap;
    else if (tipX > label.right)
        startX = label.right + gap;
    const FramePoint start = toTexels(frame, startX, startZ), tip = toTexels(frame, tipX, tipZ);
    const double dx = tip.x - start.x, dy = tip.y - start.y;
    const double length = std::hypot(dx, dy);
    // The bend: a control point a little to the side of the middle.
    const double bend = 0.14;
    const FramePoint control = {(start.x + tip.x) / 2 - dy * bend,
                                (start.y + tip.y) / 2 + dx * bend};
    const double headAngle = std::atan2(tip.y - control.y, tip.x - control.x);
    const double head = std::min(0.24 * kTexelsPerUnit, length * 0.45);
    auto path = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, start.x, start.y);
        cairo_curve_to(cr, start.x + (control.x - start.x) * 2 / 3,
                       start.y + (control.y - start.y) * 2 / 3, tip.x + (control.x - tip.x) * 2 / 3,
                       tip.y + (control.y - tip.y) * 2 / 3, tip.x, tip.y);
        for (double side : {-1.0, 1.0}) {
            const double angle = headAngle + M_PI + side * 0.5;
            cairo_move_to(cr, tip.x + head * std::cos(angle), tip.y + head * std::sin(angle));
            cairo_line_to(cr, tip.x, tip.y);
        }
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double width = 0.05 * kTexelsPerUnit;
    path();
    setColour(cr, Colour{1, 1, 1, 0.8});
    cairo_set_line_width(cr, width * 2.6);
    cairo_stroke(cr);
    path();
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The help picture: each note on a light label with an arrow, under the
// composed texts.
bool drawHelpPicture(const std::vector<CaptionPicture>& parts, ComposedPicture& picture,
                     std::vector<std::string>& problems) {
    const CaptionFrame* frame = frameOf(picture.picture);
    Canvas canvas(picture.width, picture.height);
    cairo_t* cr = canvas.cr();
    bool complete = true;
    for (const CaptionPicture& part : parts) {
        if (pictureOfKey(part.key) != picture.picture || !part.caption.fits)
            continue;
        const CaptionPlacement* placement = placementOf(part.key);
        const NotePointer* pointer = nullptr;
        for (const NotePointer& candidate : kPointers)
            if (part.key == candidate.key)
                pointer = &candidate;
        UnitBox ink;
        if (placement == nullptr || pointer == nullptr || !inkBox(part, *placement, ink)) {
            problems.push_back("help picture: the note '" + part.key +
                               "' has no place, no arrow or no text");
            complete = false;
            continue;
        }
        const double margin = help_picture::kLabelMargin;
        const UnitBox label = {ink.left - margin, ink.right + margin, ink.bottom - margin,
                               ink.top + margin};
        const FramePoint corner = toTexels(*frame, label.left, label.top);
        const double width = (label.right - label.left) * kTexelsPerUnit;
        const double height = (label.top - label.bottom) * kTexelsPerUnit;
        roundedRectangle(cr, corner.x, corner.y, width, height, kCornerTexels);
        softShadow(cr, 3, 5, 5, 0.3);
        setColour(cr, Colour{1, 1, 1, 0.93});
        cairo_fill_preserve(cr);
        setColour(cr, Colour{look::kInk.red, look::kInk.green, look::kInk.blue, 0.45});
        cairo_set_line_width(cr, kOutlineTexels);
        cairo_stroke(cr);
        drawArrow(cr, *frame, label, pointer->tipX, pointer->tipZ);
    }
    paintPicture(cr, picture.rgba, picture.width, picture.height, 0, 0);
    picture.rgba = canvas.rgba();
    return complete;
}

}  // namespace

const std::vector<TextButton>& textButtons() {
    return kButtons;
}

const TextButton* textButtonFor(const std::string& picture) {
    for (const TextButton& button : kButtons)
        if (picture == button.picture)
            return &button;
    return nullptr;
}

const TextButton* noticeFor(const std::string& picture) {
    for (const TextButton& notice : kNotices)
        if (picture == notice.picture)
            return &notice;
    return nullptr;
}

const std::vector<NotePointer>& helpNotePointers() {
    return kPointers;
}

bool finishPictures(const std::vector<CaptionPicture>& parts,
                    std::vector<ComposedPicture>& pictures, std::vector<std::string>& problems) {
    bool complete = true;
    for (const TextButton& button : kButtons) {
        ComposedPicture* caption = findPicture(pictures, button.picture);
        if (caption == nullptr) {
            problems.push_back(std::string("no caption for the button '") + button.picture + "'");
            complete = false;
            continue;
        }
        *caption = drawButton(button, *caption);
    }
    for (const TextButton& notice : kNotices) {
        ComposedPicture* caption = findPicture(pictures, notice.picture);
        if (caption == nullptr) {
            problems.push_back(std::string("no caption for the notice '") + notice.picture + "'");
            complete = false;
            continue;
        }
        *caption = drawNotice(notice, *caption);
    }
    ComposedPicture* help = findPicture(pictures, "help_bg");
    if (help == nullptr) {
        problems.push_back("no help picture 'help_bg'");
        return false;
    }
    return drawHelpPicture(parts, *help, problems) && complete;
}

bool pictureQuads(const std::vector<ComposedPicture>& pictures, std::vector<PictureQuad>& quads,
                  std::vector<std::string>& problems) {
    quads.clear();
    bool complete = true;
    for (const ComposedPicture& picture : pictures) {
        float halfWidth = 0, halfHeight = 0, depth = 0;
        const TextButton* button = textButtonFor(picture.picture);
        if (button == nullptr)
            button = noticeFor(picture.picture);
        if (button != nullptr) {
            // Centred on the node, which carries the widget's depth.
            halfWidth = float(button->size.width / 2);
            halfHeight = float(button->size.height / 2);
        } else if (const CaptionFrame* frame = frameOf(picture.picture)) {
            halfWidth = float(frame->width / 2);
            halfHeight = float(frame->height / 2);
            // The help picture is a node of its own; captions lie in front of
            // their panel's background.
            depth = picture.picture == "help_bg" ? 0.0f : -0.1f;
        } else {
            problems.push_back("the picture '" + picture.picture + "' has no place in a model");
            complete = false;
            continue;
        }
        quads.push_back({picture.picture, -halfWidth, -halfHeight, halfWidth, halfHeight, depth});
    }
    return complete;
}

bool languageArchiveEntries(const std::vector<ComposedPicture>& pictures,
                            std::vector<PakWriterEntry>& entries,
                            std::vector<std::string>& problems) {
    entries.clear();
    std::vector<PictureQuad> quads;
    const bool complete = pictureQuads(pictures, quads, problems);
    for (const PictureQuad& quad : quads) {
        const std::string texture = quad.model + "_picture";
        // Transparent: every dialog fades in and out.
        MeshSpec mesh =
            pictureQuad(texture, quad.left, quad.bottom, quad.right, quad.top, quad.depth, true);
        entries.push_back({quad.model, writeModel({mesh})});
        for (const ComposedPicture& picture : pictures)
            if (picture.picture == quad.model)
                entries.push_back(
                    {texture, encodePng(picture.width, picture.height, picture.rgba.data())});
    }
    return complete;
}
