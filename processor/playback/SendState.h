#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// Progress of a transport-synced send. Send Now stores queued; the audio thread stores the rest.
enum SendState
{
    sendNone = 0,
    sendQueued = 1,
    sendQueuedTransportStopped = 2,
    sendSending = 3,
    sendSentOnce = 4,
    sendQueuedPositionMissed = 5,
    sendTransportRunning = 6,
    sendTempoChangedWhileQueued = 7,
    sendOutOfDate = 8,
    sendNoTransportPosition = 9,
    sendStoppedByTransport = 10,
    sendStoppedPlayheadJumped = 11,
    sendStoppedTempoChanged = 12
};

// The status text of a send-state code; empty for none and for values outside the table.
juce::String sendStateText (int code);

} // namespace tw
