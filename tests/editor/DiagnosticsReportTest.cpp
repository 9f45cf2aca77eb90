/*
 * Checks the plain-text diagnostics report built from a snapshot. A snapshot with only labels set
 * yields a fixed golden text in which empty fields print as "-" and counts as 0. Filled fields
 * then change particular lines. Lines are compared by index after splitting, so the tests also fix
 * the order and count of the lines.
 */
#include "editor/column/DiagnosticsReport.h"

#include <gtest/gtest.h>

TEST (DiagnosticsReport, PlugInWithNothingPerformedIsTheGoldenText)
{
    tw::DiagnosticsSnapshot snapshot;
    snapshot.version = "Tarnwell 0.1.0 (7)";
    snapshot.format = "VST3";
    snapshot.instrumentLabel = "Synth Lead";
    snapshot.styleLabel = "Fusion Lead";
    snapshot.midiModeLabel = "Standard MIDI";
    snapshot.stateName = "no source";

    // These 23 lines are the report without a MIDI output line; an empty history prints as a
    // single indented "-".
    const juce::String expected =
        "Tarnwell Diagnostics\n"
        "Version:      Tarnwell 0.1.0 (7)\n"
        "Format:       VST3\n"
        "Instrument:   Synth Lead\n"
        "Style:        Fusion Lead\n"
        "MIDI mode:    Standard MIDI\n"
        "State:        no source\n"
        "Overrides:    0 set by the user\n"
        "\n"
        "Source notes:    0\n"
        "Performed notes: 0\n"
        "Output events:   0\n"
        "Events sha256:   -\n"
        "Prepare time:    -\n"
        "\n"
        "Engine:  -\n"
        "Helper:  -\n"
        "\n"
        "Recent state transitions:\n"
        "  -\n"
        "\n"
        "Recent messages:\n"
        "  -";
    const auto report = tw::diagnosticsReportText (snapshot);
    EXPECT_EQ (report, expected);
    EXPECT_EQ (juce::StringArray::fromLines (report).size(), 23);
}

TEST (DiagnosticsReport, StandalonePerformanceWithHistory)
{
    tw::DiagnosticsSnapshot snapshot;
    snapshot.version = "Tarnwell 0.1.0 (7)";
    snapshot.format = "Standalone";
    // Setting an output name adds a line at index 6 and moves every later line down by one.
    // Together with the two messages, one of which holds a line feed, this gives 26 lines instead
    // of 23.
    snapshot.midiOutputName = "none selected";
    snapshot.overridesCount = 3;
    snapshot.sourceNoteCount = 12;
    snapshot.performedNoteCount = 12;
    // A count of -1 is printed as it stands, whereas a prepare time at or below 0 prints as "-".
    snapshot.outputEventCount = -1;
    snapshot.eventsSha256 = "ab12";
    snapshot.prepareMs = 1234.56789;
    snapshot.engineModule = "engine/zn4_helper.py";
    snapshot.sourcePath = "melody.mid";
    // Transitions are joined on one line with arrows, while each message gets its own line.
    snapshot.recentTransitions = { "no source", "source ready", "processing" };
    snapshot.recentMessages = { "perform: accepted", "helper: two\nlines" };

    const auto lines = juce::StringArray::fromLines (tw::diagnosticsReportText (snapshot));
    EXPECT_EQ (lines[6], "MIDI output:  none selected");
    EXPECT_EQ (lines[8], "Overrides:    3 set by the user");
    EXPECT_EQ (lines[12], "Output events:   -1");
    EXPECT_EQ (lines[13], "Events sha256:   ab12");
    EXPECT_EQ (lines[14], "Prepare time:    1234.57 ms");
    EXPECT_EQ (lines[16], "Engine:  engine/zn4_helper.py");
    EXPECT_EQ (lines[17], "Helper:  melody.mid");
    EXPECT_EQ (lines[20], "  no source -> source ready -> processing");
    EXPECT_EQ (lines[22], "Recent messages:");
    EXPECT_EQ (lines[23], "  perform: accepted");
    EXPECT_EQ (lines[24], "  helper: two"); // a line feed in a message is carried as it is
    EXPECT_EQ (lines[25], "lines");
    EXPECT_EQ (lines.size(), 26);
    EXPECT_FALSE (tw::diagnosticsReportText (snapshot).endsWith ("\n"));
}

TEST (DiagnosticsReport, PrepareTimeHasSixSignificantDigits)
{
    struct Case { double ms; const char* text; };
    // Six significant digits: 1234.56789 becomes 1234.57, 250.0 loses its decimals, and 12345678
    // becomes 1.23457e+07. Zero and negative values print as "-".
    const Case cases[] = { { 1234.56789, "1234.57 ms" }, { 12.5, "12.5 ms" }, { 0.0, "-" }, { -3.0, "-" },
                           { 250.0, "250 ms" }, { 12345678.0, "1.23457e+07 ms" } };
    for (auto& c : cases)
    {
        tw::DiagnosticsSnapshot snapshot;
        snapshot.prepareMs = c.ms;
        const auto lines = juce::StringArray::fromLines (tw::diagnosticsReportText (snapshot));
        // Index 13 is the prepare-time line because this snapshot has no MIDI output line.
        EXPECT_EQ (lines[13], juce::String ("Prepare time:    ") + c.text) << c.ms;
    }
}
