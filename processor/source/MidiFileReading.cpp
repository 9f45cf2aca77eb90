#include "processor/source/MidiFileReading.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tw
{

namespace
{
    constexpr juce::uint32 idOf (const char (&id)[5]) noexcept
    {
        return ((juce::uint32) (juce::uint8) id[0] << 24) | ((juce::uint32) (juce::uint8) id[1] << 16)
             | ((juce::uint32) (juce::uint8) id[2] << 8) | (juce::uint32) (juce::uint8) id[3];
    }

    // Big-endian reads that fail, as JUCE's do, when fewer bytes remain.
    struct Cursor
    {
        const juce::uint8* data;
        size_t remaining;

        // A big-endian value of byteCount bytes.
        std::optional<juce::uint32> read (size_t byteCount)
        {
            if (remaining < byteCount)
                return std::nullopt;
            juce::uint32 value = 0;
            for (size_t i = 0; i < byteCount; ++i)
                value = (value << 8) | data[i];
            data += byteCount;
            remaining -= byteCount;
            return value;
        }

        std::optional<juce::uint32> read32() { return read (4); }
        std::optional<juce::uint32> read16() { return read (2); }
    };

    struct Header
    {
        short timeFormat = 0;
        short trackCount = 0;
    };

    // The header as JUCE accepts it, also wrapped in a RIFF chunk.
    std::optional<Header> readHeader (Cursor& in)
    {
        auto id = in.read32();
        if (! id)
            return std::nullopt;
        if (*id != idOf ("MThd"))
        {
            if (*id != idOf ("RIFF"))
                return std::nullopt;
            bool found = false;
            for (int i = 0; i < 8 && ! found; ++i)
            {
                id = in.read32();
                if (! id)
                    return std::nullopt;
                found = *id == idOf ("MThd");
            }
            if (! found)
                return std::nullopt;
        }

        const auto length = in.read32();
        if (! length || *length > in.remaining)
            return std::nullopt;
        const auto type = in.read16();
        if (! type || *type > 2)
            return std::nullopt;
        const auto tracks = in.read16();
        if (! tracks || (*type == 0 && *tracks != 1))
            return std::nullopt;
        const auto format = in.read16();
        if (! format)
            return std::nullopt;
        return Header { (short) *format, (short) *tracks };
    }

    FlatMidiFile::Track readTrack (const juce::uint8* data, int size)
    {
        FlatMidiFile::Track track;
        track.reserve ((size_t) size / 3);
        double time = 0;
        juce::uint8 lastStatus = 0;
        while (size > 0)
        {
            const auto delay = juce::MidiMessage::readVariableLengthValue (data, size);
            if (! delay.isValid())
                break;
            data += delay.bytesUsed;
            size -= delay.bytesUsed;
            time += delay.value;
            if (size <= 0)
                break;

            int used = 0;
            juce::MidiMessage message (data, size, used, lastStatus, time);
            if (used <= 0)
                break;
            size -= used;
            data += used;
            const auto first = *message.getRawData();
            track.push_back (std::move (message));
            if ((first & 0xF0) != 0xF0)
                lastStatus = first;
        }
        sortAsJuceReads (track);
        return track;
    }

    // The tempo and time-signature events JUCE converts by, in its own order: tempos of every
    // track, then time signatures, each inserted after the events at or before its time.
    std::vector<juce::MidiMessage> conversionEvents (const std::vector<FlatMidiFile::Track>& tracks)
    {
        std::vector<juce::MidiMessage> events;
        for (bool tempos : { true, false })
            for (const auto& track : tracks)
                for (const auto& m : track)
                    if (tempos ? MessageTest::isTempo (m) : MessageTest::isTimeSignature (m))
                        events.push_back (m);
        std::stable_sort (events.begin(), events.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
        {
            return a.getTimeStamp() < b.getTimeStamp();
        });
        return events;
    }

    // JUCE's conversion walks the tempo list from its start for every event; the walk's state
    // after each run of equal times is the same for every later event, so it is kept per run.
    class TickClock
    {
    public:
        TickClock (const std::vector<juce::MidiMessage>& events, int timeFormat)
            : tickLength (1.0 / (timeFormat & 0x7FFF))
        {
            State state { 0.0, 0.0, 0.5 * tickLength };
            for (size_t i = 0; i < events.size(); ++i)
            {
                const auto eventTime = events[i].getTimeStamp();
                state.corrected += (eventTime - state.lastTime) * state.secondsPerTick;
                state.lastTime = eventTime;
                if (events[i].isTempoMetaEvent())
                    state.secondsPerTick = tickLength * events[i].getTempoSecondsPerQuarterNote();
                while (i + 1 < events.size() && events[i + 1].getTimeStamp() == eventTime)
                {
                    if (events[i + 1].isTempoMetaEvent())
                        state.secondsPerTick = tickLength * events[i + 1].getTempoSecondsPerQuarterNote();
                    ++i;
                }
                runTimes.push_back (eventTime);
                states.push_back (state);
            }
        }

        // The runs before <tick> are found from those before the previous tick asked for: a track
        // asks in time order, mostly.
        double seconds (double tick)
        {
            if (! (tick >= lastTick))
                runsBefore = (size_t) (std::lower_bound (runTimes.begin(), runTimes.end(), tick) - runTimes.begin());
            while (runsBefore < runTimes.size() && runTimes[runsBefore] < tick)
                ++runsBefore;
            lastTick = tick;
            const auto& state = runsBefore == 0 ? start : states[runsBefore - 1];
            return state.corrected + (tick - state.lastTime) * state.secondsPerTick;
        }

    private:
        struct State
        {
            double corrected, lastTime, secondsPerTick;
        };

        double tickLength;
        State start { 0.0, 0.0, 0.5 * tickLength };
        std::vector<double> runTimes;
        std::vector<State> states;
        size_t runsBefore = 0;
        double lastTick = 0.0;
    };
}

namespace
{
    enum class Kind : std::uint8_t { other, off, on };

    Kind kindOf (const juce::MidiMessage& m)
    {
        return MessageTest::isNoteOff (m) ? Kind::off : MessageTest::isNoteOn (m) ? Kind::on : Kind::other;
    }

    // A run of messages of one time, as the reader's sort sees it.
    struct Run
    {
        size_t begin, end;
        bool offAfterOn;   // a note-off follows a note-on: the sort moves the run
        bool mixed;        // it also holds messages that are neither
    };

    // Whether no later message compares before an earlier one: times never fall and no note-off
    // follows a note-on of its time. The sort then moves nothing.
    bool inReadOrder (const FlatMidiFile::Track& track)
    {
        auto time = -std::numeric_limits<double>::infinity();
        bool onSeen = false;
        for (const auto& m : track)
        {
            const auto t = m.getTimeStamp();
            if (t < time)
                return false;
            if (t > time)
            {
                time = t;
                onSeen = false;
            }
            if (onSeen && MessageTest::isNoteOff (m))
                return false;
            onSeen = onSeen || MessageTest::isNoteOn (m);
        }
        return true;
    }

    // The runs of equal times that the sort moves, or nothing when the times fall somewhere.
    std::optional<std::vector<Run>> runsOf (const FlatMidiFile::Track& track)
    {
        std::vector<Run> runs;
        size_t i = 0;
        while (i < track.size())
        {
            const auto time = track[i].getTimeStamp();
            Run run { i, i, false, false };
            bool off = false, on = false, other = false;
            for (; i < track.size() && track[i].getTimeStamp() == time; ++i)
            {
                const auto kind = kindOf (track[i]);
                run.offAfterOn = run.offAfterOn || (kind == Kind::off && on);
                off = off || kind == Kind::off;
                on = on || kind == Kind::on;
                other = other || kind == Kind::other;
            }
            if (i < track.size() && ! (track[i].getTimeStamp() > time))
                return std::nullopt;
            run.end = i;
            run.mixed = off && on && other;
            if (run.offAfterOn)
                runs.push_back (run);
        }
        return runs;
    }
}

// The reader's comparison (earlier first; at one time a note-off before a note-on) only ever takes a
// later message first where both share a time, so messages never cross from one time to another
// and a run with no note-off behind a note-on stays as it is. Within a run of note-offs and note-ons
// alone the comparison is a strict weak order, for which every stable sort ends alike: the run's
// note-offs in their order, then its note-ons. Only a run that moves while holding other messages
// as well depends on the sort's own steps, and then the whole track is sorted as JUCE sorts it.
void sortAsJuceReads (FlatMidiFile::Track& track)
{
    if (inReadOrder (track))
        return;

    const auto runs = runsOf (track);
    if (runs && std::none_of (runs->begin(), runs->end(), [] (const Run& run) { return run.mixed; }))
    {
        for (const auto& run : *runs)
            std::stable_partition (track.begin() + (std::ptrdiff_t) run.begin, track.begin() + (std::ptrdiff_t) run.end,
                                   MessageTest::isNoteOff);
        return;
    }

    struct Key
    {
        double time;
        bool off, on;
    };
    stableSortMessages (track, [] (const juce::MidiMessage& m)
    {
        return Key { m.getTimeStamp(), MessageTest::isNoteOff (m), MessageTest::isNoteOn (m) };
    },
    [] (const Key& a, const Key& b)
    {
        if (a.time < b.time)  return true;
        if (b.time < a.time)  return false;
        return a.off && b.on;
    });
}

bool FlatMidiFile::read (const void* data, size_t size)
{
    tracks.clear();
    Cursor in { static_cast<const juce::uint8*> (data), size };
    const auto header = readHeader (in);
    if (! header)
        return false;

    timeFormat = header->timeFormat;
    for (int t = 0; t < header->trackCount; ++t)
    {
        const auto type = in.read32();
        const auto length = type ? in.read32() : std::nullopt;
        if (! length || in.remaining < *length)
            return false;
        if (*type == idOf ("MTrk"))
            tracks.push_back (readTrack (in.data, (int) *length));
        in.data += *length;
        in.remaining -= *length;
    }
    return in.remaining == 0;
}

void FlatMidiFile::convertTicksToSeconds()
{
    if (timeFormat == 0)
        return;

    if (timeFormat < 0)
    {
        const auto perSecond = -(timeFormat >> 8) * (timeFormat & 0xFF);
        for (auto& track : tracks)
            for (auto& m : track)
                m.setTimeStamp (m.getTimeStamp() / perSecond);
        return;
    }

    TickClock clock (conversionEvents (tracks), timeFormat);
    for (auto& track : tracks)
        for (auto& m : track)
            m.setTimeStamp (clock.seconds (m.getTimeStamp()));
}

int FlatMidiFile::eventCount() const noexcept
{
    size_t count = 0;
    for (const auto& track : tracks)
        count += track.size();
    return (int) count;
}

FlatMidiFile FlatMidiFile::of (const juce::MidiFile& file)
{
    FlatMidiFile flat;
    flat.timeFormat = file.getTimeFormat();
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        auto& track = flat.tracks.emplace_back();
        track.reserve ((size_t) file.getTrack (t)->getNumEvents());
        for (auto* holder : *file.getTrack (t))
            track.push_back (holder->message);
    }
    return flat;
}

} // namespace tw
