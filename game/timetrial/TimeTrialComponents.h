#pragma once

namespace hh {

// Every content type of the time-trial run and its ghost.
void RegisterTimeTrialComponents();

}  // namespace hh
