/*
 * Small POSIX file layer: it finds the data directory, reads files whole and replaces them so that
 * a crash leaves a complete file. A write goes to a hidden temporary file beside the target, is
 * synced, and is then renamed over it; moves end with the same directory sync. The temporary name
 * is the link between writing and clean-up: one helper builds it and another recognises it after
 * an interrupted run. The data path and the fault hook are process-wide state without a lock.
 */
#include "platform/core/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace hh {
namespace {
// Empty means not decided yet, so setting an empty path makes the next PersistentDataPath choose
// again.
std::string dataPath;
Files::FaultHook faultHook;
// Shared by the code that names temporary files and the code that deletes them; changing it leaves
// files with the old marker behind.
constexpr std::string_view kTempMarker = ".hhtmp-";
constexpr size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

// True when the test hook fails this step; errno then reads as an I/O error.
bool Fault(Files::FileStep step, const std::string& path) {
    if (!faultHook || !faultHook(step, path)) return false;
    // Set so that callers, which build their message from errno, report the injected failure like
    // a real one.
    errno = EIO;
    return true;
}

// "/data//" becomes "/data", while a lone "/" stays, since without it the root would turn into an
// empty path.
std::string StripSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Makes a rename in dir durable. Failure goes unreported because the rename itself has already
// happened.
void SyncDirectory(const std::string& dir) {
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// "save/a.json" gives "save"; a bare "a.json" gives ".", which can be opened and synced like other
// directories.
std::string DirectoryOf(const std::string& path) {
    std::filesystem::path target(path);
    return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

// ".<name>.hhtmp-XXXXXX" beside path, the pattern mkstemp fills in.
std::string TemporaryPattern(const std::string& path) {
    // "save/a.json" gives "save/.a.json.hhtmp-XXXXXX". It has to be the same directory because
    // rename cannot cross file systems.
    return Files::Join(DirectoryOf(path),
                       "." + std::filesystem::path(path).filename().string() + std::string(kTempMarker) + "XXXXXX");
}

// write may take fewer bytes than asked, so this goes on from where it stopped. Empty data
// succeeds without a call.
bool WriteFully(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written; the same bytes are tried
            // again.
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
        // An environment variable that is set but empty counts as unset.
        if (const char* env = std::getenv("HOPHEIST_DATA_DIR"); env && *env) {
            dataPath = StripSlash(env);
        } else if (char* pref = SDL_GetPrefPath("HopHeist", "HopHeist")) {
            dataPath = StripSlash(pref);
            // SDL allocated this string, so SDL has to free it.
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

// "a" and "a/" joined with "b" both give "a/b"; an empty dir gives just "b", not "/b".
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
    // The error code decides, not the return value, which is also false when the directory already
    // exists.
    return !ec;
}

std::optional<std::string> Files::ReadAll(const std::string& path) {
    return ReadAll(path, UINT64_MAX);
}

std::optional<std::string> Files::ReadAll(const std::string& path, std::uint64_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    // Checks the opened descriptor, not the path, so the size and type belong to the very file
    // that is read. Directories are refused.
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
    // The file may have shrunk since fstat; without this the end would be zero bytes that were
    // never in it.
    out.resize(got);
    return out;
}

bool Files::WriteAtomic(const std::string& path, std::string_view data) {
    std::string error;
    if (TryWriteAtomic(path, data, &error)) return true;
    Log::Error(error);
    return false;
}

bool Files::TryWriteAtomic(const std::string& path, std::string_view data, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    const std::string dir = DirectoryOf(path);
    std::string tmp = TemporaryPattern(path);
    // mkstemp writes the name it chose into tmp, which the later chmod, rename and unlink rely on.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return fail("Cannot create temporary file for " + path + ": " + std::strerror(errno));
    // Written in two parts so a fault can land between them, as a kill mid-write would.
    const size_t half = data.size() / 2;
    // The chain stops at the first step that fails, with errno still describing it. Five bytes are
    // written as two and then three.
    bool ok = !Fault(FileStep::TempOpened, path) && WriteFully(fd, data.substr(0, half)) &&
              !Fault(FileStep::PartWritten, path) && WriteFully(fd, data.substr(half)) &&
              !Fault(FileStep::BeforeSync, path) && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    int err = ok ? 0 : errno;
    // A delayed write error can surface only at close, so it counts, but it does not replace an
    // earlier reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // mkstemp creates the file readable by its owner alone; this gives the saved file ordinary
    // permissions before it appears under its real name.
    if (ok) ::chmod(tmp.c_str(), 0644);
    if (ok && (Fault(FileStep::BeforeRename, path) || ::rename(tmp.c_str(), path.c_str()) != 0)) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail("Cannot write " + path + ": " + std::strerror(err));
    }
    Fault(FileStep::Renamed, path);
    // Sync the directory so the rename itself survives a power cut.
    SyncDirectory(dir);
    return true;
}

std::optional<std::string> Files::SetAside(const std::string& path, std::string* error) {
    std::string tmp = TemporaryPattern(path);
    // mkstemp picks a free name; the rename then replaces that empty file.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    ::close(fd);
    // On failure the empty placeholder is removed again and the original stays where it was.
    if (!Rename(path, tmp, error)) {
        ::unlink(tmp.c_str());
        return std::nullopt;
    }
    return tmp;
}

bool Files::Rename(const std::string& from, const std::string& to, std::string* error) {
    if (Fault(FileStep::BeforeMove, from) || ::rename(from.c_str(), to.c_str()) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    SyncDirectory(DirectoryOf(to));
    return true;
}

bool Files::Delete(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool Files::Copy(const std::string& from, const std::string& to) {
    auto data = ReadAll(from);
    return data && WriteAtomic(to, *data);
}

std::optional<std::string> Files::KeepAside(const std::string& path, std::string* error) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // For example "a.json.corrupt-1700000000", then "a.json.corrupt-1700000000-2" for a second one
    // in the same second.
    const std::string base = path + ".corrupt-" + std::to_string(stamp);
    std::string aside = base;
    // rename would silently replace an existing file, so a free name has to be found first.
    for (int n = 2; Exists(aside); ++n) aside = base + "-" + std::to_string(n);
    if (Fault(FileStep::KeepAside, path) || ::rename(path.c_str(), aside.c_str()) != 0) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    return aside;
}

// The shortest match has 15 characters, such as ".a.hhtmp-Ab12Z9": two, then seven for the marker,
// then six.
bool Files::IsTemporaryFileName(std::string_view name) {
    // "." + at least one character of the target's name + marker + mkstemp's six characters.
    if (name.size() < 2 + kTempMarker.size() + kTempSuffixLength || name.front() != '.') return false;
    const std::string_view suffix = name.substr(name.size() - kTempSuffixLength);
    const std::string_view marker = name.substr(name.size() - kTempSuffixLength - kTempMarker.size(), kTempMarker.size());
    if (marker != kTempMarker) return false;
    return std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Must not run while a write is in progress, because that write's temporary file matches too. A
// directory that cannot be opened gives 0.
int Files::RemoveLeftoverTemporaryFiles(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // is_regular_file follows links, so a link to a file needs the second test to be left
        // alone.
        if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
        if (!IsTemporaryFileName(it->path().filename().string())) continue;
        if (fs::remove(it->path(), sec)) ++removed;
        else Log::Error("Cannot remove leftover temporary file " + it->path().string() + ": " + sec.message());
    }
    if (removed > 0)
        Log::Info("Removed " + std::to_string(removed) + " temporary file(s) left by an interrupted save in " + dir);
    return removed;
}

void Files::SetFaultHook(FaultHook hook) { faultHook = std::move(hook); }

}  // namespace hh
