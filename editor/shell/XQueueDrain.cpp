// JUCE's X11 declarations (XWindowSystem, X11Symbols) come with its header only when asked for.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/shell/XQueueDrain.h"

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace tw
{
namespace
{
// Often enough that a queued click is answered within a frame; the check itself reads no socket.
constexpr int checkIntervalMs = 10;
} // namespace

XQueueDrain::XQueueDrain()
{
    startTimer (checkIntervalMs);
}

XQueueDrain::~XQueueDrain()
{
    stopTimer();
}

int XQueueDrain::handleQueuedEvents()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return 0;

    auto* x11 = juce::X11Symbols::getInstance();
    int queued = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        queued = x11->xEventsQueued (display, QueuedAlready);
    }
    // The handler JUCE registered for the connection takes every pending event, as it does when
    // the connection is readable.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));
    return queued;
   #else
    return 0;
   #endif
}

} // namespace tw
