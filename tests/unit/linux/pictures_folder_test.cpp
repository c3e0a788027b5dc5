/*
 * Tests how the pictures folder is found on Linux. picturesDirFromUserDirs is given the text of a
 * user-dirs file and a home path, and must return the folder or an empty string.
 * keptPicturesFolder is run against real files in a temporary folder, with XDG_CONFIG_HOME and
 * HOME set for each case. The EnvironmentVariable members record each variable's value when the
 * fixture is built and put it back when the fixture is destroyed, so every case may change them
 * freely. Table cases run under SCOPED_TRACE, so a failure names its case.
 */
#include "platform/pictures_folder.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each case pairs file text with the folder expected for home /home/ada, and an empty expected
// string means no usable line was found. For instance, "$HOME/Pictures//" must give
// /home/ada/Pictures: $HOME is replaced and the trailing slashes are dropped. "$HOMEWORK/x" must
// give nothing, because only the exact name $HOME may be replaced.
TEST(UserDirs, ThePicturesLineNamesTheFolder) {
    const std::string home = "/home/ada";
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"as xdg-user-dirs writes it", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
         "/home/ada/Pictures"},
        {"among other folders and notes",
         "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
         "/home/ada/Bilder"},
        {"an absolute path", "XDG_PICTURES_DIR=\"/srv/art\"", "/srv/art"},
        {"bare, without quotes", "XDG_PICTURES_DIR=$HOME/Fotos", "/home/ada/Fotos"},
        {"indented", "  \tXDG_PICTURES_DIR=\"$HOME/Pictures\"", "/home/ada/Pictures"},
        {"Windows line ends", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\r\n", "/home/ada/Pictures"},
        {"trailing slashes", "XDG_PICTURES_DIR=\"$HOME/Pictures//\"", "/home/ada/Pictures"},
        {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME/\"", "/home/ada"},
        {"escaped quotes and spaces", "XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" Pictures\"",
         "/home/ada/My \"Best\" Pictures"},
        {"UTF-8 names", "XDG_PICTURES_DIR=\"$HOME/Изображения\"", "/home/ada/Изображения"},
        {"the last line that sets it",
         "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"", "/home/ada/New"},
        {"a later unusable line leaves the earlier",
         "XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_PICTURES_DIR=\"Pictures\"",
         "/home/ada/Pictures"},
        {"a commented line", "# XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""},
        {"a relative path", "XDG_PICTURES_DIR=\"Pictures\"", ""},
        {"an empty value", "XDG_PICTURES_DIR=\"\"", ""},
        {"another variable under $HOME's name", "XDG_PICTURES_DIR=\"$HOMEWORK/x\"", ""},
        {"a key that only starts alike", "XDG_PICTURES_DIR_OLD=\"/srv/old\"", ""},
        {"no equals sign", "XDG_PICTURES_DIR \"/srv/art\"", ""},
        {"an unclosed quote", "XDG_PICTURES_DIR=\"$HOME/Pictures", ""},
        {"other keys only", "XDG_MUSIC_DIR=\"$HOME/Music\"", ""},
        {"nothing", "", ""},
        {"damaged bytes", std::string("\0\xff\xfe", 3) + "XDG_PICTURES_DIR=\x01\n\x80", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picturesDirFromUserDirs(c.text, home), c.expected);
    }
    // Without a home folder, "$HOME" cannot be put in.
    EXPECT_EQ(picturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""), "");
}

// Sets or unsets an environment variable for one test and restores it after.
class EnvironmentVariable {
public:
    // An unset variable leaves previous_ empty, so the destructor unsets the variable again rather
    // than setting it to an empty string.
    explicit EnvironmentVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name))
            previous_ = value;
    }
    // Members are destroyed in reverse order of declaration, so HOME is restored before
    // XDG_CONFIG_HOME.
    ~EnvironmentVariable() { set(previous_); }
    void set(const std::optional<std::string>& value) {
        if (value) {
            // The final argument 1 overwrites a value that is already set.
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

class PicturesFolder : public ::testing::Test {
protected:
    std::string inTemp(const std::string& name) const { return folder_.path() + "/" + name; }
    // Creates the whole chain of folders first, because the ofstream cannot create missing folders
    // and would leave the file unwritten.
    void writeUserDirs(const std::string& configFolder, const std::string& text) const {
        fs::create_directories(configFolder);
        std::ofstream(configFolder + "/user-dirs.dirs") << text;
    }

    InTempFolder folder_;
    EnvironmentVariable configHome_{"XDG_CONFIG_HOME"};
    EnvironmentVariable home_{"HOME"};
};

// Four config folders are prepared: one names Bilder, one under home/.config names Fotos, one
// names only music, and one names a path that is a regular file. Each case points the variables at
// one of them and expects the chosen pictures folder with the game's subfolder appended, or an
// empty string.
TEST_F(PicturesFolder, ChoosesAndCreatesTheFolder) {
    writeUserDirs(inTemp("config"), "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    writeUserDirs(inTemp("home/.config"), "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    writeUserDirs(inTemp("unset"), "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    // The pictures folder named here is "plain", which the next line writes as a regular file, so
    // no folder can be made there and the expected result is empty.
    writeUserDirs(inTemp("onfile"), "XDG_PICTURES_DIR=\"" + inTemp("plain") + "\"\n");
    std::ofstream(inTemp("plain")) << "x";
    struct Case {
        const char* name;
        std::optional<std::string> configHome;
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME's file", inTemp("config"), inTemp("home"),
         inTemp("home/Bilder/nimbletint")},
        {"HOME's .config when XDG_CONFIG_HOME is unset", std::nullopt, inTemp("home"),
         inTemp("home/Fotos/nimbletint")},
        {"HOME's .config when XDG_CONFIG_HOME is relative", "config", inTemp("home"),
         inTemp("home/Fotos/nimbletint")},
        {"Pictures when the file names none", inTemp("unset"), inTemp("home"),
         inTemp("home/Pictures/nimbletint")},
        {"Pictures when there is no file", inTemp("nowhere"), inTemp("home"),
         inTemp("home/Pictures/nimbletint")},
        {"a pictures folder that is a file", inTemp("onfile"), inTemp("home"), ""},
        {"no home and no file", inTemp("nowhere"), std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets both variables before the call, so no case depends on the state left by
        // the one before.
        configHome_.set(c.configHome);
        home_.set(c.home);
        const std::string folder = keptPicturesFolder();
        EXPECT_EQ(folder, c.expected);
        // A non-empty result must also exist as a folder, which shows that the call creates it.
        if (!c.expected.empty()) {
            EXPECT_TRUE(fs::is_directory(folder));
        }
    }
}

}  // namespace
