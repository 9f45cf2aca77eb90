/*
 * Tests of the editor shell against a fake host. Each test builds a TwEditor, drives it with taps,
 * key presses and bounds changes, and then checks two things: the widgets' state and what the
 * editor wrote back into the host's shell state (selected tab, advanced page, shown lanes). The
 * Editor fixture loads the shipped manifest before building and asserts it has lanes, which the
 * lane-toggle test relies on. The PluginEditor fixture instead wraps a Zn4RecordProcessor and
 * checks the plug-in window's restored and stepped sizes. A separate test opens and destroys
 * editors while a Perform is still waiting, with and without restarting the message loop.
 */
#include "EditorTestSupport.h"
#include "FakeEditorHost.h"
#include "tests/DispatchUntil.h"
#include "tests/MessageLoopQuit.h"

#include "editor/shell/TwEditor.h"
#include "editor/shell/TwPluginEditor.h"
#include "editor/widgets/Theme.h"
#include "processor/Zn4RecordProcessor.h"

using namespace tw::test;

namespace
{
struct Editor : ::testing::Test
{
    // Members are destroyed in reverse order of declaration, so the editor goes first, then the
    // host, and the GUI initialiser last.
    juce::ScopedJuceInitialiser_GUI gui;
    FakeEditorHost host;
    std::unique_ptr<tw::TwEditor> editor;

    void SetUp() override
    {
        host.loadShippedManifest();
        // The lane-toggle test compares the toggle count with this list, so an empty manifest
        // would make it pass vacuously.
        ASSERT_FALSE (host.manifestValue.lanes.isEmpty());
        editor = std::make_unique<tw::TwEditor> (host);
        editor->build();
        editor->setBounds (0, 0, 1280, 800);
    }
};
} // namespace

TEST_F (Editor, TabsStoreTheCanonicalTabAndShowIt)
{
    struct Case { const char* clicked; const char* stored; int index; };
    // An unknown id such as "bogus" falls back to "perform", and the stored id decides the
    // column's tab index: perform 0, shape 1, advanced 2.
    const Case cases[] = { { "shape", "shape", 1 }, { "advanced", "advanced", 2 }, { "bogus", "perform", 0 } };
    for (auto& c : cases)
    {
        editor->selectTab (c.clicked);
        EXPECT_EQ (host.shell.selectedTab, c.stored);
        EXPECT_EQ (editor->controlColumn.tabIndex, c.index);
        // Exactly one tab button is selected after each click: the one whose id equals the stored
        // tab.
        for (auto* button : editor->tabBar.buttons)
            EXPECT_EQ (button->selected, button->id == c.stored);
    }
    editor->selectTab ("shape");
    // The selector panel belongs to the Perform page only, so it is hidden on Shape.
    EXPECT_FALSE (editor->controlColumn.selectorPanel.isVisible());
    // Left on the first button wraps to the last tab even though Shape was selected, so the key
    // moves relative to the pressed button. Landing on Advanced also shows the page choice.
    editor->tabBar.buttons[0]->keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (host.shell.selectedTab, "advanced");
    EXPECT_TRUE (editor->controlColumn.pageChoice.isVisible());
}

TEST_F (Editor, DiagnosticsButtonOpensTheDrawerOnTheVariationPage)
{
    // One tap changes three stored or shown states at once: the tab, the advanced page and the
    // drawer's expansion.
    tapCentre (editor->diagnosticsButton);
    EXPECT_EQ (host.shell.selectedTab, "advanced");
    EXPECT_EQ (host.shell.advancedPage, "variation");
    auto& drawer = *editor->controlColumn.drawer;
    EXPECT_TRUE (drawer.header.expanded);
    EXPECT_TRUE (drawer.copyButton.isVisible());
    EXPECT_TRUE (drawer.isVisible());
    EXPECT_TRUE (editor->controlColumn.pageChoice.segments[1]->selected);
    // The column is resized to the variation page's height for its current width, not left at the
    // height of the previous page.
    EXPECT_EQ (editor->controlColumn.getHeight(), editor->controlColumn.advancedPageHeight (editor->controlColumn.getWidth()));

    // The page choice goes back to the gesture page and stores it.
    tapCentre (*editor->controlColumn.pageChoice.segments[0]);
    EXPECT_EQ (host.shell.advancedPage, "gesture");
    // Leaving the variation page hides the drawer, even though it stays expanded.
    EXPECT_FALSE (drawer.isVisible());
}

TEST_F (Editor, InfoButtonTogglesThePanelWithTheSelectionTexts)
{
    auto& info = editor->controlColumn.selectorPanel.infoButton;
    tapCentre (info);
    EXPECT_TRUE (editor->infoPanel.isVisible());
    EXPECT_TRUE (info.active);
    EXPECT_EQ (editor->infoPanel.summary, editor->selectionSummaryText());
    EXPECT_TRUE (editor->infoPanel.summary.contains (juce::String::fromUTF8 ("\xc2\xb7")));
    // The panel covers the selector card down to its consequence line, which would otherwise peek out below.
    auto& panel = editor->controlColumn.selectorPanel;
    // Rebuilds the consequence line's box in editor coordinates: 12 px in from each side of the
    // panel, 2 px below the MIDI-mode choice, 18 px tall.
    const auto consequence = editor->getLocalArea (&panel, juce::Rectangle<int> (12, panel.midiModeChoice.getBottom() + 2, panel.getWidth() - 24, 18));
    EXPECT_GE (editor->infoPanel.getBottom(), consequence.getBottom());
    EXPECT_GE (editor->infoPanel.getBottom(), editor->getLocalArea (&panel, panel.getLocalBounds()).getBottom());
    // A tap on the open panel closes it and clears the button's active state.
    tapCentre (editor->infoPanel);
    EXPECT_FALSE (editor->infoPanel.isVisible());
    EXPECT_FALSE (info.active);
    // Two more taps open and close it again, so the button toggles rather than only opening.
    tapCentre (info);
    tapCentre (info);
    EXPECT_FALSE (editor->infoPanel.isVisible());
}

TEST_F (Editor, LaneTogglesStoreTheLanesThatAreOn)
{
    // Velocity and cc11 each get one point; pitch gets none, so its toggle is refused further
    // down.
    host.lanes.velocity.push_back ({ 0.0, 0.5, 0 });
    host.lanes.cc11.push_back ({ 0.0, 0.5, 0 });
    // The toggles pick up the new points only on refresh.
    editor->refresh();
    auto& toggles = editor->laneStrip.toggles;
    ASSERT_EQ (toggles.size(), host.manifestValue.lanes.size());
    EXPECT_TRUE (toggles[0]->on);                // "velocity" is on in a new shell state
    tapCentre (*toggles[1]);                     // cc11
    EXPECT_EQ (host.shell.lanes, juce::StringArray ({ "velocity", "cc11" }));
    // The roll view draws exactly the lanes stored in the shell.
    EXPECT_EQ (editor->rollView.shownLaneIds, juce::StringArray ({ "velocity", "cc11" }));
    tapCentre (*toggles[3]);                     // pitch has no points: it stays as it is
    EXPECT_EQ (host.shell.lanes, juce::StringArray ({ "velocity", "cc11" }));
}

// At 968 x 384 the pages scroll. Each page opens where it was last left, at the top the first time:
// the Shape page does not open at the Perform page's offset with its Pressure Contour out of sight.
TEST_F (Editor, EachPageOpensWhereItWasLastLeft)
{
    editor->setBounds (0, 0, 968, 384);
    auto& viewport = editor->columnViewport;
    // Counts a component as in view when its top-left corner lies inside the view area; a null
    // component is never in view.
    auto visible = [&viewport] (juce::Component* c)
    {
        return c != nullptr && viewport.getViewArea().contains (c->getBounds().getTopLeft());
    };
    // 100000 is beyond any column height; the viewport clamps it to the lowest position it can
    // scroll to.
    auto scrollToBottom = [&viewport] { viewport.setViewPosition (0, 100000); };

    ASSERT_GT (editor->controlColumn.getHeight(), viewport.getHeight()) << "the page must scroll at this size";
    scrollToBottom();
    const int performOffset = viewport.getViewPositionY();
    // A zero offset here would make the later checks unable to tell a remembered offset from a
    // reset one.
    ASSERT_GT (performOffset, 0);

    editor->selectTab ("shape");
    EXPECT_EQ (viewport.getViewPositionY(), 0);
    EXPECT_TRUE (visible (editor->controlColumn.pressureContourGroup));
    // Shape is left 40 px down, a value distinct from both other offsets.
    viewport.setViewPosition (0, 40);

    editor->selectTab ("advanced");
    EXPECT_EQ (viewport.getViewPositionY(), 0);
    scrollToBottom();
    const int gestureOffset = viewport.getViewPositionY();
    tapCentre (*editor->controlColumn.pageChoice.segments[1]);
    // Variation keeps an offset separate from the gesture page, so the bottom offset just left on
    // gesture does not carry over.
    EXPECT_EQ (viewport.getViewPositionY(), 0) << "the variation page is a page of its own";
    tapCentre (*editor->controlColumn.pageChoice.segments[0]);
    EXPECT_EQ (viewport.getViewPositionY(), gestureOffset);

    editor->selectTab ("perform");
    EXPECT_EQ (viewport.getViewPositionY(), performOffset);
    editor->selectTab ("shape");
    EXPECT_EQ (viewport.getViewPositionY(), 40);

    // The diagnostics button goes to the drawer, wherever the variation page was left.
    tapCentre (editor->diagnosticsButton);
    EXPECT_TRUE (visible (editor->controlColumn.drawer.get()));
}

// Tab walks only widgets that draw a focus ring when the keyboard brings them the focus: the tabs, the
// size steps, the diagnostics and the info button. The column's viewport scrolls by wheel and bar, not by focus.
TEST_F (Editor, OnlyWidgetsWithAFocusRingTakeTheKeyboardFocus)
{
    // Checked at both the smallest scrolling size and the default size, since the focus order can
    // change with the layout.
    for (auto size : { juce::Point<int> (968, 384), juce::Point<int> (1280, 800) })
    {
        editor->setBounds (0, 0, size.x, size.y);
        for (auto tab : { "perform", "shape", "advanced" })
        {
            editor->selectTab (tab);
            juce::StringArray stops;
            // KeyboardFocusTraverser lists every component under the editor that Tab would visit,
            // in order.
            for (auto* c : juce::KeyboardFocusTraverser().getAllComponents (editor.get()))
            {
                const bool ringed = dynamic_cast<tw::TabButton*> (c) != nullptr || dynamic_cast<tw::SizeStepper::StepButton*> (c) != nullptr
                                    || dynamic_cast<tw::DiagnosticsButton*> (c) != nullptr || dynamic_cast<tw::InfoButton*> (c) != nullptr;
                EXPECT_TRUE (ringed) << tab << ": " << typeid (*c).name() << " takes the focus without a ring";
                stops.add (c->getComponentID());
            }
            // Six is a floor: three tabs, two size steps and the diagnostics button; the info
            // button adds a seventh on Perform.
            EXPECT_GE (stops.size(), 6) << tab; // three tabs, two steps, the diagnostics button
        }
    }
}

TEST_F (Editor, LayoutFollowsTheSize)
{
    // stacked means the roll view sits below the control column's viewport instead of beside it.
    struct Case { int w, h; tw::TwEditor::LayoutClass layout; bool compact; bool stacked; };
    const Case cases[] = { { 1280, 800, tw::TwEditor::LayoutClass::wide, false, false },
                           { 968, 540, tw::TwEditor::LayoutClass::plugIn, true, false },
                           { 700, 1000, tw::TwEditor::LayoutClass::narrow, false, true },
                           { 500, 600, tw::TwEditor::LayoutClass::constrained, true, true } };
    for (auto& c : cases)
    {
        editor->setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (editor->layoutClass, c.layout) << c.w;
        EXPECT_EQ (editor->workflowBar.compact, c.compact) << c.w;
        EXPECT_EQ (editor->controlColumn.compact, c.compact) << c.w;
        // Comparing y positions tells a stacked layout from a side-by-side one.
        EXPECT_EQ (editor->rollView.getY() > editor->columnViewport.getY(), c.stacked) << c.w;
        // In every layout the lane strip ends at least 8 px above the workflow bar.
        EXPECT_EQ (editor->laneStrip.getBottom() + 8 <= editor->workflowBar.getY(), true) << c.w;
        // The control column never gets narrower than 320 px, even in the constrained 500 x 600
        // layout.
        EXPECT_GE (editor->controlColumn.getWidth(), 320);
    }
}

TEST_F (Editor, HeaderPaintsTitleAndBackground)
{
    const auto image = paintedImage (*editor);
    // (5, 60) lies left of the title text, where only the background is painted.
    EXPECT_EQ (argbAt (image, 5, 60), tw::colours::background);
    bool bright = false, accent = false;
    // The title area, x 18 to 139 and y 10 to 39, must contain both the bright and the accent
    // colour somewhere.
    for (int x = 18; x < 140; ++x)
        for (int y = 10; y < 40; ++y)
        {
            const auto c = image.getPixelAt (x, y).getARGB();
            bright = bright || c == tw::colours::bright;
            accent = accent || c == tw::colours::accent;
        }
    EXPECT_TRUE (bright);
    EXPECT_TRUE (accent);
}

TEST_F (Editor, TitleRunsStandOneSpaceApart)
{
    // Columns of the title row inked in run one's light grey and in run two's accent.
    const auto image = paintedImage (*editor);
    // Columns are scanned left to right. lastBright keeps moving right until the first accent
    // column is found, and the firstAccent < 0 guard then freezes both values.
    int lastBright = -1, firstAccent = -1;
    for (int x = 18; x < 260; ++x)
        for (int y = 8; y < 40; ++y)
        {
            const auto c = image.getPixelAt (x, y);
            // The thresholds separate a light grey (all channels above 0x90) from the accent
            // (strong red with low green and blue).
            if (c.getRed() > 0x90 && c.getGreen() > 0x90 && c.getBlue() > 0x90 && firstAccent < 0)
                lastBright = x;
            if (c.getRed() > 0xC0 && c.getGreen() < 0x80 && c.getBlue() < 0x60 && firstAccent < 0)
                firstAccent = x;
        }
    ASSERT_GT (lastBright, 18);
    ASSERT_GT (firstAccent, lastBright);
    const float space = tw::titleFont().getStringWidthFloat (" ");
    // The gap counts the empty columns between the runs: with lastBright 100 and firstAccent 106
    // it is 5 px, which must reach three quarters of a space in the title font.
    EXPECT_GE ((float) (firstAccent - lastBright - 1), space * 0.75f) << "the runs are " << firstAccent - lastBright - 1 << " px apart";
}

TEST_F (Editor, OnlyWarningsLightTheDiagnosticsDot)
{
    // Both replies read "accepted", so they leave the dot dark.
    host.snapshot.recentMessages = { "command: Import MIDI -> accepted", "command: perform -> accepted, 40 events in 12 ms" };
    editor->refresh();
    EXPECT_FALSE (editor->diagnosticsButton.warning);
    // A reply that does not accept the command is what lights the dot.
    host.snapshot.recentMessages.add ("command: Send Now -> Perform first.");
    editor->refresh();
    EXPECT_TRUE (editor->diagnosticsButton.warning);
}

TEST_F (Editor, SizeStepperForwardsOnlyWhenSet)
{
    // A tap before onSizeStep is set must record nothing and must not fail.
    tapCentre (editor->sizeStepper.largerButton);
    juce::Array<int> steps;
    editor->onSizeStep = [&] (int s) { steps.add (s); };
    tapCentre (editor->sizeStepper.largerButton);
    tapCentre (editor->sizeStepper.smallerButton);
    // Larger reports +1 and smaller reports -1, in the order the buttons were tapped.
    EXPECT_EQ (steps, juce::Array<int> ({ 1, -1 }));
}

// An editor closed while its Perform waits for the button's paint or the delay, or the program quit then:
// the waiting call goes with the editor. A later editor's Perform, whose delay ends after the first one's,
// runs alone, and nothing of the first is left for the leak check at the end of the test program (under
// the address sanitizer).
TEST (EditorPerform, APerformStillWaitingGoesWithTheEditor)
{
    // painted paints the Perform button before the editor closes; quits restarts the message loop
    // after the editor is gone.
    struct Case { const char* name; bool painted, quits; };
    const Case cases[] = { { "closed", false, false }, { "closed after its paint", true, false },
                           { "quit", false, true }, { "quit after its paint", true, true } };

    // Builds an editor, taps Perform and returns the editor while its Perform is still pending.
    const auto open = [] (FakeEditorHost& host)
    {
        auto editor = std::make_unique<tw::TwEditor> (host);
        editor->build();
        editor->setBounds (0, 0, 1280, 800);
        editor->refresh();
        tapCentre (editor->workflowBar.performButton);
        return editor;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeEditorHost host;
        host.loadShippedManifest();
        // A single source note gives Perform something to send.
        host.roll.sourceNotes = { { 0.0, 0.5, 60, 100, 0 } };
        {
            // The inner scope destroys this editor before its Perform can run.
            auto gone = open (host);
            if (c.painted)
                paintedImage (gone->workflowBar.performButton);
        }
        if (c.quits)
            quitMessageLoopAndStartAnew();

        auto later = open (host);
        // Pumps the message loop until the host has recorded a perform, or dispatchUntil gives up
        // and returns false.
        EXPECT_TRUE (dispatchUntil ([&] { return host.count ("perform") > 0; }));
        EXPECT_FALSE (later->performPending);
        // Exactly one: the later editor's own Perform. The destroyed editor's Perform never
        // reached the host.
        EXPECT_EQ (host.count ("perform"), 1);
    }
}

//==============================================================================
namespace
{
struct PluginEditor : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<Zn4RecordProcessor> processor;

    // TW_BUNDLE_CONTENTS gives the bundle folder that the processor is built from.
    void SetUp() override { processor = std::make_unique<Zn4RecordProcessor> (juce::File (TW_BUNDLE_CONTENTS)); }
};
} // namespace

TEST_F (PluginEditor, OpensClassicAtTheSavedSize)
{
    // A saved size that restoredSize may still adjust for the display.
    processor->shellState->editorWidth = 1000;
    processor->shellState->editorHeight = 600;
    std::unique_ptr<juce::AudioProcessorEditor> editor (std::make_unique<tw::TwPluginEditor> (*processor));
    auto* classic = dynamic_cast<tw::TwPluginEditor*> (editor.get());
    ASSERT_NE (classic, nullptr);

    // 968 is the smallest width, the same floor that the stepping test reaches.
    const auto expected = tw::editorSizing::restoredSize ({ 1000, 600 }, tw::TwPluginEditor::primaryDisplay(), 968);
    EXPECT_EQ (editor->getWidth(), expected.x);
    EXPECT_EQ (editor->getHeight(), expected.y);
    // The size actually used is written back into the processor's shell state.
    EXPECT_EQ (processor->shellState->editorWidth, expected.x);
    // The inner TwEditor fills the plug-in window exactly.
    EXPECT_EQ (classic->editor.getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (PluginEditor, WithoutSavedSizeStartsFromTheDisplayAndSteps)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (std::make_unique<tw::TwPluginEditor> (*processor));
    auto& classic = dynamic_cast<tw::TwPluginEditor&> (*editor);
    const auto display = tw::TwPluginEditor::primaryDisplay();
    // With no saved size, the start size comes from the primary display alone.
    const auto start = tw::editorSizing::startSize (display, 968);
    EXPECT_EQ (editor->getWidth(), start.x);
    EXPECT_EQ (editor->getHeight(), start.y);

    // Thirty steps down are more than enough to reach the floor of 968 x 384, where further steps
    // change nothing.
    for (int i = 0; i < 30; ++i)
        classic.stepEditorSize (-1);
    EXPECT_EQ (editor->getWidth(), 968);
    EXPECT_EQ (editor->getHeight(), 384);
    // At the floor, smaller is disabled and larger stays enabled.
    EXPECT_FALSE (classic.editor.sizeStepper.smallerButton.isEnabled());
    EXPECT_TRUE (classic.editor.sizeStepper.largerButton.isEnabled());
    EXPECT_EQ (processor->shellState->editorWidth, 968);

    tapCentre (classic.editor.sizeStepper.largerButton);
    // One step up adds 120 px of width, unless the display's step limit is smaller.
    EXPECT_EQ (editor->getWidth(), juce::jmin (968 + 120, tw::editorSizing::stepLimit (display, 968).x));
    EXPECT_TRUE (classic.editor.sizeStepper.smallerButton.isEnabled());
}
