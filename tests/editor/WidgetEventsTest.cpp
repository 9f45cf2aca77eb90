/*
 * Event and paint tests for single widgets outside any editor. Mouse events are fed straight to
 * mouseDown, mouseDrag and mouseUp through mouseAt, or through the tap helpers. Paints go into
 * images, and sampled pixels are compared with the theme colours. The fixture's parent component
 * disables a widget through an ancestor, so these tests check how widgets treat disabled clicks,
 * keys and drawing. Other cases cover segment rebuilding, tab-key wrapping, slider snapping and
 * landmark layout, the ratio control's mode-or-number reports, the diagnostics drawer's rows, copy
 * flash and tooltips, dropdown menu results, and when the focus ring shows.
 */
#include "EditorTestSupport.h"

#include "editor/column/DiagnosticsDrawer.h"
#include "editor/column/SelectorPanel.h"
#include "editor/shell/DiagnosticsButton.h"
#include "editor/widgets/LaneToggle.h"
#include "editor/widgets/RatioModesControl.h"
#include "editor/widgets/SizeStepper.h"
#include "editor/widgets/TabBar.h"
#include "editor/widgets/Theme.h"
#include "editor/widgets/TouchButton.h"
#include "editor/widgets/TouchDropdown.h"
#include "editor/widgets/TouchSegmented.h"
#include "editor/widgets/TouchSlider.h"

using namespace tw::test;

namespace
{
struct Widgets : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component parent; // to disable a widget through an ancestor
};

// Two MIDI modes, whose values equal their ids.
const juce::Array<tw::DomainEntry> modes { tw::DomainEntry { "standard", "Standard MIDI", "standard" }, tw::DomainEntry { "mpe", "MPE", "mpe" } };
} // namespace

TEST_F (Widgets, TouchButtonActsOnlyOnAReleaseInside)
{
    tw::TouchButton button ("perform", "PERFORM", tw::TouchButton::star);
    button.setBounds (0, 0, 190, 56);
    int clicks = 0, disabledClicks = 0;
    button.onClick = [&] { ++clicks; };
    button.onDisabledClick = [&] { ++disabledClicks; };

    // Dragging off the button drops the pressed look, and a release outside then gives no click.
    button.mouseDown (mouseAt (button, 10, 10));
    EXPECT_TRUE (button.pressed);
    button.mouseDrag (mouseAt (button, 300, 10));
    EXPECT_FALSE (button.pressed);
    button.mouseUp (mouseAt (button, 300, 10));
    EXPECT_EQ (clicks, 0);

    // Dragging back inside presses it again; (189, 55) is the last pixel inside the 190 x 56
    // button, so the release counts.
    button.mouseDown (mouseAt (button, 10, 10));
    button.mouseDrag (mouseAt (button, 300, 10));
    button.mouseDrag (mouseAt (button, 20, 20));
    button.mouseUp (mouseAt (button, 189, 55));
    EXPECT_EQ (clicks, 1);

    // Disabled through its parent, the button reports the tap to onDisabledClick instead of
    // onClick.
    parent.addAndMakeVisible (button);
    parent.setEnabled (false);
    tap (button, 10, 10);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (disabledClicks, 1);
    EXPECT_EQ (button.touchId(), "button:perform");
    EXPECT_EQ (button.kind(), 2);
}

TEST_F (Widgets, NextPaintHookRunsOnceAfterThePaint)
{
    tw::TouchButton button ("perform", "PERFORM", tw::TouchButton::star);
    button.setBounds (0, 0, 190, 56);
    int runs = 0;
    // The hook is cleared after the first paint, so the second paint leaves the count at 1.
    button.onNextPaint = [&] { ++runs; };
    paintedImage (button);
    paintedImage (button);
    EXPECT_EQ (runs, 1);
    EXPECT_FALSE ((bool) button.onNextPaint);
}

TEST_F (Widgets, SegmentClickSelectsAndReportsEvenTheSameChoice)
{
    tw::TouchSegmented choice;
    choice.setBounds (0, 0, 200, 44);
    juce::StringArray reported;
    choice.onChange = [&] (juce::var value) { reported.add (value.toString()); };
    // "nothing" matches no option, so no segment starts selected.
    choice.setOptions (modes, "nothing");
    EXPECT_FALSE (choice.segments[0]->selected || choice.segments[1]->selected);
    // Two options split 200 px evenly: the second segment starts at x 100.
    EXPECT_EQ (choice.segments[1]->getBounds(), juce::Rectangle<int> (100, 0, 100, 44));

    // Tapping the already selected segment reports its value again.
    tapCentre (*choice.segments[1]);
    tapCentre (*choice.segments[1]);
    EXPECT_EQ (reported, juce::StringArray ({ "mpe", "mpe" }));
    EXPECT_TRUE (choice.segments[1]->selected);
    EXPECT_FALSE (choice.segments[0]->selected);

    // Released outside (dragged off): nothing.
    choice.segments[0]->mouseUp (mouseAt (*choice.segments[0], -5, 10));
    EXPECT_EQ (reported.size(), 2);

    parent.addAndMakeVisible (choice);
    parent.setEnabled (false);
    // Disabled through the parent, the segments are disabled too and a tap reports nothing.
    tapCentre (*choice.segments[0]);
    EXPECT_EQ (reported.size(), 2);
    EXPECT_FALSE (choice.segments[0]->isEnabled());
}

TEST_F (Widgets, SegmentedWithoutOptionsLaysOutNothing)
{
    tw::TouchSegmented choice;
    choice.setOptions ({}, {});
    choice.setBounds (0, 0, 200, 44);
    EXPECT_EQ (choice.segments.size(), 0);
    // With no options there are no segments, yet the preferred width is still 44.
    EXPECT_EQ (choice.preferredWidth(), 44);
}

TEST_F (Widgets, SelectedSegmentPaintsAccentAndDimsWhenDisabled)
{
    tw::TouchSegmented choice;
    choice.setBounds (0, 0, 200, 44);
    choice.setOptions (modes, "mpe");
    EXPECT_EQ (argbAt (paintedImage (*choice.segments[1]), 5, 10), tw::colours::accent);
    EXPECT_EQ (argbAt (paintedImage (*choice.segments[0]), 5, 10), tw::colours::face);
    choice.setEnabled (false);
    // Disabled, an unselected segment draws dark instead of the face colour.
    EXPECT_EQ (argbAt (paintedImage (*choice.segments[0]), 5, 10), tw::colours::dark);
}

TEST_F (Widgets, MidiModeClickThatRefreshesThePanelKeepsItsSegments)
{
    tw::Manifest manifest;
    manifest.midiModes = modes;
    tw::Selection selection;
    tw::SelectorPanel panel;
    panel.setBounds (0, 0, 400, 160);
    panel.refresh (manifest, selection);
    // The clicked segment's pointer is kept, so identity can be checked after the refresh.
    auto* clicked = panel.midiModeChoice.segments[1];

    // What the editor does on a MIDI-mode click: apply it, then refresh the panel.
    panel.midiModeChoice.onChange = [&] (juce::var value)
    {
        selection.midiMode = value.toString();
        panel.refresh (manifest, selection);
    };
    tapCentre (*clicked);
    ASSERT_EQ (panel.midiModeChoice.segments.size(), 2);
    // The same pointer shows that a refresh with unchanged options kept the clicked segment rather
    // than rebuilding it inside its own click.
    EXPECT_EQ (panel.midiModeChoice.segments[1], clicked);
    EXPECT_TRUE (clicked->selected);

    // New options do rebuild.
    manifest.midiModes.remove (1);
    panel.refresh (manifest, selection);
    // A changed option list does rebuild, here down to one segment.
    EXPECT_EQ (panel.midiModeChoice.segments.size(), 1);
}

TEST_F (Widgets, TabKeysActivateAndWrapAroundSelecting)
{
    tw::TabBar bar;
    bar.setBounds (0, 0, 100, 44);
    bar.setTabs ({ "perform", "shape", "advanced" }, { "Perform", "Shape", "Advanced" });
    juce::StringArray selected;
    bar.onTabSelected = [&] (juce::String id) { selected.add (id); };

    // 100 px over three tabs: 33, 33, and the last one, at x 66, takes the remaining 34.
    EXPECT_EQ (bar.buttons[2]->getBounds(), juce::Rectangle<int> (66, 0, 34, 44));
    // Left on the first tab wraps to advanced and right on the last wraps to perform; with shift
    // or command the keys are not handled, space selects, and other letters are ignored.
    EXPECT_TRUE (bar.buttons[0]->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_TRUE (bar.buttons[2]->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_FALSE (bar.buttons[0]->keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (bar.buttons[1]->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (bar.buttons[1]->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (bar.buttons[1]->keyPressed (juce::KeyPress ('a')));
    tapCentre (*bar.buttons[1]);
    // The release at x 40 lies outside the 33-px button, so it adds no fourth "shape"; the list's
    // last "shape" comes from the tap above.
    bar.buttons[1]->mouseUp (mouseAt (*bar.buttons[1], 40, 10)); // outside the 33-px button
    EXPECT_EQ (selected, juce::StringArray ({ "advanced", "perform", "shape", "shape" }));

    // Empty tabs remove every button.
    bar.setTabs ({}, {});
    EXPECT_EQ (bar.buttons.size(), 0);
}

TEST_F (Widgets, DisabledStepButtonIgnoresClicksAndKeysAndDrawsDark)
{
    tw::SizeStepper stepper;
    stepper.setBounds (0, 0, 92, 44);
    juce::Array<int> steps;
    stepper.onStep = [&] (int step) { steps.add (step); };
    // The larger button sits at x 48 in a 92-px stepper.
    EXPECT_EQ (stepper.largerButton.getX(), 48);

    // The tap gives -1 and space on larger gives +1; once smaller is disabled, neither its tap nor
    // its space key adds a step.
    tapCentre (stepper.smallerButton);
    EXPECT_TRUE (stepper.largerButton.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    // Return is no step: stray presses after a dialog closed once shrank the window.
    EXPECT_FALSE (stepper.largerButton.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    stepper.smallerButton.setEnabled (false);
    tapCentre (stepper.smallerButton);
    EXPECT_FALSE (stepper.smallerButton.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (steps, juce::Array<int> ({ -1, 1 }));

    const auto image = paintedImage (stepper.smallerButton);
    // Sampled at (22, 15): dark when disabled, the idle outline when enabled.
    EXPECT_EQ (argbAt (image, 22, 15), tw::colours::dark);
    EXPECT_EQ (argbAt (paintedImage (stepper.largerButton), 22, 15), tw::colours::idleOutline);
    // Step buttons' touch ids carry the "size:" prefix.
    EXPECT_EQ (stepper.smallerButton.touchId(), "size:size_smaller");
}

TEST_F (Widgets, LaneToggleSwitchesOnlyWhileItsLaneHasPoints)
{
    tw::LaneToggle toggle ("velocity", "Velocity");
    toggle.setBounds (0, 0, 120, 44);
    int toggles = 0;
    toggle.onToggle = [&] { ++toggles; };

    // In states 1 and 2 a tap leaves the toggle off and does not call onToggle; only state 0
    // switches it.
    for (int state : { 1, 2 })
    {
        toggle.state = state;
        tapCentre (toggle);
        EXPECT_FALSE (toggle.on);
    }
    toggle.state = 0;
    tapCentre (toggle);
    EXPECT_TRUE (toggle.on);
    EXPECT_EQ (toggles, 1);

    // Lit: the translucent lane colour on the face.
    const auto lit = tw::laneColour ("velocity").withAlpha ((juce::uint8) 0x47);
    const auto face = paintedImage (toggle).getPixelAt (100, 30);
    EXPECT_NEAR (face.getRed(), lit.getRed(), 2);
    EXPECT_NEAR (face.getAlpha(), lit.getAlpha(), 2);
}

TEST_F (Widgets, SliderFollowsTheTouchAndSnaps)
{
    tw::TouchSlider slider;
    slider.setBounds (0, 0, 200, 40);
    slider.landmarks.add ({ "Half", 0.5 });
    juce::Array<double> values;
    slider.onChange = [&] (double v) { values.add (v); };

    // The range defaults to 0 to 1 over 200 px. A press at 103 would be 0.515 but snaps to the
    // Half landmark at 0.5, while 107 gives 0.535 unsnapped.
    slider.mouseDown (mouseAt (slider, 103, 10));
    slider.mouseDrag (mouseAt (slider, 107, 10));
    // A drag to the same position reports the same value again.
    slider.mouseDrag (mouseAt (slider, 107, 10));
    // 500 px lies past the end, so the value is clamped to 1.0.
    slider.mouseDrag (mouseAt (slider, 500, 10));
    ASSERT_EQ (values.size(), 4);
    EXPECT_DOUBLE_EQ (values[0], 0.5);
    EXPECT_NEAR (values[1], 0.535, 1e-12);
    EXPECT_NEAR (values[2], 0.535, 1e-12);
    EXPECT_DOUBLE_EQ (values[3], 1.0);

    // Disabled, a press neither reports nor moves the value.
    slider.setEnabled (false);
    slider.mouseDown (mouseAt (slider, 0, 10));
    EXPECT_EQ (values.size(), 4);
    EXPECT_DOUBLE_EQ (slider.value, 1.0);
}

// Timing Jitter at "Human" (12 of 0 to 200 ms): the thumb stands over the label "Human", each label
// under its own tick, and a touch on a label's tick gives its value. The slider is as tall as the column
// makes it for its rows of labels: two at 112 and 160 px wide.
TEST_F (Widgets, CrowdedLandmarkLabelsStandUnderTheirMarksAndTheThumbAtTheValue)
{
    for (int width : { 112, 160, 240, 420 })
    {
        tw::TouchSlider slider;
        slider.minimum = 0.0;
        slider.maximum = 200.0;
        slider.landmarks.add ({ "Tight", 4.0 });
        slider.landmarks.add ({ "Human", 12.0 });
        slider.landmarks.add ({ "Loose", 30.0 });
        slider.value = 12.0;
        // The height is 30 px plus one landmarkRowHeight per label row: 44 means one row of 14 px,
        // and 58 means two rows at widths under 200.
        const int height = 30 + tw::landmarkRowHeight * slider.labelRowsAt (width);
        EXPECT_EQ (height, width < 200 ? 58 : 44) << width;
        slider.setBounds (0, 0, width, height);
        const auto image = paintedImage (slider);

        // The thumb's column: bright above the track (trackY 10, thumb from 1), nothing else is bright there.
        int left = width, right = -1;
        // On row 4, above the track, only the thumb is bright; the middle of its bright columns
        // gives its x.
        for (int x = 0; x < width; ++x)
            if (argbAt (image, x, 4) == tw::colours::bright)
            {
                left = juce::jmin (left, x);
                right = x;
            }
        ASSERT_GE (right, 0) << width;
        const int thumbX = (left + right) / 2;

        // The label drawn bright is the value's own; it spans the thumb's column.
        int labelLeft = width, labelRight = -1;
        // Strongly opaque, reddish pixels below y 30 belong to the highlighted label.
        for (int x = 0; x < width; ++x)
            for (int y = 30; y < height; ++y)
                if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 200 && p.getRed() > 0xc0)
                {
                    labelLeft = juce::jmin (labelLeft, x);
                    labelRight = juce::jmax (labelRight, x);
                }
        EXPECT_LE (labelLeft, thumbX) << width;
        EXPECT_GE (labelRight, thumbX) << width;

        // Ticks are 3 px below the track (with the thumb out of their way); a touch on each gives its landmark.
        slider.value = 200.0;
        const auto ticks = paintedImage (slider);
        juce::Array<double> touched;
        slider.onChange = [&] (double v) { touched.add (v); };
        // A tick column is dim at both rows 21 and 22; pressing at its pixel centre must give that
        // landmark's exact value.
        for (int x = 0; x < width - 10; ++x)
            if (argbAt (ticks, x, 22) == tw::colours::dim && argbAt (ticks, x, 21) == tw::colours::dim)
                slider.mouseDown (mouseAt (slider, (float) x + 0.5f, 10));
        EXPECT_EQ (touched, juce::Array<double> ({ 4.0, 12.0, 30.0 })) << width;
    }
}

TEST_F (Widgets, RatioControlReportsModesOrNumbers)
{
    tw::RatioModesControl ratio;
    ratio.setBounds (0, 0, 400, 44);
    // The Free mode has a void value, and 2x has the value 2.
    ratio.build ({ tw::DomainEntry { "free", "Free", {} }, tw::DomainEntry { "double", "2x", 2 } }, {});
    ratio.slider.minimum = 0.0;
    ratio.slider.maximum = 4.0;
    juce::Array<juce::var> reported;
    ratio.onChange = [&] (juce::var v) { reported.add (v); };

    tapCentre (*ratio.modes.segments[1]);
    EXPECT_TRUE (ratio.modes.segments[1]->selected);
    // A quarter of the way along 0 to 4 gives 1.0, which clears the selected mode and reports a
    // double.
    ratio.slider.mouseDown (mouseAt (ratio.slider, ratio.slider.getWidth() * 0.25f, 10));
    EXPECT_FALSE (ratio.modes.segments[0]->selected || ratio.modes.segments[1]->selected);
    ASSERT_EQ (reported.size(), 2);
    EXPECT_EQ ((int) reported[0], 2);
    EXPECT_TRUE (reported[1].isDouble());
    EXPECT_DOUBLE_EQ ((double) reported[1], 1.0);
}

TEST_F (Widgets, DrawerHeaderShowsTheCopyButtonAndCopyFlashes)
{
    tw::DiagnosticsDrawer drawer;
    drawer.setBounds (0, 0, 400, 272);
    int toggled = 0, reports = 0;
    drawer.onToggled = [&] { ++toggled; };

    tapCentre (drawer.header);
    EXPECT_TRUE (drawer.header.expanded);
    EXPECT_TRUE (drawer.copyButton.isVisible());
    // Expanded, the copy button takes the row below the header at 220 x 56.
    EXPECT_EQ (drawer.copyButton.getBounds(), juce::Rectangle<int> (0, 52, 220, 56));
    tapCentre (drawer.header);
    EXPECT_FALSE (drawer.copyButton.isVisible());
    EXPECT_EQ (toggled, 2);

    // No report hook: the press still flashes "Copied".
    drawer.lastCopyMs = 0;
    drawer.copyReport();
    EXPECT_TRUE (drawer.copiedShowing (juce::Time::getMillisecondCounter()));
    drawer.reportText = [&] { ++reports; return juce::String ("report"); };
    drawer.copyReport();
    EXPECT_EQ (reports, 1);
    // The "Copied" flash lasts 1500 ms: it shows at +1499 and is gone at +1500.
    EXPECT_TRUE (drawer.copiedShowing (drawer.lastCopyMs + 1499));
    EXPECT_FALSE (drawer.copiedShowing (drawer.lastCopyMs + 1500));
}

TEST (DiagnosticsDrawerRows, LastSixMessagesWhileTheyFit)
{
    // shownMessages returns the range of messages that get rows. The cases show the range starting
    // at the newest six and being cut from its end by height: 24 messages at height 200 show
    // messages 18 and 19.
    struct Case { int messages, height, first, count; };
    const Case cases[] = {
        { 7, 272, 1, 6 },   // seven messages show the newest six
        { 3, 272, 0, 3 },
        { 0, 272, 0, 0 },
        { 7, 175, 1, 0 },   // under 16 px below the states line: no row
        { 7, 176, 1, 1 },
        { 24, 200, 18, 2 },
    };
    for (auto& c : cases)
    {
        const auto shown = tw::DiagnosticsDrawer::shownMessages (c.messages, c.height);
        EXPECT_EQ (shown.getStart(), c.first) << c.messages << " at " << c.height;
        EXPECT_EQ (shown.getLength(), c.count) << c.messages << " at " << c.height;
    }
}

TEST_F (Widgets, DropdownMatchesTheMenuResultById)
{
    tw::TouchDropdown dropdown ("style");
    dropdown.items = { tw::DomainEntry { "fusion", "Fusion Lead", {} }, tw::DomainEntry { "glide", "Glide Lead", {} } };
    dropdown.allItems = { tw::DomainEntry { "fusion", "Fusion", {} }, tw::DomainEntry { "walking", "Walking", {} } };
    juce::StringArray chosen;
    dropdown.onChange = [&] (juce::String id) { chosen.add (id); };
    const juce::StringArray offered { "fusion", "glide" };

    // The menu result is 1-based into the ids offered when the menu opened: 0 means dismissed, and
    // 3 lies beyond the two entries.
    dropdown.menuChosen (0, offered);          // dismissed
    dropdown.menuChosen (3, offered);          // beyond the menu
    dropdown.menuChosen (2, offered);
    dropdown.menuChosen (2, offered);          // the chosen entry again still reports
    dropdown.items.remove (1);                 // the manifest changed while the menu was open
    // glide is no longer in the items, so result 2 reports nothing.
    dropdown.menuChosen (2, offered);
    dropdown.items.insert (0, tw::DomainEntry { "prog", "Prog Lead", {} });
    // Resolving through the offered ids keeps result 1 as fusion, though prog now stands first in
    // the items.
    dropdown.menuChosen (1, offered);          // item 1 was fusion when the menu opened
    EXPECT_EQ (chosen, juce::StringArray ({ "glide", "glide", "fusion" }));

    // The caption looks in items first, then allItems, and otherwise shows the raw id; fusion is
    // in both, so the items label wins.
    dropdown.selectedId = "walking";
    EXPECT_EQ (dropdown.caption(), "Walking");
    dropdown.selectedId = "kazoo";
    EXPECT_EQ (dropdown.caption(), "kazoo");
    dropdown.selectedId = "fusion";
    EXPECT_EQ (dropdown.caption(), "Fusion Lead");
}

TEST_F (Widgets, SliderThumbRestsDimmedAtTheLimitWhenTheValueIsNotItsOwn)
{
    // The ratio control's slider of Bend Depth: 0.05 to 1; a chosen mode leaves 0 in it, below the limit.
    struct Case { double value; bool idle; int thumbX; juce::uint32 thumb; };
    // The thumb is sampled on row 12. 0.525 is halfway through 0.05 to 1, which puts it at x 100
    // of 200; values out of range, or idle, rest dimmed at x 4 or 196.
    const Case cases[] = {
        { 0.0, false, 4, tw::colours::dim },     // below the range: at the lower limit, dimmed
        { 1.5, false, 196, tw::colours::dim },   // above it: at the upper limit, dimmed
        { 0.5, true, 4, tw::colours::dim },      // a mode is chosen: at the lower limit, dimmed
        { 0.525, false, 100, tw::colours::bright },
    };
    for (auto& c : cases)
    {
        tw::TouchSlider slider;
        slider.minimum = 0.05;
        slider.maximum = 1.0;
        slider.value = c.value;
        slider.idle = c.idle;
        slider.setBounds (0, 0, 200, 44);
        const auto image = paintedImage (slider);
        EXPECT_EQ (argbAt (image, c.thumbX, 12), c.thumb) << c.value;
    }

    // Touching the slider gives it the value again.
    tw::TouchSlider slider;
    slider.minimum = 0.05;
    slider.maximum = 1.0;
    slider.idle = true;
    slider.setBounds (0, 0, 200, 44);
    // A press clears idle, so the thumb is bright at the touched value.
    slider.mouseDown (mouseAt (slider, 100, 20));
    EXPECT_FALSE (slider.idle);
    EXPECT_EQ (argbAt (paintedImage (slider), 100, 12), tw::colours::bright);
}

TEST_F (Widgets, FocusRingShowsOnlyForKeyboardFocus)
{
    // On a real window, so that the buttons can hold the keyboard focus.
    juce::Component window;
    tw::DiagnosticsButton first, second;
    window.setSize (200, 60);
    window.addAndMakeVisible (first);
    window.addAndMakeVisible (second);
    first.setBounds (0, 0, 44, 44);
    second.setBounds (60, 0, 44, 44);
    // On the desktop the buttons can really hold the keyboard focus.
    window.addToDesktop (0);
    window.setVisible (true);
    // The ring is detected by the focus colour at (2, 22).
    auto ringAt = [] (juce::Component& c) { return argbAt (paintedImage (c), 2, 22) == tw::colours::focus; };

    tapCentre (first);
    ASSERT_TRUE (first.hasKeyboardFocus (false));
    EXPECT_FALSE (ringAt (first));      // a click takes the focus without a ring
    // Moving focus to the next sibling, as the Tab key does, shows the ring.
    first.moveKeyboardFocusToSibling (true);
    ASSERT_TRUE (second.hasKeyboardFocus (false));
    EXPECT_TRUE (ringAt (second));      // the Tab key brings it
    // A click moves the focus back without a ring, and the ring on the second button goes with the
    // focus.
    tapCentre (first);
    EXPECT_FALSE (ringAt (first));
    EXPECT_FALSE (ringAt (second));
    window.removeFromDesktop();
}

TEST_F (Widgets, LongDrawerLinesShowWholeInTheTooltip)
{
    tw::DiagnosticsDrawer drawer;
    drawer.setBounds (0, 0, 300, 272);
    drawer.header.expanded = true;
    const juce::String longLine ("engine: the vibrato settings of this style could not be applied. See the player notes (TW-ENG-OTHER)");
    drawer.summaryText = "12 source | 11 performed | 40 events | 412 ms";
    drawer.messages = { "command: Import MIDI -> accepted", longLine };

    // Four lines with the drawer expanded; the last two are the messages, the long one at index 3.
    const auto lines = drawer.lines();
    ASSERT_EQ (lines.size(), 4u);
    EXPECT_EQ (lines[3].text, longLine);
    // Only a line too long for its box gives its whole text as a tooltip.
    EXPECT_EQ (drawer.tooltipAt (lines[3].box.getCentre().toInt()), longLine);
    EXPECT_EQ (drawer.tooltipAt (lines[2].box.getCentre().toInt()), "");  // a line that fits needs none
    EXPECT_EQ (drawer.tooltipAt ({ 150, 20 }), "");                        // over the header
    drawer.header.expanded = false;
    // Collapsed, the drawer yields no lines at all.
    EXPECT_TRUE (drawer.lines().empty());
}
