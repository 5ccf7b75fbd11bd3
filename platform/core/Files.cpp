#include "platform/core/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace hh {
namespace {
std::string dataPath;

std::string StripSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool WriteFully(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

const std::string& Files::PersistentDataPath() {
    if (dataPath.empty()) {
        if (const char* env = std::getenv("HOPHEIST_DATA_DIR"); env && *env) {
            dataPath = StripSlash(env);
        } else if (char* pref = SDL_GetPrefPath("HopHeist", "HopHeist")) {
            dataPath = StripSlash(pref);
            SDL_free(pref);
        } else {
            dataPath = ".";
        }
        CreateDirectories(dataPath);
    }
    return dataPath;
}

void Files::SetPersistentDataPath(std::string dir) {
    dataPath = StripSlash(std::move(dir));
    if (!dataPath.empty()) CreateDirectories(dataPath);
}

std::string Files::Join(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

bool Files::Exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return !ec;
}

std::optional<std::string> Files::ReadAll(const std::string& path) {
    return ReadAll(path, UINT64_MAX);
}

std::optional<std::string> Files::ReadAll(const std::string& path, std::uint64_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return out;
}

bool Files::WriteAtomic(const std::string& path, std::string_view data) {
    std::filesystem::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    std::string tmpl = Files::Join(dir, "." + target.filename().string() + ".tmpXXXXXX");
    std::string tmp = tmpl;
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        Log::Error("Cannot create temporary file for " + path + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteFully(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ::chmod(tmp.c_str(), 0644);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot write " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Sync the directory so the rename itself survives a power cut.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Files::Delete(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool Files::Copy(const std::string& from, const std::string& to) {
    auto data = ReadAll(from);
    return data && WriteAtomic(to, *data);
}

}  // namespace hh
