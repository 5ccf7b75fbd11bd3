#pragma once
// The settings panel's rows, for the panels that open over it and look the same: a label on the
// left half of a 560-wide panel and its control on the right, centred on the row's height y.
#include <string>

#include "platform/core/Translation.h"

namespace hh {

class Button;
class Slider;
class Toggle;
class Transform;

namespace settings_rows {

Slider* SliderRow(Transform* parent, const std::string& name, const LocalText& label, float y, float lo, float hi,
                  bool whole);
// An On/Off switch.
Toggle* ToggleRow(Transform* parent, const std::string& name, const LocalText& label, float y);
// A button whose caption shows the value; sprite is the art's button colour.
Button* ButtonRow(Transform* parent, const std::string& name, const LocalText& label, float y, const char* sprite);

}  // namespace settings_rows
}  // namespace hh
