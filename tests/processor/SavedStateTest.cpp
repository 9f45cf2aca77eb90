/*
 * Tests the saved-state functions directly against the manifest in processor_manifest.json:
 * savedStateText writes the XML, restoreSavedState reads it back, and measureXml counts nesting
 * depth. restoreSavedState fills a selection, a shell state and a list of notes, and can also fill
 * an optional timbre value. When it refuses crafted or oversized input, it returns false and
 * leaves its outputs unchanged. The tests pin the exact output text, the typing and order of
 * overrides, one note per rejected piece, and the fallbacks each field takes.
 */
#include "processor/SavedState.h"
#include "processor/SavedStateGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace
{
    tw::Manifest loadFixtureManifest()
    {
        tw::Manifest manifest;
        auto error = tw::loadManifestFile (manifest, juce::File (TW_TEST_DATA_DIR).getChildFile ("processor_manifest.json"));
        // Any load error is streamed into the failure message.
        EXPECT_TRUE (error.isEmpty()) << error;
        return manifest;
    }

    struct Restored
    {
        tw::Selection selection;
        tw::ShellState shell;
        juce::StringArray notes;
    };

    Restored restore (const juce::String& text)
    {
        // Function-static, so the manifest is read once and shared by every call.
        static const auto manifest = loadFixtureManifest();
        Restored result;
        // Seeds a non-default instrument so a test can tell whether restore replaced the selection
        // or left it alone.
        result.selection.instrument = "left over";
        tw::restoreSavedState (text, manifest, result.selection, result.shell, result.notes);
        return result;
    }

    // Wraps a body in the root element; the version defaults to "2", the schema this build writes.
    juce::String state (const juce::String& body, const juce::String& version = "2")
    {
        return "<BrisvaleState schemaVersion=\"" + version + "\">" + body + "</BrisvaleState>";
    }
}

TEST (SavedState, DefaultStateText)
{
    // Empty selection and shell arguments serialise as their defaults, and the text must match
    // exactly, including the declaration and the attribute order.
    EXPECT_EQ (tw::savedStateText ({}, {}),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <BrisvaleState schemaVersion=\"2\">"
               "<Selectors instrument=\"synth_lead\" style=\"fusion_lead\" midiMode=\"standard\"/><Overrides/>"
               "<Shell selectedTab=\"perform\" advancedPage=\"gesture\" editorWidth=\"0\" editorHeight=\"0\" lanes=\"velocity,pitch\"/>"
               "</BrisvaleState>");
}

// Each override becomes an <o> element with key k, type letter t and value v.
TEST (SavedState, OverridesAreTypedAndSorted)
{
    tw::Selection selection;
    selection.overrides.set ("Zeta", juce::var());
    selection.overrides.set ("alpha", true);
    selection.overrides.set ("Beta", 0.5);
    selection.overrides.set ("gamma", 7);
    selection.overrides.set ("delta", "text");

    // Rows come out sorted by key without regard to case (alpha, Beta, delta, gamma, Zeta). true
    // is written as "1", and a void var gets type n with an empty value.
    auto xml = juce::XmlDocument::parse (tw::savedStateText (selection, {}));
    ASSERT_NE (xml, nullptr);
    juce::StringArray rows;
    for (auto* o : xml->getChildByName ("Overrides")->getChildIterator())
        rows.add (o->getStringAttribute ("k") + ":" + o->getStringAttribute ("t") + ":" + o->getStringAttribute ("v"));
    EXPECT_EQ (rows, juce::StringArray ({ "alpha:b:1", "Beta:f:0.5", "delta:s:text", "gamma:i:7", "Zeta:n:" }));
}

TEST (SavedState, RoundTripKeepsSelectionAndShell)
{
    tw::Selection selection;
    selection.instrument = "piano";
    selection.style = "neutral";
    selection.overrides.set ("bend_depth", 0.25);
    selection.overrides.set ("allow_grace_notes", true);
    selection.overrides.set ("vibrato_min_ms", 300);
    tw::ShellState shell;
    shell.selectedTab = "advanced";
    shell.advancedPage = "variation";
    shell.editorWidth = 1200;
    shell.editorHeight = 800;
    shell.lanes = { "pitch", "timbre", "cc11" };
    shell.timbreModulated = true;

    // Every selection field and shell field written here must come back unchanged, with no notes.
    auto restored = restore (tw::savedStateText (selection, shell));
    EXPECT_TRUE (restored.notes.isEmpty()) << restored.notes.joinIntoString ("\n");
    EXPECT_EQ (restored.selection.instrument, "piano");
    EXPECT_EQ (restored.selection.style, "neutral");
    EXPECT_EQ (restored.selection.overrides, selection.overrides);
    EXPECT_EQ (restored.shell.selectedTab, "advanced");
    EXPECT_EQ (restored.shell.advancedPage, "variation");
    EXPECT_EQ (restored.shell.editorWidth, 1200);
    EXPECT_EQ (restored.shell.lanes, shell.lanes);
    EXPECT_TRUE (restored.shell.timbreModulated);
}

TEST (SavedState, NotesForWhatIsNotTaken)
{
    // Each input must produce exactly one note. The cases show that instruments or styles still
    // known only for old projects are kept as saved, while unknown ones are rejected with a note.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "", "empty state; using defaults" },
        { "<not xml", "unparsable state" },
        { "<OtherState/>", "not Brisvale state (root OtherState)" },
        { state (""), "no <Selectors> element; using defaults" },
        { state ("<Selectors instrument=\"kazoo\"/>"), "unknown instrument kazoo" },
        { state ("<Selectors instrument=\"harp\"/>"),
          "Restored Old Harp from this project. Kept as saved; unavailable for new selection." },
        { state ("<Selectors style=\"neutral\"/>"),
          "Restored Neutral on Synth Lead from this project. Kept as saved; unavailable for new selection." },
        { state ("<Selectors style=\"bebop\"/>"), "unknown style bebop" },
        { state ("<Selectors instrument=\"piano\" midiMode=\"mpe\"/>"),
          "legacy Piano + MPE state restored unchanged; the MIDI mode selector no longer offers MPE for Piano" },
        { state ("<Selectors midiMode=\"osc\"/>"), "unknown MIDI mode osc" },
        { state ("<Selectors/>", "3"), "state schemaVersion 3 is newer than this build's 2; restored selectors only" },
        { state ("<Selectors/><Overrides><o k=\"nope\" t=\"f\" v=\"1\"/></Overrides>"), "dropped nope: not an overridable control" },
        { state ("<Selectors/><Overrides><o k=\"vibrato_min_ms\" t=\"i\" v=\"1.5\"/></Overrides>"), "dropped vibrato_min_ms: bad value 1.5" },
        { state ("<Selectors/><Overrides><o k=\"vibrato\" t=\"q\" v=\"1\"/></Overrides>"), "dropped vibrato: bad value 1" },
        { state ("<Selectors/><Overrides><o k=\"vibrato\" t=\"n\" v=\"\"/></Overrides>"), "dropped vibrato: null is not a legal value" },
        { state ("<Selectors/><Overrides><o k=\"vibrato\" t=\"f\" v=\"1.01\"/></Overrides>"), "dropped vibrato: outside range" },
        { state ("<Selectors/><Overrides><o k=\"\" t=\"f\" v=\"1\"/></Overrides>"), "dropped : not an overridable control" },
        { state ("<Selectors/><Shell selectedTab=\"mixer\"/>"), "unknown tab mixer; showing Perform" },
        { state ("<Selectors/><Shell advancedPage=\"debug\"/>"), "unknown advanced page debug" },
        { state ("<Selectors/><Shell editorWidth=\"800\"/>"), "ignored a half-specified editor size" },
        { state ("<Selectors/><Shell editorWidth=\"100\" editorHeight=\"600\"/>"), "ignored an out-of-range editor size 100x600" },
        { state ("<Selectors/><Shell lanes=\"velocity,sparkle\"/>"), "ignored unknown lanes" },
    };
    for (auto& [text, note] : cases)
    {
        auto restored = restore (text);
        EXPECT_EQ (restored.notes, juce::StringArray (note)) << text;
    }
}

// The parser recurses per level and expands declared entities: these must never reach it.
TEST (SavedState, CraftedStatesAreRefusedAndChangeNothing)
{
    // Any DOCTYPE or entity reference is refused with this note, including undeclared entities and
    // the empty character reference &#x;.
    const juce::String doctype = "refused a state that declares a DOCTYPE or refers to entities; current settings kept";
    // The root counts as level 1, so root/Overrides/o is 3 and any element inside an o is too
    // deep.
    const juce::String deep = "refused a state nested deeper than 3 elements; current settings kept";
    auto repeat = [] (const char* piece, int times) { return juce::String::repeatedString (piece, times); };

    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY e \"&e;&e;\">]><BrisvaleState schemaVersion=\"2\">&e;</BrisvaleState>", doctype },
        { "<!DOCTYPE s SYSTEM \"/etc/passwd\"><s/>", doctype },
        { state ("<Selectors instrument=\"&undeclared;\"/>"), doctype },
        { state ("<Selectors/>&undeclared;"), doctype },
        { state ("<Selectors instrument=\"&#x;\"/>"), doctype },
        { state (repeat ("<a>", 100000)), deep },
        { state ("<Overrides><o><x></x></o></Overrides>"), deep },
        // Closing tags inside a value close nothing.
        { state ("<Overrides v=\"" + repeat ("</a>", 10) + "\"><o><x><y>"), deep },
        // After a stray quote the parser gives up on the element and reads on behind it.
        { state ("<Overrides \"" + repeat ("<a>", 10) + "\">"), deep },
        { state ("<Selectors/>" + repeat (" ", (int) tw::largestSavedStateBytes)),
          "refused a state larger than 1024 KB; current settings kept" },
    };
    // Every case must return false and leave the seeded instrument and tab untouched.
    for (auto& [text, note] : cases)
    {
        // Static, so the manifest is loaded only on the first iteration.
        static const auto manifest = loadFixtureManifest();
        tw::Selection selection;
        selection.instrument = "piano";
        tw::ShellState shell;
        shell.selectedTab = "shape";
        juce::StringArray notes;
        // The text is cut to 80 characters in failure output because some cases are over a
        // megabyte long.
        EXPECT_FALSE (tw::restoreSavedState (text, manifest, selection, shell, notes)) << text.substring (0, 80);
        EXPECT_EQ (notes, juce::StringArray (note)) << text.substring (0, 80);
        EXPECT_EQ (selection.instrument, "piano");
        EXPECT_EQ (shell.selectedTab, "shape");
    }

    // What the format can hold still reads: the deepest nesting, escapes, comments and character numbers.
    auto deepest = restore (state ("<!-- saved --><Selectors instrument=\"pi&#97;no\"/>"
                                   "<Overrides><o k=\"vibrato\" t=\"f\" v=\"0.5\"></o><o k=\"&amp;\" t=\"s\" v=\"&lt;/o&gt;\"/></Overrides>"));
    // Depth 3 is accepted. The comment, the character reference and the escaped key and value all
    // read, and the key "&" is then dropped with its own note because no control has that name.
    EXPECT_EQ (deepest.notes, juce::StringArray ("dropped &: not an overridable control"));
    EXPECT_EQ (deepest.selection.instrument, "piano");
    EXPECT_EQ ((double) deepest.selection.overrides["vibrato"], 0.5);
}

// The depth is counted as juce::XmlDocument nests, whatever the text holds between the tags.
TEST (SavedState, NestingIsMeasuredAsTheParserNests)
{
    // Counts element levels as the parsed tree has them, skipping text elements; a leaf counts as
    // 1.
    std::function<int (const juce::XmlElement&)> depthOf = [&] (const juce::XmlElement& element)
    {
        int below = 0;
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                below = std::max (below, depthOf (*child));
        return below + 1;
    };

    // Comments, CDATA, processing instructions, quoted '<' or '>' in attributes, and character
    // references each put text that looks like tags between the real tags.
    const char* texts[] = {
        "<a/>",
        "<a></a>",
        "<?xml version=\"1.0\"?>\n<a x='1' y=\"&gt;/>\"><b>text > with <!-- <c> --> inside</b><b/></a>",
        "<a><![CDATA[<b><c><d>]]><b x=\"<c>\"><c>&lt;d&gt;</c></b></a>",
        "<a>\r\n <b\n z = \"1\" ><c><?pi <d> ?><d/></c></b></a>",
        "<a><b><c><d><e/></d></c></b></a>",
        "<a><b></b><b><c></c></b></a>",
        "<a>&#60;b&#x3E;<b/></a>",
    };
    for (auto* text : texts)
    {
        auto parsed = juce::XmlDocument::parse (text);
        ASSERT_NE (parsed, nullptr) << text;
        // With a limit of 100 none of these is cut short, so measureXml must report the parser's
        // own depth.
        EXPECT_EQ (tw::measureXml (text, 100).deepest, depthOf (*parsed)) << text;
    }
}

TEST (SavedState, RestoreStartsFromDefaultsAndValidates)
{
    // An unknown style falls back to the default style of the restored instrument, not to the
    // global default.
    auto unknownStyle = restore (state ("<Selectors instrument=\"piano\" style=\"bebop\"/>"));
    EXPECT_EQ (unknownStyle.selection.instrument, "piano");
    EXPECT_EQ (unknownStyle.selection.style, "neutral");  // the piano's default player

    // A newer schema takes only the selectors; overrides and shell are left at their defaults.
    auto newer = restore (state ("<Selectors instrument=\"piano\"/><Overrides><o k=\"vibrato\" t=\"f\" v=\"0.5\"/></Overrides>"
                                 "<Shell selectedTab=\"shape\"/>", "3"));
    EXPECT_EQ (newer.selection.instrument, "piano");
    EXPECT_EQ (newer.selection.overrides.size(), 0);
    EXPECT_EQ (newer.shell.selectedTab, "perform");

    // Root and element names are matched without regard to case.
    auto lowerCaseRoot = restore ("<brisvalestate schemaVersion=\"2\"><selectors instrument=\"piano\"/></brisvalestate>");
    EXPECT_EQ (lowerCaseRoot.selection.instrument, "piano");

    // A null override is kept as a void entry. "1e-1" reads as a float, and the later vibrato
    // element replaces the earlier one. The bool value "yes" reads as false with no note.
    auto values = restore (state ("<Selectors/><Overrides>"
                                  "<o k=\"bend_depth\" t=\"n\" v=\"\"/><o k=\"vibrato\" t=\"f\" v=\"1e-1\"/>"
                                  "<o k=\"vibrato_min_ms\" t=\"i\" v=\"2000\"/><o k=\"allow_grace_notes\" t=\"b\" v=\"yes\"/>"
                                  "<o k=\"vibrato\" t=\"f\" v=\"1\"/></Overrides>"));
    EXPECT_TRUE (values.notes.isEmpty()) << values.notes.joinIntoString ("\n");
    EXPECT_TRUE (values.selection.overrides["bend_depth"].isVoid());
    EXPECT_TRUE (values.selection.overrides.contains ("bend_depth"));
    EXPECT_EQ ((double) values.selection.overrides["vibrato"], 1.0);   // the later element wins, bounds are legal
    EXPECT_EQ ((int) values.selection.overrides["vibrato_min_ms"], 2000);
    EXPECT_FALSE ((bool) values.selection.overrides["allow_grace_notes"]);

    // When every saved lane is unknown, the lanes fall back to the default velocity and pitch.
    auto lanesOnlyUnknown = restore (state ("<Selectors/><Shell lanes=\"sparkle\"/>"));
    EXPECT_EQ (lanesOnlyUnknown.shell.lanes, juce::StringArray ({ "velocity", "pitch" }));
}

TEST (SavedState, TimbreModulationRoundTripsAndOlderStatesKeepTheDefault)
{
    const auto manifest = loadFixtureManifest();
    struct Restored { float timbre = 0.0f; juce::StringArray notes; };
    // Passes a float pointer as the last argument so the restore also reports the timbre value.
    auto restoreTimbre = [&manifest] (const juce::String& text)
    {
        Restored result;
        tw::Selection selection;
        tw::ShellState shell;
        tw::restoreSavedState (text, manifest, selection, shell, result.notes, &result.timbre);
        return result;
    };

    // Each value must come back exactly, including 1e-7 and -0.3333333, so the saved text has to
    // carry enough digits to reproduce the float.
    for (auto value : { 0.25f, 0.1f, -1.0f, 1.0f, 1.0e-7f, -0.3333333f })
    {
        auto restored = restoreTimbre (tw::savedStateText ({}, {}, value));
        EXPECT_EQ (restored.timbre, value);
        EXPECT_TRUE (restored.notes.isEmpty()) << restored.notes.joinIntoString ("\n");
    }

    // The Shell timbreModulated flag does not set the value. A missing attribute keeps 0 without a
    // note, and schema 1 still reads Parameters. Out-of-range or non-numeric text keeps 0 and adds
    // a note, and schema 3 ignores the Parameters element.
    const std::vector<std::tuple<juce::String, float, juce::String>> cases {
        { state ("<Selectors/><Shell timbreModulated=\"1\"/>"), 0.0f, "" },
        { state ("<Selectors/><Parameters/>"), 0.0f, "" },
        { state ("<Selectors/><Parameters timbreModulation=\"-0.5\"/>", "1"), -0.5f, "" },
        { state ("<Selectors/><Parameters timbreModulation=\"1.5\"/>"), 0.0f, "ignored a bad timbre modulation value 1.5" },
        { state ("<Selectors/><Parameters timbreModulation=\"half\"/>"), 0.0f, "ignored a bad timbre modulation value half" },
        { state ("<Selectors/><Parameters timbreModulation=\"\"/>"), 0.0f, "ignored a bad timbre modulation value " },
        { state ("<Selectors/><Parameters timbreModulation=\"0.5\"/>", "3"), 0.0f,
          "state schemaVersion 3 is newer than this build's 2; restored selectors only" },
        { "<not xml", 0.0f, "unparsable state" },
    };
    for (auto& [text, timbre, note] : cases)
    {
        auto restored = restoreTimbre (text);
        EXPECT_EQ (restored.timbre, timbre) << text;
        // An empty note in a case means no notes are expected.
        EXPECT_EQ (restored.notes, note.isEmpty() ? juce::StringArray() : juce::StringArray (note)) << text;
    }
}
