/*
 * Builds the performance view from a reply. Each event, whether from the reply's JSON or from an
 * already-read schedule, is checked into a ViewEvent and handed to a visitor. pairPerformedNotes
 * walks the events once to pair note-ons with releases and to turn pitch bends into semitones.
 * fillLanes walks them again for the expression lanes, and the reply's capture supplies the source
 * notes. Each walk keeps its own BendRanges, so RPN settings follow event order;
 * installPerformanceView then moves the finished view into the roll and lanes records in one step.
 */
#include "processor/view/PerformanceViewModel.h"

#include "processor/view/BendRanges.h"
#include "processor/perform/HelperReply.h"
#include "processor/perform/StopCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace tw
{

namespace
{
    // One reply event as the view reads it: anything that is not a well-formed short message with
    // a sane time is passed over, so nothing below indexes by an unchecked number.
    struct ViewEvent
    {
        double seconds = 0.0;
        int length = 0;
        std::array<int, 3> bytes {};

        int status() const { return bytes[0] & 0xF0; }
        int channel() const { return bytes[0] & 0x0F; }
    };

    // Fails on a missing or empty bytes array, more than three bytes, a non-finite or too-distant
    // time, or a byte out of range; NaN also fails the negated range test. A value inside the
    // range is truncated, so 144.7 becomes 144.
    bool readViewEvent (const juce::var& element, ViewEvent& event)
    {
        const auto* bytes = replyMember (element, replyKeys::bytes).getArray();
        if (bytes == nullptr || bytes->isEmpty() || bytes->size() > 3)
            return false;

        event.seconds = replyNumber (replyMember (element, replyKeys::time));
        if (! std::isfinite (event.seconds) || std::abs (event.seconds) > longestEventSeconds)
            return false;

        event.length = bytes->size();
        for (int j = 0; j < event.length; ++j)
        {
            auto value = replyNumber (bytes->getReference (j));
            // Only the first byte must be a status (128..255); data bytes are 0..127, so later
            // indexing by key or controller stays inside 128-entry arrays.
            auto lowest = j == 0 ? 128.0 : 0.0;
            auto highest = j == 0 ? 255.0 : 127.0;
            if (! (value >= lowest && value <= highest))
                return false;
            event.bytes[(std::size_t) j] = (int) value;
        }
        return true;
    }

    // The view's events, from a reply's "events" or from a schedule read from one.
    using EventVisitor = std::function<void (const ViewEvent&)>;
    using EventSource = std::function<void (const EventVisitor&)>;

    EventSource eventsOf (const juce::var& reply)
    {
        // The source holds the reply by reference, so it must be called only while that reply is
        // alive; viewOf calls it twice within one call.
        return [&reply] (const EventVisitor& visit)
        {
            const auto* events = replyMember (reply, replyKeys::events).getArray();
            if (events == nullptr)
                return;
            for (const auto& element : *events)
            {
                ViewEvent event;
                if (isJsonObject (element) && readViewEvent (element, event))
                    visit (event);
            }
        };
    }

    // The same checks as readViewEvent, so that both sources give one view for the same events.
    EventSource eventsOf (const std::vector<zn3::Schedule::Event>& events, const std::atomic<bool>* stop)
    {
        // Events and stop are held by reference and pointer in the same way; a first byte below
        // 128 or a data byte above 127 drops just that event.
        return [&events, stop] (const EventVisitor& visit)
        {
            for (std::size_t i = 0; i < events.size(); ++i)
            {
                // A raised stop ends this walk early; the caller's view keeps whatever was visited
                // before it.
                if (stopAskedAt (stop, i))
                    return;
                const auto& scheduled = events[i];
                if (scheduled.length < 1 || scheduled.length > 3 || ! std::isfinite (scheduled.seconds)
                    || std::abs (scheduled.seconds) > longestEventSeconds || scheduled.bytes[0] < 128)
                    continue;
                ViewEvent event;
                event.seconds = scheduled.seconds;
                event.length = scheduled.length;
                bool usable = true;
                for (int j = 0; j < event.length; ++j)
                {
                    event.bytes[(std::size_t) j] = scheduled.bytes[(std::size_t) j];
                    usable = usable && (j == 0 || event.bytes[(std::size_t) j] <= 127);
                }
                if (usable)
                    visit (event);
            }
        };
    }

    double largestMagnitude (const std::vector<LanePoint>& points)
    {
        double largest = 0.0;
        for (auto& point : points)
            largest = std::max (largest, std::abs (point.value));
        return largest;
    }

    void scale (std::vector<LanePoint>& points, double divisor)
    {
        for (auto& point : points)
            point.value /= divisor;
    }

    struct OpenNote
    {
        bool open = false;
        double start = 0.0;
        int velocity = 0;
    };

    // A note-on with velocity 0 counts as a release, like a note-off. A release closes only an
    // open note on the same channel and key, and a second note-on for a sounding key restarts that
    // slot, so only the later start is paired.
    void pairPerformedNotes (const EventSource& forEachEvent, std::vector<SourceNote>& notes, std::vector<LanePoint>& bends)
    {
        std::array<std::array<OpenNote, 128>, 16> open {};
        BendRanges ranges;

        forEachEvent ([&] (const ViewEvent& event)
        {
            auto status = event.status();
            auto isNoteOn = status == 0x90 && event.length == 3;
            if (isNoteOn && event.bytes[2] > 0)
            {
                open[(std::size_t) event.channel()][(std::size_t) event.bytes[1]] = { true, event.seconds, event.bytes[2] };
            }
            else if (isNoteOn || status == 0x80)
            {
                // A one-byte note-off has no key byte and is read as key 0.
                auto note = event.length > 1 ? event.bytes[1] : 0;
                auto& slot = open[(std::size_t) event.channel()][(std::size_t) note];
                if (slot.open)
                {
                    notes.push_back ({ slot.start, event.seconds, note, slot.velocity, event.channel() });
                    slot.open = false;
                }
            }
            else if (status == 0xB0 && event.length == 3)
            {
                // Controllers reach BendRanges in event order, so an RPN range change affects only
                // the bends that follow it.
                ranges.controller (event.channel(), event.bytes[1], event.bytes[2]);
            }
            else if (status == 0xE0 && event.length == 3)
            {
                bends.push_back ({ event.seconds, ranges.semitones (event.channel(), event.bytes[1], event.bytes[2]), event.channel() });
            }
        });
    }

    // Each capture entry is an array of at least five values: start, end, key, velocity, channel.
    // Entries that are not arrays, are shorter, or have a non-finite time are skipped.
    std::vector<SourceNote> captureSourceNotes (const juce::var& reply, const std::atomic<bool>* stop)
    {
        std::vector<SourceNote> notes;
        const auto& capture = replyMember (reply, replyKeys::capture);
        if (! isJsonObject (capture))
            return notes;
        const auto* list = replyMember (capture, replyKeys::sourceNotes).getArray();
        if (list == nullptr)
            return notes;

        // NaN maps to the lowest value; other numbers are clamped and truncated, so 200.6 becomes
        // 127 and -3 becomes 0.
        auto clampedInt = [] (const juce::var& value, int lowest, int highest)
        {
            auto number = replyNumber (value);
            return std::isnan (number) ? lowest : (int) juce::jlimit ((double) lowest, (double) highest, number);
        };

        for (int i = 0; i < list->size(); ++i)
        {
            if (stopAskedAt (stop, (std::size_t) i))
                break;
            const auto* values = list->getReference (i).getArray();
            if (values == nullptr || values->size() < 5)
                continue;
            auto start = replyNumber (values->getReference (0));
            auto end = replyNumber (values->getReference (1));
            if (! std::isfinite (start) || ! std::isfinite (end))
                continue;
            notes.push_back ({ start, end,
                               clampedInt (values->getReference (2), 0, 127),
                               clampedInt (values->getReference (3), 0, 127),
                               clampedInt (values->getReference (4), 0, 15) });
        }
        return notes;
    }

    void fillLanes (const EventSource& forEachEvent, ExpressionLanes& lanes)
    {
        // clear also advances revision, but installPerformanceView sets the record's revision
        // itself.
        lanes.clear();
        BendRanges ranges;

        forEachEvent ([&] (const ViewEvent& event)
        {
            // endSeconds follows the latest event of any kind, including events that no lane
            // records.
            lanes.endSeconds = std::max (lanes.endSeconds, event.seconds);
            auto status = event.status();
            auto channel = event.channel();

            if (status == 0x90 && event.length == 3 && event.bytes[2] > 0)
            {
                lanes.velocity.push_back ({ event.seconds, event.bytes[2] / 127.0, channel });
            }
            else if (status == 0xB0 && event.length == 3)
            {
                ranges.controller (channel, event.bytes[1], event.bytes[2]);
                if (event.bytes[1] == 11)
                    lanes.cc11.push_back ({ event.seconds, event.bytes[2] / 127.0, channel });
                else if (event.bytes[1] == 74)
                    lanes.timbre.push_back ({ event.seconds, event.bytes[2] / 127.0, channel });
            }
            else if (status == 0xD0 && event.length >= 2)
            {
                // Channel pressure carries its value in the first data byte, so two bytes suffice.
                lanes.pressure.push_back ({ event.seconds, event.bytes[1] / 127.0, channel });
            }
            else if (status == 0xE0 && event.length == 3)
            {
                lanes.pitch.push_back ({ event.seconds, ranges.semitones (channel, event.bytes[1], event.bytes[2]), channel });
            }
        });

        // Pitch points are divided by their largest magnitude, but never by less than 2 semitones:
        // peaks of 12 give a scale of 12 and points in -1..1, while peaks of 0.5 give 2 and points
        // within -0.25..0.25; pitchScale keeps the divisor.
        if (! lanes.pitch.empty())
        {
            lanes.pitchScale = std::max (2.0, largestMagnitude (lanes.pitch));
            scale (lanes.pitch, lanes.pitchScale);
        }
    }
}

namespace
{
    // The event source is walked twice, once for notes and bends and once for the lanes, and each
    // walk starts with fresh bend ranges.
    PerformanceView viewOf (const EventSource& events, const juce::var& reply, double tempoBpm, int beatsPerBar,
                            const std::atomic<bool>* stop)
    {
        PerformanceView view;
        pairPerformedNotes (events, view.performedNotes, view.bendPoints);
        view.sourceNotes = captureSourceNotes (reply, stop);
        // Bend points get the same at-least-2 division as the pitch lane, but the divisor is not
        // kept in the view.
        scale (view.bendPoints, std::max (2.0, largestMagnitude (view.bendPoints)));
        view.beatsPerSecond = tempoBpm / 60.0;
        view.beatsPerBar = beatsPerBar;
        fillLanes (events, view.lanes);

        // The records live as long as the performance: no room beyond their points.
        for (auto* points : { &view.bendPoints, &view.lanes.velocity, &view.lanes.cc11, &view.lanes.pressure,
                              &view.lanes.pitch, &view.lanes.timbre })
            points->shrink_to_fit();
        view.performedNotes.shrink_to_fit();
        return view;
    }
}

PerformanceView readPerformanceView (const juce::var& reply, double tempoBpm, int beatsPerBar)
{
    return viewOf (eventsOf (reply), reply, tempoBpm, beatsPerBar, nullptr);
}

PerformanceView readPerformanceView (const std::vector<zn3::Schedule::Event>& events, const juce::var& reply,
                                     double tempoBpm, int beatsPerBar, const std::atomic<bool>* stop)
{
    return viewOf (eventsOf (events, stop), reply, tempoBpm, beatsPerBar, stop);
}

void installPerformanceView (PerformanceView&& view, RollModel& roll, ExpressionLanes& lanes)
{
    if (! view.sourceNotes.empty())
        roll.sourceNotes = std::move (view.sourceNotes);
    // An index past the end of the source notes, whether they were kept or replaced, is cleared to
    // -1 so nothing reads beyond them.
    if (roll.hoveredNote >= (int) roll.sourceNotes.size())
        roll.hoveredNote = -1;

    roll.performedNotes = std::move (view.performedNotes);
    roll.bendPoints = std::move (view.bendPoints);
    roll.beatsPerSecond = view.beatsPerSecond;
    roll.beatsPerBar = view.beatsPerBar;

    // The view's lanes carry a revision from their own clear(), so the record's previous revision
    // is kept and advanced by one instead, letting a watching view see the change.
    const auto revision = lanes.revision;
    lanes = std::move (view.lanes);
    lanes.revision = revision + 1;
}

void buildPerformanceView (const juce::var& reply, double tempoBpm, int beatsPerBar,
                           RollModel& roll, ExpressionLanes& lanes)
{
    installPerformanceView (readPerformanceView (reply, tempoBpm, beatsPerBar), roll, lanes);
}

} // namespace tw
