#pragma once

#include "processor/playback/Schedule.h"

#include <juce_core/juce_core.h>

namespace tw
{

// The sentence logged for a failed helper run, ending in its "TW-" code in parentheses.
juce::String helperErrorText (const juce::String& helperCode);

// A duration as printf's "%g" writes it: six significant digits, no trailing zeros.
juce::String millisecondsText (double milliseconds);

// "perform -> accepted, <count> events in <ms> ms".
juce::String performAcceptedText (int eventCount, double prepareMs);

// The schedule as a reply's "events" array, so readers of the reply see rewritten events.
juce::var scheduleAsReplyEvents (const zn3::Schedule& schedule);

} // namespace tw
