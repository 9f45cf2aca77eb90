#pragma once

#include "processor/JsonObject.h"
#include "processor/playback/Schedule.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace tw
{

// Readers of the engine's JSON reply. They run on the message thread and never throw;
// what the audio thread later plays is checked here, once.

// The reply's member names, made once: building an Identifier looks it up in the string pool.
namespace replyKeys
{
    inline const juce::Identifier events { "events" };
    inline const juce::Identifier time { "t" };
    inline const juce::Identifier bytes { "b" };
    inline const juce::Identifier kind { "k" };
    inline const juce::Identifier capture { "capture" };
    inline const juce::Identifier sourceNotes { "source_notes" };
}

// The engine writes about 2 KB per note in MPE mode: this holds the reply to over 100,000 notes,
// more than it performs within the helper's time limit. Output beyond it is not read.
constexpr std::size_t largestReplyBytes = 256 * 1024 * 1024;

// The reply's own members nest four deep (the reply, "events", an event, its "b"); the rest is
// room for members an engine adds and the readers pass over. JUCE's reader recurses per level.
constexpr int deepestReplyNesting = 8;

// Parses the reply text with juce::JSON::parse, refusing first any integer of more than 18 digits
// (JUCE accumulates those in a 64-bit integer that overflows, so 2^64 + 144 would read as 144) and
// any nesting deeper than deepestReplyNesting. False leaves reply void; for a refused nesting,
// refusal (when given) receives the text to show.
bool parseReply (const juce::String& text, juce::var& reply, juce::String* refusal = nullptr);

// The same over the raw bytes of a reply, which must be UTF-8 without NUL bytes: JUCE's reader can
// run on past an embedded NUL or a broken sequence, beyond what the text checks above can see.
bool parseReply (const char* bytes, std::size_t size, juce::var& reply, juce::String* refusal = nullptr);


// A member of a reply object, or void. Cheaper than getProperty with a fresh Identifier.
const juce::var& replyMember (const juce::var& object, const juce::Identifier& name);

// A reply value as a number. Text goes through double because JUCE's integer reading of text
// can overflow.
double replyNumber (const juce::var& value);

// A count from the reply ("note_count") as an int: beyond the int's range it is held at the
// nearest end, below 0 and not a number it reads as 0, where a cast would be undefined.
int replyCount (const juce::var& value);

// The number of bytes a message with this status byte has, or 0 when it cannot be played as
// a short message (system exclusive and its end marker).
int shortMessageLength (int statusByte);

// Times beyond this, either way, are not a performance but a broken reply.
constexpr double longestEventSeconds = 24.0 * 60.0 * 60.0;

// Fills schedule with the reply's "events" in time order (stable, so equal times keep the
// reply's order). On failure, error holds the user text and schedule the events read before it.
bool readEvents (const juce::var& reply, zn3::Schedule& schedule, juce::String& error);

// Sorts by time, keeping the order of equal times; cheap when already sorted.
void sortByTime (zn3::Schedule& schedule);

// "TW-ENG-..." for an engine diagnostic kind.
juce::String engineDiagnosticCode (const juce::String& kind);

// The lines to log under "engine" for the reply's "diagnostics": at most eight, then a count.
juce::StringArray engineDiagnosticMessages (const juce::var& reply);

// The source's own notes as a playable list (channel 1, or 2 for MPE); null without source notes,
// and when a raised stop ended the reading.
std::unique_ptr<zn3::Schedule> readOriginalEvents (const juce::var& reply, bool mpe, const std::atomic<bool>* stop = nullptr);

} // namespace tw
