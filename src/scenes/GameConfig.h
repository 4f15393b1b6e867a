#pragma once
// Settings of the build (CMake cache variables, see the README): the three pages the
// settings panel opens and the names in the credits.
#include <string>

namespace game_config {

// Each page setting is a web address (http or https) or the name of a page packaged with
// the game ("about.html", "privacy.html").
std::string moreGamesPage();
std::string socialPage();
std::string privacyPage();
std::string creditDeveloper();
std::string creditThanks();

// What to hand to the browser for a page setting: a web address as it is; a packaged
// page as the file:// address of its file. Empty (and logged) when the page is neither.
std::string pageAddress(const std::string& setting);

// The credits box text.
std::string creditsText();

}  // namespace game_config
