// Places the interface models as the game does (background, button row, a
// palette of tubes, bubbles, the brush, the colours dialog's pictures, the
// dialogs of langall.pak), draws one frame through the game's own renderFrame
// and saves it as a PNG.
//   interface_viewer DATA_FOLDER OUTPUT.png SCENE
// SCENE: numbers, free, dialog (the colours dialog's pictures alone), or the
// dialogs confirm, settings, about, colours and help. The dialogs show their
// captions and text buttons when the data folder holds langen.pak.
// Run it on a display, for example under scripts/virtual-display.sh.

#include "app/display.h"
#include "app/game_loop.h"
#include "app/input.h"
#include "game/game_screen.h"
#include "interface_art.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "ui/dialog_layout.h"
#include "ui/widget_kit.h"
#include "writers/pak_writer.h"

#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every model below comes from interface.pak, named bare; the name resolves inside the data folder
// because main changes into it before any scene is built.
const char* kArchive = "interface.pak";

// Creates a node holding one interface.pak model at (x, y, z) with no rotation; the caller must
// add it to a parent.
SceneNode* modelNode(const char* model, double x, double y, double z) {
    auto* node = new SceneNode;
    node->addModel(kArchive, model);
    node->transform.setPosition(x, y, z);
    return node;
}

void addBackground() {
    auto* background = new SceneNode;
    // The background turns -90 about x, as the buttons and the palette slots do.
    background->transform.setRotation(-90, 0, 0);
    background->addModel(kArchive, "fon");
    pictureRoot->addChild(background);
}

// The fixed buttons and the four offered ones, at their places at depth 39.
void addButtons() {
    // The screen's edges at depth 39 with their sign flipped; the close button is inset from
    // edgeX, help and menu from the opposite edge -edgeX, and the row from edgeY by
    // kButtonRowInset.
    const double edgeX = -display->screenEdgeX(-39), edgeY = -display->screenEdgeY(-39);
    const double row = edgeY - kButtonRowInset;
    // Both page arrows take the same place, kPageArrowsPlace.
    const auto [arrowsX, arrowsY] = kPageArrowsPlace;
    struct Placed {
        const char* model;
        double x, y;
    };
    const Placed buttons[] = {
        {"knopka_close", edgeX - kCloseButtonInset, row},
        {"knopka_help", -edgeX + kHelpButtonInset, row},
        {"knopka_menu", -edgeX + kMenuButtonInset, row},
        {"knopka_left", arrowsX, arrowsY},
        {"knopka_right", arrowsX, arrowsY},
        {"knopka_color", kColourButtonX, row},
        {"knopka_reset", kResetButtonX, row},
        {"knopka_back", kUndoButtonX, row},
        {"knopka_clear", kClearButtonX, row},
    };
    for (const Placed& button : buttons) {
        // Each button goes at z 61, turned like the background.
        SceneNode* node = modelNode(button.model, button.x, button.y, 61);
        node->transform.setRotation(-90, 0, 0);
        pictureRoot->addChild(node);
    }
}

// A paint as channel values over a divisor: 255 maps 255 to exactly 1, while the free scene's 256
// maps 255 to about 0.996.
struct Paint {
    int red, green, blue;
    double divisor;
};

Rgb colourOf(const Paint& paint) {
    // For example {134, 1, 231, 255} gives about (0.525, 0.004, 0.906).
    return {paint.red / paint.divisor, paint.green / paint.divisor, paint.blue / paint.divisor};
}

// A slot, its tube, ribbon and (in colour by numbers) its label, as the
// palette builds them.
SceneNode* addTube(SceneNode* palette, int number, const Rgb& colour, double x, double y, double z,
                   bool numbered) {
    // The slot holds the place and the -90 turn; the tube inside it carries only the tilt of its
    // mode.
    auto* slot = new SceneNode;
    slot->transform.setPosition(x, y, z).setRotation(-90, 0, 0);
    auto* tube = new SceneNode;
    if (numbered) {
        tube->transform.setRotation(-26.553, 70.428, 52.833);
    } else {
        tube->transform.setRotation(39.716, 35.708, 89.14);
    }
    auto* ribbon = new SceneNode;
    ribbon->scaleChildren = true;
    // The ribbon takes the paint's colour, and the label is its child, so a scale set on the
    // ribbon reaches the label too.
    ribbon->addModel(kArchive, "lenta");
    ribbon->setColour(colour.red, colour.green, colour.blue);
    if (numbered) {
        auto* label = new SceneNode;
        // Numbers 0 to 8 give the labels tubik1 to tubik9.
        std::string key = "tubik" + std::to_string(number + 1);
        label->addModel(kArchive, key.c_str());
        ribbon->addChild(label);
    }
    // The ribbon must be the tube's first child: buildNumbersScene reaches it as children[0].
    tube->addChild(ribbon);
    tube->addDrawCallback(pickableCallback, 0);
    tube->addModel(kArchive, "tubik_no_num");
    slot->addChild(tube);
    palette->addChild(slot);
    return tube;
}

SceneNode* addPaletteArea() {
    auto* area = new SceneNode;
    // The tubes of a scene all hang under this one lit node.
    area->addDrawCallback(lightingCallback, 0);
    pictureRoot->addChild(area);
    return area;
}

// A few bubbles of a tube click, spread along their drift.
void addClickBubbles(SceneNode* tube, const Rgb& colour) {
    // Each row: x and y offset, height above z 3.1, and scale; the bubbles shrink as they rise.
    const double offsets[][4] = {{0, 0, 0, 0.39},         {0.3, -0.2, 1.2, 0.33},
                                 {-0.3, 0.4, 2.3, 0.27},  {0.5, 0.5, 3.2, 0.2},
                                 {-0.4, -0.3, 4.0, 0.15}, {0.2, 0.1, 5.0, 0.1}};
    int model = 0;
    for (const auto& offset : offsets) {
        // Six bubbles over five models: the sixth, model 5, wraps to buble1.
        std::string key = "buble" + std::to_string(model % 5 + 1);
        ++model;
        SceneNode* bubble = modelNode(key.c_str(), offset[0], offset[1], 3.1 + offset[2]);
        bubble->addDrawCallback(billboardCallback, 0);
        bubble->transform.setScale(offset[3], offset[3], offset[3]);
        bubble->setColour(colour.red, colour.green, colour.blue);
        tube->addChild(bubble);
    }
}

// Celebration bubbles rise over the page, in the page container's frame.
void addCelebration(const std::vector<Rgb>& colours) {
    auto* page = new SceneNode;
    page->transform.setRotation(-90, 0, 0);
    // A fixed seed makes the same scatter on every run; below(n) steps the generator and returns a
    // number from 0 to n-1.
    unsigned seed = 7;
    auto below = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    for (int i = 0; i < 40; ++i) {
        std::string key = "buble" + std::to_string(below(5) + 1);
        // x spans -5 to 10.4 in steps of 0.2, z -6.35 to 7.05, all at y -77.
        SceneNode* bubble =
            modelNode(key.c_str(), below(78) / 5.0 - 5.0, -77.0, below(68) / 5.0 - 6.35);
        bubble->addDrawCallback(billboardCallback, 0);
        // Scale runs from 0.12 to 0.29 and alpha below from 0.6 to 0.99.
        double scale = 0.12 + below(18) / 100.0;
        bubble->transform.setScale(scale, scale, scale);
        const Rgb& colour = colours[size_t(below(int(colours.size())))];
        bubble->setColour(colour.red, colour.green, colour.blue);
        bubble->setAlpha(0.6 + below(40) / 100.0);
        page->addChild(bubble);
    }
    pictureRoot->addChild(page);
}

// The brush under a mouse position, as brushFollow places it.
void addBrush(int atX, int atY, const Rgb& paint, bool selected) {
    auto* host = new SceneNode;
    auto* handle = new SceneNode;
    handle->addModel(kArchive, "kist_ruchka");
    handle->transform.setRotation(-125, 0, 180);
    // A mouse pixel maps to -1..1 across the window and then to the screen's extent at depth 17; x
    // is negated as in addButtons. For example atX = 56% of the width gives 2 * 0.56 - 1 = 0.12.
    double x = -display->screenEdgeX(-17) * (2.0 * atX / display->width - 1);
    double y = display->screenEdgeY(-17) * (2.0 * atY / display->height - 1);
    handle->transform.setPosition(x, y, 83);
    auto* bristles = new SceneNode;
    bristles->addModel(kArchive, "kist_vors_color");
    bristles->setColour(paint.red, paint.green, paint.blue);
    // Unselected bristles narrow to 92% across, keeping their length.
    if (!selected)
        bristles->transform.setScale(0.92, 0.92, 1);
    handle->addChild(bristles);
    host->addChild(handle);
    interfaceRoot->addChild(host);
}

void buildNumbersScene() {
    // Page 3's nine paints.
    const Paint paints[] = {{253, 248, 96, 255},  {0, 0, 0, 255},       {134, 1, 231, 255},
                            {255, 193, 204, 255}, {211, 211, 211, 255}, {128, 128, 128, 255},
                            {101, 67, 33, 255},   {72, 60, 50, 255},    {205, 127, 50, 255}};
    // Slots step down by about 1.353, one per paint.
    const double ys[] = {5.282, 3.929, 2.576, 1.224, -0.129, -1.482, -2.835, -4.188, -5.541};
    SceneNode* area = addPaletteArea();
    for (int i = 0; i < 9; ++i) {
        SceneNode* tube = addTube(area, i, colourOf(paints[i]), -9.857, ys[i], 77, true);
        // The third tube shows the hovered state; the brush below carries its paint.
        if (i == 2) {
            // Hovered: the palette grows the tube and its ribbon together.
            tube->transform.setScale(1.2, 1.2, 1.2);
            tube->children[0]->transform.setScale(1.2, 1.2, 1.2);
            addClickBubbles(tube, colourOf(paints[i]));
        }
    }
    // The brush sits at 56% across and 45% down the window.
    addBrush(display->width * 56 / 100, display->height * 45 / 100, colourOf(paints[2]), true);
}

void buildFreeScene() {
    const Paint paints[] = {{255, 255, 255, 256}, {255, 255, 0, 256},   {255, 204, 51, 256},
                            {255, 153, 0, 256},   {255, 0, 0, 256},     {255, 102, 102, 256},
                            {255, 204, 204, 256}, {204, 0, 204, 256},   {153, 51, 204, 256},
                            {0, 0, 255, 256},     {102, 0, 153, 256},   {0, 204, 255, 256},
                            {0, 204, 153, 256},   {102, 153, 102, 256}, {204, 204, 0, 256},
                            {153, 204, 0, 256},   {102, 102, 0, 256},   {51, 51, 51, 256}};
    // Two columns at x -11.54 and -9.983, the right one 0.149 higher, with rows about 1.425 apart;
    // entry i goes with paint i.
    const double places[][2] = {
        {-11.54, 5.426},  {-9.983, 5.575},  {-11.54, 4.0},    {-9.983, 4.149},  {-11.54, 2.575},
        {-9.983, 2.724},  {-11.54, 1.149},  {-9.983, 1.298},  {-11.54, -0.277}, {-9.983, -0.128},
        {-11.54, -1.703}, {-9.983, -1.554}, {-11.54, -3.128}, {-9.983, -2.979}, {-11.54, -4.554},
        {-9.983, -4.405}, {-11.54, -5.98},  {-9.983, -5.831}};
    SceneNode* area = addPaletteArea();
    std::vector<Rgb> colours;
    for (int i = 0; i < 18; ++i) {
        colours.push_back(colourOf(paints[i]));
        addTube(area, i, colours.back(), places[i][0], places[i][1], 75, false);
    }
    // The celebration draws its colours from these 18 paints.
    addCelebration(colours);
    // An unselected white brush, 30% across and 62% down.
    addBrush(display->width * 30 / 100, display->height * 62 / 100, kWhite, false);
}

// The colours dialog's pictures on a panel 18.5 in front of the eye, without
// the panel itself (its background comes with the language-free archive).
void buildDialogScene() {
    auto* root = new SceneNode;
    auto* panel = new SceneNode;
    // The panel's y is its depth; x and z are placed in panel units, as in colours_dialog.
    panel->transform.setPosition(0, -81.5, 0).setScale(1, 1, 1);
    panel->scaleChildren = true;
    // Both swatches sit at the panel's origin; where they show is left to their models.
    SceneNode* current = modelNode("color_const", 0, 0, 0);
    // The current colour is the purple of the numbers scene's third paint.
    current->setColour(134 / 255.0, 1 / 255.0, 231 / 255.0);
    SceneNode* preview = modelNode("color_hover", 0, 0, 0);
    preview->setColour(1, 204 / 255.0, 0);
    auto* palette = new SceneNode;
    // Here the palette is pickable; buildColoursScene adds it without the callback.
    palette->addDrawCallback(pickableCallback, 0);
    palette->addModel(kArchive, "palitra_gradient");
    palette->addModel(kArchive, "palitra_colors");
    panel->addChild(current);
    panel->addChild(preview);
    panel->addChild(palette);
    root->addChild(panel);
    dialogHost->addChild(root);
    // The brush carries the preview's colour.
    addBrush(display->width * 45 / 100, display->height * 55 / 100, {1, 204 / 255.0, 0}, true);
}

// ---- Dialogs ------------------------------------------------------------------

const char* kDialogs = kDialogArchive;
// langen.pak, like interface.pak, is looked up in the data folder.
const char* kEnglish = "langen.pak";

bool haveCaptions() {
    // Checked again on each call; a file that exists but cannot be read counts as absent.
    return access(kEnglish, R_OK) == 0;
}

// A widget node on a panel, 0.2 in front of it (0.1 for markers behind widgets).
SceneNode* widget(SceneNode* panel, const char* archive, const char* model, PanelPoint place,
                  double depth = kWidgetDepth) {
    // A panel point gives x and z; `depth` goes on the panel's y axis.
    auto* node = new SceneNode;
    node->addModel(archive, model);
    node->transform.setPosition(place.x, depth, place.z);
    panel->addChild(node);
    return node;
}

// A dialog's root, with the dimming overlay.
SceneNode* dialogRoot() {
    // Each call adds a new root and overlay under dialogHost, so the about scene stacks two.
    auto* root = new SceneNode;
    root->addModel(kDialogs, "menu_alpha");
    dialogHost->addChild(root);
    return root;
}

// A panel `depth` in front of the eye carrying its background and (with a
// language archive) its caption.
SceneNode* dialogPanel(SceneNode* root, const char* background, const char* caption, double depth,
                       const char* captionArchive = kEnglish) {
    auto* panel = new SceneNode;
    panel->transform.setPosition(0, depth, 0).setScale(1, 1, 1);
    panel->scaleChildren = true;
    panel->addModel(kDialogs, background);
    // The caption shows when it comes from the dialog archive, compared by pointer with kDialogs,
    // or when langen.pak can be read.
    if (caption != nullptr && (captionArchive == kDialogs || haveCaptions()))
        panel->addModel(captionArchive, caption);
    root->addChild(panel);
    return panel;
}

void textButton(SceneNode* panel, const char* model, PanelPoint place) {
    // Without langen.pak text buttons are left out, and the scene still draws.
    if (haveCaptions())
        widget(panel, kEnglish, model, place);
}

void checkBox(SceneNode* panel, PanelPoint place, bool checked) {
    // The unchecked box is always drawn; a checked one lays its tick over it at the same place.
    widget(panel, kDialogs, "unchecked", place);
    if (checked)
        widget(panel, kDialogs, "checked", place);
}

void buildConfirmScene() {
    SceneNode* panel = dialogPanel(dialogRoot(), "dialog_background", "menu_exit", kTopPanelDepth);
    textButton(panel, "button_ok", kOkButton);
    textButton(panel, "button_cancel", kCancelButton);
}

SceneNode* buildSettings() {
    SceneNode* panel = dialogPanel(dialogRoot(), "menu_dialog", "setup", kTopPanelDepth);
    // Every row but the hard set is checked.
    for (double row : {kNumbersRow, kHardSetRow, kSoundRow, kMusicRow})
        checkBox(panel, {kCheckBoxColumn, row}, row != kHardSetRow);
    widget(panel, kDialogs, "button_close", kSettingsCloseButton);
    textButton(panel, "setup_button_about", kAboutButton);
    textButton(panel, "setup_button_clearall", kClearAllButton);
    widget(panel, kDialogs, "button_facebook", kSettingsCommunityButton);
    const char* languages[] = {"setup_lang_en", "setup_lang_de", "setup_lang_es", "setup_lang_ru",
                               "setup_lang_fr"};
    // The language cursor sits behind the first language, at depth -0.1.
    widget(panel, kDialogs, "setup_lang_cursor", {kLanguageColumns[0], kLanguageRow}, -0.1);
    for (int i = 0; i < 5; ++i)
        widget(panel, kDialogs, languages[i], {kLanguageColumns[i], kLanguageRow});
    return panel;
}

void buildAboutScene() {
    // The settings dialog is built first so the about panel, at kNestedPanelDepth with its own
    // overlay, lies over it.
    buildSettings();
    SceneNode* panel =
        dialogPanel(dialogRoot(), "dialog_background", "about", kNestedPanelDepth, kDialogs);
    // This close button is a langen.pak model, so it needs captions.
    if (haveCaptions())
        widget(panel, kEnglish, "button_close", kAboutCloseButton);
    widget(panel, kDialogs, "button_facebook", kAboutCommunityButton);
    widget(panel, kDialogs, "button_twitter", kAboutNewsButton);
}

void buildColoursScene() {
    SceneNode* panel = dialogPanel(dialogRoot(), "colors_dialog", "text_void", kTopPanelDepth);
    // The same swatches and colours as buildDialogScene, on the full dialog panel and without a
    // brush.
    SceneNode* current = modelNode("color_const", 0, 0, 0);
    current->setColour(134 / 255.0, 1 / 255.0, 231 / 255.0);
    SceneNode* preview = modelNode("color_hover", 0, 0, 0);
    preview->setColour(1, 204 / 255.0, 0);
    auto* palette = new SceneNode;
    palette->addModel(kArchive, "palitra_gradient");
    palette->addModel(kArchive, "palitra_colors");
    panel->addChild(current);
    panel->addChild(preview);
    panel->addChild(palette);
    widget(panel, kDialogs, "button_close", kColoursCloseButton);
}

void buildHelpScene() {
    // The help picture lies under the panel, not scaled with it.
    SceneNode* root = dialogRoot();
    // The help picture only comes with langen.pak; it hangs from the root, not the panel.
    if (haveCaptions()) {
        auto* picture = new SceneNode;
        picture->addModel(kEnglish, "help_bg");
        picture->transform.setPosition(0, kTopPanelDepth, 0);
        root->addChild(picture);
    }
    SceneNode* panel = dialogPanel(root, "help_dialog", "help", kTopPanelDepth);
    // The mode marker starts at the first mode, behind the widgets.
    widget(panel, kDialogs, "help_select", kHelpMarkerPlaces[0], -0.1);
    for (int mode = 0; mode < 3; ++mode) {
        const std::string key = "help_mode" + std::to_string(mode + 1);
        widget(panel, kDialogs, key.c_str(), {kHelpModeColumns[mode], kHelpModeRow});
    }
    checkBox(panel, kShowHelpCheckBox, true);
    // Both tips sit at a default PanelPoint, left to their models to place.
    widget(panel, kDialogs, "help_tile1", {});
    widget(panel, kDialogs, "help_tile2", {});
}

// Filled by captureFrame and read by savePicture; it stays empty if no frame is drawn, and
// savePicture then fails.
std::vector<uint8_t> bottomUp;

// Each frame drawn, as it goes to the window.
void captureFrame() {
    // Four bytes a pixel, RGBA; pack alignment 1 keeps rows tightly packed, width * 4 bytes each.
    bottomUp.assign(size_t(display->width) * size_t(display->height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, display->width, display->height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
}

bool savePicture(const std::string& path) {
    const int width = display->width, height = display->height;
    // Fails when nothing was captured or the buffer's size no longer matches the window.
    if (bottomUp.size() != size_t(width) * size_t(height) * 4)
        return false;
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t rowBytes = size_t(width) * 4;
    // OpenGL rows start at the bottom: with a height of 600, output row 0 takes captured row 599.
    for (int row = 0; row < height; ++row) {
        std::memcpy(&topDown[size_t(row) * rowBytes],
                    &bottomUp[size_t(height - 1 - row) * rowBytes], rowBytes);
        // Every fourth byte, from byte 3, is alpha; it is set to 255 so the PNG is opaque whatever
        // alpha the frame left.
        for (size_t i = 3; i < rowBytes; i += 4)
            topDown[size_t(row) * rowBytes + i] = 255;
    }
    Bytes png = encodePng(width, height, topDown.data());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The file is closed even after a short write; both must succeed.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: %s DATA_FOLDER OUTPUT.png "
                     "numbers|free|dialog|confirm|settings|about|colours|help\n",
                     argv[0]);
        return 2;
    }
    std::string output = argv[2];
    // A relative output path is made absolute before the chdir below, or the picture would land in
    // the data folder; if getcwd fails it stays relative.
    if (!output.empty() && output[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here) != nullptr)
            output = std::string(here) + "/" + output;
    }
    // Entering the data folder lets archives be opened by their bare names.
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", argv[1]);
        return 1;
    }
    std::string scene = argv[3];
    // The engine starts before any scene: the builders read display's size and attach to
    // pictureRoot, interfaceRoot and dialogHost.
    startEngine();
    mouseX = 0;
    mouseY = 0;
    // Every scene draws over the background and the button row.
    addBackground();
    addButtons();
    if (scene == "numbers") {
        buildNumbersScene();
    } else if (scene == "free") {
        buildFreeScene();
    } else if (scene == "dialog") {
        buildDialogScene();
    } else if (scene == "confirm") {
        buildConfirmScene();
    } else if (scene == "settings") {
        buildSettings();
    } else if (scene == "about") {
        buildAboutScene();
    } else if (scene == "colours") {
        buildColoursScene();
    } else if (scene == "help") {
        buildHelpScene();
    } else {
        std::fprintf(stderr, "unknown scene %s\n", scene.c_str());
        // The engine is already running here, so it is shut down before the error exit.
        shutdownGame();
        return 2;
    }
    // The hook is set for this one frame only and cleared before shutdown.
    frameDrawnHook = captureFrame;
    renderFrame();
    frameDrawnHook = nullptr;
    // The picture is saved before shutdown, as savePicture reads display's width and height.
    bool saved = savePicture(output);
    shutdownGame();
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
