/*
 * Tests the exact pass, which reshapes a piano schedule's note releases and velocities on the
 * source file's tick grid. It covers preset choice from instrument and style, the bypass checks,
 * velocity and release edits, the reference clock that maps schedule seconds to ticks, and timing
 * read from source meta messages. The helpers build schedules in seconds from raw channel bytes,
 * and Shape records each event's time and bytes so a test can show that a bypass left the schedule
 * untouched. Every run goes through runExactPass, which edits the schedule in place and returns a
 * report whose status, detail and counts the tests compare.
 */
#include "processor/exact/ExactPass.h"
#include "processor/exact/ExactPassPresets.h"
#include "processor/exact/ReferenceClock.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Builds one schedule event by copying the bytes into the event's byte array; length records
    // how many of them count, and shapeOf and the pass read only that many.
    zn3::Schedule::Event event (double seconds, Bytes bytes, const char* kind = "note")
    {
        zn3::Schedule::Event e;
        e.seconds = seconds;
        e.length = (std::int32_t) bytes.size();
        std::copy (bytes.begin(), bytes.end(), e.bytes.begin());
        e.kind = kind;
        return e;
    }

    // The channel is ORed into the low nibble of the status byte; off always sends velocity 0.
    Bytes on (int key, int velocity = 100, int channel = 0) { return { (std::uint8_t) (0x90 | channel), (std::uint8_t) key, (std::uint8_t) velocity }; }
    Bytes off (int key, int channel = 0) { return { (std::uint8_t) (0x80 | channel), (std::uint8_t) key, 0 }; }

    // 120 beats per minute at 480 ticks per quarter, first note of the source at 1 s.
    tw::ReferenceTiming timing (int timeFormat = 480)
    {
        tw::ReferenceTiming t;
        t.timeFormat = timeFormat;
        // Schedule second 0 lies one second into the source, which is why the clock tests map 0.0
        // to tick 960 rather than 0.
        t.firstNoteOnSeconds = 1.0;
        t.tempoEvents.push_back ({ 0.0, { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 } });
        t.tempoEvents.push_back ({ 0.0, { 0xFF, 0x58, 0x04, 4, 2, 24, 8 } });
        return t;
    }

    // Notes of 0.5 s every 0.75 s, keys rising so no two share a key.
    zn3::Schedule notes (int count, int velocity = 100)
    {
        // For example, notes (2) gives key 40 on at 0.0 and off at 0.5, then key 41 on at 0.75 and
        // off at 1.25; even indices are onsets and odd indices their releases, which later tests
        // index by.
        zn3::Schedule schedule;
        for (int i = 0; i < count; ++i)
        {
            schedule.events.push_back (event (0.75 * i, on (40 + i, velocity)));
            schedule.events.push_back (event (0.75 * i + 0.5, off (40 + i)));
        }
        return schedule;
    }

    // Compares only time and bytes and leaves out kind, so an equal shape shows that the pass
    // neither moved nor rewrote any event.
    struct Shape
    {
        double seconds;
        Bytes bytes;
        bool operator== (const Shape& other) const { return seconds == other.seconds && bytes == other.bytes; }
    };

    std::vector<Shape> shapeOf (const zn3::Schedule& schedule)
    {
        std::vector<Shape> shape;
        for (const auto& e : schedule.events)
            shape.push_back ({ e.seconds, Bytes (e.bytes.begin(), e.bytes.begin() + e.length) });
        return shape;
    }

    // Reorders runExactPass's arguments so that most tests pass only the schedule and style; the
    // defaults describe a loaded, standard-mode piano on the 480-division clock.
    tw::ExactPassReport run (zn3::Schedule& schedule, const juce::String& style, const tw::ReferenceTiming& t = timing(),
                             const juce::String& mode = "standard", bool loaded = true, const juce::String& instrument = "piano")
    {
        return tw::runExactPass (schedule, t, instrument, mode, style, loaded);
    }
}

TEST (ExactPassPresets, StylesChooseTheirPresets)
{
    // Only the instrument "piano" chooses presets, and style names match case-sensitively:
    // "Piano_Legato" and unknown styles give an empty name, while "neutral" still resolves to the
    // medium natural preset.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases {
        { "piano", "piano_light_legato", "piano_v2_light_legato" },
        { "piano", "piano_light_natural", "piano_v2_light_natural" },
        { "piano", "piano_light_staccato", "piano_v2_light_staccato" },
        { "piano", "piano_legato", "piano_v2_medium_legato" },
        { "piano", "piano_staccato", "piano_v2_medium_staccato" },
        { "piano", "piano_heavy_legato", "piano_v2_heavy_legato" },
        { "piano", "piano_heavy_natural", "piano_v2_heavy_natural" },
        { "piano", "piano_heavy_staccato", "piano_v2_heavy_staccato" },
        { "piano", "neutral", "piano_v2_medium_natural" },
        { "piano", "Piano_Legato", "" },
        { "piano", "fusion_lead", "" },
        { "synth_lead", "piano_legato", "" },
        { "synth_lead", "neutral", "" },
    };
    for (const auto& [instrument, style, preset] : cases)
        EXPECT_EQ (tw::choosePreset (instrument, style), preset) << instrument << " " << style;

    // The weight sets the velocity offset (light -12, medium 0, heavy +12 in these samples) and
    // the style suffix sets the articulation.
    const std::vector<std::tuple<const char*, int, tw::Articulation>> presets {
        { "piano_v2_light_legato", -12, tw::Articulation::Legato },
        { "piano_v2_medium_natural", 0, tw::Articulation::Natural },
        { "piano_v2_heavy_staccato", 12, tw::Articulation::Staccato },
    };
    for (const auto& [name, offset, articulation] : presets)
    {
        const auto* preset = tw::findExactPassPreset (name);
        ASSERT_NE (preset, nullptr) << name;
        EXPECT_EQ (preset->velocityOffset, offset) << name;
        EXPECT_EQ (preset->articulation, articulation) << name;
    }
    EXPECT_EQ (tw::findExactPassPreset ("piano_v2_extra"), nullptr);
}

TEST (ExactPassPresets, TablesAreBuiltOnceUnderConcurrentFirstUse)
{
    std::vector<std::thread> threads;
    std::vector<const void*> styles (8), presets (8);
    // Eight threads take each table's address at once on first use; if the tables were built more
    // than once, these addresses could differ from the ones read after joining.
    for (std::size_t i = 0; i < 8; ++i)
        threads.emplace_back ([&, i] {
            styles[i] = &tw::pianoStylePresets();
            presets[i] = &tw::exactPassPresets();
        });
    for (auto& thread : threads)
        thread.join();

    for (std::size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (styles[i], &tw::pianoStylePresets());
        EXPECT_EQ (presets[i], &tw::exactPassPresets());
    }
    // Nine presets are the three weights times three articulations, all of which appear in the
    // table above.
    EXPECT_EQ (tw::pianoStylePresets().size(), 8u);
    EXPECT_EQ (tw::exactPassPresets().size(), 9u);
}

// With no preset the pass reports ran as false and leaves every string empty, unlike a bypass,
// which runs and names its reason.
TEST (ExactPass, WithoutAPresetNothingRuns)
{
    for (const auto& [instrument, style] : std::vector<std::pair<const char*, const char*>> {
             { "synth_lead", "piano_legato" }, { "piano", "jazz_comp" }, { "strings", "neutral" } })
    {
        auto schedule = notes (3);
        const auto before = shapeOf (schedule);
        const auto report = run (schedule, style, timing(), "standard", true, instrument);
        EXPECT_FALSE (report.ran) << style;
        EXPECT_TRUE (report.preset.isEmpty() && report.status.isEmpty() && report.detail.isEmpty());
        EXPECT_EQ (report.notes, 0);
        EXPECT_TRUE (shapeOf (schedule) == before);
    }
}

TEST (ExactPass, BypassesDecideInOrderAndLeaveTheScheduleAlone)
{
    // Moving the second note onto channel 1 gives the schedule two channels, which the pass treats
    // as an unproven scope.
    auto twoChannels = notes (2);
    twoChannels.events[2].bytes[0] = 0x91;
    twoChannels.events[3].bytes[0] = 0x81;

    struct Case
    {
        const char* name;
        zn3::Schedule schedule;
        const char* style;
        tw::ReferenceTiming timing;
        const char* mode;
        bool loaded;
        const char* detail;
    };
    // The cases fix the check order: not loaded yields "disabled" even in MPE mode or for neutral,
    // and neutral bypasses before any scope or timing check. Divisions of 40000 and 65536 + 480
    // are rejected as unsupported timing, and a pitch-bend message is an unsupported event.
    const std::vector<Case> cases {
        { "neutral", notes (40), "neutral", timing(), "standard", true, "neutral" },
        { "MPE", notes (3), "piano_legato", timing(), "mpe", true, "scope_unproven" },
        { "two channels", twoChannels, "piano_legato", timing(), "standard", true, "scope_unproven" },
        { "no time format", notes (3), "piano_legato", timing (0), "standard", true, "scope_unproven" },
        { "not loaded beats MPE", notes (3), "piano_legato", timing(), "mpe", false, "disabled" },
        { "not loaded, neutral", notes (3), "neutral", timing(), "standard", false, "disabled" },
        { "grid too fine for the header", notes (3), "piano_staccato", timing (40000), "standard", true, "unsupported_timing" },
        { "grid past 16 bits", notes (3), "piano_staccato", timing (65536 + 480), "standard", true, "unsupported_timing" },
        { "engine's pitch bend", [] { auto s = notes (2); s.events.push_back (event (0.1, { 0xE0, 0, 64 })); return s; }(),
          "piano_staccato", timing(), "standard", true, "unsupported_event" },
    };
    // Each case is taken by value because run edits the schedule it is given; each copy is then
    // compared with its own before-shape.
    for (auto c : cases)
    {
        const auto before = shapeOf (c.schedule);
        const auto report = run (c.schedule, c.style, c.timing, c.mode, c.loaded);
        EXPECT_TRUE (report.ran) << c.name;
        EXPECT_EQ (report.status, "BYPASS") << c.name;
        EXPECT_EQ (report.detail, c.detail) << c.name;
        EXPECT_EQ (report.releases + report.suppressed + report.velocities, 0) << c.name;
        EXPECT_TRUE (shapeOf (c.schedule) == before) << c.name;
    }
}

// The log line joins status and detail, then gives the release, suppressed and velocity counts out
// of the note count; even a neutral bypass counts all 40 notes.
TEST (ExactPass, NeutralBypassLogsItsCounts)
{
    auto schedule = notes (40);
    const auto report = run (schedule, "neutral");
    EXPECT_EQ (report.preset, "piano_v2_medium_natural");
    EXPECT_EQ (report.notes, 40);
    EXPECT_EQ (tw::exactPassLogText (report), "BYPASS neutral; releases 0, suppressed 0, velocities 0 of 40 notes");

    // Built by hand to check the format alone; suppressed keeps its default and prints as 0.
    tw::ExactPassReport applied;
    applied.status = "APPLIED";
    applied.detail = "qualified_reference_domain";
    applied.releases = 3;
    applied.velocities = 12;
    applied.notes = 40;
    EXPECT_EQ (tw::exactPassLogText (applied),
               "APPLIED qualified_reference_domain; releases 3, suppressed 0, velocities 12 of 40 notes");
}

// An empty schedule has no channel messages that could make the scope doubtful, so it is applied
// rather than bypassed.
TEST (ExactPass, ScheduleWithoutChannelMessagesIsInScope)
{
    zn3::Schedule empty;
    const auto report = run (empty, "piano_legato");
    EXPECT_EQ (report.status, "APPLIED");
    EXPECT_EQ (report.detail, "qualified_reference_domain");
}

TEST (ExactPass, LightNaturalLowersVelocitiesAndKeepsTimes)
{
    auto schedule = notes (4);
    // Velocity 1 cannot go lower, so only three of the four onsets change and the report counts 3.
    schedule.events[0].bytes[2] = 1;
    const auto before = shapeOf (schedule);

    const auto report = run (schedule, "piano_light_natural");
    EXPECT_EQ (report.status, "APPLIED");
    EXPECT_EQ (report.detail, "qualified_reference_domain");
    EXPECT_EQ (report.releases, 0);
    EXPECT_EQ (report.velocities, 3);
    EXPECT_EQ (report.notes, 4);

    ASSERT_EQ (schedule.events.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ (schedule.events[i].seconds, before[i].seconds);
        // Onsets at 100 drop by the light preset's 12 to 88; releases, which carry velocity 0, and
        // the onset at 1 keep their byte.
        const int expected = (before[i].bytes[0] & 0xF0) == 0x90 && before[i].bytes[2] == 100 ? 88 : before[i].bytes[2];
        EXPECT_EQ (schedule.events[i].bytes[2], expected) << i;
    }
}

TEST (ExactPass, StaccatoMovesReleasesToExactTicks)
{
    auto schedule = notes (3);
    const auto report = run (schedule, "piano_staccato");
    EXPECT_EQ (report.status, "APPLIED");
    EXPECT_EQ (report.releases, 3);
    EXPECT_EQ (report.velocities, 0);

    // 0.5 s notes lose 168 ticks of 960 a second: 0.175 s.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ (schedule.events[(std::size_t) (2 * i)].seconds, 0.75 * i);
        // At 960 ticks a second, each 0.5 s note is 480 ticks; cutting 168 leaves 312 ticks, which
        // ends 0.325 s after its onset. Onsets stay where they were and each release keeps its
        // kind.
        EXPECT_NEAR (schedule.events[(std::size_t) (2 * i + 1)].seconds, 0.75 * i + 0.325, 1e-12);
        EXPECT_EQ (schedule.events[(std::size_t) (2 * i + 1)].kind, "note");
    }
}

TEST (ExactPass, MovedReleaseIsReorderedButNeverPassesTheNextUnmovedEvent)
{
    // Key 60's release moves 76 ticks later, to 0.5792 s: past key 64's onset at 0.52 s, and onto
    // the tick of key 67's onset at 0.579 s, which it may not pass.
    zn3::Schedule schedule;
    schedule.events = { event (0.0, on (60), "a on"), event (0.5, off (60), "a off"), event (0.52, on (64), "b on"),
                        event (0.579, on (67), "c on"), event (1.6, off (64), "b off"), event (1.6, off (67), "c off") };
    const auto report = run (schedule, "piano_legato");
    ASSERT_EQ (report.status, "APPLIED");

    std::vector<juce::String> kinds;
    for (const auto& e : schedule.events)
        kinds.push_back (e.kind);
    // "a off" moves after "b on", which it passes, and stops before "c on", whose time it takes
    // but does not overtake, so both sit at 0.579.
    EXPECT_EQ (kinds, (std::vector<juce::String> { "a on", "b on", "a off", "c on", "b off", "c off" }));
    EXPECT_DOUBLE_EQ (schedule.events[2].seconds, 0.579);
    EXPECT_DOUBLE_EQ (schedule.events[3].seconds, 0.579);
    EXPECT_DOUBLE_EQ (schedule.events[1].seconds, 0.52);
}

TEST (ExactPass, EventsBeforeTheSourcesFirstNoteMapToTickZero)
{
    const tw::ReferenceClock clock (timing());
    EXPECT_EQ (clock.tickAt (-1.0), 0);
    EXPECT_EQ (clock.tickAt (-3.0), 0);
    // The 1 s offset adds 960 ticks to every schedule time; anything before -1 s would give a
    // negative tick and is held at 0.
    EXPECT_EQ (clock.tickAt (0.0), 960);
    // Ticks round to the nearest: 0.00052 s adds 0.4992 ticks to 960 and rounds down, while
    // 0.00053 s adds 0.5088 and rounds up.
    EXPECT_EQ (clock.tickAt (0.00052), 960);   // 960.4992
    EXPECT_EQ (clock.tickAt (0.00053), 961);   // 960.5088
    // The inverse mapping: tick 1440 is 1.5 s into the source, and removing the 1 s offset leaves
    // 0.5 s of schedule time.
    EXPECT_DOUBLE_EQ (clock.secondsAt (960 + 480), 0.5);

    auto schedule = notes (2);
    // A controller at -2.5 s maps to tick 0, but the pass leaves its own time as it was.
    schedule.events.insert (schedule.events.begin(), event (-2.5, { 0xB0, 7, 100 }));
    const auto report = run (schedule, "piano_staccato");
    EXPECT_EQ (report.status, "APPLIED");
    EXPECT_EQ (schedule.events.front().seconds, -2.5);
}

TEST (ExactPass, ClockFollowsTheSourcesTempoChanges)
{
    auto t = timing();
    t.firstNoteOnSeconds = 0.0;
    t.tempoEvents.push_back ({ 960.0, { 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40 } });   // 60 bpm from 1 s
    const tw::ReferenceClock clock (t);
    EXPECT_EQ (clock.tickAt (1.0), 960);
    // From tick 960 each tick lasts twice as long, so the second second adds only 480 ticks; in
    // the same way, tick 1200 lies 240 ticks, or 0.5 s, past the change, at 1.5 s.
    EXPECT_EQ (clock.tickAt (2.0), 960 + 480);
    EXPECT_DOUBLE_EQ (clock.secondsAt (960 + 240), 1.5);
    EXPECT_DOUBLE_EQ (clock.secondsAt (480), 0.5);
}

TEST (ExactPass, TimesOffTheFileBypassInsteadOfWritingACorruptFile)
{
    // 1e6 s is 960 million ticks, more than a MIDI variable-length delta can hold (0x0FFFFFFF);
    // the other values cannot be turned into ticks at all.
    const std::vector<std::pair<const char*, double>> cases {
        { "delta past the largest quantity", 1.0e6 },
        { "huge", 1.0e300 },
        { "infinite", std::numeric_limits<double>::infinity() },
        { "not a number", std::numeric_limits<double>::quiet_NaN() },
    };
    for (const auto& [name, seconds] : cases)
    {
        auto schedule = notes (2);
        schedule.events.push_back (event (seconds, { 0xB0, 7, 100 }));
        const auto before = schedule.events.size();
        const auto report = run (schedule, "piano_staccato");
        EXPECT_EQ (report.status, "BYPASS") << name;
        EXPECT_EQ (report.detail, "tick_out_of_range") << name;
        EXPECT_EQ (report.releases, 0) << name;
        // The range check comes before any edit: no event is added or dropped, and the first
        // release, which staccato would otherwise cut, still sits at 0.5 s.
        ASSERT_EQ (schedule.events.size(), before) << name;
        EXPECT_EQ (schedule.events[1].seconds, 0.5) << name;
    }
}

TEST (ExactPass, ReleaseThatReadsBackAsAnotherEventBypasses)
{
    // A status-less release reads back through running status as 90 30 00: the stage finds a
    // move at its position, but that position does not hold the schedule's own bytes.
    zn3::Schedule schedule;
    // Two bytes with no status byte follow the onset, so when the file is read back, running
    // status turns them into a velocity-0 onset of key 0x30.
    schedule.events = { event (0.0, on (48)), event (0.5, { 0x30, 0x00 }) };
    const auto report = run (schedule, "piano_staccato");
    EXPECT_EQ (report.status, "BYPASS");
    EXPECT_EQ (report.detail, "performance_track_mismatch");
    EXPECT_EQ (schedule.events[1].seconds, 0.5);
    EXPECT_EQ (schedule.events[1].length, 2);
}

TEST (ExactPass, TimingComesFromTheSourcesMetaMessages)
{
    auto tempo = juce::MidiMessage::tempoMetaEvent (400000);
    tempo.setTimeStamp (960.0);
    auto signature = juce::MidiMessage::timeSignatureMetaEvent (3, 4);
    juce::Array<juce::MidiMessage> events { signature, tempo };

    // The division of 96 and the first note at 0.25 s are kept as given, and the meta events are
    // copied in their input order, so the signature comes first and the tempo keeps its tick of
    // 960.
    const auto t = tw::referenceTimingFrom (96, 0.25, events);
    EXPECT_EQ (t.timeFormat, 96);
    EXPECT_EQ (t.firstNoteOnSeconds, 0.25);
    ASSERT_EQ (t.tempoEvents.size(), 2u);
    EXPECT_EQ (t.tempoEvents[1].tick, 960.0);
    EXPECT_EQ (t.tempoEvents[1].bytes, (Bytes { 0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80 }));
    // In the clock check below, schedule time 5.15 s is 5.4 s of source: the first 5 s are 960
    // ticks, and the remaining 0.4 s is one 400 ms quarter, or 96 ticks.
    EXPECT_EQ (t.tempoEvents[0].bytes[1], 0x58);

    // 10 quarters at 120 bpm, then 400 ms a quarter.
    EXPECT_EQ (tw::ReferenceClock (t).tickAt (5.0 - 0.25 + 0.4), 960 + 96);
}
