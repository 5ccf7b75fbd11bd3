#pragma once
#include <string>
#include <utility>
#include <vector>

namespace hh {

// Another program (usually the game itself) run beside the game: its standard output goes
// nowhere and its standard error is read line by line without ever blocking, so a menu can show
// how far it has come and stay responsive. A child still running when its owner goes is
// stopped (SIGTERM) and waited for.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is the program's path. `env` adds to (or replaces in) this process's environment.
    // False, with the system's reason in *error, when it could not be started.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
               std::string* error = nullptr);
    // Reads what it wrote since; true while it runs.
    bool Poll();
    bool Running() const { return pid_ > 0; }
    // Once it has ended: its exit status, or 128 + the signal that ended it.
    int ExitCode() const { return exitCode_; }
    // The last whole line it wrote to standard error, and every line so far.
    const std::string& LastLine() const { return lastLine_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    // Stops it (SIGTERM) and waits for it.
    void Stop();

    // This program's own file (/proc/self/exe), for running the game again.
    static std::string SelfExecutable();

private:
    void ReadAvailable();
    int pid_ = -1;
    int fd_ = -1;
    int exitCode_ = -1;
    std::string partial_, lastLine_;
    std::vector<std::string> lines_;
};

}  // namespace hh
