/*
 * Drives a built TwEditor with simulated taps, drags and paints against a FakeEditorHost that logs
 * each call by name. Each test then checks what reached the host and what the workflow bar shows.
 * The fixture builds the editor from the shipped manifest at 1280 x 800 and clears the log, so
 * call counts start from the test's own clicks. Much of the file covers deferred work: Perform and
 * slider moves wait for a paint or a timer, and the tests pump the message loop to let them run.
 * It also checks that closing the editor, or acting elsewhere, settles a waiting move first.
 */
#include "EditorTestSupport.h"
#include "tests/DispatchUntil.h"
#include "FakeEditorHost.h"

#include "editor/shell/TwEditor.h"
#include "editor/widgets/Theme.h"

using namespace tw::test;

namespace
{
// Members are built in declaration order, so JUCE's GUI is up before the editor exists. They are
// destroyed in reverse, so the editor goes before the host, and anything it applies on closing
// still reaches a live host.
struct Handlers : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    FakeEditorHost host;
    std::unique_ptr<tw::TwEditor> editor;

    void SetUp() override
    {
        host.loadShippedManifest();
        // This is the refusal the host gives for Perform; the first test expects it shown when the
        // disabled button is tapped.
        host.performBlocked = "Load a MIDI file or record a phrase first.";
        editor = std::make_unique<tw::TwEditor> (host);
        editor->build();
        // Giving the editor a real size lets taps land on the centres of widgets and lets the
        // width checks below see laid-out rows.
        editor->setBounds (0, 0, 1280, 800);
        // Calls made while building are dropped, so counts and joined logs hold only what each
        // test does.
        host.calls.clear();
    }

    tw::ControlBinding& binding (const juce::String& id)
    {
        // A missing id is reported with its name before the reference is formed.
        auto* found = editor->controlColumn.bindingFor (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Sets the shell state on the host directly and refreshes everything, rather than clicking the
    // tab.
    void showTab (const juce::String& tab, const juce::String& page = "gesture")
    {
        host.shell.selectedTab = tab;
        host.shell.advancedPage = page;
        editor->refreshAll();
    }

    // Runs the JUCE message loop for the given milliseconds, so timers and posted callbacks get
    // their turn.
    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Searches the segments linearly; an unknown id records a failure and yields nullptr.
    tw::Segment* segment (tw::TouchSegmented& choice, const juce::String& id)
    {
        for (auto* s : choice.segments)
            if (s->id == id)
                return s;
        ADD_FAILURE() << "no segment " << id;
        return nullptr;
    }

    juce::String message() const { return editor->workflowBar.message; }
};
} // namespace

TEST_F (Handlers, CommandsShowTheirAnswerUntilTheNextCommand)
{
    auto& bar = editor->workflowBar;
    host.recordAnswer = "Disarm the output before recording another source.";
    tapCentre (bar.recordButton);
    EXPECT_EQ (host.calls, juce::StringArray ("recordMidi"));
    // The expected text is not recordAnswer word for word: the bar shows its own wording for this
    // answer.
    EXPECT_EQ (message(), "Stop Sending to edit performance settings");

    // An empty import answer clears the message left by the previous command.
    host.importAnswer = {};
    tapCentre (bar.importButton);
    EXPECT_EQ (message(), "");

    // PERFORM is disabled without a source: the click explains why.
    ASSERT_FALSE (bar.performButton.isEnabled());
    tapCentre (bar.performButton);
    EXPECT_EQ (message(), "Load a MIDI file or record a phrase first.");
    // The tap on the disabled button shows the host's reason without calling perform.
    EXPECT_EQ (host.count ("perform"), 0);

    // The output button asks at click time, whatever its caption still says.
    host.ready = true;
    editor->refresh();
    host.armed = true;
    tapCentre (bar.outputButton);
    // No "perform" appears in the log; armed was set after the refresh, yet the tap still reached
    // stopSending.
    EXPECT_EQ (host.calls.joinIntoString (","), "recordMidi,importMidi,stopSending");
    EXPECT_EQ (bar.outputButton.caption, "Stop Sending");
    EXPECT_EQ (message(), "Sending MIDI. Stop Sending to edit performance settings.");
    // This is the colour the status-message test calls green.
    EXPECT_EQ (bar.messageColour, juce::Colour (0xff4caf50));
}

TEST_F (Handlers, PerformWaitsForThePaintOrThreeHundredMilliseconds)
{
    // One source note gives Perform something to work on, which enables the button.
    host.roll.sourceNotes = { { 0.0, 0.5, 60, 100, 0 } };
    editor->refresh();
    auto& perform = editor->workflowBar.performButton;
    ASSERT_TRUE (perform.isEnabled());

    tapCentre (perform);
    // A second tap while the first is still waiting adds no second Perform; the count below stays
    // at one.
    tapCentre (perform);
    EXPECT_EQ (perform.caption, "Performing...");
    EXPECT_EQ (host.count ("perform"), 0);

    // Painting "Performing..." lets the next turn of the message loop run it, well before 300 ms.
    paintedImage (perform);
    EXPECT_TRUE (tw::test::dispatchUntil ([&] { return host.count ("perform") > 0; }));
    EXPECT_EQ (host.count ("perform"), 1);
    EXPECT_EQ (perform.caption, "PERFORM");
    // Waiting past 300 ms shows that the timer adds nothing once the paint has already run the
    // Perform.
    pump (400);
    EXPECT_EQ (host.count ("perform"), 1);

    // Without a paint the timer runs it.
    host.performAnswer = "Payload incomplete.";
    // This time nothing is painted, so only the timer can run the Perform; its answer then becomes
    // the message.
    tapCentre (perform);
    EXPECT_EQ (host.count ("perform"), 1);
    EXPECT_TRUE (tw::test::dispatchUntil ([&] { return host.count ("perform") == 2; }));
    EXPECT_EQ (message(), "Payload incomplete.");
}

// A Perform takes time on the worker; the status message says so from the click until its answer,
// over anything the processor's state would otherwise say. In the program with no MIDI output open,
// an armed output says where to choose one instead of reading as if the notes went out.
TEST_F (Handlers, TheStatusMessageSaysWhatIsTrueWhilePerformingAndSending)
{
    const auto performing = juce::String::fromUTF8 ("Performing\xe2\x80\xa6");
    const juce::String note ("No MIDI output selected: choose one in Options > Audio/MIDI Settings.");
    const auto amber = juce::Colour (0xffffb300), green = juce::Colour (0xff4caf50), orange = juce::Colour (0xffff5722);
    // Each row sets the host's flags and gives the message and colour the bar must then show.
    struct Case
    {
        const char* name;
        bool performing, ready, stale, armed;
        juce::String outputNote, send;
        juce::String message;
        juce::Colour colour;
    };
    // Traced: performing wins over stale and shows orange. Finished but stale asks for Perform
    // again, in amber. Armed with an output note shows the note, in amber. Armed with send text
    // shows that text, in green. Armed with no send text shows the plug-in wording, in green.
    const Case cases[] {
        { "first Perform", true, false, false, false, {}, {}, performing, orange },
        { "again, after a setting changed", true, true, true, false, {}, {}, performing, orange },
        { "finished, then a setting changed", false, true, true, false, {}, {},
          juce::String::fromUTF8 ("Settings changed \xe2\x80\x94 Perform again"), amber },
        { "finished", false, true, false, false, {}, {}, {}, amber },
        { "armed, nowhere to send", false, true, false, true, note, juce::String::fromUTF8 ("Sending\xe2\x80\xa6"), note, amber },
        { "armed with an output", false, true, false, true, {}, juce::String::fromUTF8 ("Sending\xe2\x80\xa6"),
          juce::String::fromUTF8 ("Sending\xe2\x80\xa6"), green },
        { "a plug-in's host never misses an output", false, true, false, true, {}, {},
          "Sending MIDI. Stop Sending to edit performance settings.", green },
    };

    host.roll.sourceNotes = { { 0.0, 0.5, 60, 100, 0 } };
    for (const auto& c : cases)
    {
        host.performing = c.performing;
        host.ready = c.ready;
        host.stale = c.stale;
        host.armed = c.armed;
        host.outputNote = c.outputNote;
        host.send = c.send;
        editor->refresh();
        EXPECT_EQ (message(), c.message) << c.name;
        EXPECT_EQ (editor->workflowBar.messageColour, c.colour) << c.name;
    }

    // From the click on: "Performing..." on the button and in the message before the Perform has even started.
    host.performing = host.armed = host.stale = false;
    host.ready = false;
    host.outputNote = host.send = {};
    // The message changes on the click itself, before the host is asked to perform.
    tapCentre (editor->workflowBar.performButton);
    EXPECT_EQ (host.count ("perform"), 0);
    EXPECT_EQ (message(), performing);
    host.performing = true;
    paintedImage (editor->workflowBar.performButton);
    // Sixty milliseconds after the paint is enough for the deferred Perform to run.
    pump (60);
    EXPECT_EQ (host.count ("perform"), 1);
    EXPECT_EQ (message(), performing);
    EXPECT_EQ (editor->workflowBar.performButton.caption, "Performing...");

    // Its answer replaces it; an accepted Perform leaves the status line to speak.
    host.performing = false;
    host.ready = true;
    // Bumping finished is how the fake host reports that the Perform has answered.
    ++host.finished;
    editor->refresh();
    EXPECT_EQ (message(), "");
    EXPECT_EQ (editor->workflowBar.statusLine, host.status);
}

TEST_F (Handlers, ClosingBeforeADeferredPerformRunsNone)
{
    host.roll.sourceNotes = { { 0.0, 0.5, 60, 100, 0 } };
    editor->refresh();
    tapCentre (editor->workflowBar.performButton);
    paintedImage (editor->workflowBar.performButton);
    // The editor is destroyed after the paint but before the loop turns; pumping past 300 ms then
    // shows nothing was left to run.
    editor.reset();
    pump (400);
    EXPECT_EQ (host.count ("perform"), 0);
}

TEST_F (Handlers, SliderDragIsAppliedOnceAfterThePaintWithItsLastValue)
{
    showTab ("advanced", "variation");
    auto& slider = *binding ("velocity_variance").slider;
    ASSERT_GT (slider.getWidth(), 50);

    // Each drag lands at x * width / 140, so the last one is about 71 percent along the track.
    // None of them reaches the host until a paint.
    for (int x = 0; x < 100; ++x)
        slider.mouseDrag (mouseAt (slider, (float) x * slider.getWidth() / 140.0f, 10.0f));
    EXPECT_EQ (host.count ("applySelection"), 0);

    paintedImage (*editor);
    pump (50);
    // One apply after the paint carries only the final position of the drag.
    EXPECT_EQ (host.count ("applySelection"), 1);

    // Kind "int": a whole number, the last one dragged to.
    const auto stored = host.selectionValue.overrides["velocity_variance"];
    // A value of kind "int" is stored as a whole number equal to the rounded slider value, and the
    // row text adds " vel".
    EXPECT_TRUE (stored.isInt());
    EXPECT_EQ ((int) stored, juce::roundToInt (slider.value));
    EXPECT_EQ (binding ("velocity_variance").row.valueText, juce::String ((int) stored) + " vel");

    // A later click on another control does not overtake a move still waiting.
    slider.mouseDown (mouseAt (slider, 0.0f, 10.0f));
    tapCentre (*segment (*binding ("allow_grace_notes").toggle, "1"));
    EXPECT_EQ (host.count ("applySelection"), 2);
    EXPECT_EQ ((int) host.selectionValue.overrides["velocity_variance"], 0);
    EXPECT_TRUE (host.selectionValue.overrides["allow_grace_notes"].isBool());
    EXPECT_TRUE ((bool) host.selectionValue.overrides["allow_grace_notes"]);
    paintedImage (*editor);
    pump (50);
    EXPECT_EQ (host.count ("applySelection"), 2);
}

TEST_F (Handlers, ResetDropsTheOverrideStoredUnderTheField)
{
    showTab ("shape");
    // The override is set under the field "pressure_envelope", while the row is looked up by
    // control id "pressure_contour".
    host.selectionValue.overrides.set ("pressure_envelope", 0.3);
    editor->refreshAll();
    auto& row = binding ("pressure_contour");
    ASSERT_TRUE (row.resetButton.isVisible());
    EXPECT_TRUE (row.row.modified);

    tapCentre (row.resetButton);
    EXPECT_FALSE (host.selectionValue.overrides.contains ("pressure_envelope"));
    EXPECT_FALSE (row.resetButton.isVisible());

    // While armed the processor refuses, and the refusal reads as an instruction.
    host.selectionValue.overrides.set ("pressure_envelope", 0.3);
    // While armed, the refusal hides the reset button and marks the row unavailable.
    host.armed = true;
    host.selectionAnswer = "Disarm the output before changing settings.";
    editor->refreshAll();
    EXPECT_FALSE (row.resetButton.isVisible());
    EXPECT_FALSE (row.row.available);
}

TEST_F (Handlers, TimbreRowOffersModulationInAPlugin)
{
    host.timbreOffered = true;
    host.selectionValue.midiMode = "mpe";
    showTab ("shape");
    auto& timbre = binding ("mpe_timbre");
    ASSERT_TRUE (timbre.timbreRow);
    // With timbre modulation offered, the toggle has three segments.
    ASSERT_EQ (timbre.toggle->segments.size(), 3);
    EXPECT_GT (timbre.toggle->getWidth(), 104);

    // Segment "m" makes the host call, stores a boolean and shows "Modulated"; segment "1" turns
    // modulation off again.
    tapCentre (*segment (*timbre.toggle, "m"));
    EXPECT_TRUE (host.calls.contains ("setTimbreModulated true"));
    EXPECT_TRUE (host.selectionValue.overrides["mpe_timbre"].isBool());
    EXPECT_EQ (timbre.row.valueText, "Modulated");
    EXPECT_TRUE (segment (*timbre.toggle, "m")->selected);

    tapCentre (*segment (*timbre.toggle, "1"));
    EXPECT_TRUE (host.calls.contains ("setTimbreModulated false"));
    EXPECT_EQ (timbre.row.valueText, "Tarnwell");
}

TEST_F (Handlers, RowsShowAvailabilityForTheSelection)
{
    auto& amount = binding ("mpe_timbre_amount");
    // In standard mode the row stays visible but its slider is disabled, and the row gives the
    // reason.
    EXPECT_FALSE (amount.row.available);
    EXPECT_EQ (amount.row.reason, "Available in MPE mode");
    EXPECT_TRUE (amount.slider->isVisible());
    EXPECT_FALSE (amount.slider->isEnabled());

    // Tapping "mpe" on the mode choice changes the selection and enables the row.
    tapCentre (*segment (editor->controlColumn.selectorPanel.midiModeChoice, "mpe"));
    EXPECT_EQ (host.selectionValue.midiMode, "mpe");
    EXPECT_TRUE (amount.row.available);
    EXPECT_TRUE (amount.slider->isEnabled());
    EXPECT_EQ (editor->controlColumn.mpeShapeGroup->note, "");
}

TEST_F (Handlers, ListenChoiceFollowsWhatThePlaybackUses)
{
    host.ready = true;
    host.performed = false;
    editor->refresh();
    auto& listen = editor->workflowBar.listenToChoice;
    EXPECT_TRUE (segment (listen, "original")->selected);
    EXPECT_FALSE (segment (listen, "performed")->selected);
    EXPECT_FALSE (editor->rollView.showPerformed);

    // Choosing "performed" changes both the host's playback flag and what the roll view shows.
    tapCentre (*segment (listen, "performed"));
    EXPECT_TRUE (host.performed);
    EXPECT_TRUE (editor->rollView.showPerformed);
}

TEST_F (Handlers, PagesAreAsTallAsWhatTheColumnPlaces)
{
    auto& column = editor->controlColumn;
    for (auto [tab, page] : { std::pair { "perform", "gesture" }, { "shape", "gesture" }, { "advanced", "gesture" } })
    {
        showTab (tab, page);
        int bottom = 0;
        for (auto* b : column.bindings)
            if (column.placedIds.contains (b->spec.id))
                bottom = juce::jmax (bottom, b->row.getBottom());
        for (auto* g : column.groups)
            if (g->isVisible())
                bottom = juce::jmax (bottom, g->getBottom());
        // The column is exactly 8 px taller than the lowest placed row or visible group on each
        // tab.
        EXPECT_EQ (column.getHeight(), bottom + 8) << tab;
        EXPECT_FALSE (column.placedIds.isEmpty()) << tab;
    }
    // Rows of other pages wait off screen.
    EXPECT_LT (binding ("pitch_gestures").row.getX(), -1000);
}

TEST_F (Handlers, RowsGetTheEditorTheirKindAsksFor)
{
    EXPECT_NE (binding ("bend_depth").ratio, nullptr);
    EXPECT_NE (binding ("slides").choice, nullptr);
    ASSERT_NE (binding ("allow_grace_notes").toggle, nullptr);
    EXPECT_EQ (binding ("allow_grace_notes").toggle->segments.size(), 2);

    auto& fall = *binding ("fall_off_semitones").slider;
    EXPECT_TRUE (fall.centred);
    EXPECT_EQ (fall.leftLabel, "Down");
    EXPECT_EQ (fall.rightLabel, "Up");
    EXPECT_EQ (binding ("velocity_variance").slider->leftLabel, "");
}

TEST_F (Handlers, ClosingKeepsAMoveThatWaitedForItsPaint)
{
    showTab ("advanced", "variation");
    auto& slider = *binding ("velocity_variance").slider;
    // Pressing the right end queues a move; destroying the editor applies it once, with 64 stored.
    slider.mouseDown (mouseAt (slider, (float) slider.getWidth(), 10.0f));
    editor.reset();
    EXPECT_EQ (host.count ("applySelection"), 1);
    EXPECT_EQ ((int) host.selectionValue.overrides["velocity_variance"], 64);
}

TEST_F (Handlers, PerformAndSendTakeAMoveThatWaitsForItsPaint)
{
    host.roll.sourceNotes = { { 0.0, 0.5, 60, 100, 0 } };
    showTab ("advanced", "variation");
    auto& slider = *binding ("velocity_variance").slider;
    slider.mouseDown (mouseAt (slider, 0.0f, 10.0f));
    tapCentre (editor->workflowBar.performButton);
    EXPECT_TRUE (tw::test::dispatchUntil ([&] { return host.count ("perform") > 0; }));
    // A move still waiting is applied before Perform runs, and likewise before sendNow below.
    EXPECT_EQ (host.calls.joinIntoString (","), "applySelection,perform");

    host.ready = true;
    editor->refresh();
    slider.mouseDown (mouseAt (slider, (float) slider.getWidth(), 10.0f));
    tapCentre (editor->workflowBar.outputButton);
    EXPECT_EQ (host.calls.joinIntoString (","), "applySelection,perform,applySelection,sendNow");
}

TEST_F (Handlers, AnOpenDrawerGrowsWithItsMessages)
{
    editor->jumpToDiagnostics();
    auto& drawer = *editor->controlColumn.drawer;
    const auto before = editor->controlColumn.getHeight();
    // With diagnostics opened and no messages, the drawer is 176 px tall.
    EXPECT_EQ (drawer.getHeight(), 176);

    host.snapshot.recentMessages = { "import: one", "helper: two" };
    editor->refresh();
    EXPECT_EQ (drawer.getHeight(), 208);
    // Two messages add 32 px to the drawer, and the column grows by the same amount.
    EXPECT_EQ (editor->controlColumn.getHeight(), before + 32);
}
