/*
 * Turns the watched signals into one onQuit call on the message thread: the handler writes a byte
 * into a nonblocking pipe, and the event loop's callback on its read end drains it.
 */
#include "app/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tw_app
{
namespace
{
constexpr int watchedSignals[] = { SIGTERM, SIGHUP, SIGINT };
struct sigaction previousActions[3];
volatile int signalWriteEnd = -1;

void onSignal (int)
{
    // Keeps errno as the interrupted code left it, since write may change it.
    const int savedErrno = errno;
    const char byte = 1;
    if (signalWriteEnd >= 0)
        [[maybe_unused]] const auto written = ::write (signalWriteEnd, &byte, 1);
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> onQuitRequested) : onQuit (std::move (onQuitRequested))
{
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        // With no pipe, no handler is installed and the destructor does nothing.
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    signalWriteEnd = pipeEnds[1];
    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int) { drain(); });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    // SA_RESTART lets calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size (watchedSignals); ++i)
    {
        ::sigaction (watchedSignals[i], &action, &previousActions[i]);
        // Started with `nohup`, the program keeps running when its terminal goes away.
        if (watchedSignals[i] == SIGHUP && previousActions[i].sa_handler == SIG_IGN)
            ::sigaction (SIGHUP, &previousActions[i], nullptr);
    }
}

QuitSignals::~QuitSignals()
{
    if (pipeEnds[0] < 0)
        return;
    for (size_t i = 0; i < std::size (watchedSignals); ++i)
        ::sigaction (watchedSignals[i], &previousActions[i], nullptr);
    // Cleared before the pipe closes, so a late signal writes nowhere.
    signalWriteEnd = -1;
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
}

void QuitSignals::drain()
{
    char bytes[64];
    bool any = false;
    // Reads until the pipe is empty, so signals arriving together give one call.
    while (::read (pipeEnds[0], bytes, sizeof (bytes)) > 0)
        any = true;
    if (any && onQuit)
        onQuit();
}

} // namespace tw_app
