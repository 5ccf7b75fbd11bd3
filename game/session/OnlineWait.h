#pragma once

namespace hh {

// The scene a windowed --host or --join waits in until the match starts: who is in the game, how
// far each machine is, what the match waits for. The menus' lobby does this properly; from the
// command line this small screen is all there is to see.
constexpr int kOnlineWaitScene = 101;
void BuildOnlineWaitScene();

}  // namespace hh
