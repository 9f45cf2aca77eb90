/*
 * Checks the actions in tw::editorActions, each of which takes a manifest, a host or a state and
 * hands back a Selection or ShellState that the test then reads. Instrument changes are checked
 * against the small fixture manifest. Value edits go through a FakeEditorHost whose call log shows
 * whether the host was told anything. Tab and page helpers work on a plain ShellState. The output
 * command asks the host for its armed state at the moment it is called.
 */
#include "editor/shell/EditorActions.h"

#include "EditorFixtures.h"
#include "FakeEditorHost.h"

#include <gtest/gtest.h>

namespace actions = tw::editorActions;

TEST (EditorActions, InstrumentChangeKeepsStyleAndModeValid)
{
    auto manifest = tw::test::manifestFrom (tw::test::smallManifestJson());
    // Each row names a starting selection, the instrument to switch to, and the style and MIDI
    // mode the result must then carry.
    struct Case
    {
        const char* name;
        tw::Selection from;
        const char* instrument;
        const char* style;
        const char* mode;
    };
    // Traced through the fixture: "bender" lists only "standard" and has only player "cool", so
    // "mpe" drops to "standard" and "warm" becomes "cool". "plain" has no midiModes list, so the
    // top-level list keeps "mpe". "ghost" is not in the manifest at all. "surround" is in no list,
    // so the first mode, "standard", is taken.
    const Case cases[] = {
        { "mpe lost on a standard-only instrument", tw::test::selectionOf ("both", "warm", "mpe"), "bender", "cool", "standard" },
        { "no list of its own keeps a global mode", tw::test::selectionOf ("both", "warm", "mpe"), "plain", "warm", "mpe" },
        { "unknown instrument keeps a global mode", tw::test::selectionOf ("both", "warm", "mpe"), "ghost", "warm", "mpe" },
        { "unknown mode falls to the first", tw::test::selectionOf ("both", "warm", "surround"), "both", "warm", "standard" },
    };
    for (auto& c : cases)
    {
        auto next = actions::withInstrument (manifest, c.from, c.instrument);
        // Streaming c.name tags any failure with the row it came from.
        EXPECT_EQ (next.instrument, juce::String (c.instrument)) << c.name;
        EXPECT_EQ (next.style, juce::String (c.style)) << c.name;
        EXPECT_EQ (next.midiMode, juce::String (c.mode)) << c.name;
    }
}

TEST (EditorActions, ValuesAreKeyedByFieldAndTimbreModulationIsAPluginChoice)
{
    tw::test::FakeEditorHost host;
    // This host offers timbre modulation; the second host below is left as constructed, and it
    // receives no call.
    host.timbreOffered = true;
    tw::Selection start;

    // The override is stored under the field name the controls use, not under a control id, and a
    // plain value reaches the host as no call.
    auto next = actions::withValue (host, start, "pressure_envelope", 0.4);
    EXPECT_DOUBLE_EQ ((double) next.overrides["pressure_envelope"], 0.4);
    EXPECT_TRUE (host.calls.isEmpty());

    // With the offer on, the string "modulated" is stored as boolean true and the host is told at
    // once.
    next = actions::withValue (host, next, "mpe_timbre", "modulated");
    EXPECT_TRUE (next.overrides["mpe_timbre"].isBool());
    EXPECT_TRUE ((bool) next.overrides["mpe_timbre"]);
    EXPECT_EQ (host.calls, juce::StringArray ("setTimbreModulated true"));

    next = actions::withValue (host, next, "mpe_timbre", false);
    EXPECT_FALSE ((bool) next.overrides["mpe_timbre"]);
    EXPECT_EQ (host.calls[1], "setTimbreModulated false");

    tw::test::FakeEditorHost standalone;
    // Without the offer, the same string is stored as given and the host hears nothing.
    auto kept = actions::withValue (standalone, start, "mpe_timbre", "modulated");
    EXPECT_EQ (kept.overrides["mpe_timbre"].toString(), "modulated");
    EXPECT_TRUE (standalone.calls.isEmpty());

    // Only the named key goes; removing a key that is absent leaves the override count unchanged.
    auto reset = actions::withoutValue (next, "pressure_envelope");
    EXPECT_FALSE (reset.overrides.contains ("pressure_envelope"));
    EXPECT_TRUE (reset.overrides.contains ("mpe_timbre"));
    EXPECT_EQ (actions::withoutValue (reset, "absent").overrides.size(), reset.overrides.size());
}

TEST (EditorActions, ShellStateCopies)
{
    tw::ShellState shell;
    // The width is set only to show that atDiagnostics carries the other fields over.
    shell.editorWidth = 1000;

    EXPECT_EQ (actions::withTab (shell, "shape").selectedTab, "shape");
    EXPECT_EQ (actions::withTab (shell, "advanced").selectedTab, "advanced");
    // An unknown tab falls back to "perform", which is index 0.
    EXPECT_EQ (actions::withTab (shell, "settings").selectedTab, "perform");
    EXPECT_EQ (actions::tabIndexFor ("settings"), 0);

    auto diagnostics = actions::atDiagnostics (shell);
    EXPECT_EQ (diagnostics.selectedTab, "advanced");
    EXPECT_EQ (diagnostics.advancedPage, "variation");
    EXPECT_EQ (diagnostics.editorWidth, 1000);

    // Page index 0 on the advanced tab is "gesture".
    EXPECT_EQ (actions::withAdvancedPage (diagnostics, 0).advancedPage, "gesture");
    EXPECT_TRUE (actions::withLanes (shell, {}).lanes.isEmpty());
}

TEST (EditorActions, OutputButtonAsksTheProcessorAtClickTime)
{
    tw::test::FakeEditorHost host;
    // When unarmed, the command calls sendNow and returns its answer; once armed, it calls
    // stopSending and returns an empty string, as the call order below shows.
    host.sendAnswer = "Perform first.";
    EXPECT_EQ (actions::outputCommand (host), "Perform first.");
    host.armed = true;
    EXPECT_EQ (actions::outputCommand (host), "");
    EXPECT_EQ (host.calls, juce::StringArray ({ "sendNow", "stopSending" }));
}
