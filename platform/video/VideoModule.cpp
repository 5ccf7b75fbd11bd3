#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/video/VideoEncoder.h"

namespace hh {

namespace {

using CreateFn = VideoEncoder* (*)(const std::string&, const VideoFormat&, std::string&);

// Where the module can be: beside the game (a build tree), in the installed game's lib folder,
// or in the build tree this game was built in (its tests and benchmarks run from other folders).
std::vector<std::filesystem::path> ModulePlaces() {
    namespace fs = std::filesystem;
    std::vector<fs::path> places;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        places.push_back(exe.parent_path() / "libhhvideo.so");
        places.push_back(exe.parent_path().parent_path() / "lib" / "hopheist" / "libhhvideo.so");
    }
#ifdef HH_VIDEO_MODULE_BUILD_PATH
    places.emplace_back(HH_VIDEO_MODULE_BUILD_PATH);
#endif
    return places;
}

// Loaded once; kept for the rest of the run, since encoders made by it may still be alive.
CreateFn LoadModule(std::string& why) {
    static CreateFn create = nullptr;
    static std::string failure;
    if (create || !failure.empty()) {
        why = failure;
        return create;
    }
    std::string tried;
    for (const std::filesystem::path& place : ModulePlaces()) {
        std::error_code ec;
        if (!std::filesystem::exists(place, ec)) {
            tried += (tried.empty() ? "" : ", ") + place.string();
            continue;
        }
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            failure = std::string("the video encoder module cannot be loaded: ") + dlerror();
            break;
        }
        create = reinterpret_cast<CreateFn>(dlsym(module, "HhCreateVideoEncoder"));
        if (!create) failure = "the video encoder module " + place.string() + " has no encoder in it";
        else Log::Info("Video encoder: " + place.string());
        break;
    }
    if (!create && failure.empty()) failure = "the video encoder module is missing (looked for " + tried + ")";
    why = failure;
    return create;
}

}  // namespace

std::unique_ptr<VideoEncoder> VideoEncoder::Create(const std::string& path, const VideoFormat& format,
                                                   std::string& error) {
    std::string why;
    CreateFn create = LoadModule(why);
    if (!create) {
        error = "Cannot write the video " + path + ": " + why;
        return nullptr;
    }
    return std::unique_ptr<VideoEncoder>(create(path, format, error));
}

}  // namespace hh
