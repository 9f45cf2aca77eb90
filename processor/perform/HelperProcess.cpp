/*
 * Runs a helper executable in its own process group, with its standard output and error sharing
 * one pipe. It collects that output up to a byte limit and then waits for the helper to exit.
 * start must succeed before readAllAndWait, which gives up on a deadline, an oversize reply or a
 * raised stop flag, and then kills the whole group. pid is guarded by pidLock, so killGroup can
 * signal it alongside the reader; reaping clears pid under the same lock.
 */
#include "processor/perform/HelperProcess.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tw
{

namespace
{
    using Clock = std::chrono::steady_clock;

    // Both ends close on exec, so other processes spawned meanwhile do not inherit the pipe; the
    // child gets its copy only through the dup2 actions.
    bool makePipe (int fds[2])
    {
#if defined(__linux__)
        return ::pipe2 (fds, O_CLOEXEC) == 0;
#else
        if (::pipe (fds) != 0)
            return false;
        ::fcntl (fds[0], F_SETFD, FD_CLOEXEC);
        ::fcntl (fds[1], F_SETFD, FD_CLOEXEC);
        return true;
#endif
    }

    // Checked first, so that a missing or non-executable path makes start fail before any pipe is
    // made.
    bool isExecutableFile (const char* path)
    {
        struct stat info {};
        return ::stat (path, &info) == 0 && S_ISREG (info.st_mode) && ::access (path, X_OK) == 0;
    }

    // Gives the exit code for a normal exit, minus the signal number when a signal ended the child
    // (SIGKILL gives -9), and -1 otherwise.
    int statusOf (int waitStatus)
    {
        if (WIFEXITED (waitStatus))
            return WEXITSTATUS (waitStatus);
        if (WIFSIGNALED (waitStatus))
            return -WTERMSIG (waitStatus);
        return -1;
    }

    // Hosts and their other plug-ins open files and sockets without close-on-exec; a helper that
    // held them would keep them alive past their owner's close, and could read or write them.
    // Everything above standard error is closed in the child; the result is a spawn flag to add.
    short closeInheritedDescriptors (posix_spawn_file_actions_t& actions)
    {
#if defined(__APPLE__)
        juce::ignoreUnused (actions);
        return POSIX_SPAWN_CLOEXEC_DEFAULT;
#else
        posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);
        return 0;
#endif
    }

    // How long one poll may sleep: until the deadline, but short enough that a stop is seen soon.
    int millisecondsUntil (Clock::time_point deadline, long long longest)
    {
        // Zero once the deadline has passed, so poll returns at once and the loop notices the
        // time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        return left > 0 ? (int) std::min<long long> (left, longest) : 0;
    }

    void killProcessGroup (pid_t leader)
    {
        // The child is not reaped yet, so its id still names its process group.
        ::kill (-leader, SIGKILL);
        ::kill (leader, SIGKILL);
    }
}

// Kills and reaps any child that is still running before closing the read end.
HelperProcess::~HelperProcess()
{
    killAndReap();
    if (outputFd >= 0)
        ::close (outputFd);
}

bool HelperProcess::start (const juce::StringArray& arguments)
{
    // The argument texts stay alive until posix_spawn returns, because argv points into them.
    jassert (pid < 0);
    if (arguments.isEmpty())
        return false;

    std::vector<std::string> texts;
    for (auto& argument : arguments)
        texts.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back (text.data());
    argv.push_back (nullptr);

    if (! isExecutableFile (argv[0]))
        return false;

    int fds[2];
    if (! makePipe (fds))
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init (&actions);
    posix_spawnattr_init (&attributes);

    // Standard input is /dev/null; standard output and error both go to the pipe's write end.
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, fds[1], STDERR_FILENO);
    const short closeFlag = closeInheritedDescriptors (actions);

    // Its own process group, so a time-out also stops whatever the child started.
    sigset_t noSignals, defaultSignals;
    sigemptyset (&noSignals);
    sigemptyset (&defaultSignals);
    sigaddset (&defaultSignals, SIGPIPE);
    // Process group 0 makes the child the leader of a new group whose id is its pid. The empty
    // signal mask and SIGPIPE reset to default undo whatever the host process had set.
    posix_spawnattr_setpgroup (&attributes, 0);
    posix_spawnattr_setsigmask (&attributes, &noSignals);
    posix_spawnattr_setsigdefault (&attributes, &defaultSignals);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | closeFlag);

    pid_t child = -1;
    const int error = ::posix_spawn (&child, argv[0], &actions, &attributes, argv.data(), environ);

    // The parent closes its write end right after spawning, so the pipe reports end of file once
    // the child and its descendants close theirs.
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    ::close (fds[1]);

    if (error != 0)
    {
        ::close (fds[0]);
        return false;
    }

    {
        const std::lock_guard<std::mutex> guard (pidLock);
        pid = child;
    }
    // Non-blocking, so a read after a poll wake-up cannot stall past the deadline.
    outputFd = fds[0];
    ::fcntl (outputFd, F_SETFL, ::fcntl (outputFd, F_GETFL) | O_NONBLOCK);
    return true;
}

HelperProcess::Outcome HelperProcess::readAllAndWait (int timeoutMs, std::size_t mostBytes, const std::atomic<bool>* stop)
{
    Outcome outcome;
    if (pid < 0)
        return outcome;

    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
    // With a stop flag, each poll sleeps at most 100 ms so a stop is noticed quickly; without one,
    // at most 1000 ms.
    const long long longestPollMs = stop != nullptr ? 100 : 1000;
    auto stopRaised = [stop] { return stop != nullptr && stop->load (std::memory_order_acquire); };
    char buffer[65536];
    bool open = outputFd >= 0;

    while (open && ! outcome.overflowed)
    {
        if (stopRaised())
        {
            outcome.stopped = true;
            break;
        }
        if (Clock::now() >= deadline)
        {
            outcome.timedOut = true;
            break;
        }
        pollfd watch { outputFd, POLLIN, 0 };
        const int ready = ::poll (&watch, 1, millisecondsUntil (deadline, longestPollMs));
        // EINTR simply polls again; any other poll error ends the reading phase and moves on to
        // waiting.
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;

        // One read per wake-up, so that a child that never stops writing still meets the deadline.
        // One byte beyond the bound tells a reply of exactly that size from a longer one.
        const auto room = mostBytes - outcome.output.size();
        // With mostBytes 10 and 4 bytes held, room is 6 and the read asks for 7; getting 7 marks
        // an overflow and keeps only 6.
        const auto got = ::read (outputFd, buffer, room < sizeof buffer ? room + 1 : sizeof buffer);
        if (got > 0)
        {
            outcome.overflowed = (size_t) got > room;
            outcome.output.append (buffer, std::min ((size_t) got, room));
        }
        else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
        {
            // End of file or a real read error ends reading; EAGAIN after a spurious wake-up just
            // polls again.
            open = false;
        }
    }

    // Once the pipe is closed, waitpid is polled every 2 ms until the child exits, the deadline
    // passes or a stop is raised.
    while (! outcome.timedOut && ! outcome.overflowed && ! outcome.stopped)
    {
        if (stopRaised())
        {
            outcome.stopped = true;
            break;
        }
        int status = 0;
        pid_t done = 0;
        int error = 0;
        {
            const std::lock_guard<std::mutex> guard (pidLock);
            done = ::waitpid (pid, &status, WNOHANG);
            error = errno;
            // pid is also cleared on a waitpid error other than EINTR, so no later kill goes to
            // that id.
            if (done == pid || (done < 0 && error != EINTR))
                pid = -1;
        }
        if (done > 0)
        {
            outcome.exitStatus = statusOf (status);
            break;
        }
        if (done < 0 && error != EINTR)
            break;
        if (Clock::now() >= deadline)
            outcome.timedOut = true;
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    // Output read so far stays in the outcome even when the group is killed.
    if (outcome.timedOut || outcome.overflowed || outcome.stopped)
        killAndReap();
    return outcome;
}

void HelperProcess::killGroup()
{
    const std::lock_guard<std::mutex> guard (pidLock);
    if (pid >= 0)
        killProcessGroup (pid);
}

// After SIGKILL, a blocking wait retried on EINTR reaps the child, so it does not remain a zombie.
void HelperProcess::killAndReap()
{
    const std::lock_guard<std::mutex> guard (pidLock);
    if (pid < 0)
        return;
    killProcessGroup (pid);
    int status = 0;
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
    pid = -1;
}

} // namespace tw
