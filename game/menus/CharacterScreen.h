#pragma once
// The character screen as the menu scene shows it: built once, hidden until a match is chosen.
namespace hh {

class CharacterSelect;
class GameObject;
class MainMenu;
class Transform;

// A full-screen panel under the canvas, inactive; showing it starts the choosing, its Back
// hands the focus back to the menu's current stage.
CharacterSelect* BuildCharacterScreen(Transform* canvas, MainMenu* menu);

}  // namespace hh
