/*
 * Connects JSON content to the interface components: each registration pairs a component's name
 * with a table of keys, and each key leads to a member, an accessor pair or a converter. Keys
 * shared through a base type (graphics, selectables, effects, layout groups) come from helper
 * functions, and Extend adds the derived type's own keys to them. Converters clamp a value, or
 * report it to the ContentContext and fall back, so bad data is dealt with while it is read. Some
 * components also get methods, which take one JSON argument and check its type themselves.
 * RegisterUiComponents is the way in and runs the groups one after another.
 */
#include "platform/ui/Ui.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/content/ComponentRegistry.h"
#include "platform/ui/SpriteSource.h"
#include "platform/ui/WorldText.h"

namespace hh {
namespace {

using Json = nlohmann::json;

// Interface sprites by name; "" clears the field.
std::shared_ptr<Sprite> UiSprite(const Json& f, std::string_view key, ContentContext& ctx, const std::shared_ptr<Sprite>&) {
    // The field's present sprite arrives as the unnamed last parameter and is ignored, so the
    // result here never falls back to it.
    std::string name = ctx.String(f, key, "");
    // An empty name gives null without a lookup; FindUiSprite is asked about non-empty names only.
    return name.empty() ? nullptr : FindUiSprite(name);
}

// Reads a float and pulls it into 0..1 without reporting an error: 1.4 becomes 1 and -0.2 becomes
// 0. Used for alphas, fill amounts and other fractions.
float Clamped01(const Json& f, std::string_view key, ContentContext& ctx, float current) {
    return Mathf::Clamp01(ctx.Float(f, key, current));
}

// Font sizes outside 1..1000 fall back to the type's own default.
auto FontSize(int fallback) {
    // Returns a converter that carries its own fallback, so each component type can have a
    // different one. With FontSize(14), a size of 1200 is reported and becomes 14, not the size
    // the field held before; 1 and 1000 themselves are accepted.
    return [fallback](const Json& f, std::string_view key, ContentContext& ctx, int current) {
        int size = ctx.Int(f, key, current);
        if (size >= 1 && size <= 1000) return size;
        ctx.Error(key, "must be between 1 and 1000; using " + std::to_string(fallback));
        return fallback;
    };
}

// Four numbers, in the order the message names.
const Json* FourNumbers(const Json& f, std::string_view key, ContentContext& ctx, std::string_view order) {
    // The key must be present, since at() throws on a missing one. The pointer returned points
    // into f, so it is good only as long as f is.
    const Json& v = f.at(std::string(key));
    // One element that is not a number rejects the whole array, so callers can read all four
    // entries without checking them again.
    if (v.is_array() && v.size() == 4 && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); }))
        return &v;
    // Null tells the caller to leave its field alone; the error has already been reported here, so
    // the caller needs no message of its own.
    ctx.Error(key, "expected " + std::string(order));
    return nullptr;
}

// The list holds names without values, so its order has to follow the anchor enum: row by row from
// the top, left to right within a row. Text, WorldText and the layout groups all share it, and a
// name moved here would change the meaning of all three.
EnumNames AnchorNames() {
    return {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
}

// The keys shared by Image and Text. WorldText does not use this table and lists its own colour.
FieldTable<Graphic> GraphicFields() {
    return {
        Field("color", &Graphic::color),
        Field("raycastTarget", &Graphic::raycastTarget),
        Field("materialColor", [](Graphic& g, const Json& f, std::string_view k, ContentContext& ctx) {
            // Goes through InstantiateMaterial rather than GetMaterial, which the renderer only
            // reads from. The material's colour is multiplied into the graphic's tint when drawn,
            // so the white default leaves the tint as it is.
            g.InstantiateMaterial().color = ctx.ColorValue(f, k, Color::White());
        }),
    };
}

// Nested table: SelectableFields passes it along with the "colors" member, so these keys sit
// inside that object and not beside "interactable".
FieldTable<ColorBlock> ColorBlockFields() {
    return {
        Field("normalColor", &ColorBlock::normalColor),
        Field("highlightedColor", &ColorBlock::highlightedColor),
        Field("pressedColor", &ColorBlock::pressedColor),
        Field("selectedColor", &ColorBlock::selectedColor),
        Field("disabledColor", &ColorBlock::disabledColor),
        Field("colorMultiplier", &ColorBlock::colorMultiplier),
        Field("fadeDuration", &ColorBlock::fadeDuration),
    };
}

// Nested under "spriteState". Each entry needs UiSprite because content gives a sprite's name
// while the member holds a shared pointer.
FieldTable<SpriteState> SpriteStateFields() {
    return {
        Field("highlightedSprite", &SpriteState::highlightedSprite, UiSprite),
        Field("pressedSprite", &SpriteState::pressedSprite, UiSprite),
        Field("selectedSprite", &SpriteState::selectedSprite, UiSprite),
        Field("disabledSprite", &SpriteState::disabledSprite, UiSprite),
    };
}

// The element an arrow moves to, by path; resolved once the whole tree exists.
auto NavigationTarget(Handle<Selectable> Navigation::*which) {
    // The pointer to member picks which of the four directions to fill, so one function serves all
    // of them.
    return [which](Selectable& s, const Json& f, std::string_view key, ContentContext& ctx) {
        // The target is delivered through a callback that may run after this element is gone. A
        // handle can be asked whether its object still exists, which a captured reference could
        // not.
        Handle<Selectable> self(&s);
        ctx.ComponentRef<Selectable>(f, key, [self, which](Selectable* target) {
            // A destroyed owner gives null and the link is dropped.
            if (Selectable* owner = self.Get()) owner->navigation.*which = Handle<Selectable>(target);
        });
    };
}

// Shared by Selectable, Button, Toggle and Slider. The four selectOn keys sit beside "navigation"
// in the content, although all five write into the same Navigation struct.
FieldTable<Selectable> SelectableFields() {
    return {
        Field("interactable", &Selectable::interactable),
        Field("transition", &Selectable::transition, {"None", "ColorTint", "SpriteSwap"}),
        Field("colors", &Selectable::colors, ColorBlockFields()),
        Field("spriteState", &Selectable::spriteState, SpriteStateFields()),
        Field("navigation",
              [](Selectable& s, const Json& f, std::string_view k, ContentContext& ctx) {
                  // "navigation" sets the mode alone. The index of the name is cast straight to
                  // NavigationMode, so the names must stay in the enum's order: "Vertical" is 2
                  // and "Explicit" is 4.
                  s.navigation.mode = static_cast<NavigationMode>(ctx.EnumValue(
                      f, k, {"None", "Horizontal", "Vertical", "Automatic", "Explicit"}, static_cast<int>(s.navigation.mode)));
              }),
        Field("selectOnUp", NavigationTarget(&Navigation::selectOnUp)),
        Field("selectOnDown", NavigationTarget(&Navigation::selectOnDown)),
        Field("selectOnLeft", NavigationTarget(&Navigation::selectOnLeft)),
        Field("selectOnRight", NavigationTarget(&Navigation::selectOnRight)),
        Field("targetGraphic", &Selectable::targetGraphic),
    };
}

// The keys of Shadow, which Outline takes over unchanged.
FieldTable<Shadow> EffectFields() {
    return {
        Field("effectColor", &Shadow::effectColor),
        Field("effectDistance", &Shadow::effectDistance),
        Field("useGraphicAlpha", &Shadow::useGraphicAlpha),
    };
}

FieldTable<HorizontalOrVerticalLayoutGroup> LayoutGroupFields() {
    using Group = HorizontalOrVerticalLayoutGroup;
    // Written against the common base of the horizontal and vertical groups; each of them gets the
    // table through Extend, so a key added here reaches both.
    return {
        Field("padding",
              [](Group& g, const Json& f, std::string_view k, ContentContext& ctx) {
                  // The order differs from an image's border, which is [left, bottom, right, top].
                  // Padding is whole units: get<int> cuts off a fraction, so 2.7 becomes 2. A
                  // malformed array leaves the padding as it was.
                  if (const Json* p = FourNumbers(f, k, ctx, "[left, right, top, bottom]"))
                      g.padding = {(*p)[0].get<int>(), (*p)[1].get<int>(), (*p)[2].get<int>(), (*p)[3].get<int>()};
              }),
        Field("spacing", &Group::spacing),
        Field("childAlignment", &Group::childAlignment, AnchorNames()),
        Field("childControlWidth", &Group::childControlWidth),
        Field("childControlHeight", &Group::childControlHeight),
        Field("childForceExpandWidth", &Group::childForceExpandWidth),
        Field("childForceExpandHeight", &Group::childForceExpandHeight),
        Field("reverseArrangement", &Group::reverseArrangement),
    };
}

// Rectangles, canvases and what fades or clips a subtree.
void RegisterCanvasComponents() {
    ComponentRegistry::Register<RectTransform>("RectTransform", {
        Field("anchorMin", &RectTransform::anchorMin),
        Field("anchorMax", &RectTransform::anchorMax),
        Field("pivot", &RectTransform::pivot),
        Field("anchoredPosition", &RectTransform::anchoredPosition),
        Field("sizeDelta", &RectTransform::sizeDelta),
    });
    // The key "scaleFactor" sets constantScaleFactor, the member, and not the ScaleFactor() that
    // the renderer asks the canvas for.
    ComponentRegistry::Register<Canvas>("Canvas", {
        Field("sortingOrder", &Canvas::sortingOrder),
        Field("scaleMode", &Canvas::scaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"}),
        Field("referenceResolution", &Canvas::referenceResolution),
        Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, Clamped01),
        Field("scaleFactor", &Canvas::constantScaleFactor),
    }, [](Canvas& c, const Json&, ContentContext& ctx) {
        // Width and height are replaced as a pair even if just one is bad, so 1920x0 becomes
        // 1280x720 and not 1920x720.
        if (c.referenceResolution.x <= 0 || c.referenceResolution.y <= 0) {
            ctx.Error("referenceResolution", "must be positive; using 1280x720");
            c.referenceResolution = {1280, 720};
        }
    });
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", {
        Field("alpha", &CanvasGroup::alpha, Clamped01),
        Field("interactable", &CanvasGroup::interactable),
        Field("blocksRaycasts", &CanvasGroup::blocksRaycasts),
        Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups),
    });
    // Has no keys: naming the component on an object is all that content can do with it.
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Method<CanvasGroup>("CanvasGroup", "SetAlpha", [](CanvasGroup& g, const Json& a) {
        // An argument that is not a number leaves the alpha alone; a number is clamped just as the
        // field is.
        if (a.is_number()) g.alpha = Mathf::Clamp01(a.get<float>());
    });
}

// What draws: images, texts and their effects.
void RegisterGraphicComponents() {
    // Not "type": that key names the component.
    ComponentRegistry::Register<Image>("Image", Extend<Image>(GraphicFields(), {
        Field("sprite", &Image::sprite, UiSprite),
        Field("imageType", &Image::type, {"Simple", "Sliced", "Filled"}),
        Field("preserveAspect", &Image::preserveAspect),
        Field("fillCenter", &Image::fillCenter),
        Field("fillMethod", &Image::fillMethod, {"Horizontal", "Vertical"}),
        Field("fillAmount", &Image::fillAmount, Clamped01),
        Field("fillOrigin", &Image::fillOrigin,
              [](const Json& f, std::string_view k, ContentContext& ctx, int current) {
                  // Only two origins exist, 0 and 1, so a value of 5 becomes 1 and -1 becomes 0.
                  return Mathf::Clamp(ctx.Int(f, k, current), 0, 1);
              }),
        Field("border",
              [](Image& i, const Json& f, std::string_view k, ContentContext& ctx) {
                  // The names in the message and the indices below must stay in step. Negative
                  // sides are raised to 0 one by one, so [-4, 2, 3, 3] keeps its other three
                  // sides.
                  if (const Json* b = FourNumbers(f, k, ctx, "[left, bottom, right, top] in pixels")) {
                      i.borderLeft = std::max(0.0f, (*b)[0].get<float>());
                      i.borderBottom = std::max(0.0f, (*b)[1].get<float>());
                      i.borderRight = std::max(0.0f, (*b)[2].get<float>());
                      i.borderTop = std::max(0.0f, (*b)[3].get<float>());
                  }
              }),
    }));
    // Several keys differ from the members they set: "richText" sets supportRichText and "bestFit"
    // sets resizeTextForBestFit. The key is what content is written against, so a member can be
    // renamed freely but a key cannot.
    ComponentRegistry::Register<Text>("Text", Extend<Text>(GraphicFields(), {
        Field("text", &Text::text),
        Field("font", &Text::font),
        Field("fontSize", &Text::fontSize, FontSize(14)),
        Field("fontStyle", &Text::fontStyle, {"Normal", "Bold", "Italic", "BoldAndItalic"}),
        Field("alignment", &Text::alignment, AnchorNames()),
        Field("lineSpacing", &Text::lineSpacing),
        Field("richText", &Text::supportRichText),
        Field("horizontalOverflow", &Text::horizontalOverflow, {"Wrap", "Overflow"}),
        Field("verticalOverflow", &Text::verticalOverflow, {"Truncate", "Overflow"}),
        Field("bestFit", &Text::resizeTextForBestFit),
        Field("minSize", &Text::resizeTextMinSize),
        Field("maxSize", &Text::resizeTextMaxSize),
    }));
    // Does not build on GraphicFields, so keys such as "raycastTarget" are not part of this table.
    // Its fallback font size is 16, where Text has 14.
    ComponentRegistry::Register<WorldText>("WorldText", {
        Field("text", &WorldText::text),
        Field("fontSize", &WorldText::fontSize, FontSize(16)),
        Field("color", &WorldText::color),
        Field("alignment", &WorldText::alignment, AnchorNames()),
        Field("size", &WorldText::size),
        Field("richText", &WorldText::richText),
        Field("shrinkToFit", &WorldText::shrinkToFit),
        Field("sortingLayer", &WorldText::sortingLayerID,
              [](const Json& f, std::string_view k, ContentContext& ctx, int) -> std::optional<int> {
                  const int id = SortingLayer::Find(ctx.String(f, k, ""));
                  // Zero is a valid layer id; only a negative result means that the name was not
                  // found.
                  if (id >= 0) return id;
                  ctx.Error(k, "unknown sorting layer");
                  // No value is returned, so an unknown name does not put a made-up layer id in
                  // the field.
                  return std::nullopt;
              }),
        Field("sortingOrder", &WorldText::sortingOrder),
    });
    ComponentRegistry::Register<Shadow>("Shadow", EffectFields());
    // The empty list adds no keys; Extend is still needed to turn a table of Shadow into one of
    // Outline.
    ComponentRegistry::Register<Outline>("Outline", Extend<Outline>(EffectFields(), {}));
    // Any argument that is not a string, including null, empties the text instead of leaving it.
    ComponentRegistry::Method<Text>("Text", "SetText", [](Text& t, const Json& a) { t.text = a.is_string() ? a.get<std::string>() : std::string(); });
}

// What a player chooses with: buttons, toggles, sliders.
void RegisterSelectableComponents() {
    ComponentRegistry::Register<Selectable>("Selectable", SelectableFields());
    ComponentRegistry::Register<Button>("Button", Extend<Button>(SelectableFields(), {
        Field("onClick", &Button::onClick),
    }));
    // Loading sets "isOn" through SetIsOnWithoutNotify, while the SetIsOn method below uses the
    // notifying setter.
    ComponentRegistry::Register<Toggle>("Toggle", Extend<Toggle>(SelectableFields(), {
        Field("isOn", &Toggle::IsOn, &Toggle::SetIsOnWithoutNotify),
        Field("graphic", &Toggle::graphic),
        Field("onValueChanged", &Toggle::onValueChanged),
    }));
    // The range and "wholeNumbers" go through setters instead of plain members, and "value" uses
    // the setter without notification, unlike the SetValue method below.
    ComponentRegistry::Register<Slider>("Slider", Extend<Slider>(SelectableFields(), {
        Field("direction", &Slider::direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}),
        Field("minValue", &Slider::MinValue, &Slider::SetMinValue),
        Field("maxValue", &Slider::MaxValue, &Slider::SetMaxValue),
        Field("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers),
        Field("value", &Slider::Value, &Slider::SetValueWithoutNotify),
        Field("fillRect", &Slider::fillRect),
        Field("handleRect", &Slider::handleRect),
        Field("onValueChanged", &Slider::onValueChanged),
    }));
    // Operations event lists may call.
    auto selectable = [](Selectable& s, const Json&) { s.Select(); };
    // Methods are registered under a component's name, so each derived type gets its own "Select"
    // entry. One handler does for all four, as it needs nothing beyond Selectable.
    ComponentRegistry::Method<Selectable>("Selectable", "Select", selectable);
    ComponentRegistry::Method<Selectable>("Button", "Select", selectable);
    ComponentRegistry::Method<Selectable>("Toggle", "Select", selectable);
    ComponentRegistry::Method<Selectable>("Slider", "Select", selectable);
    ComponentRegistry::Method<Button>("Button", "Press", [](Button& b, const Json&) { b.Press(); });
    // Only a JSON true switches the toggle on; a missing argument, a number or a string counts as
    // false and switches it off.
    ComponentRegistry::Method<Toggle>("Toggle", "SetIsOn", [](Toggle& t, const Json& a) { t.SetIsOn(a.is_boolean() && a.get<bool>()); });
    ComponentRegistry::Method<Slider>("Slider", "SetValue", [](Slider& s, const Json& a) {
        // Unlike SetIsOn, an argument of the wrong type is ignored and the slider keeps its value.
        if (a.is_number()) s.SetValue(a.get<float>());
    });
}

// What arranges and scrolls children.
void RegisterLayoutComponents() {
    ComponentRegistry::Register<LayoutElement>("LayoutElement", {
        Field("ignoreLayout", &LayoutElement::ignoreLayout),
        Field("minWidth", &LayoutElement::minWidth),
        Field("minHeight", &LayoutElement::minHeight),
        Field("preferredWidth", &LayoutElement::preferredWidth),
        Field("preferredHeight", &LayoutElement::preferredHeight),
        Field("flexibleWidth", &LayoutElement::flexibleWidth),
        Field("flexibleHeight", &LayoutElement::flexibleHeight),
    });
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", Extend<HorizontalLayoutGroup>(LayoutGroupFields(), {}));
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup", Extend<VerticalLayoutGroup>(LayoutGroupFields(), {}));
    // Of the numbers here only decelerationRate is limited, to 0..1; elasticity and
    // scrollSensitivity are stored as given.
    ComponentRegistry::Register<ScrollRect>("ScrollRect", {
        Field("content", &ScrollRect::content),
        Field("viewport", &ScrollRect::viewport),
        Field("horizontal", &ScrollRect::horizontal),
        Field("vertical", &ScrollRect::vertical),
        Field("movementType", &ScrollRect::movementType, {"Unrestricted", "Elastic", "Clamped"}),
        Field("elasticity", &ScrollRect::elasticity),
        Field("inertia", &ScrollRect::inertia),
        Field("decelerationRate", &ScrollRect::decelerationRate, Clamped01),
        Field("scrollSensitivity", &ScrollRect::scrollSensitivity),
        Field("onValueChanged", &ScrollRect::onValueChanged),
    });
    ComponentRegistry::Method<ScrollRect>("ScrollRect", "StopMovement", [](ScrollRect& s, const Json&) { s.StopMovement(); });
}

// What routes the players' keys, pads and pointers to the interface.
void RegisterEventSystem() {
    // A negative drag threshold or repeat delay is raised to 0 without an error.
    ComponentRegistry::Register<EventSystem>("EventSystem", {
        Field("firstSelected", &EventSystem::firstSelectedGameObject),
        Field("submitButton", &EventSystem::submitButton),
        Field("cancelButton", &EventSystem::cancelButton),
        Field("horizontalAxis", &EventSystem::horizontalAxis),
        Field("verticalAxis", &EventSystem::verticalAxis),
        Field("sendNavigationEvents", &EventSystem::sendNavigationEvents),
        Field("pixelDragThreshold", &EventSystem::pixelDragThreshold,
              [](const Json& f, std::string_view k, ContentContext& ctx, int current) { return std::max(0, ctx.Int(f, k, current)); }),
        Field("repeatDelay", &EventSystem::repeatDelay,
              [](const Json& f, std::string_view k, ContentContext& ctx, float current) {
                  return std::max(0.0f, ctx.Float(f, k, current));
              }),
        Field("inputActionsPerSecond", &EventSystem::inputActionsPerSecond),
    });
}

}  // namespace

// The group functions are local to this file, so a new one has no effect until it is called from
// here.
void RegisterUiComponents() {
    RegisterCanvasComponents();
    RegisterGraphicComponents();
    RegisterSelectableComponents();
    RegisterLayoutComponents();
    RegisterEventSystem();
}

}  // namespace hh
