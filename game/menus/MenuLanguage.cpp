/*
 * Builds the modal list of languages, one button for each plus Back, and closes it again. All the
 * buttons share one close function, which destroys the panel's root and then runs onClosed; a
 * language button switches the language before calling it. The focus starts on the language in
 * use.
 */
#include "game/menus/MenuLanguage.h"

#include <string>

#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "game/core/Languages.h"
#include "game/menus/MenuBuild.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

constexpr float kFirstRow = 200;
// Rows run down from 200: 144, 88 and so on. The eighth lands at -192; a ninth, at -248, would run
// into the Back button at -264.
constexpr float kRowStep = 56;
constexpr Vector2 kButtonSize{300, 50};
constexpr float kButtonX = -95;
// The 300 wide button ends at 55 and the 230 wide second name starts at 60, so changing one width
// or position means checking the other.
constexpr float kGlossX = 175;

}  // namespace

// Without a canvas it returns null and onClosed is never called.
GameObject* OpenLanguagePanel(Transform* canvas, std::function<void()> onClosed) {
    if (!canvas) {
        Log::Error("The language list needs a canvas to show on");
        return nullptr;
    }
    const ModalPanel modal = BuildModalPanel(canvas, "LanguagePanel", {600, 640}, Tr("Language"), 560, 272);
    GameObject* root = modal.root;
    GameObject* box = modal.box;
    Transform* b = &box->GetTransform();

    Handle<GameObject> rootH(root);
    // Shared by every way out, so the list closes once whichever is pressed.
    auto close = std::make_shared<std::function<void()>>([rootH, onClosed = std::move(onClosed)] {
        if (!rootH.Get()) return;
        Destroy(rootH.Get());
        if (onClosed) onClosed();
    });
    const Language& current = CurrentLanguage();
    Button* focus = nullptr;
    float y = kFirstRow;
    for (const Language& lang : Languages()) {
        // Compares addresses, not codes, so CurrentLanguage has to refer to an entry of this same
        // list; a copy would mark no row.
        const bool inUse = &lang == &current;
        const std::string code = lang.code;
        Button* choose = AddNavButton(b, {"Language_" + code, LocalText(lang.name), {kButtonX, y},
                                          inUse ? "button_yellow" : "button_blue", kButtonSize, 26});
        // The language in use needs no second name: it is the one the list is written in.
        if (!inUse)
            ShrinkToFit(ShadowedText(Element("Gloss_" + code, b, Centered({230, kButtonSize.y}, {kGlossX, y})),
                                     TrC("language", lang.english), 20, TextAnchor::MiddleLeft, Color(1, 1, 1, 0.75f)),
                        20);
        ShrinkToFit(NavButtonCaption(choose), 26);
        choose->onClick.AddListener([code, close] {
            // Set before closing, so onClosed already sees the new language when it refreshes
            // captions.
            SetLanguage(code);
            (*close)();
        });
        if (inUse) focus = choose;
        y -= kRowStep;
    }
    Button* back = AddNavButton(b, {"Back", Tr("Back"), {0, -264}, "button_grey", {240, 56}, 24});
    BackShortcut(back);
    back->onClick.AddListener([close] { (*close)(); });

    // Wide enough for each language's name in the others at the larger sizes.
    MakeRoomForText(box, 0.6f);
    root->SetActive(true);
    // The navigation pointer stays drawn over the list.
    if (NavigationManager* nav = NavigationManager::Instance.Get())
        if (RectTransform* icon = nav->iconRect.Get()) icon->GetTransform().SetAsLastSibling();
    // If no row matched the current language, Back takes the focus.
    if (!focus) focus = back;
    if (auto* pickFirst = root->AddComponent<SelectFirstActive>())
        pickFirst->candidates = {Handle<Selectable>(focus), Handle<Selectable>(back)};
    focus->Select();
    return root;
}

}  // namespace hh
