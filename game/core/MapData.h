#pragma once
#include <memory>
#include <string>

namespace hh {

struct Sprite;
struct Template;
class AudioClip;

// One map ("Maps/<name>"): its template, its getaway's name and sound, its picture.
class MapData {
public:
    std::string name;
    std::string mapName;
    // Time-trial records belong to one map version; raising it starts a new current record.
    int mapVersion = 0;
    std::shared_ptr<Template> mapObj;
    // Announced as getawayName + "!!!".
    std::string getawayName;
    std::shared_ptr<AudioClip> getawayNameSound;
    std::shared_ptr<Template> levelEndSoundObj;
    std::shared_ptr<Sprite> mapPreview;

    // The registry's position of the map, in decimal; the time-trial store keys records by it.
    void SetMapID(std::string id) { mapID = std::move(id); }
    const std::string& GetMapID() const { return mapID; }

private:
    std::string mapID;
};

}  // namespace hh
