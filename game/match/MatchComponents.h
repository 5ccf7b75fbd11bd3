#pragma once

namespace hh {

// Every content type of the match: the match manager and its panels.
void RegisterMatchComponents();

}  // namespace hh
