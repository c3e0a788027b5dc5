// The dialogs' panels and widgets for langall.pak: paper cards for the four
// panel sizes, the check boxes, the dimming overlay, the round close button,
// the two link buttons, the language buttons and their highlight. Every
// material is transparent, since every dialog fades in and out.

#include "dialog_canvas.h"
#include "interface_art.h"
#include "mesh_builder.h"
#include "round_button.h"
#include "ui/dialog_layout.h"

#include <cmath>
#include <string>

namespace {

using namespace dialog_look;

// ---- Panels -------------------------------------------------------------

struct PanelDesign {
    const char* name;
    PanelSize size;  // the card; the picture adds room for its shadow
    Colour accent;
};

// Room around a card for its shadow.
constexpr double kPanelMargin = 0.25;

// A few faint paint dots in two corners, away from the middle where the
// captions and widgets are.
void cornerDots(cairo_t* cr, double halfWidth, double halfHeight, Colour accent) {
    const Colour colours[] = {accent, look::kSun, look::kSky, look::kCoral, look::kMint};
    struct Dot {
        double dx, dy, radius;
    };
    const Dot dots[] = {
        {0.42, 0.42, 0.1}, {0.72, 0.36, 0.055}, {0.36, 0.72, 0.06}, {0.64, 0.6, 0.035}};
    for (int corner = 0; corner < 2; ++corner) {
        double side = corner == 0 ? -1 : 1;
        for (size_t i = 0; i < 4; ++i) {
            Colour c = colours[(i + size_t(corner) * 2) % 5];
            c.alpha = 0.3;
            setColour(cr, c);
            double x = side * (halfWidth - dots[i].dx);
            double y = halfHeight - dots[i].dy;  // the bottom corners (y down)
            cairo_arc(cr, x, y, dots[i].radius, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
}

void addPanel(Entries& out, const PanelDesign& panel) {
    const double w = panel.size.width / 2, h = panel.size.height / 2;
    UnitPicture picture(-w - kPanelMargin, -h - kPanelMargin, w + kPanelMargin, h + kPanelMargin);
    cairo_t* cr = picture.cr();
    const double corner = kCorner * 1.5;
    roundedRectangle(cr, -w, -h, 2 * w, 2 * h, corner);
    softShadow(cr, 0.05, 0.09, 0.11, 0.3);
    cairo_new_path(cr);

    // The card: warm paper, a touch lighter towards the top-left light.
    roundedRectangle(cr, -w, -h, 2 * w, 2 * h, corner);
    cairo_pattern_t* paper = cairo_pattern_create_linear(-w, -h, w * 0.4, h);
    Colour light = lighter(kCard, 0.6), warm = mix(kCard, rgb255(250, 240, 226), 0.7);
    cairo_pattern_add_color_stop_rgb(paper, 0, light.red, light.green, light.blue);
    cairo_pattern_add_color_stop_rgb(paper, 1, warm.red, warm.green, warm.blue);
    cairo_set_source(cr, paper);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(paper);

    // A band of the panel's colour along the top edge, and the corner dots.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    setColour(cr, panel.accent);
    cairo_rectangle(cr, -w - 1, -h - 1, 2 * w + 2, 1 + 0.17);
    cairo_fill(cr);
    Colour edge = lighter(panel.accent, 0.55);
    setColour(cr, edge);
    cairo_rectangle(cr, -w - 1, -h + 0.17, 2 * w + 2, 0.05);
    cairo_fill(cr);
    cornerDots(cr, w, h, panel.accent);
    cairo_restore(cr);

    // A faint inner rule, like the edge of a card, and the ink outline.
    roundedRectangle(cr, -w + 0.16, -h + 0.34, 2 * w - 0.32, 2 * h - 0.5, corner * 0.7);
    Colour rule = panel.accent;
    rule.alpha = 0.22;
    setColour(cr, rule);
    cairo_set_line_width(cr, kOutline * 0.8);
    cairo_stroke(cr);
    roundedRectangle(cr, -w, -h, 2 * w, 2 * h, corner);
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);

    std::string texture = std::string(panel.name) + "_picture";
    out.push_back({panel.name, writeModel({picture.quad(texture)})});
    out.push_back({texture, picture.png()});
}

// ---- Check boxes ----------------------------------------------------------

constexpr double kCheckHalf = kCheckBoxSize.width / 2;  // the clickable square
constexpr double kCheckBoxHalf = 0.21;                  // the drawn box

void drawCheckBox(cairo_t* cr) {
    roundedRectangle(cr, -kCheckBoxHalf, -kCheckBoxHalf, 2 * kCheckBoxHalf, 2 * kCheckBoxHalf,
                     0.09);
    cardShape(cr, look::kPaper, rgb255(232, 236, 246), 0.025, kOutline);
}

void drawTick(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    auto tick = [cr]() {
        cairo_move_to(cr, -0.13, -0.01);
        cairo_line_to(cr, -0.03, 0.11);
        cairo_curve_to(cr, 0.04, -0.02, 0.11, -0.12, 0.2, -0.18);
    };
    tick();
    setColour(cr, look::kInk);
    cairo_set_line_width(cr, 0.115);
    cairo_stroke(cr);
    tick();
    setColour(cr, look::kMint);
    cairo_set_line_width(cr, 0.07);
    cairo_stroke(cr);
}

void addCheckBoxes(Entries& out) {
    for (bool checked : {false, true}) {
        UnitPicture picture(-kCheckHalf, -kCheckHalf, kCheckHalf, kCheckHalf);
        drawCheckBox(picture.cr());
        if (checked)
            drawTick(picture.cr());
        std::string name = checked ? "checked" : "unchecked";
        out.push_back({name, writeModel({picture.quad(name + "_picture")})});
        out.push_back({name + "_picture", picture.png()});
    }
}

// ---- Dimming overlay -------------------------------------------------------

// Behind the panels (18.5 from the eye) and in front of the whole game
// screen, the paint tubes at 23 included: 20.5 units from the eye under the
// dialog root, wide enough for 21:9 screens and beyond.
void addOverlay(Entries& out) {
    Canvas canvas(8, 8);
    setColour(canvas.cr(), rgb255(38, 46, 72, 0.55));
    cairo_set_operator(canvas.cr(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(canvas.cr());
    out.push_back({"menu_alpha", writeModel({pictureQuad("menu_alpha_picture", -40, -15, 40, 15,
                                                         -79.5f, true)})});
    out.push_back({"menu_alpha_picture", canvas.png()});
}

// ---- Close button ----------------------------------------------------------

constexpr auto kCloseRadius = float(kCloseButtonDiameter / 2);

void addCloseButton(Entries& out) {
    const int pixels = int(std::lround(2 * kCloseRadius * kTexelsPerUnit));
    const double screenPixels = kScreenUnits * pixels / (2 * kCloseRadius);
    out.push_back({"button_close", writeModel({pictureDisc("button_close_picture", 0, 0,
                                                           kCloseRadius, 0, 40, true)})});
    out.push_back({"button_close_picture",
                   roundButtonPicture(look::kCoral, iconClose, pixels, screenPixels, 0.84)});
}

// ---- Link buttons ----------------------------------------------------------

// Rounded buttons about 2 wide; their icons are white over a shadow of the
// button's own darker shade, as on the game screen's buttons.
constexpr double kLinkMargin = 0.06;
constexpr double kLinkHalfWidth = kLinkButtonSize.width / 2 - kLinkMargin;
constexpr double kLinkHalfHeight = kLinkButtonSize.height / 2 - kLinkMargin;

void person(cairo_t* cr, double x, double y, double size) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y - 0.62 * size, 0.3 * size, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - 0.62 * size, y + 0.62 * size);
    cairo_curve_to(cr, x - 0.62 * size, y - 0.12 * size, x + 0.62 * size, y - 0.12 * size,
                   x + 0.62 * size, y + 0.62 * size);
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double x, double y, double size) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y + 0.42 * size);
    cairo_curve_to(cr, x - 0.9 * size, y - 0.1 * size, x - 0.45 * size, y - 0.75 * size, x,
                   y - 0.32 * size);
    cairo_curve_to(cr, x + 0.45 * size, y - 0.75 * size, x + 0.9 * size, y - 0.1 * size, x,
                   y + 0.42 * size);
    cairo_close_path(cr);
}

// Three friends side by side and a heart in a speech bubble: the community.
void iconCommunity(cairo_t* cr) {
    person(cr, -0.62, 0.06, 0.24);
    person(cr, 0.02, 0.06, 0.24);
    cairo_fill(cr);
    person(cr, -0.3, 0.12, 0.3);
    cairo_fill(cr);
    // The bubble, with its heart cut out.
    cairo_new_path(cr);
    roundedRectangle(cr, 0.3, -0.3, 0.46, 0.36, 0.1);
    cairo_move_to(cr, 0.38, 0.04);
    cairo_line_to(cr, 0.32, 0.18);
    cairo_line_to(cr, 0.5, 0.04);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void iconCommunityHeart(cairo_t* cr, Colour button) {
    heart(cr, 0.53, -0.12, 0.2);
    setColour(cr, button);
    cairo_fill(cr);
}

// A megaphone calling out and a page of news.
void iconNews(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.78, -0.08);
    cairo_line_to(cr, -0.58, -0.08);
    cairo_line_to(cr, -0.3, -0.26);
    cairo_line_to(cr, -0.3, 0.22);
    cairo_line_to(cr, -0.58, 0.06);
    cairo_line_to(cr, -0.78, 0.06);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, -0.7, 0.06);
    cairo_line_to(cr, -0.64, 0.24);
    cairo_set_line_width(cr, 0.07);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    for (int arc = 0; arc < 2; ++arc) {
        cairo_new_path(cr);
        cairo_arc(cr, -0.3, -0.02, 0.12 + 0.1 * arc, -0.7, 0.7);
        cairo_set_line_width(cr, 0.055);
        cairo_stroke(cr);
    }
    // The page, folded at one corner.
    cairo_new_path(cr);
    cairo_move_to(cr, 0.12, -0.3);
    cairo_line_to(cr, 0.62, -0.3);
    cairo_line_to(cr, 0.74, -0.18);
    cairo_line_to(cr, 0.74, 0.3);
    cairo_line_to(cr, 0.12, 0.3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void iconNewsLines(cairo_t* cr, Colour button) {
    setColour(cr, button);
    cairo_rectangle(cr, 0.2, -0.2, 0.2, 0.16);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.04);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double lines[][3] = {{0.47, 0.64, -0.17},
                               {0.47, 0.64, -0.08},
                               {0.2, 0.64, 0.04},
                               {0.2, 0.64, 0.13},
                               {0.2, 0.52, 0.22}};
    for (const auto& line : lines) {
        cairo_move_to(cr, line[0], line[2]);
        cairo_line_to(cr, line[1], line[2]);
    }
    cairo_stroke(cr);
}

using Painter = void (*)(cairo_t*);
using DetailPainter = void (*)(cairo_t*, Colour);

void addLinkButton(Entries& out, const char* name, Colour colour, Painter icon,
                   DetailPainter detail) {
    const double w = kLinkHalfWidth, h = kLinkHalfHeight;
    UnitPicture picture(-w - kLinkMargin, -h - kLinkMargin, w + kLinkMargin, h + kLinkMargin);
    cairo_t* cr = picture.cr();
    const double radius = 0.3;
    roundedRectangle(cr, -w + 0.02, -h + 0.02, 2 * w - 0.07, 2 * h - 0.07, radius);
    cardShape(cr, lighter(colour, 0.22), darker(colour, 0.08), 0.035, kOutline);
    glossBand(cr, -w + 0.02, -h + 0.02, 2 * w - 0.07, 2 * h - 0.07, radius);

    // The icon: a shadow in the button's darker shade, then white with its
    // details in the button's colour.
    const double scale = 0.9;
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    icon(cr);
    cairo_restore(cr);
    cairo_pattern_t* shape = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_translate(cr, 0.015, 0.025);
    setColour(cr, darker(colour, 0.35));
    cairo_mask(cr, shape);
    cairo_restore(cr);
    setColour(cr, look::kPaper);
    cairo_mask(cr, shape);
    cairo_pattern_destroy(shape);
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    detail(cr, colour);
    cairo_restore(cr);

    std::string texture = std::string(name) + "_picture";
    out.push_back({name, writeModel({picture.quad(texture)})});
    out.push_back({texture, picture.png()});
}

// ---- Language buttons ----------------------------------------------------------

constexpr double kLanguageHalfWidth = kLanguageButtonSize.width / 2;
constexpr double kLanguageHalfHeight = kLanguageButtonSize.height / 2;

struct LanguageDesign {
    const char* code;   // the entry's suffix
    const char* label;  // the code as shown
    const char* name;   // in its own language and script
    Colour colour;
};

void addLanguageButton(Entries& out, const LanguageDesign& language) {
    const double w = kLanguageHalfWidth, h = kLanguageHalfHeight;
    UnitPicture picture(-w, -h, w, h);
    cairo_t* cr = picture.cr();
    const double cw = w - 0.05, ch = h - 0.07;
    roundedRectangle(cr, -cw, -ch - 0.01, 2 * cw - 0.02, 2 * ch - 0.01, kCorner);
    cardShape(cr, lighter(language.colour, 0.82), lighter(language.colour, 0.6), 0.035, kOutline);
    // A stripe of the language's colour behind the code.
    cairo_save(cr);
    roundedRectangle(cr, -cw, -ch - 0.01, 2 * cw - 0.02, 2 * ch - 0.01, kCorner);
    cairo_clip(cr);
    setColour(cr, language.colour);
    cairo_rectangle(cr, -cw, -ch - 0.01, 2 * cw, 0.08);
    cairo_fill(cr);
    cairo_restore(cr);

    textPath(cr, language.label, 0.3, true, -0.01, -0.1, 0.8);
    setColour(cr, darker(language.colour, 0.45));
    cairo_fill(cr);
    textPath(cr, language.name, 0.17, false, -0.01, 0.16, 0.76);
    setColour(cr, look::kInk);
    cairo_fill(cr);

    std::string name = std::string("setup_lang_") + language.code;
    out.push_back({name, writeModel({picture.quad(name + "_picture")})});
    out.push_back({name + "_picture", picture.png()});
}

// A soft golden glow a little larger than a language button.
void addLanguageCursor(Entries& out) {
    const double w = kLanguageHalfWidth + 0.2, h = kLanguageHalfHeight + 0.2;
    UnitPicture picture(-w, -h, w, h);
    cairo_t* cr = picture.cr();
    const double gw = kLanguageHalfWidth + 0.04, gh = kLanguageHalfHeight + 0.03;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 6; i >= 1; --i) {
        roundedRectangle(cr, -gw, -gh, 2 * gw, 2 * gh, kCorner * 1.4);
        Colour glow = look::kSun;
        glow.alpha = 0.13;
        setColour(cr, glow);
        cairo_set_line_width(cr, 0.04 * i);
        cairo_stroke(cr);
    }
    roundedRectangle(cr, -gw, -gh, 2 * gw, 2 * gh, kCorner * 1.4);
    Colour inside = lighter(look::kSun, 0.5);
    inside.alpha = 0.85;
    setColour(cr, inside);
    cairo_fill_preserve(cr);
    setColour(cr, darker(look::kSun, 0.1));
    cairo_set_line_width(cr, kOutline * 1.4);
    cairo_stroke(cr);
    out.push_back({"setup_lang_cursor", writeModel({picture.quad("setup_lang_cursor_picture")})});
    out.push_back({"setup_lang_cursor_picture", picture.png()});
}

}  // namespace

void addDialogPanels(Entries& out) {
    const PanelDesign panels[] = {
        {"dialog_background", kConfirmationPanelSize, look::kSky},
        {"menu_dialog", kSettingsPanelSize, look::kMint},
        {"colors_dialog", kColoursPanelSize, look::kGrape},
        {"help_dialog", kHelpPanelSize, look::kSun},
    };
    for (const PanelDesign& panel : panels)
        addPanel(out, panel);
    addCheckBoxes(out);
    addOverlay(out);
    addCloseButton(out);
    addLinkButton(out, "button_facebook", look::kGrape, iconCommunity, iconCommunityHeart);
    addLinkButton(out, "button_twitter", look::kTangerine, iconNews, iconNewsLines);
    const LanguageDesign languages[] = {
        {"en", "EN", "English", look::kSky},    {"de", "DE", "Deutsch", look::kSun},
        {"es", "ES", "Español", look::kCoral},  {"ru", "RU", "Русский", look::kMint},
        {"fr", "FR", "Français", look::kGrape},
    };
    for (const LanguageDesign& language : languages)
        addLanguageButton(out, language);
    addLanguageCursor(out);
}
