#pragma once

#include <juce_events/juce_events.h>

namespace tw
{

/** Hands JUCE the X events that Xlib already holds. JUCE's Linux event loop reads X events only
    when new bytes arrive on the display connection, but Xlib also reads that connection inside other
    calls (a repaint waiting for its shared-memory completion, a round trip) and keeps whatever else
    came in its queue. Such an event, a click or the window manager's answer to a resize, would wait
    for the next byte from the X server, which may be the user's next mouse move. A short timer looks
    into Xlib's queue, without reading the connection, and runs JUCE's own X event handler when the
    queue holds anything. The open editors share one through `juce::SharedResourcePointer`, in the
    program and in a host alike (the timer runs on whichever thread JUCE's message loop runs). */
class XQueueDrain final : private juce::Timer
{
public:
    XQueueDrain();
    ~XQueueDrain() override;

    /** Handles the events Xlib holds; returns how many were waiting. */
    static int handleQueuedEvents();

private:
    void timerCallback() override { handleQueuedEvents(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XQueueDrain)
};

} // namespace tw
