/*
 * Keeps replay files in one folder and its kept subfolder, where a file's place is the only sign
 * that it is kept. A write first tries a nameless temporary file, and errno EOPNOTSUPP is the
 * signal to take the named one instead; both ways end in a rename over the target, so a reader
 * finds the old bytes or the new ones, not a mixture. Listing and pruning scan the folders afresh
 * on each call. The set of running recordings and the fault hook belong to the process, not to one
 * store, and have no lock, so calls that touch them must not overlap between threads.
 */
#include "game/replay/ReplayStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <tuple>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {
namespace {

namespace fs = std::filesystem;
namespace rf = replayformat;

// Empty unless SetWriteFaultHook installs one, in which case it applies to the writes of every
// store and of WriteFile.
ReplayStore::WriteFaultHook faultHook;
// Full paths of the recordings this process is writing.
std::set<std::string> recording;

// The errno a test hook asks for at this step, or 0.
int Fault(ReplayStore::WriteStep step, const std::string& path) { return faultHook ? faultHook(step, path) : 0; }

// write may take fewer bytes than it was given, so the loop drops what went out and goes on with
// the rest. An interrupted call is repeated; any other failure leaves its errno for the caller.
// Empty data succeeds without a call.
bool WriteFully(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the bytes to an open file in two parts, with the test hook between them as a kill
// mid-write would land, then syncs it. errno holds the reason on failure.
bool FillAndSync(int fd, std::string_view bytes, const std::string& path) {
    // Rounds down: 5 bytes go as 2 and 3, and a single byte as 0 and 1, so the two parts always
    // add up to the whole.
    const std::size_t half = bytes.size() / 2;
    if (!WriteFully(fd, bytes.substr(0, half))) return false;
    if (int e = Fault(ReplayStore::WriteStep::PartWritten, path)) {
        errno = e;
        return false;
    }
    if (!WriteFully(fd, bytes.substr(half))) return false;
    // The sync has to come before the file gets its final name. Otherwise a power loss could leave
    // the new name on disk with its contents missing.
    if (int e = Fault(ReplayStore::WriteStep::BeforeSync, path)) {
        errno = e;
        return false;
    }
    return ::fsync(fd) == 0;
}

// Makes a rename in this folder last through a power loss, since the entry belongs to the folder
// and not to the file. Failure is not reported: by then the file already stands under its new
// name.
void SyncDirectory(const std::string& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

// A temporary name as every atomic write of the game gives one, so the start-up sweep knows it:
// ".<target>.hhtmp-" and six letters or digits. Only ever a file name, never an outcome, so any
// source of variety does.
std::string TemporaryName(const std::string& dir, const std::string& target) {
    static std::uint64_t counter = 0;
    // The process id separates processes and the counter separates calls within one, so two names
    // in a row start from different values.
    std::uint64_t x = (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++counter ^
                      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&counter));
    // The shifts and the multiplication spread a small change, such as the counter going from 1 to
    // 2, over the whole number, so that the six characters taken below differ too.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string suffix;
    // Takes base-62 digits from the low end: a remainder of 10 gives "a", 61 gives "Z", and the
    // division moves on to the next digit.
    for (int i = 0; i < 6; ++i, x /= 62) suffix += kDigits[x % 62];
    return Files::Join(dir, "." + target + ".hhtmp-" + suffix);
}

// Takes over the finished temporary file: on return it has either become the target or been
// removed. The rename replaces an existing target in one step, which is how a later checkpoint
// overwrites an earlier one.
bool PublishNamed(const std::string& tmp, const std::string& path, const std::string& dir) {
    if (int e = Fault(ReplayStore::WriteStep::BeforeRename, path); e || ::rename(tmp.c_str(), path.c_str()) != 0) {
        // Saved first because unlink may set errno itself, and the callers build their message
        // from it.
        const int err = e ? e : errno;
        ::unlink(tmp.c_str());
        errno = err;
        return false;
    }
    // The result is ignored because the new file is already in place; this step only lets a test
    // act at that moment.
    Fault(ReplayStore::WriteStep::Renamed, path);
    SyncDirectory(dir);
    return true;
}

// The temporary file has a name from the start (systems or folders without O_TMPFILE).
bool WriteThroughNamedFile(const std::string& dir, const std::string& file, const std::string& path,
                           std::string_view bytes) {
    // mkstemp writes the chosen characters over the six X in this string, so afterwards tmp holds
    // the real name that the unlink and the rename need.
    std::string tmp = Files::Join(dir, "." + file + ".hhtmp-XXXXXX");
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    int e = Fault(ReplayStore::WriteStep::NamedOpen, path);
    // mkstemp creates the file readable by its owner alone; 0644 gives it the same mode that the
    // nameless way asks for.
    bool ok = !e && FillAndSync(fd, bytes, path) && ::fchmod(fd, 0644) == 0;
    // Read before close, which may change errno. When all went well the value is stale, but then
    // it is not used.
    int err = e ? e : errno;
    // Some filesystems report a failed write only at close, so that counts as a failure too. An
    // earlier failure keeps its own reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        errno = err;
        return false;
    }
    return PublishNamed(tmp, path, dir);
}

// The temporary file is nameless until it is whole: a kill before that leaves nothing behind.
// Returns false with errno EOPNOTSUPP where the system cannot, so the caller takes the named way.
bool WriteThroughAnonymousFile(const std::string& dir, const std::string& file, const std::string& path,
                               std::string_view bytes) {
#ifdef O_TMPFILE
    // A fault here stands in for the open itself, so a test that returns EOPNOTSUPP gets the same
    // fallback as a real refusal.
    int e = Fault(ReplayStore::WriteStep::AnonymousOpen, path);
    const int fd = e ? -1 : ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = e ? e : errno;
        // Filesystems and kernels without it answer in several ways.
        errno = (err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS) ? EOPNOTSUPP : err;
        return false;
    }
    bool ok = FillAndSync(fd, bytes, path);
    int err = errno;
    // linkat fails on a name that exists, while rename replaces it. The file is therefore linked
    // under a temporary name first and then renamed, which also works when the target is already
    // there.
    std::string tmp;
    if (ok) {
        // Named through /proc, which needs no privilege; a name taken already is tried again.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        bool linked = false;
        for (int attempt = 0; attempt < 8 && !linked; ++attempt) {
            tmp = TemporaryName(dir, file);
            linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0;
            // Only a taken name is worth another try; any other reason would come back with each
            // new name.
            if (!linked && errno != EEXIST) break;
        }
        if (!linked) {
            // No /proc here: the whole file goes the named way instead.
            ::close(fd);
            // Set after close, so that close cannot change it. The nameless file vanishes with its
            // descriptor and leaves nothing to unlink, and eight taken names in a row end here as
            // well.
            errno = EOPNOTSUPP;
            return false;
        }
        // From here on the file has a name and would outlive the process, so a failure must unlink
        // it.
        if (int f = Fault(ReplayStore::WriteStep::Linked, path)) {
            ok = false;
            err = f;
            ::unlink(tmp.c_str());
        }
    }
    ::close(fd);
    if (!ok) {
        errno = err;
        return false;
    }
    return PublishNamed(tmp, path, dir);
#else
    // Built without O_TMPFILE, this always sends the caller to the named way.
    errno = EOPNOTSUPP;
    return false;
#endif
}

// Succeeds when the folder exists already or can be made, parents included. stat follows links, so
// a link to a folder counts as one; a plain file in its place is refused as "Not a directory".
bool EnsureDirectory(const std::string& dir, std::string& reason) {
    struct stat st{};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        reason = std::strerror(ENOTDIR);
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec) return true;
    reason = ec.message();
    return false;
}

// "replay-YYYYMMDD-HHMMSS[-N].hhreplay" as an order key: the date and time, then N (1 without).
std::optional<std::pair<std::string, unsigned long>> StoreNameKey(std::string_view name) {
    constexpr std::string_view kPrefix = "replay-";
    // The prefix ends in a dash and the extension has none, so the two cannot overlap and the
    // subtraction below cannot go under zero.
    if (!name.starts_with(kPrefix) || !name.ends_with(rf::kExtension)) return std::nullopt;
    std::string_view rest = name.substr(kPrefix.size(), name.size() - kPrefix.size() - rf::kExtension.size());
    // Fifteen is eight digits, a dash and six digits. Only the shape is checked, not the calendar,
    // so month 99 would pass.
    if (rest.size() < 15 || rest[8] != '-') return std::nullopt;
    auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, 8)) || !digits(rest.substr(9, 6))) return std::nullopt;
    // All stamps are 14 digits long, so comparing them as text orders them by time.
    // "replay-20240102-030405-2.hhreplay" gives {"20240102030405", 2}.
    std::string stamp = std::string(rest.substr(0, 8)) + std::string(rest.substr(9, 6));
    std::string_view n = rest.substr(15);
    if (n.empty()) return std::pair{stamp, 1ul};
    // The limit of 10 counts the dash, so N has at most nine digits. 999999999 fits even a 32-bit
    // unsigned long, which means stoul below cannot throw.
    if (n[0] != '-' || !digits(n.substr(1)) || n.size() > 10) return std::nullopt;
    return std::pair{stamp, std::stoul(std::string(n.substr(1)))};
}

struct Entry {
    std::string name;
    std::string path;
    bool kept = false;
};

// A folder that is missing or cannot be opened gives an empty list, and an error partway ends the
// scan with what was found so far. The order is whatever the system returns; callers sort.
std::vector<Entry> Entries(const std::string& dir, bool kept) {
    std::vector<Entry> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // is_regular_file follows links, so the second test is what leaves out a link that points
        // to a regular file.
        if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
        std::string name = it->path().filename().string();
        if (!ReplayStore::IsReplayName(name)) continue;
        out.push_back({std::move(name), it->path().string(), kept});
    }
    return out;
}

// Always returns false, so a caller can log, fill in the reason and fail in a single return.
bool Refuse(std::string* error, const std::string& line) {
    Log::Error(line);
    if (error) *error = line;
    return false;
}

}  // namespace

std::string ReplayStore::DefaultDirectory() { return Files::Join(Files::PersistentDataPath(), "Replays"); }

// Trailing slashes go, so "Replays/" and "Replays" make the same paths; running recordings are
// looked up by path text. A lone "/" stays as it is.
ReplayStore::ReplayStore(std::string dir, ReplayExpect e) : directory(std::move(dir)), expect(std::move(e)) {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
}

std::string ReplayStore::KeptDirectory() const { return Files::Join(directory, kKeptFolder); }

// A name that passes stays inside its folder: no slash leads elsewhere, and no NUL cuts the path
// short at a system call. It must be longer than the extension alone. The 200 bytes leave room for
// the 14 that a temporary name adds, 214 in all, below the usual limit of 255.
bool ReplayStore::IsReplayName(std::string_view name) {
    return name.size() > rf::kExtension.size() && name.size() <= 200 && name.ends_with(rf::kExtension) &&
           name.front() != '.' && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void ReplayStore::StartUp() {
    // Temporary names start with a dot, which IsReplayName refuses, so Prune and List do not see
    // them and this sweep has to remove them.
    for (const std::string& dir : {directory, KeptDirectory()})
        if (Files::Exists(dir)) Files::RemoveLeftoverTemporaryFiles(dir);
    Prune();
}

std::optional<std::string> ReplayStore::PathOf(std::string_view name) const {
    if (!IsReplayName(name)) return std::nullopt;
    // The kept folder comes first, so a name present in both means the kept file, for Open and
    // Delete too.
    for (const std::string& dir : {KeptDirectory(), directory}) {
        std::string path = Files::Join(dir, name);
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return std::nullopt;
}

// Turns the start into a UTC stamp and counts up until the name is free: a start of 0 gives
// "replay-19700101-000000.hhreplay", and a second match in that second gets "-2". The name is not
// reserved until BeginRecording is called. A date gmtime_r cannot convert keeps the 1970 stamp.
std::string ReplayStore::NewName(std::int64_t startDate) const {
    const std::time_t t = static_cast<std::time_t>(startDate);
    std::tm tm{};
    char stamp[32] = "19700101-000000";
    if (::gmtime_r(&t, &tm)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = std::string("replay-") + stamp;
    for (int n = 1;; ++n) {
        std::string name = base + (n == 1 ? "" : "-" + std::to_string(n)) + std::string(rf::kExtension);
        // A recording has no file before its first checkpoint, so looking on disk alone would hand
        // out its name twice.
        if (!PathOf(name) && !recording.contains(Files::Join(directory, name))) return name;
    }
}

bool ReplayStore::Write(std::string_view name, std::string_view bytes, std::string* error) const {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (!IsReplayName(name)) return fail("\"" + std::string(name) + "\" is not a replay file name");
    const std::string file(name);
    // Looked up on each write, because the player may keep a replay while it is still being
    // recorded. Later checkpoints then replace the kept file instead of making a second one beside
    // it.
    const bool kept = Files::Exists(Files::Join(KeptDirectory(), file));
    const std::string dir = kept ? KeptDirectory() : directory;
    std::string reason;
    if (!EnsureDirectory(dir, reason)) return fail(reason);
    const std::string path = Files::Join(dir, file);
    if (WriteThroughAnonymousFile(dir, file, path, bytes)) return true;
    // errno is still the one the first way left. Only EOPNOTSUPP earns a second attempt; a full
    // disk, for example, is reported at once.
    if (errno == EOPNOTSUPP && WriteThroughNamedFile(dir, file, path, bytes)) return true;
    return fail(std::strerror(errno));
}

// Unlike Write, it takes any file name and does not create the folder.
bool ReplayStore::WriteFile(const std::string& path, std::string_view bytes, std::string* error) {
    const std::filesystem::path p(path);
    std::string dir = p.parent_path().string();
    // A bare "match.hhreplay" has no parent part, and the temporary file needs a folder on the
    // same filesystem for the rename, so the current one is used.
    if (dir.empty()) dir = ".";
    const std::string file = p.filename().string();
    if (file.empty() || file == "." || file == "..") {
        if (error) *error = "\"" + path + "\" names no file";
        return false;
    }
    if (WriteThroughAnonymousFile(dir, file, path, bytes)) return true;
    if (errno == EOPNOTSUPP && WriteThroughNamedFile(dir, file, path, bytes)) return true;
    if (error) *error = std::strerror(errno);
    return false;
}

// The key is the path in the main folder, even if the file is kept later. Delete, Prune and List
// build the same key, so the mark still matches after a move.
void ReplayStore::BeginRecording(std::string_view name) const { recording.insert(Files::Join(directory, name)); }
void ReplayStore::EndRecording(std::string_view name) const { recording.erase(Files::Join(directory, name)); }

bool ReplayStore::Keep(std::string_view name, std::string* error) {
    if (!IsReplayName(name)) return Refuse(error, "Cannot keep \"" + std::string(name) + "\": not a replay file name");
    const std::string from = Files::Join(directory, name);
    const std::string to = Files::Join(KeptDirectory(), name);
    // Already kept counts as success. It also means the rename below does not replace a kept file
    // found here, even when another of that name lies in the main folder.
    if (Files::Exists(to)) return true;
    if (!Files::Exists(from))
        return Refuse(error, "Cannot keep replay " + std::string(name) + ": there is no such replay");
    std::string reason;
    // An empty reason means the folder was fine and the rename failed, so errno explains it.
    if (!EnsureDirectory(KeptDirectory(), reason) || ::rename(from.c_str(), to.c_str()) != 0)
        return Refuse(
            error, "Cannot keep replay " + std::string(name) + ": " + (reason.empty() ? std::strerror(errno) : reason));
    // The rename changed two folders, one losing the entry and one gaining it, so both are synced.
    SyncDirectory(directory);
    SyncDirectory(KeptDirectory());
    return true;
}

bool ReplayStore::Unkeep(std::string_view name, std::string* error) {
    if (!IsReplayName(name))
        return Refuse(error, "Cannot unkeep \"" + std::string(name) + "\": not a replay file name");
    const std::string from = Files::Join(KeptDirectory(), name);
    const std::string to = Files::Join(directory, name);
    if (!Files::Exists(from)) {
        // Already in the main folder, so there is nothing to move and that counts as success.
        if (Files::Exists(to)) return true;
        return Refuse(error, "Cannot unkeep replay " + std::string(name) + ": there is no such replay");
    }
    // Never over another file of that name: both stay, the kept one kept.
    if (Files::Exists(to))
        return Refuse(error,
                      "Cannot unkeep replay " + std::string(name) + ": a replay of that name is in " + directory);
    // The replay counts towards the newest 20 again from here, so the next Prune may delete it if
    // it is old.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Refuse(error, "Cannot unkeep replay " + std::string(name) + ": " + std::strerror(errno));
    SyncDirectory(directory);
    SyncDirectory(KeptDirectory());
    return true;
}

bool ReplayStore::Delete(std::string_view name, std::string* error) {
    if (!IsReplayName(name))
        return Refuse(error, "Cannot delete \"" + std::string(name) + "\": not a replay file name");
    // The next checkpoint would write the file anew, so deleting it during the match would not
    // last.
    if (recording.contains(Files::Join(directory, name)))
        return Refuse(error, "Cannot delete replay " + std::string(name) + ": its match is still being recorded");
    std::optional<std::string> path = PathOf(name);
    if (!path) return Refuse(error, "Cannot delete replay " + std::string(name) + ": there is no such replay");
    if (::unlink(path->c_str()) != 0)
        return Refuse(error, "Cannot delete replay " + std::string(name) + ": " + std::strerror(errno));
    return true;
}

// Sorts the replays in the main folder newest first and unlinks from index kKeepLast on. With 23
// of them, indexes 20 to 22 go and 3 is returned, or 2 if one of those is still being recorded.
int ReplayStore::Prune() {
    struct Aged {
        std::pair<std::string, unsigned long> key;
        Entry entry;
    };
    std::vector<Aged> aged;
    for (Entry& e : Entries(directory, false))
        if (auto key = StoreNameKey(e.name)) aged.push_back({*key, std::move(e)});
    if (aged.size() <= kKeepLast) return 0;
    std::sort(aged.begin(), aged.end(), [](const Aged& a, const Aged& b) { return a.key > b.key; });
    int removed = 0;
    for (std::size_t i = kKeepLast; i < aged.size(); ++i) {
        // A match still being recorded counts among the newest but is never deleted.
        if (recording.contains(Files::Join(directory, aged[i].entry.name))) continue;
        if (::unlink(aged[i].entry.path.c_str()) == 0)
            ++removed;
        else
            Log::Error("Cannot delete old replay " + aged[i].entry.path + ": " + std::strerror(errno));
    }
    if (removed > 0) Log::Info("Deleted " + std::to_string(removed) + " old replay(s) beyond the newest 20");
    return removed;
}

// Each replay file found becomes a row, even one that cannot be opened or decoded; its status line
// then says why. Nothing on disk is changed.
std::vector<ReplayListing> ReplayStore::List() const {
    std::vector<Entry> entries = Entries(directory, false);
    for (Entry& e : Entries(KeptDirectory(), true)) entries.push_back(std::move(e));
    std::vector<ReplayListing> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) {
        ReplayListing l;
        l.name = e.name;
        l.path = e.path;
        l.kept = e.kept;
        l.recording = recording.contains(Files::Join(directory, e.name));
        ReplayListingInfo info;
        const int fd = ::open(e.path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st{};
        // If open fails, fstat is skipped and errno is still the one from open. The size stays 0
        // in either case.
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            info.problem = ReplayProblem::Unreadable;
            info.error = "Replay " + e.name + " cannot be read: " + std::strerror(errno);
        } else {
            l.fileBytes = static_cast<std::uint64_t>(st.st_size);
            // Gives DecodeListing exactly the bytes asked for, or nothing. pread may return less
            // than requested, so the loop goes on until the length is reached; the end of the file
            // or an error gives nullopt, not a short string.
            auto read = [fd](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
                std::string buf(length, '\0');
                std::size_t got = 0;
                while (got < length) {
                    const ssize_t n = ::pread(fd, buf.data() + got, length - got, static_cast<off_t>(offset + got));
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;
                    got += static_cast<std::size_t>(n);
                }
                if (got != length) return std::nullopt;
                return buf;
            };
            info = rf::DecodeListing(read, l.fileBytes, expect, e.name);
        }
        if (fd >= 0) ::close(fd);
        l.problem = info.problem;
        // Unreadable files share the Damaged status on screen, while the problem field keeps the
        // exact cause for callers that need it.
        switch (info.problem) {
            case ReplayProblem::None:
                l.status = info.cutShort ? ReplayListing::Status::CutShort : ReplayListing::Status::Readable;
                l.statusLine = info.cutShortLine;
                break;
            case ReplayProblem::Damaged:
            case ReplayProblem::Unreadable:
                l.status = ReplayListing::Status::Damaged;
                l.statusLine = info.error;
                break;
            default:
                l.status = ReplayListing::Status::Unplayable;
                l.statusLine = info.error;
                break;
        }
        l.startDate = info.header.startDate;
        l.kind = info.header.kind;
        l.maps = std::move(info.summary.maps);
        l.players = std::move(info.header.players);
        l.winnerSlot = info.summary.winnerSlot;
        // The players were moved into the row above, so the search must use l.players;
        // info.header.players no longer holds them.
        for (const ReplayPlayer& p : l.players)
            if (p.slot == l.winnerSlot) l.winnerName = p.characterName;
        l.frames = info.summary.frames;
        l.rounds = info.summary.rounds;
        out.push_back(std::move(l));
    }
    // Newest first: by the date in the store's own names (which also orders two matches of one
    // second), else by the date recorded in the file.
    auto order = [](const ReplayListing& l) {
        // Both branches give 14-digit text, so the two kinds of name compare with each other. At
        // the same second a store name has N of at least 1 in ordinary use and lists before
        // another file, which has 0. The name itself settles what is left, so the order does not
        // depend on the scan.
        if (auto key = StoreNameKey(l.name)) return std::tuple(key->first, key->second, l.name);
        char stamp[32] = "";
        const std::time_t t = static_cast<std::time_t>(l.startDate);
        std::tm tm{};
        if (::gmtime_r(&t, &tm)) std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
        return std::tuple(std::string(stamp), 0ul, l.name);
    };
    std::sort(out.begin(), out.end(),
              [&](const ReplayListing& a, const ReplayListing& b) { return order(a) > order(b); });
    return out;
}

ReplayReadResult ReplayStore::Open(std::string_view name) const {
    ReplayReadResult r;
    std::optional<std::string> path = PathOf(name);
    if (!path) {
        r.problem = ReplayProblem::Unreadable;
        r.error = "Replay " + std::string(name) + " cannot be read: there is no such replay";
        return r;
    }
    struct stat st{};
    // Checked before reading, so an oversized file is refused with its length and without being
    // loaded into memory. If stat fails, the read below reports the problem.
    if (::stat(path->c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > rf::kMaxFileBytes) {
        r.problem = ReplayProblem::Damaged;
        r.error = "Replay " + std::string(name) + " is damaged: it is " + std::to_string(st.st_size) +
                  " bytes long, more than any replay (" + std::to_string(rf::kMaxFileBytes) + ")";
        return r;
    }
    std::optional<std::string> bytes = Files::ReadAll(*path, rf::kMaxFileBytes);
    if (!bytes) {
        r.problem = ReplayProblem::Unreadable;
        r.error = "Replay " + std::string(name) + " cannot be read: " + std::strerror(errno);
        return r;
    }
    return rf::Decode(*bytes, expect, name);
}

void ReplayStore::SetWriteFaultHook(WriteFaultHook hook) { faultHook = std::move(hook); }

}  // namespace hh
