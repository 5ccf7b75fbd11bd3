#pragma once
// For the translations' fit test: with HOPHEIST_TEXT_FIT set, every shown text is measured in
// its box once a frame, and each one that runs past its box or loses lines is logged once as an
// error line naming the text, the language, the object and by how much. The value is the text
// size the run plays at, in place of the stored "Text size" until the player picks one: "1" (or
// "100%"), "1.25", "150%". Texts are measured at the size in force, in the boxes the layouts give
// them at that size.
#include <optional>
#include <set>
#include <string>

#include "platform/core/Component.h"

namespace hh {

class TextFitWatch : public Component {
public:
    // The text size the environment asks for, or nothing when the watch is off. What it cannot
    // read is logged the first time it is asked.
    static std::optional<float> RequestedScale();
    // Adds the watch under parent when the environment asks for it.
    static void AddIfRequested(GameObject& parent);

    void LateUpdate() override;

private:
    std::set<std::string> reported;
};

}  // namespace hh
