#pragma once

namespace hh {
// A split-screen view of the generated art with interface text: what `--scene showcase`
// shows, and a quick check that sprites, particles, text and two cameras all draw.
void BuildShowcaseScene();
}  // namespace hh
