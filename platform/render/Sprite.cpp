/*
 * Turns JSON atlas descriptions into sprites registered with Resources, and looks sprites up by
 * frame name. Loading narrows from folder to atlas to frame: the descriptions are sorted, each one
 * is checked and its texture loaded, and each good frame becomes a sprite sharing that texture.
 * Registration and lookup build their key with the same helper, so they agree on it. A failed Find
 * falls back to a placeholder kept in a separate map, outside Resources, so a sprite registered
 * later under that name can still be found.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace hh {
namespace {

constexpr std::string_view kFolder = "Sprites/";
// Atlas descriptions are small; anything bigger is not one of ours.
constexpr std::uint64_t kMaxAtlasJson = 16u << 20;

// Holds names without the folder prefix, so both spellings of a missing sprite share one report.
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> s;
    return s;
}

// Keyed by bare frame name; std::less<> lets find take a string_view without building a string.
// Entries are not removed, so a missing name keeps giving the same sprite object.
std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Placeholders() {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> m;
    return m;
}

std::string_view FrameName(std::string_view name) {
    return name.starts_with(kFolder) ? name.substr(kFolder.size()) : name;
}

// Gives both spellings one key: "Robber_Body" and "Sprites/Robber_Body" both come out as
// "Sprites/Robber_Body".
std::string FramePath(std::string_view name) {
    if (name.starts_with(kFolder)) return std::string(name);
    return std::string(kFolder) + std::string(name);
}

// On failure out may already have been overwritten with a value that is not finite, so callers
// with a default must put it back.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<float>();
    return std::isfinite(out);
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       std::string name) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // Size() divides by this, so zero, negative and NaN values all become 100.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->name = std::move(name);
    return s;
}

// A rectangle starting at x 64 in a texture 256 wide gives 0.25. With no texture, or one of zero
// size, the four functions answer the full 0..1 range instead of dividing by zero.
float Sprite::U0() const { return texture && texture->Width() > 0 ? rect.x / static_cast<float>(texture->Width()) : 0.0f; }
float Sprite::V0() const { return texture && texture->Height() > 0 ? rect.y / static_cast<float>(texture->Height()) : 0.0f; }
float Sprite::U1() const {
    return texture && texture->Width() > 0 ? (rect.x + rect.width) / static_cast<float>(texture->Width()) : 1.0f;
}
float Sprite::V1() const {
    return texture && texture->Height() > 0 ? (rect.y + rect.height) / static_cast<float>(texture->Height()) : 1.0f;
}

std::shared_ptr<Sprite> Sprite::TryFind(std::string_view name) { return Resources::Load<Sprite>(FramePath(name)); }

std::shared_ptr<Sprite> Sprite::Find(std::string_view name) {
    if (auto s = TryFind(name)) return s;
    const std::string_view frame = FrameName(name);
    // insert reports true only for a name not yet in the set, which keeps a lookup repeated every
    // frame from flooding the log.
    if (Reported().insert(std::string(frame)).second) Log::Error("Sprite not found: " + std::string(frame));
    return Missing(frame);
}

std::shared_ptr<Sprite> Sprite::Missing(std::string_view name) {
    name = FrameName(name);
    auto& m = Placeholders();
    auto it = m.find(name);
    if (it != m.end()) return it->second;
    auto s = std::make_shared<Sprite>();
    s->name = std::string(name);
    s->rect = {0, 0, 100, 100};
    s->pixelsPerUnit = 100;
    s->placeholder = true;
    m.emplace(std::string(name), s);
    return s;
}

// The placeholders stay, so a name missed again is logged again but gets the same sprite as
// before.
void Sprite::ResetMissingReports() { Reported().clear(); }

int LoadSpriteAtlas(RenderDevice& device, const std::string& atlasJsonPath) {
    auto text = Files::ReadAll(atlasJsonPath, kMaxAtlasJson);
    if (!text) {
        Log::Error("Cannot read sprite atlas " + atlasJsonPath);
        return 0;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Sprite atlas " + atlasJsonPath + " is not valid JSON");
        return 0;
    }
    auto tex = j.find("texture");
    if (tex == j.end() || !tex->is_string() || tex->get<std::string>().empty()) {
        Log::Error("Sprite atlas " + atlasJsonPath + " names no texture");
        return 0;
    }
    std::string texName = tex->get<std::string>();
    // The texture must sit next to its description; no climbing out of the folder.
    if (texName.find('/') != std::string::npos || texName.find("..") != std::string::npos) {
        Log::Error("Sprite atlas " + atlasJsonPath + ": texture name '" + texName + "' is not a plain file name");
        return 0;
    }
    float ppu = 100;
    if (j.contains("pixelsPerUnit") && (!ReadNumber(j, "pixelsPerUnit", ppu) || ppu <= 0)) {
        Log::Error("Sprite atlas " + atlasJsonPath + ": pixelsPerUnit must be a positive number; using 100");
        ppu = 100;
    }
    auto frames = j.find("frames");
    if (frames == j.end() || !frames->is_object()) {
        Log::Error("Sprite atlas " + atlasJsonPath + " has no frames");
        return 0;
    }
    std::filesystem::path dir = std::filesystem::path(atlasJsonPath).parent_path();
    std::shared_ptr<Texture> texture = device.LoadTexture((dir / texName).string());
    if (!texture) return 0;  // the device has logged why
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());

    int count = 0;
    for (auto& [frameName, f] : frames->items()) {
        float x = 0, y = 0, w = 0, h = 0, px = 0.5f, py = 0.5f;
        bool ok = f.is_object() && ReadNumber(f, "x", x) && ReadNumber(f, "y", y) && ReadNumber(f, "w", w) &&
                  ReadNumber(f, "h", h);
        // Touching the far edge is allowed: in a texture 256 wide, x 192 with w 64 passes and w 65
        // is skipped. One bad frame does not stop the rest of the atlas.
        if (!ok || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > tw || y + h > th) {
            Log::Error("Sprite atlas " + atlasJsonPath + ": frame '" + frameName +
                       "' is missing or lies outside its texture; skipped");
            continue;
        }
        // The pivot is optional, and a bad one costs only itself: that axis returns to the centre
        // and the frame is still registered.
        if (f.contains("pivotX") && !ReadNumber(f, "pivotX", px)) px = 0.5f;
        if (f.contains("pivotY") && !ReadNumber(f, "pivotY", py)) py = 0.5f;
        std::string path = FramePath(frameName);
        if (Resources::Load<Sprite>(path)) {
            Log::Error("Sprite " + frameName + " is defined twice; keeping the first");
            continue;
        }
        Resources::Register<Sprite>(path, Sprite::Create(texture, {x, y, w, h}, {px, py}, ppu, frameName));
        ++count;
    }
    return count;
}

int LoadSpriteAtlases(RenderDevice& device, const std::string& contentDir) {
    std::filesystem::path dir = std::filesystem::path(contentDir) / "sprites";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::Error("No sprite folder at " + dir.string());
        return 0;
    }
    std::vector<std::string> atlases;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        // The suffix is 11 characters long, so a file called just ".atlas.json" is passed over.
        if (n.size() > 11 && n.ends_with(".atlas.json")) atlases.push_back(e.path().string());
    }
    // Directory order is unspecified. Since the first definition of a frame wins, sorting makes
    // the winner the same on every machine.
    std::sort(atlases.begin(), atlases.end());
    int total = 0;
    for (const std::string& a : atlases) total += LoadSpriteAtlas(device, a);
    return total;
}

}  // namespace hh
