#pragma once
// What the network kit's leaderboard screen lists: the scores on this device while the
// service is asked, the world's top ranks above them once it has answered (with the
// player's own rank marked, after the top when it is outside it), and the device's list
// under an "offline" heading when the service cannot be reached.
#include <string>
#include <vector>

#include "platform/local_kit/KitOverlay.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/network_kit/ServiceProtocol.h"

namespace corvanta::network_kit {

enum class LeaderboardState { Asking, World, Offline };

// `deviceRows` are the local kit's rows of the board; `world` is read only in World.
std::vector<local_kit::OverlayRow> leaderboardRows(const local_kit::LocalKitTexts& texts, LeaderboardState state,
                                                   const std::vector<local_kit::OverlayRow>& deviceRows,
                                                   const protocol::BoardAnswer* world);

// The name shown for an entry: its name, or the numbered-player text with `number`.
std::string playerLabel(const local_kit::LocalKitTexts& texts, const protocol::BoardEntry& entry, long long number);

}  // namespace corvanta::network_kit
