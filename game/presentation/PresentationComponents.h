#pragma once

namespace hh {

// Registers the tween animator, its animations, the UI animation components and the line
// drawers with the content registry, so content data can name them.
void RegisterPresentationComponents();

}  // namespace hh
