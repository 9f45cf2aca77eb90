/*
 * Cross-checks the one-pass reply reader against the full reading path on the same bytes. The full
 * reading must parse to a JSON object and accept its events, or that refusal is itself reported.
 * Both results are then turned into performance views and compared in order: notes and bend
 * points, lanes, time-sorted events, then top-level members and diagnostics. The first mismatch
 * found is named in the returned text.
 */
#pragma once

#include "processor/perform/HelperReply.h"
#include "processor/perform/ReplyReader.h"
#include "processor/view/PerformanceViewModel.h"

#include <algorithm>
#include <cstring>

namespace tw::test
{

// For a reply that the one-pass reader takes: what differs from reading it the full way (parseReply,
// readEvents and the var readers), or an empty text when both readings agree in everything kept.
inline juce::String oneAndFullReadingDiffer (const char* bytes, std::size_t size)
{
    zn3::Schedule fast;
    juce::var rest;
    if (! readReplyInOnePass (bytes, size, fast, rest))
        return {};

    juce::var full;
    zn3::Schedule slow;
    juce::String error;
    // Once the one-pass reader accepts a reply, the full way must accept it too; a refusal here
    // counts as a difference rather than being skipped.
    if (! parseReply (bytes, size, full) || ! isJsonObject (full))
        return "the full way does not read it";
    if (! readEvents (full, slow, error))
        return "the full way refuses its events: " + error;

    // Field by field: the records have padding that a byte comparison would read.
    auto sameLanePoints = [] (const std::vector<LanePoint>& a, const std::vector<LanePoint>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const LanePoint& x, const LanePoint& y)
        {
            // memcmp compares the doubles bit for bit, so 0.0 and -0.0 count as different while
            // two NaNs with the same bits count as equal, neither of which == would give.
            return std::memcmp (&x.time, &y.time, sizeof (double)) == 0 && std::memcmp (&x.value, &y.value, sizeof (double)) == 0
                   && x.channel == y.channel;
        });
    };
    auto sameNotes = [] (const std::vector<SourceNote>& a, const std::vector<SourceNote>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const SourceNote& x, const SourceNote& y)
        {
            return std::memcmp (&x.start, &y.start, sizeof (double)) == 0 && std::memcmp (&x.end, &y.end, sizeof (double)) == 0
                   && x.note == y.note && x.velocity == y.velocity && x.channel == y.channel;
        });
    };

    // Both views get the same 120.0 and 4, so any difference comes from the readings and not from
    // the view's inputs.
    const auto fastView = readPerformanceView (fast.events, rest, 120.0, 4);
    const auto fullView = readPerformanceView (full, 120.0, 4);
    if (! sameNotes (fastView.performedNotes, fullView.performedNotes) || ! sameNotes (fastView.sourceNotes, fullView.sourceNotes)
        || ! sameLanePoints (fastView.bendPoints, fullView.bendPoints))
        return "the roll differs";
    const auto& a = fastView.lanes;
    const auto& b = fullView.lanes;
    if (! sameLanePoints (a.velocity, b.velocity) || ! sameLanePoints (a.cc11, b.cc11) || ! sameLanePoints (a.pressure, b.pressure)
        || ! sameLanePoints (a.pitch, b.pitch) || ! sameLanePoints (a.timbre, b.timbre)
        || std::memcmp (&a.endSeconds, &b.endSeconds, sizeof (double)) != 0 || a.pitchScale != b.pitchScale)
        return "the lanes differ";

    // The one-pass events are sorted by time before the index-by-index comparison, so the result
    // does not hang on the order that reader produced them in; the full reading's order is taken
    // as it is.
    sortByTime (fast);
    if (fast.events.size() != slow.events.size())
        return "the event counts differ";
    for (std::size_t i = 0; i < fast.events.size(); ++i)
    {
        const auto& x = fast.events[i];
        const auto& y = slow.events[i];
        // Only the first length bytes matter to a MIDI event, but the whole bytes member is
        // compared, so both readers must also agree on any bytes past length.
        if (std::memcmp (&x.seconds, &y.seconds, sizeof (double)) != 0 || x.length != y.length || x.bytes != y.bytes || x.kind != y.kind)
            return "event " + juce::String ((int) i) + " differs";
    }

    // Members are compared as single-line JSON text, so types must agree as well as values, and a
    // member absent from both readings gives the same text on each side.
    for (auto* member : { "status", "code", "message", "host_modulation_permitted" })
        if (juce::JSON::toString (rest[member], true) != juce::JSON::toString (full[member], true))
            return juce::String ("the member ") + member + " differs";
    // Engine diagnostics are compared through engineDiagnosticMessages rather than as raw JSON.
    if (engineDiagnosticMessages (rest) != engineDiagnosticMessages (full))
        return "the engine diagnostics differ";
    for (auto* member : { "capture", "provenance" })
        if (juce::JSON::toString (rest[member], true) != juce::JSON::toString (full[member], true))
            return juce::String ("the member ") + member + " differs";
    return {};
}

} // namespace tw::test
