#pragma once
// What the network kit's leaderboard screen lists: the scores on this device while the
// service is asked, the world's top ranks above them once it has answered (with the
// player's own rank marked, after the top when it is outside it), and the device's list
// under an "offline" heading when the service cannot be reached. The player's own row
// shows their name, or "You" while they have none.
#include <optional>
#include <string>
#include <vector>

#include "platform/local_kit/KitOverlay.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/network_kit/NameEditor.h"
#include "platform/network_kit/ServiceProtocol.h"

namespace corvanta::network_kit {

enum class LeaderboardState { Asking, World, Offline };

// `deviceRows` are the local kit's rows of the board; `world` is read only in World.
std::vector<local_kit::OverlayRow> leaderboardRows(const local_kit::LocalKitTexts& texts, LeaderboardState state,
                                                   const std::vector<local_kit::OverlayRow>& deviceRows,
                                                   const protocol::BoardAnswer* world);

// The name shown for an entry: its name, or the numbered-player text with `number`.
std::string playerLabel(const local_kit::LocalKitTexts& texts, const protocol::BoardEntry& entry, long long number);
std::string playerLabel(const local_kit::LocalKitTexts& texts, const std::optional<std::string>& name, long long number);

// Gives the player's own entries of a world answer (`me`, and theirs among the top) a new name.
void renamePlayer(protocol::BoardAnswer& world, const std::optional<std::string>& name);

// The bar with the player's name and the button to change it (its handler not set).
local_kit::OverlayAction nameBar(const local_kit::LocalKitTexts& texts, const protocol::PlayerAnswer& player);
// The editor of the name as `editor` has it (its handlers not set).
local_kit::OverlayEditor nameEditorPanel(const local_kit::LocalKitTexts& texts, const NameEditor& editor);

}  // namespace corvanta::network_kit
