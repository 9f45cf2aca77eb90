/*
 * Exercises ConsoleController and ConsoleHotspot against ConsoleFakeHost through
 * ControllerFixture. Each test sets the fake host's fields directly (plug-in or standalone,
 * recording, armed, selection, overrides, notes) and reads back the controller's snapshot, its
 * published states, LCD texts and lock reasons. Covered here: the knob readout formats, the order
 * in which lock reasons and alerts win, status and lamps while sending or performing, publishing
 * only on change, lamp flashes across the clock's wrap, and actions that write overrides through
 * the host. Also covered are Perform waiting for a paint or a timer, and mouse and key handling on
 * hotspots. Tests that wait on deferred work pump the JUCE message loop with dispatchUntil or
 * runDispatchLoopUntil.
 */
#include "ConsoleFakeHost.h"
#include "tests/DispatchUntil.h"
#include "tests/MessageLoopQuit.h"

#include "console/ConsoleEditorView.h"
#include "console/control/ConsoleHotspot.h"

namespace tw::console
{
namespace
{

using testing::ConsoleFakeHost;
using testing::ControllerFixture;
using testing::sharedSkin;

// The console writes a true minus sign (U+2212) and multiplication sign (U+00D7), not ASCII, so
// the expected strings build them from UTF-8.
const juce::String minus = juce::String::fromUTF8 ("\u2212");
const juce::String times = juce::String::fromUTF8 ("\u00d7");

// A mouse event at a point, pressed at another.
juce::MouseEvent mouse (juce::Component& c, juce::Point<float> at, juce::Point<float> pressedAt, juce::ModifierKeys mods)
{
    // One timestamp serves as both the event time and the press time. The click count is 1 and the
    // event is not marked as dragged; each hotspot reads the drag distance from the two points
    // alone.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, pressedAt, now, 1, false);
}

// A left press with no other modifier; the cases use withFlags to add Shift or Ctrl to it.
const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

// The alert the snapshot carries, whether it warns, and what the alert display shows of it.
void expectAlert (const ControllerFixture& f, const juce::String& alert, bool warning, const char* name)
{
    const auto s = f.controller.takeSnapshot();
    EXPECT_EQ (s.alertText, alert) << name;
    EXPECT_EQ (s.alertWarning, warning) << name;
    // An empty alert reads "No alerts" on the display instead of showing blank.
    EXPECT_EQ (f.lcd ("alert"), alert.isEmpty() ? juce::String ("No alerts") : alert) << name;
}

// Readouts round to whole units (40.4 gives 40%, 499.5 gives 500 ms). rate and onset use words at
// or beyond 1.0 but a number past their named range (1.5 rate, 2.0 onset). Only bip and pctb mark
// positives with a plus. bend names only some amounts (0.5 Medium, 0.75 Deep), and an unknown
// format prints the plain number.
TEST (ConsoleKnobText, EveryFormatReadsAsTheConsoleShowsIt)
{
    struct Case { const char* fmt; double value; juce::String text; };
    const Case cases[] = {
        { "pct", 40.4, "40%" },        { "ms", 499.5, "500 ms" },       { "int", 18.0, "18" },
        { "rate", 1.0, "As played" },  { "rate", 0.75, "Slower" },      { "rate", 1.5, "1.50" + times },
        { "onset", 0.5, "Earlier" },   { "onset", 1.5, "Later" },       { "onset", 2.0, "2.00" + times },
        { "st", 2.0, "2.00 st" },      { "sst", -2.0, minus + "2.00 st" }, { "sst", 0.0, "0.00 st" },
        { "bip", -0.25, minus + "0.25" }, { "bip", 0.25, "+0.25" },     { "pctb", 0.0, "0%" },
        { "pctb", 0.5, "+50%" },       { "pctb", -1.0, minus + "100%" }, { "bend", 0.5, "Medium 0.50" },
        { "bend", 0.75, "Deep 0.75" }, { "bend", 0.3, "0.30" },         { "other", 0.125, "0.125" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ConsoleController::knobValueText (c.fmt, c.value), c.text) << c.fmt << " " << c.value;
}

// Reasons depend first on the host kind, then on what is busy, then on the element's own rule.
// Each block restores the flags it set, so the next block starts from a plug-in host at rest.
TEST (ConsoleLocks, HostKindBusyStatesAndTheElementsOwnReasonsComeInOrder)
{
    ControllerFixture f;
    auto& h = f.host;

    // Plug-in host: the standalone-only elements are locked.
    for (auto key : { f.chicken ("tempo"), f.button ("options"), f.button ("tempo_set"), f.button ("export") })
        EXPECT_EQ (f.reason (key), "Standalone app only");
    // Start is bound to the host but is not standalone-only, so a plug-in host leaves it open.
    EXPECT_EQ (f.reason (f.toggle ("start")), "");

    // Standalone before the window attaches: every host-bound element is locked.
    h.plugin = false;
    // Still unattached as a standalone, the plug-in-only elements lock and the tempo chicken head
    // keeps its standalone lock, because the standalone side only opens once hooks are attached.
    EXPECT_EQ (f.reason (f.toggle ("start")), "Plug-in only");
    EXPECT_EQ (f.reason (f.knob ("t_mod")), "Plug-in only");
    EXPECT_EQ (f.reason (f.chicken ("tempo")), "Standalone app only");

    // Attached: the standalone side opens, export explains why it waits.
    f.controller.hooksAttached = true;
    EXPECT_EQ (f.reason (f.chicken ("tempo")), "");
    // Export's reason falls through in order: the built-in "Run Perform first" text, then whatever
    // exportStatusText returns, then nothing once canExport returns true.
    EXPECT_EQ (f.reason (f.button ("export")), "Export saves the last performance. Run Perform first.");
    f.controller.hooks.exportStatusText = [] { return juce::String ("No output folder."); };
    EXPECT_EQ (f.reason (f.button ("export")), "No output folder.");
    f.controller.hooks.canExport = [] { return true; };
    EXPECT_EQ (f.reason (f.button ("export")), "");
    f.controller.hooksAttached = false;
    h.plugin = true;

    // Recording: settings lock, play and start stay, the transport says Busy.
    h.capturing = true;
    // Settings lock with the recording reason, but play, start and record stay usable, so the take
    // can be heard and stopped. Commands that would start other work say Busy.
    EXPECT_EQ (f.reason (f.knob ("gest")), "Locked while recording");
    EXPECT_EQ (f.reason (f.selector ("inst")), "Locked while recording");
    EXPECT_EQ (f.reason (f.chicken ("expr")), "Locked while recording");
    EXPECT_EQ (f.reason (f.toggle ("play")), "");
    EXPECT_EQ (f.reason (f.toggle ("start")), "");
    EXPECT_EQ (f.reason (f.button ("record")), "");
    for (auto id : { "import", "perform", "send_now" })
        EXPECT_EQ (f.reason (f.button (id)), "Busy") << id;
    h.capturing = false;

    // Sending: Send stays to stop it.
    h.armed = true;
    // send_now stays open so the send can be stopped, and Start takes the sending lock instead of
    // Busy.
    EXPECT_EQ (f.reason (f.button ("send_now")), "");
    EXPECT_EQ (f.reason (f.toggle ("start")), "Locked while sending. Stop sending to edit.");
    for (auto id : { "record", "import", "perform" })
        EXPECT_EQ (f.reason (f.button (id)), "Busy") << id;
    h.armed = false;

    // The element's own reasons.
    h.selectionValue.instrument = "synth_lead";
    // The element's own reasons only show once no host-wide lock applies: here the instrument, the
    // MIDI mode and the contour setting each gate one knob.
    EXPECT_EQ (f.reason (f.knob ("eamt")), "Available for Electric Guitar Lead");
    EXPECT_EQ (f.reason (f.knob ("t_amt")), "Available in MPE mode");
    EXPECT_EQ (f.reason (f.knob ("p_att")), "Only used when Contour is Custom");
    h.selectionValue.midiMode = "mpe";
    // t_mod needs both MPE mode and Timbre Modulated. MPE alone still gives this reason; it clears
    // only once modulated is set too.
    EXPECT_EQ (f.reason (f.knob ("t_mod")), "Needs Timbre: Modulated");
    h.modulated = true;
    EXPECT_EQ (f.reason (f.knob ("t_mod")), "");

    h.selectionValue.instrument = "guitar_lead";
    h.selectionValue.style = "blues_lead";
    h.selectionValue.overrides.set ("effect_slides", false);
    // An override set to false on a technique gives a reason that names that technique, for both
    // the knob and the chicken head it feeds.
    EXPECT_EQ (f.reason (f.knob ("eamt")), "Effect slides are Off");
    h.selectionValue.overrides.set ("fret_slides", false);
    EXPECT_EQ (f.reason (f.chicken ("slides")), "Slides technique has no effect until Fret Slides is On");

    h.selectionValue.instrument = "piano";
    // Piano locks the mode toggle and the gestures knob no matter what the overrides say.
    EXPECT_EQ (f.reason (f.toggle ("mode")), "Piano is Standard MIDI only");
    EXPECT_EQ (f.reason (f.knob ("gest")), "Not used by Piano");
}

TEST (ConsoleState, KnobsTogglesAndLcdsFollowTheSelection)
{
    ControllerFixture f;
    auto& h = f.host;
    const auto gest = f.knob ("gest").index;
    const auto amt = f.knob ("amt").index;

    h.selectionValue.overrides.set ("pitch_gestures", 1.5);   // 150% on a knob that ends at 100
    auto state = f.state();
    // The angle stops at the knob's end (135) for 150%, but the readout keeps the true 150%, and
    // the label gets '*'.
    EXPECT_FLOAT_EQ (state.knobs[gest].angle, 135.0f);
    EXPECT_EQ (state.knobs[gest].value, "150%");
    EXPECT_EQ (state.knobs[gest].label, "Gestures*");
    // With no bend_depth override, amt reads "Instrument default" and hides its pointer.
    EXPECT_EQ (state.knobs[amt].value, "Instrument default");
    EXPECT_FALSE (state.knobs[amt].pointerVisible);

    // Going from 150% to 200% leaves the angle pinned at 135, so only the readout changes. The
    // signature must still differ, or that change would never publish.
    const auto before = ConsoleController::signatureOf (state);
    h.selectionValue.overrides.set ("pitch_gestures", 2.0);
    EXPECT_NE (ConsoleController::signatureOf (f.state()), before) << "a readout beyond the knob's range must publish";

    // Bend toggle positions: no override 0, a number 1 (amt then reads that number, 0.70), the
    // string "shipped" 2.
    struct BendCase { juce::var value; int position; juce::String readout; };
    const BendCase bends[] = { { juce::var(), 0, "Instrument default" }, { 0.7, 1, "0.70" }, { "shipped", 2, "Shipped" } };
    for (const auto& c : bends)
    {
        if (c.value.isVoid())
            h.selectionValue.overrides.remove ("bend_depth");
        else
            h.selectionValue.overrides.set ("bend_depth", c.value);
        state = f.state();
        EXPECT_EQ (state.toggles[f.toggle ("bend").index].pos, c.position) << c.value.toString();
        EXPECT_EQ (state.knobs[amt].value, c.readout);
    }

    h.selectionValue.midiMode = "mpe";
    h.selectionValue.overrides.set ("mpe_timbre", true);
    h.modulated = true;
    // Position 2 needs all three together: MPE mode, mpe_timbre on, and the host reporting
    // modulated.
    EXPECT_EQ (f.state().toggles[f.toggle ("timbre").index].pos, 2);

    EXPECT_EQ (f.lcd ("status"), "No source yet");
    // With no hooks attached, the bpm display is blank. Once attached, it reads getBpm through the
    // hook with two decimals (96.5 reads "96.50 BPM").
    EXPECT_EQ (f.lcd ("bpm"), "");
    f.controller.hooksAttached = true;
    f.controller.hooks.getBpm = [] { return 96.5; };
    f.controller.hooks.clockStatusText = [] { return juce::String ("No clock"); };
    EXPECT_EQ (f.lcd ("bpm"), "96.50 BPM");
    EXPECT_EQ (f.lcd ("clock_input"), "No clock");

    // A hover while recording gives way to the busy alert.
    f.controller.hooksAttached = false;
    h.capturing = true;
    f.controller.hoverText = "Available in MPE mode";
    state = f.state();
    const auto alert = ControllerFixture::indexOf (sharedSkin().lcds, "alert");
    EXPECT_EQ (state.lcds[alert].text, "Locked while recording");
    // The lock takes the alert display even over a hover reason, and it is shown in the info style
    // rather than as a warning.
    EXPECT_EQ (state.lcds[alert].cls, "a lcd alr info");
}

TEST (ConsoleState, TheAlertTakesTheFirstThatApplies)
{
    struct Case
    {
        juce::String action;
        bool armed, stale, capturing;
        juce::String sendStatus;
        juce::StringArray notes;
        juce::String text;
        bool warning;
    };

    // The order read from the cases: refused action text first. While armed, the send status, or
    // else the sending lock. Then changed settings, which beat the recording lock (case four),
    // then the recording lock. Then a send status left after sending, then notes joined by a
    // bullet, else nothing. Whether a send status warns depends on its text: "Output closed."
    // warns, "Sent once..." does not.
    const Case cases[] = {
        { "Refused.", true, true, false, "", {}, "Refused.", true },
        { "", true, true, false, "", {}, "Locked while sending. Stop sending to edit.", false },
        { "", true, false, false, "Sending 3 of 9", {}, "Sending 3 of 9", false },
        { "", false, true, true, "", {}, juce::String::fromUTF8 ("Settings changed \u2014 Perform again"), true },
        { "", false, false, true, "", {}, "Locked while recording", false },
        { "", false, false, false, "Sent once. Send Now to queue it again.", {}, "Sent once. Send Now to queue it again.", false },
        { "", false, false, false, "Output closed.", {}, "Output closed.", true },
        { "", false, false, false, "", { "a", "b" }, juce::String::fromUTF8 ("a \u2022 b"), true },
        { "", false, false, false, "", {}, "", false },
    };

    // A new fixture for each case, so no state from an earlier case changes which alert wins.
    for (const auto& c : cases)
    {
        ControllerFixture f;
        f.controller.actionText = c.action;
        f.host.armed = c.armed;
        f.host.stale = c.stale;
        f.host.capturing = c.capturing;
        f.host.sendStatusText = c.sendStatus;
        f.host.notes = c.notes;
        const auto s = f.controller.takeSnapshot();
        EXPECT_EQ (s.alertText, c.text);
        EXPECT_EQ (s.alertWarning, c.warning) << c.text;
    }
}

// While the output is armed the processor no longer calls the performance "ready", but it is
// still the performance being sent: the status says what the sending does and its lamp stays lit.
TEST (ConsoleState, SendingShowsItsStateAndKeepsThePerformanceLampLit)
{
    struct Case { const char* sendStatus; const char* status; };
    // Both queued send statuses read just "Queued" on the status display.
    const Case cases[] {
        { "", "Sending\u2026" },                                    // the standalone program sends at once
        { "Queued \u00b7 waiting for transport", "Queued" },
        { "Queued \u00b7 transport stopped", "Queued" },
        { "Sending\u2026", "Sending\u2026" },
    };

    for (const auto& c : cases)
    {
        ControllerFixture f;
        f.host.addSourceNote (0.0, 1.0);
        f.host.armed = true;
        f.host.performReady = false;
        f.host.sendStatusText = juce::String::fromUTF8 (c.sendStatus);

        EXPECT_EQ (f.lcd ("status"), juce::String::fromUTF8 (c.status)) << c.sendStatus;
        EXPECT_TRUE (f.controller.takeSnapshot().lamp2Lit) << c.sendStatus;
        // Every overlay of the state is checked, and none may cover lamp 2 while armed.
        for (const auto& overlay : f.state().overlays)
            EXPECT_NE (overlay.lamp, 2) << "the performance lamp is covered while sending " << c.sendStatus;
    }

    // Stopped, the status is the performance's own again.
    ControllerFixture f;
    f.host.addSourceNote (0.0, 1.0);
    f.host.performReady = true;
    EXPECT_EQ (f.lcd ("status"), "Performance ready");
    f.host.performReady = false;
    EXPECT_EQ (f.lcd ("status"), "Source ready");
    // Not armed and not ready, nothing keeps the performance lamp lit.
    EXPECT_FALSE (f.controller.takeSnapshot().lamp2Lit);
}

// A Perform runs on the processor's worker for a while, and it replaces the performance there is:
// the status says so and Export is dead until the result is in, whatever came before.
TEST (ConsoleState, APerformOnItsWayShowsPerformingAndLeavesExportDead)
{
    struct Case
    {
        const char* name;
        bool pending, performing, ready, stale, canExport;
        const char* status;
        const char* exportReason;
    };
    // While Perform is pending (before its paint) or running on the worker, the status reads
    // "Performing…" and Export is Busy. This holds whatever ready, stale and canExport say, since
    // the old performance is being replaced. Finished, the status says ready or stale. Never
    // performed, Export's reason comes from exportStatusText.
    const Case cases[] {
        { "first Perform, before its paint", true, false, false, false, false, "Performing\u2026", "Busy" },
        { "first Perform, on the worker", false, true, false, false, false, "Performing\u2026", "Busy" },
        { "again, over a ready performance", false, true, true, false, true, "Performing\u2026", "Busy" },
        { "again, after a setting changed", false, true, true, true, true, "Performing\u2026", "Busy" },
        { "finished", false, false, true, false, true, "Performance ready", "" },
        { "finished, then a setting changed", false, false, true, true, true, "Performance stale", "" },
        { "never performed", false, false, false, false, false, "Source ready", "Perform first, then Export writes that performance." },
    };

    for (const auto& c : cases)
    {
        ControllerFixture f;
        f.host.plugin = false;
        f.host.addSourceNote (0.0, 1.0);
        f.controller.hooksAttached = true;
        // The hooks capture the current case by reference and are only called within this loop
        // iteration.
        f.controller.hooks.canExport = [&c] { return c.canExport; };
        f.controller.hooks.exportStatusText = [&c] { return juce::String (c.canExport ? "" : "Perform first, then Export writes that performance."); };
        f.controller.performPending = c.pending;
        f.host.performing = c.performing;
        f.host.performReady = c.ready;
        f.host.stale = c.stale;

        EXPECT_EQ (f.lcd ("status"), juce::String::fromUTF8 (c.status)) << c.name;
        const auto exportKey = f.button ("export");
        EXPECT_EQ (f.reason (exportKey), c.exportReason) << c.name;
        // A button is dead exactly when it has a lock reason.
        EXPECT_EQ (f.state().buttons[exportKey.index].dead, juce::String (c.exportReason).isNotEmpty()) << c.name;
    }
}

// The program sends through the MIDI output chosen in its settings; with none, Send Now still arms,
// but the alert says where to choose one instead of reading as if the notes went out, the status
// and the locks say no output rather than sending, and the send lamp stays dark. A plug-in's host
// never reports a missing output.
TEST (ConsoleState, SendingWithNoMidiOutputSaysWhereToChooseOne)
{
    const juce::String note ("No MIDI output selected: choose one in Options > Audio/MIDI Settings.");
    const auto sending = juce::String::fromUTF8 ("Sending\u2026");
    struct Case
    {
        const char* name;
        bool armed;
        juce::String outputNote, sendStatus, action;
        juce::String alert;
        bool warning;
        juce::String status, lock;
    };
    // Armed with an output note, the alert becomes that note, as a warning. The status reads "No
    // MIDI output" and the lock names being armed rather than sending. With an output but no send
    // status, the alert falls back to the sending lock. A refused command still leads. Not armed,
    // the note says nothing and the status is the source's own.
    const Case cases[] {
        { "armed, nowhere to send", true, note, sending, "", note, true, "No MIDI output",
          "Locked while armed to send. Stop sending to edit." },
        { "armed, nowhere to send, no send state", true, note, "", "", note, true, "No MIDI output",
          "Locked while armed to send. Stop sending to edit." },
        { "armed with an output", true, "", sending, "", sending, false, sending, "Locked while sending. Stop sending to edit." },
        { "armed with an output, no send state", true, "", "", "", "Locked while sending. Stop sending to edit.", false, sending,
          "Locked while sending. Stop sending to edit." },
        { "a refused command still comes first", true, note, "", "Refused.", "Refused.", true, "No MIDI output",
          "Locked while armed to send. Stop sending to edit." },
        { "not armed: nothing is being sent", false, note, "", "", "", false, "Source ready", "" },
    };

    for (const auto& c : cases)
    {
        ControllerFixture f;
        f.host.addSourceNote (0.0, 1.0);
        f.host.armed = c.armed;
        f.host.outputNote = c.outputNote;
        f.host.sendStatusText = c.sendStatus;
        f.controller.actionText = c.action;
        expectAlert (f, c.alert, c.warning, c.name);
        EXPECT_EQ (f.lcd ("status"), c.status) << c.name;
        EXPECT_EQ (f.reason (f.knob ("gest")), c.lock) << c.name;
        EXPECT_EQ (f.reason (f.toggle ("start")), c.lock) << c.name;
    }

    // Send Now arms with or without an output. blink[1], the send lamp, lights only when there is
    // an output to send to.
    for (const bool hasOutput : { true, false })
    {
        ControllerFixture f;
        f.host.addSourceNote (0.0, 1.0);
        f.host.performReady = true;
        f.host.outputNote = hasOutput ? juce::String() : note;
        f.controller.pressButton (f.button ("send_now").index);
        EXPECT_EQ (f.host.sends, 1) << "Send Now arms either way";
        EXPECT_EQ (f.controller.blink[1].lit, hasOutput);
    }
}

// Record in the program with no MIDI input open still starts a take, but the alert says where to choose
// an input instead of the plain recording lock; the Stop that ends a take with nothing in it shows the
// reply. A plug-in's host never reports a missing input.
TEST (ConsoleState, RecordingWithNoMidiInputSaysWhereToChooseOne)
{
    const juce::String note ("No MIDI input selected: choose one in Options > Audio/MIDI Settings.");
    struct Case
    {
        const char* name;
        bool capturing;
        juce::String inputNote, action;
        juce::String alert;
        bool warning;
    };
    // With an input note, the note replaces the plain recording lock while capturing. A refused
    // command still leads, and when not capturing the note is silent. A reply kept as action text
    // (the failed take) shows as a warning.
    const Case cases[] {
        { "recording, nothing to record from", true, note, "", note, true },
        { "recording with an input", true, "", "", "Locked while recording", false },
        { "a refused command still comes first", true, note, "Refused.", "Refused.", true },
        { "not recording: nothing to say", false, note, "", "", false },
        { "the failed take's reply", false, note, "No notes were captured.", "No notes were captured.", true },
    };

    for (const auto& c : cases)
    {
        ControllerFixture f;
        f.host.capturing = c.capturing;
        f.host.inputNote = c.inputNote;
        f.controller.actionText = c.action;
        expectAlert (f, c.alert, c.warning, c.name);
    }

    // Pressed on the console: Record, then Stop with the processor's reply.
    ControllerFixture f;
    f.host.inputNote = note;
    f.host.stopReply = "No notes were captured.";
    const auto record = f.button ("record").index;
    // The first press starts a take, and the alert shows the input note. The second press stops
    // it, and the host's stopReply becomes the alert.
    f.controller.pressButton (record);
    EXPECT_EQ (f.lcd ("alert"), note);
    f.controller.pressButton (record);
    EXPECT_EQ (f.host.stops, 1);
    EXPECT_EQ (f.lcd ("alert"), "No notes were captured.");
}

TEST (ConsoleDiagnostics, EngineMessagesAreSaidPlainly)
{
    ControllerFixture f;
    auto& d = f.host.diagnosticsValue;
    d.sourceNoteCount = 3;
    d.performedNoteCount = 4;
    d.outputEventCount = 20;
    d.recentTransitions.add ("idle");
    d.recentTransitions.add ("performing");
    d.recentMessages.add ("engine: Vibrato skipped (TW-ENG-VIBMIN)");
    d.recentMessages.add ("helper: The performance could not be completed. See Diagnostics for details. (TW-ENG-3)");
    d.recentMessages.add ("helper: The performance could not be completed. See Diagnostics for details. (TW-ENG-3");
    d.recentMessages.add ("engine: One or more performance settings were adjusted or could not be applied. See Diagnostics for details. (TW-ENG-7)");

    // The Min note setting is the control's own field; an override there is what the note reports.
    f.host.selectionValue.overrides.set ("vibrato_min_ms", 800);
    // A 0.25 s source note is the longest here, which gives the "about 250 ms" hint below.
    f.host.addSourceNote (0.0, 0.25);

    const auto lines = f.controller.takeSnapshot().logLines;
    // Four messages become five lines: the vibrato skip adds a second, hint line, and the counts
    // and states lines come first, making seven.
    ASSERT_EQ (lines.size(), 7);
    EXPECT_EQ (lines[0], "3 source | 4 performed | 20 events | - ms");
    EXPECT_EQ (lines[1], "States: idle -> performing");
    EXPECT_TRUE (lines[2].endsWith (" adds vibrato only to notes longer than 800 ms (Min note).")) << lines[2];
    EXPECT_EQ (lines[3], "Longest note here: about 250 ms. Lower Min note to hear vibrato.");
    // A known long message with its full code is shortened. The same text missing its closing
    // parenthesis is kept word for word, and TW-ENG-7 shortens to "Settings adjusted".
    EXPECT_EQ (lines[4], "helper: Performance could not be completed (TW-ENG-3)");
    EXPECT_EQ (lines[5], "helper: The performance could not be completed. See Diagnostics for details. (TW-ENG-3");
    EXPECT_EQ (lines[6], "engine: Settings adjusted (TW-ENG-7)");

    // With no source notes there is no longest length to quote, so the hint falls back to a
    // general one.
    f.host.roll.sourceNotes.clear();
    EXPECT_EQ (f.controller.takeSnapshot().logLines[3], "The notes here are shorter. Lower Min note to hear vibrato.");
}

TEST (ConsoleRefresh, PublishesOnlyWhatChanged)
{
    ControllerFixture f;
    // The first refresh publishes the initial state. The second finds the same signature and
    // publishes nothing.
    f.controller.refresh();
    f.controller.refresh();
    EXPECT_EQ (f.published.size(), 1u) << "an idle console publishes nothing";

    for (int i = 0; i < 8; ++i)
        f.host.diagnosticsValue.recentMessages.add ("line " + juce::String (i));
    f.controller.refresh();
    f.controller.logScroll = 10;
    f.controller.refresh();
    ASSERT_EQ (f.published.size(), 3u);
    // Nine log lines with four shown allow a scroll of at most 9 − 4 = 5, so the requested 10 is
    // clamped to 5 before publishing.
    EXPECT_EQ (f.published.back().logScroll, 5) << "nine lines, four shown";

    f.controller.hooksAttached = true;
    // With the stored signature cleared, the next refresh has nothing to match and publishes.
    f.controller.signature = {};
    f.controller.refresh();
    EXPECT_EQ (f.published.size(), 4u) << "attaching publishes even when nothing else changed";
}

TEST (ConsoleRefresh, LampFlashesRunOnTheClockAcrossItsWrap)
{
    // The second start is 256 ticks before the 32-bit clock wraps, so start + 440 lands past zero.
    // The flash timing must come out the same as from 1000.
    for (const juce::uint32 start : { 1000u, 0xffffff00u })
    {
        ControllerFixture f;
        f.now = start;
        f.controller.flashLamp (0, 2, 220);
        auto& lamp = f.controller.blink[0];
        EXPECT_TRUE (lamp.lit);

        // flashLamp (0, 2, 220) gives two 220 ms flashes: lit 0–219, dark 220–439, lit 440–659,
        // then dark for good (still dark at 2000).
        const std::pair<juce::uint32, bool> ticks[] = { { 100, true }, { 220, false }, { 439, false }, { 440, true },
                                                        { 660, false }, { 2000, false } };
        for (const auto& [after, lit] : ticks)
        {
            f.now = start + after;
            ConsoleController::advance (lamp, f.now);
            EXPECT_EQ (lamp.lit, lit) << start << " + " << after;
        }
    }
}

TEST (ConsoleActions, SettingsChangeThroughTheHostAndResetsRemoveTheRightOverride)
{
    ControllerFixture f;
    auto& h = f.host;
    auto& c = f.controller;
    h.selectionValue.midiMode = "mpe";

    // The contour arrow removes the setting the contour toggle writes.
    c.flipToggle (f.toggle ("contour").index);
    // Flipping the contour toggle writes "custom" to pressure_envelope. The reset removes that
    // same key rather than the toggle's own id.
    EXPECT_EQ (h.selectionValue.overrides["pressure_envelope"].toString(), "custom");
    c.resetControl (f.toggle ("contour"));
    EXPECT_FALSE (h.selectionValue.overrides.contains ("pressure_envelope"));

    // Bend: Instrument, Custom (0.5 at first), Shipped, Instrument, then Custom at the last amount.
    const auto bend = f.toggle ("bend").index;
    c.flipToggle (bend);
    EXPECT_DOUBLE_EQ ((double) h.selectionValue.overrides["bend_depth"], 0.5);
    c.flipToggle (bend);
    EXPECT_EQ (h.selectionValue.overrides["bend_depth"].toString(), "shipped");
    c.flipToggle (bend);
    EXPECT_FALSE (h.selectionValue.overrides.contains ("bend_depth"));
    // Setting amt to 0.8 and then resetting it removes the override. The next flip to Custom still
    // brings back 0.8, so the last custom amount is kept after the reset.
    c.setKnobValue (f.knob ("amt").index, 0.8);
    c.resetControl (f.knob ("amt"));
    c.flipToggle (bend);
    EXPECT_DOUBLE_EQ ((double) h.selectionValue.overrides["bend_depth"], 0.8);

    // Timbre in a plug-in: off, Tarn, Mod, off.
    const auto timbre = f.toggle ("timbre").index;
    // Timbre starts from off here; each flip moves one step, and the host's modulated flag is
    // written along with mpe_timbre.
    h.selectionValue.overrides.set ("mpe_timbre", false);
    const std::pair<bool, bool> timbreCycle[] = { { true, false }, { true, true }, { false, false } };
    for (const auto& [on, modulated] : timbreCycle)
    {
        c.flipToggle (timbre);
        EXPECT_EQ ((bool) h.selectionValue.overrides["mpe_timbre"], on);
        EXPECT_EQ (h.modulated, modulated);
    }

    // Page Up adds ten steps on the step grid; an integer control stores an integer.
    h.selectionValue.overrides.set ("vibrato_rate", 1.02);
    // From the off-grid 1.02, ten steps land exactly on 1.5 (within 1e-9), so the value is placed
    // on the step grid rather than 1.02 being carried through.
    c.stepKnob (f.knob ("vrate").index, 10);
    EXPECT_NEAR ((double) h.selectionValue.overrides["vibrato_rate"], 1.5, 1e-9);
    c.stepKnob (f.knob ("vvar").index, 1);
    // velocity_variance is an integer control, so even a single step must store an int var, not a
    // double.
    EXPECT_TRUE (h.selectionValue.overrides["velocity_variance"].isInt());

    // Instrument steps resolve the style; an instrument missing from the list starts from the ends.
    h.selectionValue.instrument = "nowhere";
    // "nowhere" is not in the list, so a step of +1 starts from the list's start and gives
    // guitar_lead. The style is then resolved for that instrument from the previous fusion_lead.
    c.stepSelector (f.selector ("inst").index, 1);
    EXPECT_EQ (h.selectionValue.instrument, "guitar_lead");
    EXPECT_EQ (h.selectionValue.style, h.manifestValue.resolveStyle ("guitar_lead", "fusion_lead"));

    // A locked control only explains itself.
    const auto applies = h.applies;
    // Recording locks grace. The flip makes no host apply (the count is unchanged) and only puts
    // the lock reason into the hover text.
    h.capturing = true;
    c.flipToggle (f.toggle ("grace").index);
    EXPECT_EQ (h.applies, applies);
    EXPECT_EQ (c.hoverText, "Locked while recording");
}

TEST (ConsoleActions, ButtonsRunTheirCommandsAndKeepTheReply)
{
    ControllerFixture f;
    auto& h = f.host;
    auto& c = f.controller;

    c.pressButton (f.button ("perform").index);
    // With no source loaded, Perform is refused, and the reply is kept as action text and shown on
    // the alert display.
    EXPECT_EQ (c.actionText, "Load a source first.");
    EXPECT_EQ (f.state().lcds[ControllerFixture::indexOf (sharedSkin().lcds, "alert")].text, "Load a source first.");

    c.pressButton (f.button ("record").index);
    // An accepted Record calls the host, flashes lamp 0 and clears the earlier refusal. The second
    // press stops the take.
    EXPECT_EQ (h.records, 1);
    EXPECT_TRUE (c.blink[0].lit);
    EXPECT_EQ (c.actionText, "") << "an accepted command clears the refused one";
    c.pressButton (f.button ("record").index);
    EXPECT_EQ (h.stops, 1);

    c.pressButton (f.button ("send_now").index);
    // Send Now is refused until a performance is ready; once ready it sends and lights lamp 1.
    EXPECT_EQ (c.actionText, "Perform first.");
    h.performReady = true;
    c.pressButton (f.button ("send_now").index);
    EXPECT_EQ (h.sends, 1);
    EXPECT_TRUE (c.blink[1].lit);

    int steps = 0;
    // The callback is handed each press's step: two larger and one smaller sum to 1.
    c.onStepScale = [&steps] (int n) { steps += n; };
    c.pressButton (f.button ("window_larger").index);
    c.pressButton (f.button ("window_larger").index);
    c.pressButton (f.button ("window_smaller").index);
    EXPECT_EQ (steps, 1);

    // Hooks run only in the attached application.
    int menus = 0;
    // Options runs showAppMenu only when hooks are attached and the host is standalone. The first
    // press, in a plug-in host, does nothing.
    c.hooks.showAppMenu = [&menus] { ++menus; };
    c.pressButton (f.button ("options").index);
    h.plugin = false;
    c.hooksAttached = true;
    c.pressButton (f.button ("options").index);
    EXPECT_EQ (menus, 1);
}

TEST (ConsoleActions, PerformWaitsForThePaintAndRunsOnce)
{
    ControllerFixture f;
    auto& c = f.controller;
    f.host.addSourceNote (0.0, 1.0);
    const auto perform = f.button ("perform").index;

    // The second press while pending does not queue another Perform. Nothing runs until the
    // pending state has been published and painted.
    c.pressButton (perform);
    c.pressButton (perform);
    EXPECT_TRUE (c.performPending);
    EXPECT_EQ (f.host.performs, 0) << "the pending state is painted first";
    EXPECT_EQ (f.published.back().buttons[perform].text, juce::String::fromUTF8 ("Performing\u2026"));

    // Two paints still start only one Perform. The extra 50 ms of dispatching gives a second call
    // the chance to show up before the count is checked.
    c.painted();
    c.painted();
    EXPECT_TRUE (tw::test::dispatchUntil ([&] { return f.host.performs > 0; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (f.host.performs, 1);
    EXPECT_FALSE (c.performPending);
    EXPECT_EQ (c.actionText, "");

    // Without a paint, the timer starts it; a controller gone by then does nothing.
    c.pressButton (perform);
    // Without a paint, the Perform has not run yet just after the press; a timer starts it later.
    EXPECT_EQ (f.host.performs, 1);
    EXPECT_TRUE (tw::test::dispatchUntil ([&] { return f.host.performs == 2; }));

    {
        // This fixture is destroyed with a Perform pending after its paint. The 400 ms of
        // dispatching below lets any call it left queued run while the controller is gone.
        ControllerFixture gone;
        gone.host.addSourceNote (0.0, 1.0);
        gone.controller.pressButton (gone.button ("perform").index);
        gone.controller.painted();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
}

// A console closed while its Perform waits for the paint or the delay, or the program quit then: the
// waiting call goes with the console. A later console's Perform, whose delay ends after the first one's,
// runs alone, and nothing of the first is left for the leak check at the end of the test program (under
// the address sanitizer).
TEST (ConsoleActions, APerformStillWaitingGoesWithTheConsole)
{
    struct Case { const char* name; bool painted, quits; };
    const Case cases[] = { { "closed", false, false }, { "closed after its paint", true, false },
                           { "quit", false, true }, { "quit after its paint", true, true } };

    // Each case destroys a view with a Perform still waiting, and for the quit cases also restarts
    // the message loop, before a new view performs on the same host.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ConsoleFakeHost host;
        host.addSourceNote (0.0, 1.0);
        {
            ConsoleEditorView gone (host, sharedSkin());
            gone.getController().requestPerform();
            if (c.painted)
                gone.getController().painted();
        }
        if (c.quits)
            tw::test::quitMessageLoopAndStartAnew();

        ConsoleEditorView later (host, sharedSkin());
        later.getController().requestPerform();
        EXPECT_TRUE (tw::test::dispatchUntil ([&] { return host.performs > 0; }));
        EXPECT_FALSE (later.getController().performPending);
        // Exactly one Perform shows that the first view's waiting call never ran, even though it
        // could have fired during the later view's wait.
        EXPECT_EQ (host.performs, 1);
    }
}

TEST (ConsoleHotspotInput, DragsStepAfterTheThresholdAndFineWithShift)
{
    ControllerFixture f;
    auto& h = f.host;
    const auto gest = f.knob ("gest");
    ConsoleHotspot spot (f.controller, gest, -1);
    spot.setSize (48, 48);
    h.selectionValue.overrides.set ("pitch_gestures", 0.4);   // 40 on the knob

    const juce::Point<float> press { 24.0f, 100.0f };
    struct Case { float up; bool shift; double expected; };
    // From 40 on the knob: a 2 px drag is under the threshold and changes nothing, 3 px gives 42,
    // 18 px gives 50, Shift makes 18 px fine (41), and 500 px clamps at 100.
    const Case cases[] = { { 2.0f, false, 0.40 }, { 3.0f, false, 0.42 }, { 18.0f, false, 0.50 },
                           { 18.0f, true, 0.41 }, { 500.0f, false, 1.0 } };

    for (const auto& c : cases)
    {
        // The value is reset before each case, so every drag starts from 0.4.
        h.selectionValue.overrides.set ("pitch_gestures", 0.4);
        const auto mods = c.shift ? leftButton.withFlags (juce::ModifierKeys::shiftModifier) : leftButton;
        // The press carries no Shift; only the drag's modifiers choose fine mode.
        spot.mouseDown (mouse (spot, press, press, leftButton));
        spot.mouseDrag (mouse (spot, press.translated (0.0f, -c.up), press, mods));
        EXPECT_NEAR ((double) h.selectionValue.overrides["pitch_gestures"], c.expected, 1e-9) << c.up;
        spot.mouseUp (mouse (spot, press.translated (0.0f, -c.up), press, {}));
    }

    // Clamped at the top: repeating the same value makes no host call.
    spot.mouseDown (mouse (spot, press, press, leftButton));
    // 400 px already pins the value at 1.0. Dragging further gives the same value, and the
    // unchanged apply count shows that no repeat call reaches the host.
    spot.mouseDrag (mouse (spot, press.translated (0.0f, -400.0f), press, leftButton));
    const auto applies = h.applies;
    spot.mouseDrag (mouse (spot, press.translated (0.0f, -450.0f), press, leftButton));
    EXPECT_EQ (h.applies, applies);
    spot.mouseUp (mouse (spot, press, press, {}));

    // A right click resets.
    spot.mouseDown (mouse (spot, press, press, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    // A right press resets the knob at once, removing the override, with no drag or release
    // needed.
    EXPECT_FALSE (h.selectionValue.overrides.contains ("pitch_gestures"));
}

TEST (ConsoleHotspotInput, ButtonsRunOnlyAfterAPlainLeftPressReleasedInside)
{
    ControllerFixture f;
    auto& h = f.host;
    const auto record = f.button ("record");
    ConsoleHotspot spot (f.controller, record, -1);
    spot.setSize (60, 30);
    const juce::Point<float> inside { 10.0f, 10.0f };

    // A right press and a Ctrl+left press show no pressed button. Their releases then run nothing,
    // because a release only acts on a press that was shown.
    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                             leftButton.withFlags (juce::ModifierKeys::ctrlModifier) })
    {
        spot.mouseDown (mouse (spot, inside, inside, mods));
        EXPECT_EQ (f.controller.pressedButton, -1);
        spot.mouseUp (mouse (spot, inside, inside, {}));
    }
    EXPECT_EQ (h.records, 0) << "no press was shown, so the release runs nothing";

    spot.mouseDown (mouse (spot, inside, inside, leftButton));
    EXPECT_EQ (f.controller.pressedButton, record.index);
    EXPECT_TRUE (f.published.back().buttons[record.index].pressed);
    // Released at x = 100, outside the 60-wide spot: the press is cancelled, nothing runs, and the
    // pressed look is published as cleared.
    spot.mouseUp (mouse (spot, { 100.0f, 10.0f }, inside, {}));
    EXPECT_EQ (h.records, 0);
    EXPECT_FALSE (f.published.back().buttons[record.index].pressed);

    spot.mouseDown (mouse (spot, inside, inside, leftButton));
    spot.mouseUp (mouse (spot, inside, inside, {}));
    EXPECT_EQ (h.records, 1);

    // Return runs the button the same way a click does: the take started by the click stops, so
    // stops becomes 1. Up is not handled, and false lets it pass on.
    EXPECT_TRUE (spot.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (h.stops, 1);
    EXPECT_FALSE (spot.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
}

TEST (ConsoleHotspotInput, SelectorDragsSpanTheListAndHoverExplainsLocks)
{
    ControllerFixture f;
    auto& h = f.host;
    ConsoleHotspot spot (f.controller, f.selector ("style"), -1);
    spot.setSize (48, 48);
    h.selectionValue.instrument = "synth_lead";
    h.selectionValue.style = "fusion_lead";   // first of three: 90 px per step
    const juce::Point<float> press { 24.0f, 300.0f };

    // The steps fit rounding the drag to whole 90 px steps: 40/90 ≈ 0.44 stays put, 50/90 ≈ 0.56
    // moves one step, and 180/90 = 2 reaches the third style.
    spot.mouseDown (mouse (spot, press, press, leftButton));
    spot.mouseDrag (mouse (spot, press.translated (0.0f, -40.0f), press, leftButton));
    EXPECT_EQ (h.selectionValue.style, "fusion_lead");
    spot.mouseDrag (mouse (spot, press.translated (0.0f, -50.0f), press, leftButton));
    EXPECT_EQ (h.selectionValue.style, "prog_lead");
    spot.mouseDrag (mouse (spot, press.translated (0.0f, -180.0f), press, leftButton));
    EXPECT_EQ (h.selectionValue.style, "glide_lead");
    spot.mouseUp (mouse (spot, press, press, {}));

    ConsoleHotspot mod (f.controller, f.knob ("t_mod"), -1);
    h.selectionValue.midiMode = "mpe";
    h.modulated = true;
    mod.mouseEnter (mouse (mod, {}, {}, {}));
    // When unlocked, hovering shows the control's own description; leaving clears the hover text.
    EXPECT_EQ (f.controller.hoverText, "Timbre Modulation follows your DAW's automation");
    mod.mouseExit (mouse (mod, {}, {}, {}));
    EXPECT_EQ (f.controller.hoverText, "");

    h.modulated = false;
    // When locked, the tooltip is the description followed by the lock reason on a new line.
    EXPECT_EQ (mod.getTooltip(), "Timbre Modulation: shows your DAW's Timbre Modulation automation, added on top of "
                                 "the Timbre shape.\nNeeds Timbre: Modulated");
}

// The alert under a resting pointer follows the control's lock: "Busy" goes when the work ends,
// and a reason that arises while the pointer rests shows without a move.
TEST (ConsoleHotspotInput, TheHoverReasonFollowsTheStateWhileThePointerRests)
{
    ControllerFixture f;
    f.host.addSourceNote (0.0, 1.0);
    const auto alert = ControllerFixture::indexOf (sharedSkin().lcds, "alert");
    auto shownAlert = [&] { return f.published.empty() ? juce::String() : f.published.back().lcds[alert].text; };

    ConsoleHotspot perform (f.controller, f.button ("perform"), -1);
    f.controller.performPending = true;
    perform.mouseEnter (mouse (perform, {}, {}, {}));
    // A pending Perform locks its own button, so hovering it says Busy.
    EXPECT_EQ (f.controller.hoverText, "Busy");

    f.controller.performPending = false;
    // The refresh works out the hover text again for the control under the resting pointer. Once
    // the work ends, Busy goes with no mouse move.
    f.controller.refresh();   // the next tick
    EXPECT_EQ (f.controller.hoverText, "");
    EXPECT_EQ (shownAlert(), "No alerts");
    perform.mouseExit (mouse (perform, {}, {}, {}));

    ConsoleHotspot amount (f.controller, f.knob ("t_amt"), -1);
    f.host.selectionValue.midiMode = "mpe";
    f.host.selectionValue.overrides.set ("mpe_timbre", true);
    amount.mouseEnter (mouse (amount, {}, {}, {}));
    // Unlocked in MPE mode, hovering t_amt puts no reason on the alert display.
    EXPECT_EQ (shownAlert(), "No alerts");

    f.host.selectionValue.midiMode = "standard";   // changed elsewhere, say by the host's state
    f.controller.refresh();
    // A lock that arises while the pointer rests reaches the alert display on the next refresh.
    EXPECT_EQ (shownAlert(), "Available in MPE mode");

    amount.mouseExit (mouse (amount, {}, {}, {}));
    f.host.selectionValue.midiMode = "mpe";
    f.controller.refresh();
    // After the pointer leaves, the refresh shows "No alerts" again once nothing is locked.
    EXPECT_EQ (shownAlert(), "No alerts");
}

} // namespace
} // namespace tw::console
