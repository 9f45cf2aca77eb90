#pragma once

#include "processor/playback/Schedule.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>

namespace tw
{

// Reads a helper reply in one pass without a juce::var for each of its events: the "events" array
// goes straight into the schedule (in the reply's order, every event checked), and the reply's other
// members, which are few and small, into rest, read as juce::JSON would read them.
//
// It takes only the replies it is sure to read exactly as parseReply and readEvents do: plain JSON
// within the nesting and number limits, with an "events" array whose every event is accepted. For
// anything else (a refusal to word, an unusual spelling) it returns false, and the caller reads the
// reply the full way, which gives the same result and every refusal text.
//
// A raised stop ends the reading within stopCheckStride events (or a megabyte of text) with false.
bool readReplyInOnePass (const char* bytes, std::size_t size, zn3::Schedule& events, juce::var& rest,
                         const std::atomic<bool>* stop = nullptr);

} // namespace tw
