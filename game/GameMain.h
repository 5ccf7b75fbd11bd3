#pragma once
#include <string>

namespace hh {

// Every game component type and record type, for content data to name. Call once after the
// engine's own registrations.
void RegisterGameComponents();
// Reads the content data files under <contentDir>/data and builds every template once to
// check it. Returns the number of faults found (each already logged with file, object, field).
int LoadGameContent(const std::string& contentDir);

}  // namespace hh
