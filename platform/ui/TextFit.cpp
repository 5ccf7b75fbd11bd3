#include "platform/ui/TextFit.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (const Transform* t = o.GetTransform().GetParent(); t; t = t->GetParent()) path = t->GetGameObject()->name + "/" + path;
    return path;
}

std::string Size(Vector2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f x %.1f", static_cast<double>(v.x), static_cast<double>(v.y));
    return buf;
}

}  // namespace

std::string TextOverflow::Describe() const {
    std::string s = path + ": \"" + text + "\" lays out " + Size(laidOut) + " at size " + std::to_string(fontSizeUsed) +
                    " in a box of " + Size(box);
    if (linesCut > 0) s += ", " + std::to_string(linesCut) + (linesCut == 1 ? " line" : " lines") + " cut off";
    return s;
}

std::vector<TextOverflow> FindTextOverflows(const GameObject& root, float tolerance) {
    Canvas::UpdateAllLayouts();
    std::vector<TextOverflow> out;
    for (Text* t : root.GetComponentsInChildren<Text>()) {
        if (!t->IsActiveAndEnabled()) continue;
        const RectTransform* rt = t->GetComponent<RectTransform>();
        if (!rt) continue;
        const TextLayout& layout = t->GetLayout();
        if (t->text.empty()) continue;
        const Vector2 box = rt->GetSize();
        const bool wide = layout.size.x > box.x + tolerance;
        const bool tall = layout.size.y > box.y + tolerance;
        if (!wide && !tall && layout.linesCut == 0) continue;
        out.push_back({PathOf(*t->GetGameObject()), t->text, layout.size, box, layout.linesCut, layout.fontSizeUsed});
    }
    return out;
}

}  // namespace hh
