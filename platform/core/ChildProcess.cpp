/*
 * Runs another program and gathers what it writes to standard error through a pipe. Start builds
 * the environment and argument arrays, spawns the child and keeps the pipe's read end, set
 * non-blocking. The owner then calls Poll repeatedly: it drains the pipe into whole lines and
 * reaps the child once it has ended. pid_ above 0 means a child not yet waited for, and fd_ at 0
 * or above means an open pipe; Stop and the destructor release both.
 */
#include "platform/core/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

extern char** environ;

namespace hh {

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
                         std::string* error) {
    // Ends any earlier child first; the resets below must follow, since Stop sets exitCode_.
    Stop();
    lines_.clear();
    lastLine_.clear();
    partial_.clear();
    exitCode_ = -1;
    if (argv.empty()) {
        if (error) *error = "no program to run";
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const std::string kv = *e;
        const std::size_t eq = kv.find('=');
        // Splits at the first '=', so "A=b=c" gives A the value "b=c"; an entry without '=' is
        // left out.
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    // Pointers are taken only once envStrings is full, because growing the vector could move the
    // strings they point into.
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (std::string& s : argCopy) args.push_back(s.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The pipe's own descriptors are close-on-exec, but the duplicate made here is not, so the
    // child keeps only its standard error.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        ::close(fds[0]);
        if (error) *error = std::strerror(rc);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    fd_ = fds[0];
    return true;
}

void ChildProcess::ReadAvailable() {
    if (fd_ < 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            partial_.append(buf, static_cast<std::size_t>(n));
            std::size_t nl;
            while ((nl = partial_.find('\n')) != std::string::npos) {
                std::string line = partial_.substr(0, nl);
                partial_.erase(0, nl + 1);
                // A progress line a terminal would redraw in place arrives as its last state.
                if (const std::size_t cr = line.rfind('\r'); cr != std::string::npos) line.erase(0, cr + 1);
                // "10%\r50%\n" arrives here as "50%".
                if (line.empty()) continue;
                lastLine_ = line;
                lines_.push_back(std::move(line));
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Zero means every write end is closed; a negative result, such as an empty pipe, leaves
        // fd_ open for the next Poll.
        if (n == 0) {
            ::close(fd_);
            fd_ = -1;
        }
        return;
    }
}

bool ChildProcess::Poll() {
    ReadAvailable();
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    if (r == pid_) {
        // Exit status 3 gives 3; death by signal 9 gives 137.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
    } else {
        exitCode_ = 1;
    }
    // Cleared once reaped, so Stop cannot signal a process id the system may have reused.
    pid_ = -1;
    // What it wrote just before it ended.
    ReadAvailable();
    // A last line without a newline would otherwise stay in partial_.
    if (!partial_.empty()) {
        lastLine_ = partial_;
        lines_.push_back(partial_);
        partial_.clear();
    }
    // Still open if a process the child started holds the write end.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return false;
}

void ChildProcess::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // Waits again when a signal interrupts the wait, so the child is reaped.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        exitCode_ = 128 + SIGTERM;
        pid_ = -1;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string ChildProcess::SelfExecutable() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace hh
