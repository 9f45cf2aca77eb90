/*
 * Maps each send-state code to its status line; the codes that end or refuse a send name the step
 * to take next.
 */
#include "processor/playback/SendState.h"

namespace tw
{

juce::String sendStateText (int code)
{
    // Each text with escaped bytes goes through CharPointer_UTF8 so that juce::String reads those
    // bytes as UTF-8 and not as single characters of the default conversion. sendNone and any code
    // outside the enum fall to the default and give an empty string, which the header says shows
    // nothing.
    switch (code)
    {
        case sendQueued:                  return juce::CharPointer_UTF8 ("Queued \xc2\xb7 waiting for transport");
        case sendQueuedTransportStopped:  return juce::CharPointer_UTF8 ("Queued \xc2\xb7 transport stopped");
        case sendSending:                 return juce::CharPointer_UTF8 ("Sending\xe2\x80\xa6");
        case sendSentOnce:                return "Sent once. Send Now to queue it again.";
        case sendQueuedPositionMissed:    return juce::CharPointer_UTF8 ("Queued position missed \xe2\x80\x94 position the playhead and Send Now again.");
        case sendTransportRunning:        return "Stop the transport, position the playhead, then Send Now.";
        case sendTempoChangedWhileQueued: return juce::CharPointer_UTF8 ("The project tempo changed \xe2\x80\x94 Perform again, then Send Now.");
        case sendOutOfDate:               return juce::CharPointer_UTF8 ("Out of date \xe2\x80\x94 Perform again, then Send Now.");
        case sendNoTransportPosition:     return "This host reports no transport position.";
        case sendStoppedByTransport:      return "Stopped by the transport. Send Now to queue it again.";
        case sendStoppedPlayheadJumped:   return "Stopped: the playhead jumped. Send Now to queue it again.";
        case sendStoppedTempoChanged:     return "Stopped: the project tempo changed. Perform again, then Send Now.";
        default:                          return {};
    }
}

} // namespace tw
