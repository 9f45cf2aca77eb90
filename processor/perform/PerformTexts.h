#pragma once

#include "processor/playback/Schedule.h"

#include <juce_core/juce_core.h>

#include <string>

namespace tw
{

// The sentence logged for a failed helper run, ending in its "TW-" code in parentheses.
juce::String helperErrorText (const juce::String& helperCode);

// The first characters of a child's output, read as UTF-8 from no more bytes than they can take.
juce::String leadingText (const std::string& output, int characters);

// A duration as printf's "%g" writes it: six significant digits, no trailing zeros.
juce::String millisecondsText (double milliseconds);

// "perform -> accepted, <count> events in <ms> ms".
juce::String performAcceptedText (int eventCount, double prepareMs);

// The schedule as a reply's "events" array, so readers of the reply see rewritten events.
juce::var scheduleAsReplyEvents (const zn3::Schedule& schedule);

} // namespace tw
