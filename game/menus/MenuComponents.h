#pragma once

namespace hh {

// Every content type of the menus and the meta-game (the character roster today).
void RegisterMenusComponents();

}  // namespace hh
