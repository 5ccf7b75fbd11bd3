#pragma once

namespace hh {

class ButtonManager;

// Builds the on-screen buttons under an empty panel: a group per human (labels, left jump,
// right jump, power button, ready marker), wired to the virtual button names, ready for
// ButtonManager to lay out. The panel object should fill its canvas.
void BuildButtonPanel(ButtonManager& panel);

}  // namespace hh
