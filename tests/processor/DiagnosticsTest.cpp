/*
 * Tests how tw::scrubForDiagnostics rewrites text for a diagnostics report, and how
 * tw::DiagnosticsSnapshot keeps its bounded logs. The scrub cases cover user paths that become
 * "<path removed>", app bundles cut down to "<bundle>", joined line breaks, removed fragments and
 * a length cap with a "[truncated]" marker. The snapshot cases check that an immediate repeat of a
 * transition is skipped and sixteen are kept, and that messages are scrubbed, prefixed with their
 * source and capped at twenty-four. They also check that restoreEarlier puts an earlier record
 * ahead of what was logged since.
 */
#include "processor/DiagnosticsScrub.h"
#include "processor/DiagnosticsSnapshot.h"

#include <gtest/gtest.h>

TEST (DiagnosticsScrub, PathsBundlesAndRoots)
{
    // Each pair is an input and its expected output. A path runs on past a blank while the next
    // word goes on with a slash, so "My Songs/a.mid" goes but " Song.mid" stays. A quoted path
    // goes up to its closing quote, past commas and blanks. A root matches only whole components:
    // "/tmp" goes but "/tmpfiles/x" stays, and "/run/media" goes but "/run/user" stays.
    const std::vector<std::pair<const char*, const char*>> cases {
        { "Saved to /Users/someone/My Songs/a.mid, done", "Saved to <path removed>, done" },
        { "Saved to /Users/someone/My Song.mid", "Saved to <path removed> Song.mid" },
        { "loaded '/Library/Audio/Plug-Ins/Components/Some Synth, Deluxe.component' ok", "loaded '<path removed>' ok" },
        { "/Applications/Some.app/Contents/Resources/x.py", "<bundle>/Contents/Resources/x.py" },
        { "/Contents/x", "/Contents/x" },
        { "/Volumes/Disk/a.mid", "/Volumes/Disk/a.mid" },
        { "a/b", "a/b" },
        { "/tmp", "<path removed>" },
        { "/tmpfiles/x", "/tmpfiles/x" },
        { "see /Library/My Plugins/Synth Pro.vst3 now", "see <path removed> now" },
        { "x \"/Users/a b/c, d\" y", "x \"<path removed>\" y" },
        // Linux home and mount folders are user paths here too.
        { "read /home/ann/tunes/a.mid", "read <path removed>" },
        { "read /root/a.mid and /mnt/usb/b.mid", "read <path removed> and <path removed>" },
        { "/run/media/ann/STICK/take.mid", "<path removed>" },
        { "/run/user/1000", "/run/user/1000" },
        { "/work/build/Tarnwell.app/Contents/Resources/zn4_helper.py", "<bundle>/Contents/Resources/zn4_helper.py" },
    };
    // Streaming the input into the failure message names the case that failed, since every case
    // shares one assertion.
    for (auto& [input, expected] : cases)
        EXPECT_EQ (tw::scrubForDiagnostics (input), expected) << input;
}

TEST (DiagnosticsScrub, LineBreaksFragmentsAndLength)
{
    // A CR LF pair comes out as two blanks and a bar, so a message stays on one report line.
    EXPECT_EQ (tw::scrubForDiagnostics ("line1\r\nline2"), "line1  | line2");
    // Each listed fragment becomes "<removed>" on its own, and the words around it are left as
    // they are.
    EXPECT_EQ (tw::scrubForDiagnostics ("quorvane in .venv with bend_scale"), "<removed> in <removed> with <removed>");

    // 400 characters is the longest input that comes back unchanged.
    auto exact = juce::String::repeatedString ("a", 400);
    EXPECT_EQ (tw::scrubForDiagnostics (exact), exact);

    // One more character forces a cut: 400 kept characters plus " [truncated]" (12 characters)
    // gives 412, so the marker comes on top of the cap.
    auto longer = juce::String::repeatedString ("b", 401);
    auto cut = tw::scrubForDiagnostics (longer);
    EXPECT_EQ (cut.length(), 412);
    EXPECT_TRUE (cut.endsWith ("b [truncated]"));
}

TEST (DiagnosticsScrub, HugeInputsStayBoundedAndNeverLeakUserPaths)
{
    // A 100000-character component is still removed whole rather than cut at the cap, so no
    // fragment of the user folder survives.
    auto hugeSegment = "/Users/" + juce::String::repeatedString ("x", 100000) + "/a.mid";
    auto scrubbed = tw::scrubForDiagnostics ("failed at " + hugeSegment);
    EXPECT_EQ (scrubbed, "failed at <path removed>");

    // Alternating letters and blanks after "/home" must not leave the root behind, whatever else
    // the scrub makes of the rest.
    auto manyBlanks = "/home/" + juce::String::repeatedString ("a ", 50000);
    EXPECT_FALSE (tw::scrubForDiagnostics (manyBlanks).contains ("/home"));

    // A run of 100000 slashes stays within the same 412-character bound.
    auto manySlashes = juce::String::repeatedString ("/", 100000);
    EXPECT_LE (tw::scrubForDiagnostics (manySlashes).length(), 412);
}

TEST (DiagnosticsSnapshot, TransitionsSkipRepeatsAndKeepSixteen)
{
    tw::DiagnosticsSnapshot snapshot;
    snapshot.pushTransition ("no source");
    // An identical transition straight after the last one is dropped.
    snapshot.pushTransition ("no source");
    EXPECT_EQ (snapshot.recentTransitions.size(), 1);

    // Sixteen new states push out "no source", the oldest, so index 0 holds the first new one.
    for (int i = 1; i <= 16; ++i)
        snapshot.pushTransition ("state " + juce::String (i));
    EXPECT_EQ (snapshot.recentTransitions.size(), 16);
    EXPECT_EQ (snapshot.recentTransitions[0], "state 1");
}

TEST (DiagnosticsSnapshot, MessagesAreScrubbedAndKeepTwentyFour)
{
    tw::DiagnosticsSnapshot snapshot;
    // An empty text adds nothing, not even its source prefix.
    snapshot.appendMessage ("import", "");
    EXPECT_TRUE (snapshot.recentMessages.isEmpty());

    // Stored entries take the form "source: text", with the text scrubbed.
    snapshot.appendMessage ("import", "read /home/ann/a.mid");
    EXPECT_EQ (snapshot.recentMessages[0], "import: read <path removed>");

    // Twenty-four more entries push out the earlier ones oldest first, leaving "n: 0" at the
    // front.
    for (int i = 0; i < 24; ++i)
        snapshot.appendMessage ("n", juce::String (i));
    EXPECT_EQ (snapshot.recentMessages.size(), 24);
    EXPECT_EQ (snapshot.recentMessages[0], "n: 0");
}

// A take that is not used takes the record from before it back: its counts and logs, then what the take
// logged after them, kept to the newest the logs hold.
TEST (DiagnosticsSnapshot, AnEarlierRecordComesBackBeforeWhatWasLoggedSince)
{
    // Two transitions and 23 messages, one short of the message cap.
    tw::DiagnosticsSnapshot earlier;
    earlier.sourceNoteCount = 12;
    earlier.pushTransition ("source ready");
    earlier.pushTransition ("performance ready");
    for (int i = 0; i < 23; ++i)
        earlier.appendMessage ("n", juce::String (i));

    tw::DiagnosticsSnapshot take;
    take.pushTransition ("capturing");
    take.appendMessage ("command", "Record MIDI -> accepted");
    take.appendMessage ("command", "Import MIDI -> Stop recording before loading another source.");

    // 23 earlier messages plus the take's 2 make 25, so "n: 0" drops and "n: 1" leads. The take's
    // own messages land at 22 and 23, and its transition follows the earlier two.
    take.restoreEarlier (earlier);
    EXPECT_EQ (take.sourceNoteCount, 12);
    EXPECT_EQ (take.recentTransitions, juce::StringArray ({ "source ready", "performance ready", "capturing" }));
    EXPECT_EQ (take.recentMessages.size(), 24);
    EXPECT_EQ (take.recentMessages[0], "n: 1");
    EXPECT_EQ (take.recentMessages[22], "command: Record MIDI -> accepted");
    EXPECT_EQ (take.recentMessages[23], "command: Import MIDI -> Stop recording before loading another source.");
}
