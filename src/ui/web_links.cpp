/*
 * Builds, checks and opens the addresses of the link buttons' pages.
 */
#include "ui/web_links.h"

#include "app/game_loop.h"
#include "game/progress_book.h"
#include "platform/web_browser.h"
#include "scene/animator.h"
#include "settings/languages.h"
#include "ui/widget_kit.h"

namespace {

const char* linkPath(int32_t linkIndex) {
    // Any index other than kCommunityLink gets the news path.
    return linkIndex == kCommunityLink ? "/facebook" : "/twitter";
}

}  // namespace

std::string buildLinkAddress(int32_t linkIndex) {
    return std::string(kSiteAddress) + linkPath(linkIndex) + "/?utm_source=" + "nimbletint" +
           "&utm_medium=" + "win" + "-ad" + "&utm_term=" + "main" + "&utm_content=" + "1.1.0" +
           "&utm_campaign=" + languageAt(progressBook->language()).code;
}

bool isSiteAddress(const std::string& address) {
    const std::string site = std::string(kSiteAddress) + "/";
    // The prefix includes the slash, so a longer host name that merely starts with the site name
    // fails.
    if (address.compare(0, site.size(), site) != 0)
        return false;
    for (char c : address) {
        // Spaces, control characters and anything past '~' reject the address.
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

void openWebPage(const std::string& address) {
    if (isSiteAddress(address))
        browserLauncher(address);
}

void openLinkOnClick(void*) {
    const Action& a = *currentAction;
    if (!clickOrKey(isHoveredUnder(a.i3, true), kNoKey))
        return;
    openWebPage(buildLinkAddress(a.i1));
    // The game quits after every link click, whether or not the page was opened.
    quitGame();
}
