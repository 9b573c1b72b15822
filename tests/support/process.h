#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tovaline::test {

// A child process of the test, its standard error captured.
class Process {
  public:
    // Starts `program` with `arguments`; the variables in `unset` are removed from its
    // environment, and QT_QPA_PLATFORM always is, so the program picks its platform itself.
    // `set` adds or replaces variables (NAME=VALUE).
    Process(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& unset = {}, const std::vector<std::string>& set = {});
    ~Process(); // kills the process if it still runs

    pid_t pid() const { return pid_; }
    bool running(); // not ended yet (reaps it if it has)
    // Exit status, or nullopt on timeout; a process ended by a signal gives 128 + signal.
    std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool killedBySignal() const { return signalled_; }
    std::string standardError(); // after wait()

  private:
    pid_t pid_ = -1;
    int stderrFd_ = -1;
    bool ended_ = false;
    bool signalled_ = false;
    std::string stderr_;
};

// Runs a command line through the shell and returns its standard output.
std::string shellOutput(const std::string& command);

// The X id of the visible top-level window of `pid` (0 if none turned up in time).
unsigned long waitForWindowOf(pid_t pid,
                              std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Asks the window manager to close the window, as its close button does.
void requestClose(unsigned long window);

} // namespace tovaline::test
