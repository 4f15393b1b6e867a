#include "platform/network_kit/LeaderboardScreen.h"

namespace corvanta::network_kit {

namespace {

using local_kit::OverlayRow;

OverlayRow heading(const std::string& text) { return {"", text, "", true, false, false}; }

OverlayRow entryRow(const std::string& name, const protocol::BoardEntry& entry, bool own) {
    return {std::to_string(entry.rank) + ".", name, std::to_string(entry.score), false, false, own};
}

// Whether a top entry is the player's own: by id when the service gives ids, else the
// first entry of the same rank, score and name (equal counts share a rank, and the service
// lists them in the order they were reached; which one is the player's cannot be told).
bool isOwn(const protocol::BoardEntry& entry, const protocol::BoardEntry& me) {
    if (entry.playerId && me.playerId) return *entry.playerId == *me.playerId;
    return entry.rank == me.rank && entry.score == me.score && entry.name == me.name;
}

}  // namespace

std::string playerLabel(const local_kit::LocalKitTexts& texts, const protocol::BoardEntry& entry, long long number) {
    if (entry.name && !entry.name->empty()) return *entry.name;
    std::string label = texts.numberedPlayer;
    const size_t at = label.find("%d");
    const std::string digits = std::to_string(number);
    if (at == std::string::npos) return label + " " + digits;
    return label.replace(at, 2, digits);
}

std::vector<OverlayRow> leaderboardRows(const local_kit::LocalKitTexts& texts, LeaderboardState state,
                                        const std::vector<OverlayRow>& deviceRows,
                                        const protocol::BoardAnswer* world) {
    std::vector<OverlayRow> rows;
    if (state == LeaderboardState::World && world) {
        rows.push_back(heading(texts.worldHeading));
        bool ownShown = false;
        for (size_t i = 0; i < world->top.size(); ++i) {
            const protocol::BoardEntry& entry = world->top[i];
            const bool own = !ownShown && world->me && isOwn(entry, *world->me);
            ownShown = ownShown || own;
            const long long number = entry.playerId.value_or(static_cast<long long>(i) + 1);
            rows.push_back(entryRow(own ? texts.youLabel : playerLabel(texts, entry, number), entry, own));
        }
        if (world->me && !ownShown) rows.push_back(entryRow(texts.youLabel, *world->me, true));
        if (world->top.empty() && !world->me) rows.push_back({"", texts.noScores, "", false, true, false});
    }
    rows.push_back(heading(state == LeaderboardState::Offline ? texts.offlineHeading : texts.deviceHeading));
    rows.insert(rows.end(), deviceRows.begin(), deviceRows.end());
    return rows;
}

}  // namespace corvanta::network_kit
