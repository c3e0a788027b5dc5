#pragma once

#include "scene/rgb.h"
#include "writers/pak_writer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable colours in test failures.
void PrintTo(const Rgb& rgb, std::ostream* out);

// Runs a test inside a fresh empty folder, which the archives are read from.
class InTempFolder {
public:
    InTempFolder();
    ~InTempFolder();
    const std::string& path() const { return folder_; }

private:
    std::string previous_;
    std::string folder_;
};

// Sets an environment variable of this process (for SDL, which reads them).
void setEnvironment(const std::string& name, const std::string& value);

void writeFile(const std::string& path, const Bytes& bytes);

// A flat rectangle from (x0, y0) to (x1, y1) at depth z, facing +z.
MeshSpec rectangleMesh(float x0, float y0, float x1, float y1, float z,
                       const std::string& texture = "");

// A cube of half-size `half` about the origin.
MeshSpec cubeMesh(float half, const std::string& texture = "");

// A w x h picture of one colour, as PNG bytes.
Bytes solidPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue,
               uint8_t alpha = 255);

// "sound.pak" and "music.pak" in the current folder, with short quiet sounds
// under every name the game plays.
void writeSoundArchives();

// Simple stand-ins for the game's archives in the current folder: every model
// of "interface.pak" as a small quad, and all thirty page archives with their
// regions laid out as a grid of squares, so that game tests do not depend on
// the art.
void writeInterfaceArchive();
void writePageArchives();
// "langall.pak" and the five language archives: every dialog picture as a
// small transparent card centred where its widget sits.
void writeDialogArchives();

// The last frame drawn, RGB rows from the bottom, as it went to the window:
// set frameDrawnHook to captureDrawnFrame to keep it.
extern std::vector<uint8_t> lastDrawnFrame;
void captureDrawnFrame();

struct ProgressBook;
struct SceneNode;

// The progress book's per-page lists are parallel to its page ids.
void expectParallelPageLists(const ProgressBook& book);

// The game's start-up on the manual clock, with the window under test and
// stand-in archives; and the shutdown after the test. The settings file lives
// in the test's folder (XDG_DATA_HOME points there while the test runs).
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // How the game starts: the whole game; the engine alone in EngineTest.
    virtual void startUp();
    void runFrames(int count);
    // The settings file the game reads at start-up and writes at quit.
    std::string settingsFile() const;
    // A settings file of a player who has turned the help screen off, for
    // tests that play on the bare game screen; written before SetUp.
    void skipHelpAtStart() const;

    InTempFolder folder_;

private:
};

// The engine alone (window, lit roots, dialog host), without the game's
// standing nodes: for tests of the engine itself.
class EngineTest : public GameTest {
protected:
    void startUp() override;
};

// A game test that plays through SDL's event queue like a player: mouse
// moves, clicks on what a node shows, and key presses.
class PlayTest : public GameTest {
protected:
    // Where a node shows on screen: the projected middle of its triangles, as
    // recorded by the last draw.
    static std::pair<int, int> screenPointOf(const SceneNode& node);
    // Moves the mouse and runs a frame, whose pick finds what is under it.
    void moveMouseTo(int x, int y);
    void moveMouseOnto(const SceneNode& node);
    static void pushButtonDown();
    static void pushButtonUp();
    // Down and up within one frame.
    static void pushButtonPress();
    // A move, a press and a release all at once, as a touch screen's tap or
    // a quick click comes; no frame runs.
    static void pushTapAt(int x, int y);
    // Moves onto the node, then presses and releases within the next frame.
    void click(const SceneNode& node);
    // Pushes a key press and runs three frames (the key, a page build, a palette build).
    void pressKey(SDLKey key);
};
