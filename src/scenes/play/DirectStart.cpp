// A puzzle started straight from the command line, as if its select screen had opened it.
#include "scenes/play/DirectStart.h"

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/Engine.h"
#include "scenes/play/Game.h"
#include "scenes/play/modes/DailyRules.h"
#include "scenes/play/modes/ModeRules.h"

namespace play {

std::optional<int32_t> gameModeFromName(const std::string& name) {
    if (const ModeRules* rules = modeRulesNamed(name)) return rules->mode();
    return std::nullopt;
}

std::optional<CalendarDate> dailyDateSetting(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::optional<CalendarDate> date = parseCalendarDate(text);
    if (!date) {
        engine::log("direct start: daily=%s is not a date (YYYY-MM-DD, a real day of the years 1970 to 9999): "
                    "playing today's puzzle\n",
                    text.c_str());
    }
    return date;
}

engine::Scene* createDirectStartScene(int32_t mode, int number, std::optional<CalendarDate> date) {
    DataManager* data = DataManager::getInstance();
    data->loadData();
    data->dailyDate = date.value_or(DailyRules::today());

    const ModeRules* rules = findModeRules(mode);
    if (!rules) {
        engine::log("direct start: unknown mode %d, playing stage mode\n", mode);
        rules = &modeRules(GameMode::Stage);
    }
    rules->prepareDirectStart(*data, number);
    SoundManager::getInstance()->playBGM();
    return Game::createScene();
}

}  // namespace play
