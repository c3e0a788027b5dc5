/*
 * Shared support for the GL and game tests: each test runs in its own temporary folder, and
 * helpers write files, PNGs and archives of simple meshes. writeSoundArchives,
 * writeInterfaceArchive, writeDialogArchives and writePageArchives build every archive the game
 * loads, with the entry names it asks for. GameTest::SetUp writes them, points the settings and
 * kept-pictures folders at the test folder, installs a manual clock at 1000 and starts up.
 * TearDown quits and keeps drawing until both roots are released, then restores the real folder
 * sources. PlayTest's helpers push SDL events, run frames so the game sees them, and map a drawn
 * node back to a screen point.
 */
#include "support/fixtures.h"

#include "app/display.h"
#include "app/game_loop.h"
#include "app/input.h"
#include "app/ticks.h"
#include "game/page_catalogue.h"
#include "game/progress_book.h"
#include "resources/sub_mesh.h"
#include "scene/scene_node.h"
#include "settings/settings_file.h"

#include <GL/gl.h>

#include "platform/pictures_folder.h"
#include "platform/settings_folder.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

// Set in GameTest::SetUp and read by the captureless lambdas installed as folder sources, which
// cannot hold the path themselves.
std::string testSettingsFolder;  // the running game test's own folder

}  // namespace

// Tries random names until create_directory returns true, which it does not for a folder that
// already exists, then makes the new folder current. The generator is static, so it is seeded once
// per process.
InTempFolder::InTempFolder() {
    previous_ = fs::current_path().string();
    static std::mt19937_64 names{std::random_device{}()};
    fs::path folder;
    do {
        folder =
            fs::temp_directory_path() / ("nimbletint-test-" + std::to_string(names() % 1000000000));
    } while (!fs::create_directory(folder));
    folder_ = folder.string();
    fs::current_path(folder_);
}

// The previous folder is made current first, so the test folder can be removed; errors during
// removal are ignored.
InTempFolder::~InTempFolder() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// googletest uses this to print an Rgb in failure messages.
void PrintTo(const Rgb& rgb, std::ostream* out) {
    *out << "(" << rgb.red << ", " << rgb.green << ", " << rgb.blue << ")";
}

// All six per-page lists must have one entry for each id in pageIds.
void expectParallelPageLists(const ProgressBook& book) {
    size_t pages = book.pageIds.size();
    EXPECT_EQ(book.freeFills.size(), pages);
    EXPECT_EQ(book.freeFillsHard.size(), pages);
    EXPECT_EQ(book.numberFills.size(), pages);
    EXPECT_EQ(book.numberFillsHard.size(), pages);
    EXPECT_EQ(book.pagePaints.size(), pages);
    EXPECT_EQ(book.pageCustomPaints.size(), pages);
}

void setEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name.c_str(), value.c_str());
#else
    // The 1 overwrites a value that is already set, which matches what _putenv_s does.
    setenv(name.c_str(), value.c_str(), 1);
#endif
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT returns from this void function, so a failed open writes nothing and fails the test.
    ASSERT_NE(file, nullptr) << path;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

MeshSpec rectangleMesh(float x0, float y0, float x1, float y1, float z,
                       const std::string& texture) {
    MeshSpec mesh;
    mesh.textureName = texture;
    // A quad at depth z made of triangles a-b-c and a-c-d, counter-clockwise when seen from +z and
    // facing +z. The v coordinate is 1 along the y0 edge.
    const float a[3] = {x0, y0, z}, b[3] = {x1, y0, z}, c[3] = {x1, y1, z}, d[3] = {x0, y1, z};
    const float uvA[2] = {0, 1}, uvB[2] = {1, 1}, uvC[2] = {1, 0}, uvD[2] = {0, 0};
    const float normal[3] = {0, 0, 1};
    mesh.addTriangle(a, b, c, uvA, uvB, uvC, normal);
    mesh.addTriangle(a, c, d, uvA, uvC, uvD, normal);
    return mesh;
}

Bytes solidPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    std::vector<uint8_t> pixels;
    // Four bytes per pixel, RGBA, repeated width x height times before encoding.
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {red, green, blue, alpha});
    return encodePng(width, height, pixels.data());
}

void writeSoundArchives() {
    // Half a second long, so that a test can still find a sound in its slot.
    Bytes quiet = pcmWav(22050, 2, 16, std::vector<int16_t>(22050, 100));
    std::vector<PakWriterEntry> effects;
    for (const char* name :
         {"button.wav", "scena.wav", "scena_false.wav", "finish.wav", "banka.wav", "shutter.wav"}) {
        effects.push_back({name, quiet});
    }
    writePakFile("sound.pak", effects);
    writePakFile("music.pak", {{"music.wav", quiet}});
}

MeshSpec cubeMesh(float half, const std::string& texture) {
    MeshSpec cube;
    cube.textureName = texture;
    const float uv[2] = {0, 0};
    // Each of the three axes gets two faces at -half and +half, four corners each, giving 12
    // triangles. Every uv is (0, 0), so the whole cube takes one texel's colour.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-half, half}) {
            float corner[4][3];
            for (int k = 0; k < 4; ++k) {
                // k from 0 to 3 walks the face's corners at (-, -), (+, -), (+, +) and (-, +) in
                // its two other axes.
                float u = (k == 1 || k == 2) ? half : -half, v = k >= 2 ? half : -half;
                corner[k][axis] = side;
                corner[k][(axis + 1) % 3] = u;
                corner[k][(axis + 2) % 3] = v;
            }
            float normal[3] = {0, 0, 0};
            normal[axis] = side > 0 ? 1.0f : -1.0f;
            cube.addTriangle(corner[0], corner[1], corner[2], uv, uv, uv, normal);
            cube.addTriangle(corner[0], corner[2], corner[3], uv, uv, uv, normal);
        }
    }
    return cube;
}

namespace {

void addModel(std::vector<PakWriterEntry>& entries, const std::string& name, MeshSpec mesh) {
    // Each entry holds a model with this one mesh.
    entries.push_back({name, writeModel({mesh})});
}

// A picture in the x-z plane at depth y, facing the viewer under the usual
// -90 degree turn, as the dialogs' models lie.
MeshSpec facingPicture(float x0, float z0, float x1, float z1, float y, const std::string& texture,
                       bool transparent) {
    MeshSpec quad;
    quad.textureName = texture;
    quad.material.transparent = transparent;
    const float normal[3] = {0, -1, 0};
    // The quad lies in the x-z plane at depth y and faces -y, with v 1 along the z0 edge.
    const float a[3] = {x0, y, z0}, b[3] = {x1, y, z0}, c[3] = {x1, y, z1}, d[3] = {x0, y, z1};
    const float ua[2] = {0, 1}, ub[2] = {1, 1}, uc[2] = {1, 0}, ud[2] = {0, 0};
    quad.addTriangle(a, b, c, ua, ub, uc, normal);
    quad.addTriangle(a, c, d, ua, uc, ud, normal);
    return quad;
}

MeshSpec centredPicture(float halfWidth, float halfHeight, const std::string& texture) {
    // Always transparent and at depth 0, centred on the model's origin.
    return facingPicture(-halfWidth, -halfHeight, halfWidth, halfHeight, 0, texture, true);
}

}  // namespace

void writeDialogArchives() {
    std::vector<PakWriterEntry> shared{{"paper", solidPng(4, 4, 250, 246, 236)},
                                       {"dim", solidPng(4, 4, 20, 24, 40, 140)}};
    addModel(shared, "dialog_background", centredPicture(3.9f, 2.9f, "paper"));
    addModel(shared, "menu_dialog", centredPicture(4.6f, 3.4f, "paper"));
    addModel(shared, "colors_dialog", centredPicture(6.6f, 4.5f, "paper"));
    addModel(shared, "help_dialog", centredPicture(7.0f, 4.0f, "paper"));
    addModel(shared, "menu_alpha", facingPicture(-40, -15, 40, 15, -79.5f, "dim", true));
    addModel(shared, "help_select", centredPicture(2.2f, 1.5f, "paper"));
    for (const char* widget : {"checked", "unchecked"})
        addModel(shared, widget, centredPicture(0.25f, 0.25f, "paper"));
    for (const char* widget : {"setup_lang_en", "setup_lang_de", "setup_lang_es", "setup_lang_ru",
                               "setup_lang_fr", "setup_lang_cursor"}) {
        addModel(shared, widget, centredPicture(0.5f, 0.3f, "paper"));
    }
    for (const char* widget : {"button_close", "button_facebook", "button_twitter"})
        addModel(shared, widget, centredPicture(0.4f, 0.3f, "paper"));
    for (const char* widget : {"help_mode1", "help_mode2", "help_mode3"})
        addModel(shared, widget, centredPicture(2.0f, 1.2f, "paper"));
    addModel(shared, "about", facingPicture(-3, 0.6f, 3, 2.7f, -0.1f, "paper", true));
    addModel(shared, "help_tile1", facingPicture(1.2f, -3.8f, 3.8f, -2.1f, 0, "paper", true));
    addModel(shared, "help_tile2", facingPicture(4.1f, -3.8f, 6.7f, -2.1f, 0, "paper", true));
    writePakFile("langall.pak", shared);

    // Every language archive gets the same caption and button names, so any language index finds
    // all the models it asks for.
    for (const char* archive :
         {"langen.pak", "langde.pak", "langes.pak", "langru.pak", "langfr.pak"}) {
        std::vector<PakWriterEntry> captions{{"ink", solidPng(4, 4, 46, 50, 82)}};
        for (const char* caption :
             {"menu_exit", "menu_clear", "menu_clearall", "setup", "help", "text_void"}) {
            addModel(captions, caption, facingPicture(-2, 2, 2, 2.5f, -0.1f, "ink", true));
        }
        for (const char* button : {"button_ok", "button_cancel", "button_close",
                                   "setup_button_about", "setup_button_clearall"}) {
            addModel(captions, button, centredPicture(0.45f, 0.3f, "ink"));
        }
        addModel(captions, "help_bg", facingPicture(-9, 4.2f, 9, 6.8f, 0, "ink", true));
        for (const char* notice : {"notice_save", "notice_picture"})
            addModel(captions, notice, centredPicture(5.3f, 0.45f, "ink"));
        writePakFile(archive, captions);
    }
}

void writeInterfaceArchive() {
    std::vector<PakWriterEntry> entries{{"white", solidPng(4, 4, 255, 255, 255)}};
    // The background far behind everything, turned to face the viewer.
    MeshSpec background = rectangleMesh(-300, -200, 300, 200, 0, "white");
    // Swaps y into z and sets y to 150, so the 600 x 400 background stands upright at depth 150.
    for (size_t i = 0; i < background.positions.size(); i += 3) {
        float y = background.positions[i + 1];
        background.positions[i + 1] = 150;  // model +y goes away from the viewer
        background.positions[i + 2] = y;
    }
    addModel(entries, "fon", background);
    auto facingQuad = [](float half) {
        MeshSpec quad = rectangleMesh(-half, -half, half, half, 0, "white");
        for (size_t i = 0; i < quad.positions.size(); i += 3) {
            float y = quad.positions[i + 1];
            quad.positions[i + 1] = 0;
            quad.positions[i + 2] = y;
        }
        return quad;
    };
    for (const char* button : {"knopka_close", "knopka_help", "knopka_menu", "knopka_color",
                               "knopka_reset", "knopka_back", "knopka_clear"}) {
        addModel(entries, button, facingQuad(0.8f));
    }
    // The arrow buttons are the same 1.2-unit quad, shifted 1.5 units left and right.
    MeshSpec left = facingQuad(0.6f), right = facingQuad(0.6f);
    for (size_t i = 0; i < left.positions.size(); i += 3) {
        left.positions[i] -= 1.5f;
        right.positions[i] += 1.5f;
    }
    addModel(entries, "knopka_left", left);
    addModel(entries, "knopka_right", right);
    addModel(entries, "tubik_no_num", cubeMesh(0.3f, "white"));
    addModel(entries, "lenta", rectangleMesh(-0.3f, -0.3f, 0.3f, 0.3f, 0.1f, "white"));
    for (int i = 1; i <= 9; ++i) {
        addModel(entries, "tubik" + std::to_string(i),
                 rectangleMesh(-0.1f, -0.1f, 0.1f, 0.1f, 0.2f, "white"));
    }
    MeshSpec bubble = rectangleMesh(-0.5f, -0.5f, 0.5f, 0.5f, 0, "white");
    bubble.material.transparent = true;
    for (int i = 1; i <= 5; ++i)
        addModel(entries, "buble" + std::to_string(i), bubble);
    addModel(entries, "kist_ruchka", rectangleMesh(0, 0, 0.2f, 2, 0, "white"));
    addModel(entries, "kist_vors_color", rectangleMesh(0, 0, 0.2f, 0.5f, 0, "white"));
    // An entry with an empty model.
    entries.push_back({"list_nums_nodigits", writeModel({})});
    MeshSpec flash = rectangleMesh(0, 0, 28, 30, 0.3f, "white");
    flash.material.transparent = true;
    addModel(entries, "flash", flash);
    // The colours dialog: two swatches and a palette of two plain colours.
    entries.push_back({"orange", solidPng(4, 4, 230, 120, 40)});
    entries.push_back({"teal", solidPng(4, 4, 30, 150, 160)});
    addModel(entries, "color_const", facingPicture(-5.6f, 2, -3.4f, 3.6f, -0.2f, "white", true));
    addModel(entries, "color_hover", facingPicture(-3.1f, 2, -0.9f, 3.6f, -0.2f, "white", true));
    addModel(entries, "palitra_gradient",
             facingPicture(-5.6f, -3.6f, 2.6f, 1.4f, -0.2f, "orange", true));
    addModel(entries, "palitra_colors", facingPicture(3, -3.6f, 5.6f, 1.4f, -0.2f, "teal", true));
    writePakFile("interface.pak", entries);
}

void writePageArchives() {
    for (int32_t pageId = 1; pageId <= kPageCount; ++pageId) {
        for (bool hard : {false, true}) {
            std::vector<PageRegion> regions = pageRegions(*pictureRecord(pageId), hard);
            // The regions are laid out in a square grid. For example, 10 regions give
            // ceil(sqrt(10)) = 4 columns and cells of 28 / 4 = 7, so region 5 sits at column 1,
            // row 1, spanning 7.05 to 13.95 on both axes.
            auto columns = int(std::ceil(std::sqrt(double(regions.size()))));
            float cell = 28.0f / float(columns);
            std::vector<PakWriterEntry> entries{{"white", solidPng(4, 4, 255, 255, 255)}};
            for (size_t i = 0; i < regions.size(); ++i) {
                float x = float(int(i) % columns) * cell, y = float(int(i) / columns) * cell;
                addModel(entries, regions[i].key,
                         rectangleMesh(x + 0.05f, y + 0.05f, x + cell - 0.05f, y + cell - 0.05f, 0,
                                       "white"));
            }
            entries.push_back({"list_nums", writeModel({})});
            entries.push_back({"list_kontur", writeModel({})});
            // Each page gets two archives, one for the normal regions and one for the hard ones.
            writePakFile(pageArchiveName(pageId, hard), entries);
        }
    }
}

void GameTest::startUp() {
    startGame();
}

void EngineTest::startUp() {
    startEngine();
}

void GameTest::SetUp() {
    // Every archive must be on disk before startUp, because the game loads them while it starts.
    writeSoundArchives();
    writeInterfaceArchive();
    writePageArchives();
    writeDialogArchives();
    // The game saves its settings when it quits: keep them in the test's folder.
    testSettingsFolder = folder_.path();
    settingsFoldersSource = [] {
        return SettingsFolders{testSettingsFolder, {testSettingsFolder}};
    };
    // Finished pages are kept as pictures: in the test's folder, never the player's.
    keptPicturesFolderSource = [] { return testSettingsFolder; };
    // The clock starts at 1000 and moves only as the tests drive it.
    ManualClock::install(1000);
    resetInput();
    startUp();
}

void GameTest::TearDown() {
    // Quit as the game does, so that the scene is torn down frame by frame.
    if (!quitStarted)
        quitGame();
    // Bounded at 100 iterations, so a game that never stops fails the EXPECT below and does not
    // hang.
    for (int frame = 0; frame < 100 && gameRunning(); ++frame)
        runLoopIteration();
    EXPECT_FALSE(gameRunning());
    // The game stops at the first root torn down and leaves the rest to the
    // end of the process. A test goes on until both trees are gone, so that no
    // node keeps an archive or a texture of this window into the next test.
    for (int frame = 0; frame < 100 && !(pictureRoot->released && interfaceRoot->released); ++frame)
        renderFrame();
    shutdownGame();
    ManualClock::uninstall();
    // The real folder sources are put back so no later code writes into this test's removed
    // folder.
    settingsFoldersSource = settingsFolders;
    keptPicturesFolderSource = keptPicturesFolder;
}

void GameTest::runFrames(int count) {
    for (int i = 0; i < count; ++i)
        runLoopIteration();
}

void GameTest::skipHelpAtStart() const {
    // Must run before GameTest::SetUp, because the game reads the settings file at start.
    // Everything except the help flag keeps its default.
    ProgressBook settings;
    settings.showHelpAtStart = false;
    ASSERT_TRUE(saveProgressBook(settings, settingsFile()));
}

std::string GameTest::settingsFile() const {
    // folder_ exists before SetUp, so this path is valid even before the game has started.
    return (fs::path(folder_.path()) / kSettingsFileName).string();
}

// Averages the screen position of every drawn vertex over all sub-meshes. Each vertex is projected
// with its sub-mesh's recorded model-view and the current projection and viewport. y is flipped
// because GL counts up from the bottom and SDL mouse positions count down from the top. A node
// that drew nothing fails the test and gives (0, 0).
std::pair<int, int> PlayTest::screenPointOf(const SceneNode& node) {
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double sumX = 0, sumY = 0;
    int count = 0;
    for (const SubMesh* mesh : node.subMeshes) {
        for (int v = 0; v < 3 * mesh->drawn.triangleCount; ++v) {
            float p[3];
            // Vertices are packed as three floats, 12 bytes each; memcpy reads them whatever the
            // buffer's alignment.
            std::memcpy(p, reinterpret_cast<const char*>(mesh->drawn.positions) + 12 * v, 12);
            GLdouble x, y, z;
            gluProject(p[0], p[1], p[2], mesh->drawn.modelView, projection, viewport, &x, &y, &z);
            sumX += x;
            sumY += y;
            ++count;
        }
    }
    EXPECT_GT(count, 0);
    if (count == 0)
        return {0, 0};
    return {int(sumX / count), display->height - int(sumY / count)};
}

void PlayTest::moveMouseTo(int x, int y) {
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = Uint16(x);
    motion.motion.y = Uint16(y);
    SDL_PushEvent(&motion);
    // One frame lets the game take in the motion and pick the node under it.
    runFrames(1);
}

void PlayTest::moveMouseOnto(const SceneNode& node) {
    auto [x, y] = screenPointOf(node);
    moveMouseTo(x, y);
}

namespace {

// A button event at a place, as SDL reports it.
void pushButtonAt(Uint8 type, int x, int y) {
    // Only the left button is reported, at the given place.
    SDL_Event button = {};
    button.type = type;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = Uint16(x);
    button.button.y = Uint16(y);
    SDL_PushEvent(&button);
}

void pushButton(Uint8 type) {
    // Reports the button at the input module's current mouse position.
    pushButtonAt(type, mouseX, mouseY);
}

}  // namespace

void PlayTest::pushButtonDown() {
    pushButton(SDL_MOUSEBUTTONDOWN);
}

void PlayTest::pushButtonUp() {
    pushButton(SDL_MOUSEBUTTONUP);
}

void PlayTest::pushTapAt(int x, int y) {
    // Queues a motion, a press and a release at the same point without running a frame; the caller
    // runs the frames.
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = Uint16(x);
    motion.motion.y = Uint16(y);
    SDL_PushEvent(&motion);
    pushButtonAt(SDL_MOUSEBUTTONDOWN, x, y);
    pushButtonAt(SDL_MOUSEBUTTONUP, x, y);
}

void PlayTest::pushButtonPress() {
    // Queues a press and a release with no frame in between, so both arrive in the same frame.
    pushButtonDown();
    pushButtonUp();
}

void PlayTest::click(const SceneNode& node) {
    // Moving runs one frame, so the node is hovered before the press arrives; the final frame
    // handles the press itself.
    moveMouseOnto(node);
    pushButtonPress();
    runFrames(1);
}

void PlayTest::pressKey(SDLKey key) {
    SDL_Event event = {};
    // Only a key-down is sent. The three frames let the game handle it and start what it triggers.
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
    runFrames(3);
}

// Filled by captureDrawnFrame as RGB bytes, rows from the bottom up as GL reads them.
std::vector<uint8_t> lastDrawnFrame;

void captureDrawnFrame() {
    lastDrawnFrame.resize(size_t(display->width) * size_t(display->height) * 3);
    // Alignment 1 keeps rows width x 3 bytes long with no padding, matching the size set above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, display->width, display->height, GL_RGB, GL_UNSIGNED_BYTE,
                 lastDrawnFrame.data());
}
