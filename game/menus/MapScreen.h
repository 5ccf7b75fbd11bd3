#pragma once
// The time trial's map screen as the menu scene shows it: built once, hidden until the time
// trial is chosen.
namespace hh {

class GameObject;
class MainMenu;
class MapSelect;
class Transform;

// A full-screen panel under the canvas, inactive. Next leads to characterScreen (which starts
// the trial), Back hands the focus back to the menu's current stage.
MapSelect* BuildMapScreen(Transform* canvas, MainMenu* menu, GameObject* characterScreen);

}  // namespace hh
