#pragma once

namespace hh {

// Every content type of map scenery: travelling maps, parallax layers, the sky and map props.
void RegisterSceneryComponents();

}  // namespace hh
