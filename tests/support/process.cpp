/*
 * Starts child programs with an adjusted environment and collects their standard error, and drives
 * X windows from outside. Process forks and execs. The child's standard error goes into a pipe,
 * which the parent reads without blocking. wait() polls every 10 ms, draining that pipe and
 * reaping the child with WNOHANG. running() is wait() with a zero timeout, and the destructor
 * kills and reaps a child that was never reaped. The free functions run shell commands through
 * popen, poll xdotool until a process shows a window, and ask the window manager to close a
 * window.
 */
#include "tests/support/process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tovaline::test {

Process::Process(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& unset, const std::vector<std::string>& set) {
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the executed program; dup2 below gives it a copy of
    // the write end as stderr without that flag. If the pipe fails, no child is started.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        // Only standard error is captured; standard output is inherited from the test.
        dup2(pipeFds[1], STDERR_FILENO);
        unsetenv("QT_QPA_PLATFORM");
        for (const std::string& name : unset)
            unsetenv(name.c_str());
        for (const std::string& variable : set) {
            // The name ends at the first '='. For example, "A=b=c" sets A to "b=c".
            const auto equals = variable.find('=');
            setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
        // argv[0] is the program path itself, and execv does not search PATH.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when exec fails. _exit skips the atexit handlers and stdio buffers copied
        // from the parent, and 127 is the shell's "could not run" status.
        _exit(127);
    }
    // The parent must drop its write end, or reads would never see the end of the stream once the
    // child exits.
    close(pipeFds[1]);
    stderrFd_ = pipeFds[0];
    // Non-blocking reads let wait() drain whatever is there and go on polling.
    fcntl(stderrFd_, F_SETFL, O_NONBLOCK);
}

Process::~Process() {
    // ended_ means the child was already reaped; killing a reaped pid could hit an unrelated
    // process.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (stderrFd_ >= 0)
        close(stderrFd_);
}

std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    while (!ended_) {
        ssize_t n;
        // Draining before every poll keeps the pipe from filling up; a child blocked writing to a
        // full pipe would never exit.
        while ((n = read(stderrFd_, buffer, sizeof buffer)) > 0)
            stderr_.append(buffer, std::size_t(n));
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            // Reads again after reaping to catch output written just before exit.
            while ((n = read(stderrFd_, buffer, sizeof buffer)) > 0)
                stderr_.append(buffer, std::size_t(n));
            signalled_ = WIFSIGNALED(status);
            // For example, a child killed by SIGKILL (9) reports 137.
            return signalled_ ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        }
        // The deadline is checked only after one poll, so a zero timeout still checks once, which
        // running() relies on.
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Only the call that reaps the child returns its status; later calls return nullopt.
    return std::nullopt;
}

bool Process::running() {
    return !ended_ && !wait(std::chrono::milliseconds(0)).has_value();
}

std::string Process::standardError() {
    // Holds only what wait() has read so far.
    return stderr_;
}

std::string shellOutput(const std::string& command) {
    std::string output;
    // The command runs through /bin/sh, and only its standard output is collected. If popen fails,
    // the result is empty.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

unsigned long waitForWindowOf(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Standard error is discarded so that only window ids count as output. With several
        // windows, strtoul reads just the first line.
        const std::string found = shellOutput("xdotool search --onlyvisible --pid " +
                                              std::to_string(pid) + " 2>/dev/null");
        if (!found.empty())
            return std::strtoul(found.c_str(), nullptr, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

void requestClose(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event{};
    // Builds an EWMH _NET_CLOSE_WINDOW client message, with every unused field zeroed.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager or taskbar: the user asked
    // Sent to the root with the substructure masks so the window manager, which listens there,
    // receives it; the window itself is not sent anything.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

} // namespace tovaline::test
