#pragma once

namespace hh {

// Every content type of the match: the records, the pool and helper behaviours, the script and
// persistent holders, the race path, maps with their start sequences and getaways, the match
// manager and its panels. Safe to call more than once.
void RegisterMatchComponents();

}  // namespace hh
