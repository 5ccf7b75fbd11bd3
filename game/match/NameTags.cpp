#include "game/match/NameTags.h"

#include <algorithm>
#include <cmath>

#include "game/core/Settings.h"
#include "game/presentation/UiBuild.h"
#include "platform/render/Sprite.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
constexpr const char* kTagName = "CpuTag";
const Color kTagInk{0x2a / 255.0f, 0x1f / 255.0f, 0x33 / 255.0f, 1};
// Width over height of the tag's sprite.
constexpr float kTagAspect = 112.0f / 44.0f;

struct TagSize {
    float w, h, gap;
};
TagSize SizeFor(float fontSize) {
    // Never so small that its letters blur: a log line's tag is as tall as the line's capitals.
    const float h = std::max(fontSize * 0.74f, 18.0f);
    return {h * kTagAspect, h, fontSize * 0.25f};
}
float TagRoom(const Text& name) {
    const TagSize t = SizeFor(static_cast<float>(name.fontSize));
    return t.w + t.gap;
}

GameObject* TagOf(Text& name, bool make) {
    Transform& t = name.GetTransform();
    if (Transform* found = t.Find(kTagName)) return found->GetGameObject();
    if (!make) return nullptr;
    GameObject* tag = Element(kTagName, &t, Centered({30, 10}));
    Image* img = AddImage(tag, "tag_cpu_blank");
    img->preserveAspect = true;
    img->raycastTarget = false;
    // The letters in the language in use, in the art's ink, on the pill right of the chip.
    // TRANSLATORS: the tag beside a computer player's name; two to four capitals.
    Text* label = AddText(Element("Label", &tag->GetTransform(), {{0.40f, 0.12f}, {0.95f, 0.88f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}),
                          TrC("tag", "CPU"), 20, TextAnchor::MiddleCenter, kTagInk);
    label->fontStyle = FontStyle::Bold;
    label->raycastTarget = false;
    ShrinkToFit(label, 20);
    return tag;
}
}  // namespace

void AddComputerTag(Text& name) { TagOf(name, true)->SetActive(false); }

bool IsComputerPlayer(int playerID) { return playerID >= std::max(Settings::realPlayers().value, 0); }

float ShowComputerTag(Text& name, int playerID) {
    const bool computer = playerID >= 0 && IsComputerPlayer(playerID);
    GameObject* tag = TagOf(name, computer);
    if (!tag) return 0;
    tag->SetActive(computer);
    if (!computer) return 0;
    RectTransform* nameRect = name.GetComponent<RectTransform>();
    RectTransform* tagRect = tag->GetComponent<RectTransform>();
    if (!nameRect || !tagRect) return 0;

    const TextLayout& layout = name.GetLayout();
    const float size = static_cast<float>(layout.fontSizeUsed > 0 ? layout.fontSizeUsed : name.fontSize);
    const auto [w, h, gap] = SizeFor(size);
    const Rect box = nameRect->GetRect();
    const float lineWidth = layout.lineWidths.empty() ? 0 : layout.lineWidths.front();
    const int column = static_cast<int>(name.alignment) % 3;
    const float lineStart = column == 0   ? box.x
                            : column == 1 ? box.x + (box.width - lineWidth) * 0.5f
                                          : box.x + box.width - lineWidth;
    // Right-aligned names have their room on the left; every other name has it after its end.
    const float centreX = column == 2 ? lineStart - gap - w * 0.5f : lineStart + lineWidth + gap + w * 0.5f;
    // Level with the first line's lower-case letters, whatever the box's vertical alignment.
    float centreY = box.y + box.height * 0.5f;
    if (!layout.glyphs.empty()) centreY = layout.glyphs.front().baseline + size * 0.36f;

    tagRect->anchorMin = tagRect->anchorMax = tagRect->pivot = {0.5f, 0.5f};
    tagRect->sizeDelta = {w, h};
    tagRect->anchoredPosition = {centreX - (box.x + box.width * 0.5f), centreY - (box.y + box.height * 0.5f)};
    if (Image* img = tag->GetComponent<Image>()) img->color = Settings::PlayerColor(playerID);
    if (Transform* l = tag->GetTransform().Find("Label"))
        if (Text* label = l->GetGameObject()->GetComponent<Text>()) {
            // The letters grow with the tag, which grows with the name.
            label->fontSize = std::max(8, static_cast<int>(std::lround(h * 0.6f)));
            label->resizeTextMaxSize = label->fontSize;
            label->resizeTextMinSize = std::max(6, label->fontSize * 2 / 3);
        }
    return w + gap;
}

void FitNameAndTag(Text& name, int playerID) {
    RectTransform* rect = name.GetComponent<RectTransform>();
    if (!rect) return;
    const bool computer = playerID >= 0 && IsComputerPlayer(playerID);
    // The row's spacing keeps the names and the "+" apart; each box is just its contents.
    if (computer) name.alignment = TextAnchor::MiddleLeft;
    rect->sizeDelta.x = name.GetPreferredWidth() + (computer ? TagRoom(name) : 0);
    if (auto* le = name.GetComponent<LayoutElement>()) le->preferredWidth = rect->sizeDelta.x;
    ShowComputerTag(name, playerID);
}

void ColourHeadDisc(Image& disc, int playerID) {
    const Color c = Settings::PlayerColor(playerID);
    disc.color = Color(c.r, c.g, c.b, disc.color.a);
    if (auto plate = Sprite::TryFind(std::string("head_plate_") + Settings::PlayerShape(playerID))) disc.sprite = plate;
}

}  // namespace hh
