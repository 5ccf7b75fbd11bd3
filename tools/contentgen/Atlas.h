#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/Canvas.h"

namespace hh::gen {

// One named picture waiting to be packed. Pivot is measured from the frame's bottom-left, 0..1.
struct Frame {
    std::string name;
    Canvas image;
    float pivotX = 0.5f, pivotY = 0.5f;
    int x = 0, y = 0;  // placement in the texture, y from the top
};

// Collects frames, packs them into one texture and writes "<name>.png" and "<name>.atlas.json".
class Atlas {
public:
    explicit Atlas(std::string name) : name(std::move(name)) {}
    void Add(const std::string& frameName, Canvas image, float pivotX = 0.5f, float pivotY = 0.5f);
    // Returns false (and logs) when the texture cannot be written.
    bool Write(const std::string& spritesDir, std::vector<std::string>& written);
    const std::string& Name() const { return name; }
    const std::vector<Frame>& Frames() const { return frames; }
    int TextureW() const { return texW; }
    int TextureH() const { return texH; }

private:
    void Pack();
    std::string name;
    std::vector<Frame> frames;
    int texW = 0, texH = 0;
};

// Writes a canvas as an RGBA PNG (row 0 of the canvas is the bottom of the picture).
bool SavePng(const Canvas& c, const std::string& path);

}  // namespace hh::gen
