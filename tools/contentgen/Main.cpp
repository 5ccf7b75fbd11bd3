// hh_contentgen OUT_DIR [--data DIR] [--sheet FILE] [--only sprites|sounds|music]
// Draws the game's sprites and synthesises its sounds and music into OUT_DIR.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/contentgen/Characters.h"
#include "tools/contentgen/Generators.h"
#include "tools/contentgen/Icons.h"
#include "tools/contentgen/Log.h"

namespace fs = std::filesystem;
using namespace hh;
using namespace hh::gen;

namespace {

// All characters side by side on a light background, for reviewing the roster at a glance.
bool WriteContactSheet(const std::vector<CharacterLook>& chars, const std::string& path) {
    const int cellW = 112, cellH = 158, perRow = 9;
    // Rounds up, so 10 characters give (10 + 8) / 9 = 2 rows. An empty roster gives 0, which the
    // max below raises to 1 so the sheet keeps a height.
    int rows = (int(chars.size()) + perRow - 1) / perRow;
    Canvas sheet(cellW * perRow, std::max(1, rows) * cellH);
    sheet.Fill(RoundRect({sheet.W() / 2.f, sheet.H() / 2.f}, sheet.W() / 2.f, sheet.H() / 2.f, 0),
               LinearGradient({0, 0}, Hex("#cfe8ff"), {0, float(sheet.H())}, Hex("#fff6e0")));
    for (size_t i = 0; i < chars.size(); ++i) {
        // Canvas y grows upwards, so rows are flipped to start at the top: with 10 characters,
        // index 0 lands in row 1 and index 9 in row 0.
        int col = int(i) % perRow, row = rows - 1 - int(i) / perRow;
        Canvas body = DrawPreview(chars[i]);
        // The soft ground shadow is centred in the 112 px cell and goes down before the body,
        // which then covers part of it.
        sheet.Fill(Ellipse({col * cellW + 56.f, row * cellH + 12.f}, 30, 5), Hex("#00000030"), 3);
        sheet.Draw(body, col * cellW + 8, row * cellH + 8);
    }
    return SavePng(sheet, path);
}

bool WriteJson(const nlohmann::ordered_json& j, const std::string& out, const std::string& rel, std::vector<std::string>& written) {
    std::ofstream f(out + "/" + rel, std::ios::binary);
    f << j.dump(1) << "\n";
    // A failed open leaves the stream in a failed state and turns the writes into no-ops, so this
    // one test after writing catches it too.
    if (!f) {
        Log::Error("Cannot write " + out + "/" + rel);
        return false;
    }
    // Recorded only on success and relative to the output directory, since this list becomes the
    // manifest.
    written.push_back(rel);
    return true;
}

bool Generate(const std::string& out, const std::string& data, const std::string& only, const std::string& sheet) {
    std::vector<std::string> written;
    // All the folders are made up front, whatever the stage filter says, because opening an
    // ofstream does not create missing parent directories.
    fs::create_directories(out + "/sprites");
    fs::create_directories(out + "/sounds");
    fs::create_directories(out + "/roster");
    fs::create_directories(out + "/music");
    bool ok = true;
    // Unusable input still lets everything else be generated, but the run reports failure so a
    // build notices.
    auto stage = [](const char* what, auto&& fn) {
        // A steady clock keeps the timing right if the system time changes mid-run. The line is
        // logged for failed stages as well, cut to whole milliseconds.
        auto t0 = std::chrono::steady_clock::now();
        bool r = fn();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        Log::Info(std::string("contentgen: ") + what + " " + std::to_string(int(ms)) + " ms");
        return r;
    };
    std::vector<CharacterLook> chars = LoadCharacters(data + "/characters.json");
    if (chars.empty()) {
        Log::Error("No characters to draw; the characters atlas will be empty");
        ok = false;
    }
    // The sheet is drawn whenever a path is given, regardless of the stage filter, and is not
    // listed in the manifest.
    if (!sheet.empty() && !WriteContactSheet(chars, sheet)) ok = false;
    if (only.empty() || only == "sprites") {
        // &= evaluates its right side even when ok is already false, so one failed stage does not
        // skip the later ones as && would.
        ok &= stage("characters", [&] {
            Atlas a("characters");
            DrawCharacters(chars, a);
            bool r = a.Write(out + "/sprites", written);
            // Here && is meant to stop early: the record files are written only once the atlas
            // they go with has been.
            return r && WriteJson(CharacterRecords(chars), out, "characters.json", written) &&
                   WriteJson(RosterRecords(chars), out, "roster/characters.json", written);
        });
        ok &= stage("items", [&] {
            Atlas a("items");
            nlohmann::ordered_json points = nlohmann::ordered_json::object();
            DrawItems(a, points);
            return a.Write(out + "/sprites", written) && WriteJson(points, out, "sprites/items.points.json", written);
        });
        struct Group {
            const char* name;
            void (*draw)(Atlas&);
        };
        for (Group g : {Group{"world", DrawWorld}, Group{"scenery", DrawScenery}, Group{"ui", DrawUi}, Group{"fx", DrawFx}}) {
            // Capturing g by reference is fine because stage runs the lambda before it returns,
            // within the same loop pass.
            ok &= stage(g.name, [&] {
                Atlas a(g.name);
                g.draw(a);
                return a.Write(out + "/sprites", written);
            });
        }
        ok &= stage("museum", [&] { Atlas a("museum"); DrawMuseum(a); return a.Write(out + "/sprites", written); });
        ok &= stage("goldrush", [&] { Atlas a("goldrush"); DrawGoldRush(a); return a.Write(out + "/sprites", written); });
        ok &= stage("tags", [&] { Atlas a("tags"); DrawPlayerTags(a); return a.Write(out + "/sprites", written); });
        ok &= stage("pads", [&] { Atlas a("pads"); DrawPadGlyphs(a); return a.Write(out + "/sprites", written); });
        ok &= WriteJson(UiSlices(), out, "sprites/ui.slices.json", written);
        // The desktop icon is the first character's roster card, drawn afresh at the largest
        // desktop size (a card scaled up from the roster's size looks soft) and shrunk for the rest.
        if (!chars.empty())
            ok &= stage("icons", [&] {
                // This first drawing only measures the card's unzoomed width. The zoom is the
                // largest icon size over that width, so a 128 px card would give 256 / 128 = 2.
                const float rosterSize = static_cast<float>(DrawCard(chars.front()).W());
                Canvas card;
                {
                    // Only the card is drawn zoomed; the smaller sizes are plain canvases.
                    Canvas::Zoom zoom(static_cast<float>(kDesktopIconSizes[std::size(kDesktopIconSizes) - 1]) / rosterSize);
                    card = DrawCard(chars.front());
                }
                return WriteDesktopIcons(card, out, written);
            });
    }
    if (only.empty() || only == "sounds") ok &= stage("sounds", [&] { return MakeSounds(out + "/sounds", written); });
    if (only.empty() || only == "music")
        ok &= stage("music", [&] { return MakeMusic(data + "/music.json", out + "/music", written); });

    nlohmann::ordered_json manifest;
    // Written last, when every stage has added its files. It is produced even after failures and
    // lists just what this run recorded, so a filtered run gives a shorter list.
    manifest["files"] = written;
    std::ofstream m(out + "/manifest.json", std::ios::binary);
    m << manifest.dump(1) << "\n";
    if (!m) {
        Log::Error("Cannot write " + out + "/manifest.json");
        ok = false;
    }
    return ok;
}

}  // namespace

// Exit codes: 0 when everything was generated, 1 when the output directory or any part of the
// generation failed, 2 for bad arguments.
int main(int argc, char** argv) {
    std::string out, data = "content/art", only, sheet;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last has no value to take, so it fails this test and, starting with a
        // dash, ends up as an unknown argument. A repeated option keeps its last value.
        if ((a == "--data" || a == "--sheet" || a == "--only") && i + 1 < argc) {
            std::string v = argv[++i];
            (a == "--data" ? data : a == "--sheet" ? sheet : only) = v;
        } else if (out.empty() && !a.empty() && a[0] != '-') {
            // Only the first bare word is taken as the output directory; a second one is rejected
            // below.
            out = a;
        } else {
            Log::Error("Unknown argument " + a);
            return 2;
        }
    }
    if (out.empty()) {
        Log::Error("Usage: hh_contentgen OUT_DIR [--data DIR] [--sheet FILE] [--only sprites|sounds|music]");
        return 2;
    }
    // Checked here because Generate compares the filter by exact match and would run no stage at
    // all for another word.
    if (!only.empty() && only != "sprites" && only != "sounds" && only != "music") {
        Log::Error("--only takes sprites, sounds or music");
        return 2;
    }
    // The error_code overload reports failure without throwing, and a directory that already
    // exists is not an error.
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        Log::Error("Cannot create " + out + ": " + ec.message());
        return 1;
    }
    return Generate(out, data, only, sheet) ? 0 : 1;
}
