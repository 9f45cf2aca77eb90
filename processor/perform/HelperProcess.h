#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace tw
{

// One run of the helper launcher as a child process whose standard output and standard error
// share one pipe, and which inherits no other descriptor of the host. Unlike juce::ChildProcess,
// reading is bounded by the same deadline as the wait and by a size, and a child that overstays
// either is killed with everything it started and reaped, so the message thread can never hang
// on a helper nor fill the memory with what it writes.
class HelperProcess
{
public:
    struct Outcome
    {
        bool timedOut = false;
        bool overflowed = false; // it wrote more than the size allowed; output holds that much
        bool stopped = false;    // the stop flag was raised: the child was killed, its output is partial
        int exitStatus = -1; // exit code, or minus the signal that ended the child
        std::string output;
    };

    HelperProcess() = default;
    ~HelperProcess();

    // arguments[0] is the program. False when it is not an executable file or cannot be
    // started; checked before starting, since a failed exec after fork looks like success.
    bool start (const juce::StringArray& arguments);

    // Reads until the pipe closes, then waits for the child; both within timeoutMs in all, and
    // no more than mostBytes of output. A raised stop flag ends both within a tenth of a second.
    Outcome readAllAndWait (int timeoutMs, std::size_t mostBytes, const std::atomic<bool>* stop = nullptr);

    // Kills the child and everything in its process group; callable from any thread while another
    // thread reads. The child is reaped by the reading thread (or the destructor), never here.
    void killGroup();

private:
    void killAndReap();

    // Guards pid against a kill from another thread racing the reap that frees the id for reuse.
    std::mutex pidLock;
    pid_t pid = -1;
    int outputFd = -1;

    JUCE_DECLARE_NON_COPYABLE (HelperProcess)
};

} // namespace tw
