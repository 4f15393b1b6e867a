#include "platform/web/WebAppServices.h"

#include <emscripten.h>

#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/web/WebBindings.h"

namespace corvanta::web {

namespace {

bool isLanguageCode(const std::string& lang) {
    return lang.size() == 2 && std::islower(static_cast<unsigned char>(lang[0])) &&
           std::islower(static_cast<unsigned char>(lang[1]));
}

}  // namespace

WebAppServices::WebAppServices(const std::string& languageOverride) {
    if (isLanguageCode(languageOverride)) {
        language_ = languageOverride;
        return;
    }
    if (char* code = cvw_language()) {
        std::string lang(code);
        std::free(code);
        if (lang.size() == 2 && std::islower(static_cast<unsigned char>(lang[0])) &&
            std::islower(static_cast<unsigned char>(lang[1]))) {
            language_ = lang;
        }
    }
}

namespace {

// A packaged page comes as "file:///<name>" (its site path, see PackedFiles): the site's page.
std::string sitePage(const std::string& url) {
    const std::string prefix = "file:///";
    return url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
}

}  // namespace

bool WebAppServices::isOpenable(const std::string& address) {
    const std::string url = sitePage(address);
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) return url.size() > 8;
    // A packaged page: a plain name of letters, digits, '-', '_' and '.', ending in .html.
    if (url.size() < 6 || url.compare(url.size() - 5, 5, ".html") != 0 || url.front() == '.') return false;
    for (unsigned char c : url)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

bool WebAppServices::openURL(const std::string& url) {
    if (!isOpenable(url)) {
        writeLog("app: refused to open \"" + url + "\"");
        return false;
    }
    return cvw_open_url(sitePage(url).c_str()) != 0;
}

void WebAppServices::vibrate(int milliseconds) {
    if (milliseconds > 0) cvw_vibrate(milliseconds);
}

void WebAppServices::setBarColour(const engine::Color3B& colour) { cvw_theme_colour(colour.r, colour.g, colour.b); }

void WebAppServices::writeLog(const std::string& line) {
    std::string l = line;
    while (!l.empty() && l.back() == '\n') l.pop_back();
    cvw_log(l.c_str());
}

double WebAppServices::launchScreenSeconds() { return cvw_splash_seconds(); }

namespace {

// The shares the page has not answered yet, by number.
std::map<int, engine::ShareDone>& waitingShares() {
    static std::map<int, engine::ShareDone> shares;
    return shares;
}
int gNextShare = 1;

}  // namespace

void WebAppServices::shareText(const std::string& text, engine::ShareDone done) {
    const int id = gNextShare++;
    waitingShares()[id] = std::move(done);
    cvw_share(id, text.c_str());
}

std::string WebAppServices::gameAddress() {
    char* address = cvw_page_address();
    if (!address) return "";
    std::string out(address);
    std::free(address);
    return out;
}

}  // namespace corvanta::web

// The page's answer to cvw_share: 0 shared, 1 copied, 2 cancelled, 3 unavailable.
extern "C" EMSCRIPTEN_KEEPALIVE void corvanta_web_share_done(int id, int result) {
    auto& waiting = corvanta::web::waitingShares();
    const auto it = waiting.find(id);
    if (it == waiting.end()) return;
    engine::ShareDone done = std::move(it->second);
    waiting.erase(it);
    static constexpr engine::ShareResult kResults[] = {engine::ShareResult::Shared, engine::ShareResult::Copied,
                                                       engine::ShareResult::Cancelled, engine::ShareResult::Unavailable};
    if (done) done(result >= 0 && result < 4 ? kResults[result] : engine::ShareResult::Unavailable);
}
