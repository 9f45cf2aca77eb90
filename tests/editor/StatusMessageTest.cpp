/*
 * Tests the status line chosen from a set of facts, the texts of the diagnostics drawer and the
 * check that lights the diagnostics dot. statusMessage gets one StatusFacts per case and must
 * return both the text and its colour, and the first rule that applies decides. The drawer helpers
 * format a DiagnosticsSnapshot. hasWarnings reports whether any recent message is a warning by
 * isWarningLine.
 */
#include "editor/shell/StatusMessage.h"

#include <gtest/gtest.h>

namespace
{
const auto amber = tw::statusColours::amber;
const auto green = tw::statusColours::green;
const auto orange = tw::statusColours::deepOrange;
} // namespace

TEST (StatusMessage, FirstRuleThatAppliesWins)
{
    // Facts are given by position: an own text, three flags, the send status, restore notes, a
    // fourth flag, then the missing-output and missing-input texts.
    struct Case
    {
        const char* name;
        tw::StatusFacts facts;
        juce::String text;
        juce::Colour colour;
    };
    const juce::StringArray notes { "Saved size ignored", "Unknown style" };
    // Own text containing disarm in any letter case, or a stop-recording refusal, is reworded. Any
    // other own text stands in amber and beats a missing output, a missing input and performing. A
    // missing output counts only in the armed case, and a missing input only while recording.
    // Performing beats stale. A finished-send text is green while another send text is amber.
    // Restore notes are joined last, and with no facts the text is empty and amber.
    const Case cases[] = {
        { "disarm refusal is reworded", { "Disarm the output before changing settings.", true, true, true, "Sent once.", notes, false, {}, {} },
          "Stop Sending to edit performance settings", amber },
        { "any case of disarm", { "Please DISARM first", false, false, false, {}, {}, false, {}, {} }, "Stop Sending to edit performance settings", amber },
        { "stop recording refusal is reworded", { "Stop recording first.", false, false, true, {}, {}, false, {}, {} }, "Stop Recording first", amber },
        { "own text stands", { "Perform first.", true, false, false, "Waiting", {}, false, {}, {} }, "Perform first.", amber },
        { "armed shows the send status", { {}, true, true, false, "Queued at bar 3", notes, false, {}, {} }, "Queued at bar 3", green },
        { "armed without send status", { {}, true, true, false, {}, {}, false, {}, {} }, "Sending MIDI. Stop Sending to edit performance settings.", green },
        { "stale", { {}, false, true, true, "Sent once.", notes, false, {}, {} }, juce::String::fromUTF8 ("Settings changed \xe2\x80\x94 Perform again"), amber },
        { "capturing", { {}, false, false, true, "Sent once.", notes, false, {}, {} }, juce::String::fromUTF8 ("Recording\xe2\x80\xa6"), orange },
        { "finished send in green", { {}, false, false, false, "Sent once. Send Now to queue it again.", notes, false, {}, {} },
          "Sent once. Send Now to queue it again.", green },
        { "other send status in amber", { {}, false, false, false, "Stopped: the transport stopped.", notes, false, {}, {} },
          "Stopped: the transport stopped.", amber },
        { "restore notes joined", { {}, false, false, false, {}, notes, false, {}, {} }, juce::String::fromUTF8 ("Saved size ignored \xe2\x80\xa2 Unknown style"), amber },
        { "armed with no MIDI output", { {}, true, true, false, "Sending", notes, false, "No MIDI output here.", {} }, "No MIDI output here.", amber },
        { "own text over a missing output", { "Perform first.", true, false, false, {}, {}, false, "No MIDI output here.", {} }, "Perform first.", amber },
        { "a missing output matters only when armed", { {}, false, false, false, {}, {}, false, "No MIDI output here.", {} }, {}, amber },
        { "recording with no MIDI input", { {}, false, false, true, "Sent once.", notes, false, {}, "No MIDI input here." },
          "No MIDI input here.", amber },
        { "a failed take's answer over a missing input", { "No notes were captured.", false, false, false, {}, {}, false, {},
          "No MIDI input here." }, "No notes were captured.", amber },
        { "a missing input matters only when recording", { {}, false, false, false, {}, {}, false, {}, "No MIDI input here." }, {}, amber },
        { "performing over stale", { {}, false, true, true, "Sent once.", notes, true, {}, {} }, juce::String::fromUTF8 ("Performing\xe2\x80\xa6"), orange },
        { "own text over performing", { "Already performing.", false, false, false, {}, {}, true, {}, {} }, "Already performing.", amber },
        { "nothing to say", {}, {}, amber },
    };

    for (auto& c : cases)
    {
        // Each failure names its case, because many rows in the table carry similar facts.
        auto message = tw::statusMessage (c.facts);
        EXPECT_EQ (message.text, c.text) << c.name;
        EXPECT_EQ (message.colour, c.colour) << c.name;
    }
}

TEST (StatusMessage, DrawerTexts)
{
    tw::DiagnosticsSnapshot empty;
    // An empty snapshot shows a dash for transitions and timing, zero counts and an empty summary.
    EXPECT_EQ (tw::transitionsText (empty), "-");
    EXPECT_EQ (tw::countsLine (empty), "0 source | 0 performed | 0 events | - ms");
    EXPECT_EQ (tw::messagesSummary (empty), "");

    tw::DiagnosticsSnapshot full;
    full.recentTransitions = { "no source", "source ready", "processing" };
    full.recentMessages = { "import: one", "helper: two" };
    full.sourceNoteCount = 12;
    full.performedNoteCount = 11;
    full.outputEventCount = -1;
    full.prepareMs = 412.0;
    EXPECT_EQ (tw::transitionsText (full), "no source -> source ready -> processing");
    // Transitions are joined with arrows, and counts print as given even when negative. 412.0 ms
    // prints without decimals, and the summary only counts the messages.
    EXPECT_EQ (tw::countsLine (full), "12 source | 11 performed | -1 events | 412 ms");
    EXPECT_EQ (tw::messagesSummary (full), "2 message(s)");
}

TEST (StatusMessage, OnlyWarningsAndErrorsLightTheDiagnosticsDot)
{
    struct Case { const char* line; bool warning; };
    // Only a bare acceptance after the arrow, or one followed by a comma and details, stays plain.
    // Refusal texts after the arrow, a failed import, and the engine and error lines with codes
    // are warnings. Informational lines such as a normalised import stay plain.
    const Case cases[] = {
        { "command: Import MIDI -> accepted", false },
        { "command: Send Now -> accepted", false },
        { "command: perform -> accepted, 2714 events in 453.242 ms", false },
        { "pianov2: APPLIED ok; releases 3, suppressed 0, velocities 12 of 40 notes", false },
        { "import: normalised: 2 unsupported metadata event(s) removed", false },
        { "command: Send Now -> Perform first.", true },
        { "command: Stop Sending -> Not armed.", true },
        { "command: Perform -> accepted by nobody", true }, // only the exact acceptance counts
        { "import: the file could not be read as MIDI, or carries no notes: a.txt", true },
        { "engine: velocity headroom limited (TW-ENG-HEADROOM)", true },
        { "error: helper failed (TW-ENG-HELPER)", true },
    };
    for (auto& c : cases)
        EXPECT_EQ (tw::isWarningLine (c.line), c.warning) << c.line;

    tw::DiagnosticsSnapshot snapshot;
    snapshot.recentMessages = { "command: Import MIDI -> accepted", "command: perform -> accepted, 40 events in 12 ms" };
    // hasWarnings turns true as soon as one line in the recent messages is a warning.
    EXPECT_FALSE (tw::hasWarnings (snapshot));
    snapshot.recentMessages.add ("engine: velocity headroom limited (TW-ENG-HEADROOM)");
    EXPECT_TRUE (tw::hasWarnings (snapshot));
}
