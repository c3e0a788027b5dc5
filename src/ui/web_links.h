#pragma once

// Link buttons lead to pages of the maker's site; a click opens the page in
// the browser, then saves and quits.

#include <cstdint>
#include <string>

constexpr const char* kSiteAddress = "http://www.quillmark.example";

// Link indices the link buttons carry.
constexpr int32_t kCommunityLink = 3;  // "/facebook"
constexpr int32_t kNewsLink = 4;       // "/twitter"

// The page's address with the campaign query for the language of the moment.
std::string buildLinkAddress(int32_t linkIndex);
// True for a plain address of the site made only of printable ASCII.
bool isSiteAddress(const std::string& address);
// Opens a site address in the browser; anything else is not started.
void openWebPage(const std::string& address);

// The click action of a link button: i1 the link index, i3 the hover mode.
void openLinkOnClick(void*);
