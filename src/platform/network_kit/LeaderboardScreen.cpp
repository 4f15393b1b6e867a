/*
 * Builds what the leaderboard screen shows, from the texts, the service's answer and rows already
 * made for this device. The functions keep no state: the caller holds the board's answer and asks
 * for new rows when something changes. Building the rows and renaming the player both pick out the
 * player's own entry by the same test, so a new name lands on the entry that is marked as the
 * player's.
 */
#include "platform/network_kit/LeaderboardScreen.h"

#include <algorithm>

namespace corvanta::network_kit {

namespace {

using local_kit::OverlayRow;

OverlayRow heading(const std::string& text) { return {"", text, "", true, false, false}; }

// Rank, name and moves; with others on the same score a second line says how many. A
// service that does not say counts the ties it lists.
OverlayRow entryRow(const local_kit::LocalKitTexts& texts, const std::string& name, const protocol::BoardEntry& entry,
                    bool own, const protocol::BoardAnswer& world) {
    OverlayRow row{texts.rank(entry.rank, 0), name, local_kit::formatCounts(texts.moves, entry.score), false, false, own};
    long long others = 0;
    if (entry.tied) {
        others = *entry.tied;
    } else {
        for (const protocol::BoardEntry& e : world.top) others += e.score == entry.score ? 1 : 0;
        // One is taken off for the entry itself. The player's own row may come from outside the
        // top list, where no listed score need match, and the floor keeps that at 0 instead of -1.
        others = std::max(0LL, others - 1);
    }
    if (others > 0) row.detail = texts.rank(entry.rank, others);
    return row;
}

// Whether a top entry is the player's own: by id when the service gives ids, else the
// first entry of the same rank, score and name (equal counts share a rank, and the service
// lists them in the order they were reached; which one is the player's cannot be told).
bool isOwn(const protocol::BoardEntry& entry, const protocol::BoardEntry& me) {
    // If either side lacks an id, the comparison falls back to rank, score and name.
    if (entry.playerId && me.playerId) return *entry.playerId == *me.playerId;
    return entry.rank == me.rank && entry.score == me.score && entry.name == me.name;
}

// The player without a name is labelled "You" (by default) on the own row, not with a number as
// others are.
std::string ownLabel(const local_kit::LocalKitTexts& texts, const protocol::BoardEntry& entry) {
    return entry.name && !entry.name->empty() ? *entry.name : texts.youLabel;
}

}  // namespace

std::string playerLabel(const local_kit::LocalKitTexts& texts, const protocol::BoardEntry& entry, long long number) {
    return playerLabel(texts, entry.name, number);
}

// The number goes in without grouping, as it identifies a player and is not a count: 1203 gives
// "Player 1203". A text without %d gets the number added after a space.
std::string playerLabel(const local_kit::LocalKitTexts& texts, const std::optional<std::string>& name, long long number) {
    if (name && !name->empty()) return *name;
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
    // Without an answer the world part is left out, even in the World state, and the device's rows
    // stand alone.
    if (state == LeaderboardState::World && world) {
        rows.push_back(heading(texts.worldHeading));
        bool ownShown = false;
        for (size_t i = 0; i < world->top.size(); ++i) {
            const protocol::BoardEntry& entry = world->top[i];
            // Once one entry has matched, no later one is tested, since without ids several could
            // match and only one row may be the player's.
            const bool own = !ownShown && world->me && isOwn(entry, *world->me);
            ownShown = ownShown || own;
            // Without an id the place in the list serves as the number, counted from 1.
            const long long number = entry.playerId.value_or(static_cast<long long>(i) + 1);
            rows.push_back(
                entryRow(texts, own ? ownLabel(texts, entry) : playerLabel(texts, entry, number), entry, own, *world));
        }
        // A player below the listed top still gets a row, after the others and with the rank from
        // the service.
        if (world->me && !ownShown) rows.push_back(entryRow(texts, ownLabel(texts, *world->me), *world->me, true, *world));
        if (world->top.empty() && !world->me) rows.push_back({"", texts.noScores, "", false, true, false});
    }
    rows.push_back(heading(state == LeaderboardState::Offline ? texts.offlineHeading : texts.deviceHeading));
    rows.insert(rows.end(), deviceRows.begin(), deviceRows.end());
    return rows;
}

void renamePlayer(protocol::BoardAnswer& world, const std::optional<std::string>& name) {
    if (!world.me) return;
    for (protocol::BoardEntry& entry : world.top) {
        if (isOwn(entry, *world.me)) {
            entry.name = name;
            // Stops at the first match, the same entry that leaderboardRows marks.
            break;
        }
    }
    // Has to come after the loop: without ids isOwn compares names, and a `me` already renamed
    // would no longer match its entry in the list.
    world.me->name = name;
}

local_kit::OverlayAction nameBar(const local_kit::LocalKitTexts& texts, const protocol::PlayerAnswer& player) {
    local_kit::OverlayAction bar;
    bar.label = texts.nameLabel;
    bar.value = playerLabel(texts, player.name, player.id);
    bar.button = texts.changeName;
    return bar;
}

// A snapshot of the editor: the panel has to be built again after each change to the text, the
// message or the sending state.
local_kit::OverlayEditor nameEditorPanel(const local_kit::LocalKitTexts& texts, const NameEditor& editor) {
    local_kit::OverlayEditor panel;
    panel.text = editor.text();
    panel.composing = editor.composing();
    panel.editing = editor.isEditing();
    panel.hint = texts.nameHint;
    switch (editor.message()) {
        case NameEditor::Message::None: break;
        case NameEditor::Message::Refused: panel.message = texts.nameRefused; break;
        case NameEditor::Message::Unreachable: panel.message = texts.nameUnreachable; break;
    }
    panel.ok = texts.ok;
    panel.cancel = texts.cancel;
    // OK is disabled while a name is on its way to the service.
    panel.okEnabled = !editor.isSending();
    return panel;
}

}  // namespace corvanta::network_kit
