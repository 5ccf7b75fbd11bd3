/*
 * Connects the interface components to content data. RegisterUiComponents gives the registry a
 * reader for nearly every component and, at the end, the operations that event lists may call. A
 * reader passes the component's current member as the fallback for most fields, so content needs
 * to name only what differs. The helpers before it hold what several readers share: enumerations,
 * sprites, events, and the fields common to graphics, selectables, effects and layout groups.
 * Plain values are stored while the reader runs, but references to other objects are filled in by
 * callbacks after it has returned.
 */
#include "platform/ui/Ui.h"

#include <array>
#include <memory>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/SpriteSource.h"
#include "platform/ui/WorldText.h"

namespace hh {
namespace {

using Json = nlohmann::json;

// Only the key is looked up, so a field holding null counts as present. Anything that is not an
// object has no fields, which lets callers use f.at(key) after a true result.
bool Has(const Json& f, std::string_view key) { return f.is_object() && f.contains(key); }

// A named value of an enumeration; unknown names keep the default with an error naming the field.
template <class E, size_t N>
E EnumField(const Json& f, std::string_view key, const std::array<const char*, N>& names, E def, ContentContext& ctx) {
    // An absent field is normal and returns quietly; only a name that is present but unknown is
    // reported.
    if (!Has(f, key)) return def;
    std::string v = ctx.String(f, key, "");
    // The position in names becomes the enumerator's value, so each array must list its names in
    // declaration order, starting from zero. For a Text's alignment, "MiddleCenter" is found at
    // index 4 and cast to TextAnchor::MiddleCenter. Inserting an enumerator without its name at
    // the same place would shift all later ones. The comparison is case-sensitive.
    for (size_t i = 0; i < N; ++i)
        if (v == names[i]) return static_cast<E>(i);
    // The separator is empty for the first name only, giving for example "Wrap, Overflow" in the
    // message.
    std::string all;
    for (const char* n : names) all += std::string(all.empty() ? "" : ", ") + n;
    ctx.Error(key, "unknown value '" + v + "' (expected one of " + all + ")");
    return def;
}

// Finds the T on the referenced object and stores a handle to it. The callback keeps a reference
// to out, so the component being read must stay at the same address until references are resolved.
// The key is only a view, so the callback owns a copy of its text for the error message.
template <class T>
void ComponentRef(const Json& f, std::string_view key, Handle<T>& out, ContentContext& ctx) {
    std::string k(key);
    // Runs once the whole tree exists, after this reader has returned.
    ctx.ObjectRef(f, key, [&out, k](GameObject* o) {
        // Without an object the handle keeps whatever it held before.
        if (!o) return;
        T* c = o->GetComponent<T>();
        // The context is not captured by this late callback, so the message goes straight to the
        // log and names the field and object itself. The handle is still assigned afterwards, from
        // a null pointer.
        if (!c) Log::Error("Field '" + k + "': object '" + o->name + "' lacks the component it names");
        out = Handle<T>(c);
    });
}

// Gives null for an absent field as well as for an empty name. Callers that want an absent field
// to leave the sprite alone must test for the field first, as the Image reader does.
std::shared_ptr<Sprite> SpriteField(const Json& f, std::string_view key, ContentContext& ctx) {
    if (!Has(f, key)) return nullptr;
    std::string name = ctx.String(f, key, "");
    return name.empty() ? nullptr : FindUiSprite(name);
}

// Event lists of typed events take the configured calls and run them on every change.
template <class... Args>
void TypedEvents(const Json& f, std::string_view key, EventList<Args...>& out, ContentContext& ctx) {
    // Without the field no listener is added, so the event costs nothing extra when it fires.
    if (!Has(f, key)) return;
    // Held by shared pointer because the listener outlives this function and must go on reaching
    // the same Event.
    auto calls = std::make_shared<Event>();
    ctx.Events(f, key, *calls);
    // The typed arguments are dropped: the configured calls run on a change but do not receive the
    // new value.
    out.AddListener([calls](Args...) { calls->Invoke(); });
}

// Same order as TextAnchor, because EnumField casts the index. Text, WorldText and the layout
// groups' childAlignment all use this table, so a change here affects all of them.
const std::array<const char*, 9> kAnchors = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                             "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

// Fields shared by Image and Text; their readers call this before reading their own.
void ReadGraphic(Graphic& g, const Json& f, ContentContext& ctx) {
    g.color = ctx.ColorValue(f, "color", g.color);
    g.raycastTarget = ctx.Bool(f, "raycastTarget", g.raycastTarget);
    // InstantiateMaterial is called only when the field is present, so other graphics keep the
    // material they have. The fallback here is white, not the material's current colour.
    if (Has(f, "materialColor")) g.InstantiateMaterial().color = ctx.ColorValue(f, "materialColor", Color::White());
}

// Fields shared by Selectable, Button, Toggle and Slider. Each of those readers calls this first,
// so a field added here becomes available to all four.
void ReadSelectable(Selectable& s, const Json& f, ContentContext& ctx) {
    s.interactable = ctx.Bool(f, "interactable", s.interactable);
    s.transition = EnumField(f, "transition", std::array<const char*, 3>{"None", "ColorTint", "SpriteSwap"}, s.transition, ctx);
    // Each entry falls back on its own current value, so a block with just pressedColor changes
    // that colour and leaves the rest of the ColorBlock alone.
    if (Has(f, "colors")) {
        const Json& c = f.at("colors");
        ColorBlock& b = s.colors;
        b.normalColor = ctx.ColorValue(c, "normalColor", b.normalColor);
        b.highlightedColor = ctx.ColorValue(c, "highlightedColor", b.highlightedColor);
        b.pressedColor = ctx.ColorValue(c, "pressedColor", b.pressedColor);
        b.selectedColor = ctx.ColorValue(c, "selectedColor", b.selectedColor);
        b.disabledColor = ctx.ColorValue(c, "disabledColor", b.disabledColor);
        b.colorMultiplier = ctx.Float(c, "colorMultiplier", b.colorMultiplier);
        b.fadeDuration = ctx.Float(c, "fadeDuration", b.fadeDuration);
    }
    // Unlike the colours, this block replaces the whole set: a sprite not named in it becomes
    // null. Giving only pressedSprite therefore clears the other three.
    if (Has(f, "spriteState")) {
        const Json& st = f.at("spriteState");
        s.spriteState.highlightedSprite = SpriteField(st, "highlightedSprite", ctx);
        s.spriteState.pressedSprite = SpriteField(st, "pressedSprite", ctx);
        s.spriteState.selectedSprite = SpriteField(st, "selectedSprite", ctx);
        s.spriteState.disabledSprite = SpriteField(st, "disabledSprite", ctx);
    }
    // In content, navigation is a plain string giving the mode. The four targets are separate
    // fields beside it, not nested inside it.
    s.navigation.mode = EnumField(f, "navigation",
                                  std::array<const char*, 5>{"None", "Horizontal", "Vertical", "Automatic", "Explicit"},
                                  s.navigation.mode, ctx);
    // The targets are read whatever the mode is. They are not yet resolved when this function
    // returns, so nothing in a reader may rely on them.
    ComponentRef(f, "selectOnUp", s.navigation.selectOnUp, ctx);
    ComponentRef(f, "selectOnDown", s.navigation.selectOnDown, ctx);
    ComponentRef(f, "selectOnLeft", s.navigation.selectOnLeft, ctx);
    ComponentRef(f, "selectOnRight", s.navigation.selectOnRight, ctx);
    ComponentRef(f, "targetGraphic", s.targetGraphic, ctx);
}

// Takes a Shadow because Outline is read through the same base fields.
void ReadEffect(Shadow& s, const Json& f, ContentContext& ctx) {
    s.effectColor = ctx.ColorValue(f, "effectColor", s.effectColor);
    s.effectDistance = ctx.Vec2(f, "effectDistance", s.effectDistance);
    s.useGraphicAlpha = ctx.Bool(f, "useGraphicAlpha", s.useGraphicAlpha);
}

// Both layout groups take exactly these fields, so one function on their common base serves them.
void ReadLayoutGroup(HorizontalOrVerticalLayoutGroup& g, const Json& f, ContentContext& ctx) {
    if (Has(f, "padding")) {
        const Json& p = f.at("padding");
        // All four entries must be numbers or the old padding stays untouched; there is no partial
        // update. Fractions are cut off by the conversion to int, so 2.7 becomes 2. The order is
        // left, right, top, bottom, which differs from an Image's border.
        if (p.is_array() && p.size() == 4 && std::all_of(p.begin(), p.end(), [](const Json& v) { return v.is_number(); }))
            g.padding = {p[0].get<int>(), p[1].get<int>(), p[2].get<int>(), p[3].get<int>()};
        else
            ctx.Error("padding", "expected [left, right, top, bottom]");
    }
    g.spacing = ctx.Float(f, "spacing", g.spacing);
    g.childAlignment = EnumField(f, "childAlignment", kAnchors, g.childAlignment, ctx);
    g.childControlWidth = ctx.Bool(f, "childControlWidth", g.childControlWidth);
    g.childControlHeight = ctx.Bool(f, "childControlHeight", g.childControlHeight);
    g.childForceExpandWidth = ctx.Bool(f, "childForceExpandWidth", g.childForceExpandWidth);
    g.childForceExpandHeight = ctx.Bool(f, "childForceExpandHeight", g.childForceExpandHeight);
    g.reverseArrangement = ctx.Bool(f, "reverseArrangement", g.reverseArrangement);
}

}  // namespace

// The string given to Register is the component name used in content, and the strings inside the
// readers are its field names, so renaming either breaks existing data. Derived components have
// their own entries, whose readers run the shared helper before adding their own fields.
void RegisterUiComponents() {
    ComponentRegistry::Register<RectTransform>("RectTransform", [](RectTransform& r, const Json& f, ContentContext& ctx) {
        r.anchorMin = ctx.Vec2(f, "anchorMin", r.anchorMin);
        r.anchorMax = ctx.Vec2(f, "anchorMax", r.anchorMax);
        r.pivot = ctx.Vec2(f, "pivot", r.pivot);
        r.anchoredPosition = ctx.Vec2(f, "anchoredPosition", r.anchoredPosition);
        r.sizeDelta = ctx.Vec2(f, "sizeDelta", r.sizeDelta);
    });
    ComponentRegistry::Register<Canvas>("Canvas", [](Canvas& c, const Json& f, ContentContext& ctx) {
        c.sortingOrder = ctx.Int(f, "sortingOrder", c.sortingOrder);
        c.scaleMode = EnumField(f, "scaleMode", std::array<const char*, 2>{"ConstantPixelSize", "ScaleWithScreenSize"},
                                c.scaleMode, ctx);
        c.referenceResolution = ctx.Vec2(f, "referenceResolution", c.referenceResolution);
        // One bad axis replaces both: 0 by 720 becomes 1280 by 720, so the aspect ratio never
        // mixes a given number with a default one.
        if (c.referenceResolution.x <= 0 || c.referenceResolution.y <= 0) {
            ctx.Error("referenceResolution", "must be positive; using 1280x720");
            c.referenceResolution = {1280, 720};
        }
        // Kept within 0 to 1, so 1.4 is stored as 1 without an error.
        c.matchWidthOrHeight = Mathf::Clamp01(ctx.Float(f, "matchWidthOrHeight", c.matchWidthOrHeight));
        c.constantScaleFactor = ctx.Float(f, "scaleFactor", c.constantScaleFactor);
    });
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, const Json& f, ContentContext& ctx) {
        // Uses the same 0 to 1 limit as the SetAlpha operation below, so content and events can't
        // leave different ranges.
        g.alpha = Mathf::Clamp01(ctx.Float(f, "alpha", g.alpha));
        g.interactable = ctx.Bool(f, "interactable", g.interactable);
        g.blocksRaycasts = ctx.Bool(f, "blocksRaycasts", g.blocksRaycasts);
        g.ignoreParentGroups = ctx.Bool(f, "ignoreParentGroups", g.ignoreParentGroups);
    });
    // Registered without a reader because it takes no fields of its own from content.
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<Image>("Image", [](Image& i, const Json& f, ContentContext& ctx) {
        ReadGraphic(i, f, ctx);
        // The test keeps the current sprite when the field is absent, while an empty name clears
        // it.
        if (Has(f, "sprite")) i.sprite = SpriteField(f, "sprite", ctx);
        i.type = EnumField(f, "type", std::array<const char*, 3>{"Simple", "Sliced", "Filled"}, i.type, ctx);
        i.preserveAspect = ctx.Bool(f, "preserveAspect", i.preserveAspect);
        i.fillCenter = ctx.Bool(f, "fillCenter", i.fillCenter);
        i.fillMethod = EnumField(f, "fillMethod", std::array<const char*, 2>{"Horizontal", "Vertical"}, i.fillMethod, ctx);
        i.fillAmount = Mathf::Clamp01(ctx.Float(f, "fillAmount", i.fillAmount));
        // Only 0 and 1 are valid here, so 7 becomes 1 and -2 becomes 0.
        i.fillOrigin = Mathf::Clamp(ctx.Int(f, "fillOrigin", i.fillOrigin), 0, 1);
        if (Has(f, "border")) {
            const Json& b = f.at("border");
            // The order is left, bottom, right, top, unlike the layout groups' padding. A list of
            // the wrong length or with a non-number is refused as a whole, while negative entries
            // are accepted and raised to 0: [-4, 8, 8, 8] gives a left border of 0.
            if (b.is_array() && b.size() == 4 && std::all_of(b.begin(), b.end(), [](const Json& v) { return v.is_number(); })) {
                i.borderLeft = std::max(0.0f, b[0].get<float>());
                i.borderBottom = std::max(0.0f, b[1].get<float>());
                i.borderRight = std::max(0.0f, b[2].get<float>());
                i.borderTop = std::max(0.0f, b[3].get<float>());
            } else {
                ctx.Error("border", "expected [left, bottom, right, top] in pixels");
            }
        }
    });
    ComponentRegistry::Register<Text>("Text", [](Text& t, const Json& f, ContentContext& ctx) {
        ReadGraphic(t, f, ctx);
        t.text = ctx.String(f, "text", t.text);
        t.font = ctx.String(f, "font", t.font);
        int size = ctx.Int(f, "fontSize", t.fontSize);
        // A size out of range is replaced, not clamped: 2000 gives 14, not 1000.
        if (size < 1 || size > 1000) {
            ctx.Error("fontSize", "must be between 1 and 1000; using 14");
            size = 14;
        }
        t.fontSize = size;
        t.fontStyle = EnumField(f, "fontStyle", std::array<const char*, 4>{"Normal", "Bold", "Italic", "BoldAndItalic"},
                                t.fontStyle, ctx);
        t.alignment = EnumField(f, "alignment", kAnchors, t.alignment, ctx);
        t.lineSpacing = ctx.Float(f, "lineSpacing", t.lineSpacing);
        // Some content names are shorter than the members they fill: richText sets
        // supportRichText, and bestFit, minSize and maxSize set the resizeText members.
        t.supportRichText = ctx.Bool(f, "richText", t.supportRichText);
        // Both wrap modes have Overflow at index 1, but index 0 is Wrap for the horizontal one and
        // Truncate for the vertical one, so the two lists can't be shared.
        t.horizontalOverflow = EnumField(f, "horizontalOverflow", std::array<const char*, 2>{"Wrap", "Overflow"},
                                         t.horizontalOverflow, ctx);
        t.verticalOverflow = EnumField(f, "verticalOverflow", std::array<const char*, 2>{"Truncate", "Overflow"},
                                       t.verticalOverflow, ctx);
        t.resizeTextForBestFit = ctx.Bool(f, "bestFit", t.resizeTextForBestFit);
        t.resizeTextMinSize = ctx.Int(f, "minSize", t.resizeTextMinSize);
        t.resizeTextMaxSize = ctx.Int(f, "maxSize", t.resizeTextMaxSize);
    });
    ComponentRegistry::Register<WorldText>("WorldText", [](WorldText& t, const Json& f, ContentContext& ctx) {
        t.text = ctx.String(f, "text", t.text);
        int size = ctx.Int(f, "fontSize", t.fontSize);
        // Same range as for Text, but the replacement size is 16.
        if (size < 1 || size > 1000) {
            ctx.Error("fontSize", "must be between 1 and 1000; using 16");
            size = 16;
        }
        t.fontSize = size;
        // Read here directly, since this reader does not go through ReadGraphic and so takes no
        // raycastTarget or materialColor.
        t.color = ctx.ColorValue(f, "color", t.color);
        t.alignment = EnumField(f, "alignment", kAnchors, t.alignment, ctx);
        t.size = ctx.Vec2(f, "size", t.size);
        t.richText = ctx.Bool(f, "richText", t.richText);
        if (ctx.Has(f, "sortingLayer")) {
            // Content names the layer and the component stores its id. A negative id means the
            // name is unknown; the error is reported and the current layer stays.
            const int id = SortingLayer::Find(ctx.String(f, "sortingLayer", ""));
            if (id < 0) ctx.Error("sortingLayer", "unknown sorting layer");
            else t.sortingLayerID = id;
        }
        t.sortingOrder = ctx.Int(f, "sortingOrder", t.sortingOrder);
    });
    ComponentRegistry::Register<Shadow>("Shadow", [](Shadow& s, const Json& f, ContentContext& ctx) { ReadEffect(s, f, ctx); });
    ComponentRegistry::Register<Outline>("Outline", [](Outline& s, const Json& f, ContentContext& ctx) { ReadEffect(s, f, ctx); });
    ComponentRegistry::Register<Selectable>("Selectable", [](Selectable& s, const Json& f, ContentContext& ctx) { ReadSelectable(s, f, ctx); });
    ComponentRegistry::Register<Button>("Button", [](Button& b, const Json& f, ContentContext& ctx) {
        ReadSelectable(b, f, ctx);
        // A click carries no value, so the calls are read straight into the button's own event,
        // without the adapter TypedEvents needs.
        if (Has(f, "onClick")) ctx.Events(f, "onClick", b.onClick);
    });
    ComponentRegistry::Register<Toggle>("Toggle", [](Toggle& t, const Json& f, ContentContext& ctx) {
        ReadSelectable(t, f, ctx);
        // Loading the initial state is not a change made by the user, so the setter without
        // notification is used.
        t.SetIsOnWithoutNotify(ctx.Bool(f, "isOn", t.IsOn()));
        ComponentRef(f, "graphic", t.graphic, ctx);
        TypedEvents(f, "onValueChanged", t.onValueChanged, ctx);
    });
    ComponentRegistry::Register<Slider>("Slider", [](Slider& s, const Json& f, ContentContext& ctx) {
        ReadSelectable(s, f, ctx);
        s.direction = EnumField(f, "direction",
                                std::array<const char*, 4>{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"},
                                s.direction, ctx);
        // Limits and whole-number mode go in before the value, so the value is set on a slider
        // that is already configured. With minValue 10, maxValue 20 and value 15, the range is in
        // place when 15 arrives. Without a value field, the current value is passed through the
        // same setter after the limits.
        s.SetMinValue(ctx.Float(f, "minValue", s.MinValue()));
        s.SetMaxValue(ctx.Float(f, "maxValue", s.MaxValue()));
        s.SetWholeNumbers(ctx.Bool(f, "wholeNumbers", s.WholeNumbers()));
        s.SetValueWithoutNotify(ctx.Float(f, "value", s.Value()));
        ComponentRef(f, "fillRect", s.fillRect, ctx);
        ComponentRef(f, "handleRect", s.handleRect, ctx);
        TypedEvents(f, "onValueChanged", s.onValueChanged, ctx);
    });
    ComponentRegistry::Register<LayoutElement>("LayoutElement", [](LayoutElement& e, const Json& f, ContentContext& ctx) {
        e.ignoreLayout = ctx.Bool(f, "ignoreLayout", e.ignoreLayout);
        e.minWidth = ctx.Float(f, "minWidth", e.minWidth);
        e.minHeight = ctx.Float(f, "minHeight", e.minHeight);
        e.preferredWidth = ctx.Float(f, "preferredWidth", e.preferredWidth);
        e.preferredHeight = ctx.Float(f, "preferredHeight", e.preferredHeight);
        e.flexibleWidth = ctx.Float(f, "flexibleWidth", e.flexibleWidth);
        e.flexibleHeight = ctx.Float(f, "flexibleHeight", e.flexibleHeight);
    });
    ComponentRegistry::Register<HorizontalLayoutGroup>(
        "HorizontalLayoutGroup", [](HorizontalLayoutGroup& g, const Json& f, ContentContext& ctx) { ReadLayoutGroup(g, f, ctx); });
    ComponentRegistry::Register<VerticalLayoutGroup>(
        "VerticalLayoutGroup", [](VerticalLayoutGroup& g, const Json& f, ContentContext& ctx) { ReadLayoutGroup(g, f, ctx); });
    ComponentRegistry::Register<ScrollRect>("ScrollRect", [](ScrollRect& s, const Json& f, ContentContext& ctx) {
        ComponentRef(f, "content", s.content, ctx);
        ComponentRef(f, "viewport", s.viewport, ctx);
        s.horizontal = ctx.Bool(f, "horizontal", s.horizontal);
        s.vertical = ctx.Bool(f, "vertical", s.vertical);
        s.movementType = EnumField(f, "movementType", std::array<const char*, 3>{"Unrestricted", "Elastic", "Clamped"},
                                   s.movementType, ctx);
        s.elasticity = ctx.Float(f, "elasticity", s.elasticity);
        s.inertia = ctx.Bool(f, "inertia", s.inertia);
        // Kept within 0 to 1, so 1.5 is stored as 1.
        s.decelerationRate = Mathf::Clamp01(ctx.Float(f, "decelerationRate", s.decelerationRate));
        s.scrollSensitivity = ctx.Float(f, "scrollSensitivity", s.scrollSensitivity);
        TypedEvents(f, "onValueChanged", s.onValueChanged, ctx);
    });
    ComponentRegistry::Register<EventSystem>("EventSystem", [](EventSystem& e, const Json& f, ContentContext& ctx) {
        // The handle is to the object itself, so no component lookup is needed. Unlike
        // ComponentRef, a null result is stored too and replaces the earlier handle.
        ctx.ObjectRef(f, "firstSelected", [&e](GameObject* o) { e.firstSelectedGameObject = Handle<GameObject>(o); });
        e.submitButton = ctx.String(f, "submitButton", e.submitButton);
        e.cancelButton = ctx.String(f, "cancelButton", e.cancelButton);
        e.horizontalAxis = ctx.String(f, "horizontalAxis", e.horizontalAxis);
        e.verticalAxis = ctx.String(f, "verticalAxis", e.verticalAxis);
        e.sendNavigationEvents = ctx.Bool(f, "sendNavigationEvents", e.sendNavigationEvents);
        // Negative thresholds and delays are raised to 0.
        e.pixelDragThreshold = std::max(0, ctx.Int(f, "pixelDragThreshold", e.pixelDragThreshold));
        e.repeatDelay = std::max(0.0f, ctx.Float(f, "repeatDelay", e.repeatDelay));
        e.inputActionsPerSecond = ctx.Float(f, "inputActionsPerSecond", e.inputActionsPerSecond);
    });

    // Operations event lists may call.
    auto selectable = [](Selectable& s, const Json&) { s.Select(); };
    // Registered once per component name; a single handler typed on the base class serves all
    // four.
    ComponentRegistry::Method<Selectable>("Selectable", "Select", selectable);
    ComponentRegistry::Method<Selectable>("Button", "Select", selectable);
    ComponentRegistry::Method<Selectable>("Toggle", "Select", selectable);
    ComponentRegistry::Method<Selectable>("Slider", "Select", selectable);
    ComponentRegistry::Method<Button>("Button", "Press", [](Button& b, const Json&) { b.Press(); });
    // Anything but a boolean counts as false, so the string "true" switches the toggle off. The
    // type is checked before get because a mismatch would throw.
    ComponentRegistry::Method<Toggle>("Toggle", "SetIsOn", [](Toggle& t, const Json& a) { t.SetIsOn(a.is_boolean() && a.get<bool>()); });
    ComponentRegistry::Method<Slider>("Slider", "SetValue", [](Slider& s, const Json& a) {
        // An argument that is not a number is ignored and the slider keeps its value, unlike
        // SetIsOn, which falls back to false.
        if (a.is_number()) s.SetValue(a.get<float>());
    });
    // A non-string argument clears the text: the number 5 gives an empty text, not "5".
    ComponentRegistry::Method<Text>("Text", "SetText", [](Text& t, const Json& a) { t.text = a.is_string() ? a.get<std::string>() : std::string(); });
    ComponentRegistry::Method<CanvasGroup>("CanvasGroup", "SetAlpha", [](CanvasGroup& g, const Json& a) {
        // Limited as in the reader: 1.5 becomes 1, and a non-number leaves the alpha as it is.
        if (a.is_number()) g.alpha = Mathf::Clamp01(a.get<float>());
    });
    ComponentRegistry::Method<ScrollRect>("ScrollRect", "StopMovement", [](ScrollRect& s, const Json&) { s.StopMovement(); });
}

}  // namespace hh
