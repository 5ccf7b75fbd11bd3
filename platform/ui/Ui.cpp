#include "platform/ui/Ui.h"

namespace hh {

void RegisterUiComponents() {}

}  // namespace hh
