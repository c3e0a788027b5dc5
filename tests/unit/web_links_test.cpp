// Link addresses, the checks before a browser is started, and the Windows
// browser registration turned into a program and its command line.

#include "ui/web_links.h"
#include "game/progress_book.h"
#include "platform/web_browser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Swaps the global progressBook for the fixture's own book, so buildLinkAddress reads the language
// each test sets, then restores the previous pointer.
class LinkAddress : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = progressBook;
        progressBook = &book_;
    }
    void TearDown() override { progressBook = saved_; }

    ProgressBook book_;
    ProgressBook* saved_ = nullptr;
};

// Language 1 gives the campaign "de", as index 1 in `codes` below.
TEST_F(LinkAddress, CarriesThePathAndTheCampaignOfTheLanguageOfTheMoment) {
    book_.setLanguage(1);
    EXPECT_EQ(buildLinkAddress(kNewsLink),
              std::string(kSiteAddress) +
                  "/twitter/?utm_source=nimbletint&utm_medium=win-ad&utm_term=main"
                  "&utm_content=1.1.0&utm_campaign=de");
    // Indexed by language number, so the order must match setLanguage.
    const char* codes[] = {"en", "de", "es", "ru", "fr"};
    for (int32_t language = 0; language < 5; ++language) {
        book_.setLanguage(language);
        std::string address = buildLinkAddress(kCommunityLink);
        // rfind with position 0 tests whether the address starts with the site and path.
        EXPECT_EQ(address.rfind(std::string(kSiteAddress) + "/facebook/?", 0), 0u) << address;
        EXPECT_EQ(address.substr(address.size() - 3), std::string("=") + codes[language]);
        // Every built address must pass the check, or openWebPage would refuse it.
        EXPECT_TRUE(isSiteAddress(address)) << address;
    }
}

TEST_F(LinkAddress, OnlyPlainAddressesOfTheSiteAreOpened) {
    const std::string site = kSiteAddress;
    struct Case {
        std::string address;
        bool opened;
    } cases[] = {
        {site + "/twitter/?utm_source=nimbletint", true},
        {site, false},                      // no path
        {site + ".evil.example/x", false},  // another host that starts alike
        {"https://elsewhere.example/facebook", false},
        {"file:///etc/passwd", false},
        {"--help", false},               // would be read as an option
        {site + "/a b", false},          // a space splits arguments elsewhere
        {site + "/\x01", false},         // control character
        {site + "/caf\xc3\xa9", false},  // not ASCII
    };
    // Static so the lambda, which captures nothing, can write it.
    static std::string launched;
    // Saved and restored so that later tests get the launcher that was set before.
    auto* previous = browserLauncher;
    browserLauncher = [](const std::string& address) { launched = address; };
    for (const Case& c : cases) {
        EXPECT_EQ(isSiteAddress(c.address), c.opened) << c.address;
        // Reset for each case, so a refused address leaves "none" behind.
        launched = "none";
        openWebPage(c.address);
        EXPECT_EQ(launched, c.opened ? c.address : "none") << c.address;
    }
    browserLauncher = previous;
}

// Quoted or .exe-ended programs drop their registered arguments. A name with neither is kept
// whole. Every command line is the quoted program followed by the address.
TEST(BrowserCommand, RegisteredCommandsGiveTheProgramAndItsCommandLine) {
    const std::string address = "http://site.example/facebook/?x=1";
    struct Case {
        std::string registered, application, commandLine;
    } cases[] = {
        {R"("D:\Browser\browser.exe" -url "%1")", R"(D:\Browser\browser.exe)",
         R"("D:\Browser\browser.exe" )" + address},
        {R"(D:\Program Files\B\b.EXE -nohome)", R"(D:\Program Files\B\b.EXE)",
         R"("D:\Program Files\B\b.EXE" )" + address},
        {R"(D:\Tools\browse -x)", R"(D:\Tools\browse -x)", R"("D:\Tools\browse -x" )" + address},
        // A forward slash starts the program name after it.
        {"C:/apps/web.exe %1", "C:/apps/web.exe", "\"web.exe\" " + address},
    };
    for (const Case& c : cases) {
        // The same address is passed for every registration, so only the parsing of the registered
        // string varies.
        BrowserCommand command = browserCommandFor(c.registered, address);
        EXPECT_EQ(command.applicationName, c.application) << c.registered;
        EXPECT_EQ(command.commandLine, c.commandLine) << c.registered;
    }
}

}  // namespace
