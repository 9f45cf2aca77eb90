/*
 * Formats what Perform reports about a helper run: an error sentence, log lines, a prefix of the
 * child's output, and the schedule turned back into the reply's event objects. Each function
 * stands alone and keeps no state.
 */
#include "processor/perform/PerformTexts.h"

#include <algorithm>
#include <cstdio>

namespace tw
{

juce::String helperErrorText (const juce::String& helperCode)
{
    // An empty code gives TW-ENG-HELPER; otherwise "bad_reply!" becomes "TW-BAD-REPLY":
    // upper-cased, underscores turned to hyphens, and every character other than A-Z, digits and
    // hyphen dropped.
    const auto code = helperCode.isEmpty()
                          ? juce::String ("TW-ENG-HELPER")
                          : "TW-" + helperCode.toUpperCase().replaceCharacter ('_', '-')
                                        .retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-");
    return "The performance could not be completed. See Diagnostics for details. (" + code + ")";
}

juce::String leadingText (const std::string& output, int characters)
{
    // A character takes at most four bytes; the cut goes where no character is split.
    auto size = std::min (output.size(), (std::size_t) std::max (0, characters) * 4);
    if (size < output.size())
        while (size > 0 && (output[size] & 0xC0) == 0x80)
            --size;
    return juce::String::fromUTF8 (output.data(), (int) size).substring (0, characters);
}

juce::String millisecondsText (double milliseconds)
{
    char text[64];
    std::snprintf (text, sizeof text, "%g", milliseconds);
    return text;
}

juce::String performAcceptedText (int eventCount, double prepareMs)
{
    return "perform -> accepted, " + juce::String (eventCount) + " events in " + millisecondsText (prepareMs) + " ms";
}

juce::var scheduleAsReplyEvents (const zn3::Schedule& schedule)
{
    juce::Array<juce::var> events;
    events.ensureStorageAllocated ((int) schedule.events.size());
    for (auto& event : schedule.events)
    {
        juce::Array<juce::var> bytes;
        for (int i = 0; i < event.length; ++i)
            bytes.add ((int) event.bytes[(size_t) i]);

        auto* object = new juce::DynamicObject();
        object->setProperty ("t", event.seconds);
        object->setProperty ("b", bytes);
        object->setProperty ("k", event.kind);
        events.add (juce::var (object));
    }
    return events;
}

} // namespace tw
