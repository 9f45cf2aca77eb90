/*
 * Checks two column widgets by calling their handlers directly. The reset button must count a
 * click only when the mouse is released inside it. The control row must paint either its
 * unavailability reason or its value text, depending on whether it is available and whether its
 * editor is kept visible. Mouse events are built by hand, and painted snapshots are measured by
 * counting non-transparent pixels in fixed areas.
 */
#include "editor/column/ControlRow.h"
#include "editor/column/ResetButton.h"

#include <gtest/gtest.h>

namespace
{
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The component is both the event and the originating component, the same position serves as
    // the mouse-down position, and the click count is 1.
    return { source, position, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1, false };
}

// The row paints no background, so every covered pixel inside the area is drawn text.
int inkIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}
} // namespace

TEST (ResetButton, ClicksOnlyWhenReleasedInside)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tw::ResetButton button;
    button.setSize (44, 44);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    button.mouseDown (mouseAt (button, { 20.0f, 20.0f }));
    EXPECT_TRUE (button.pressed);
    button.mouseUp (mouseAt (button, { 20.0f, 20.0f }));
    EXPECT_FALSE (button.pressed);
    EXPECT_EQ (clicks, 1);

    button.mouseDown (mouseAt (button, { 20.0f, 20.0f }));
    // The release is at x 60 on a 44 px button, outside it, so the pressed flag clears but no
    // click is counted.
    button.mouseUp (mouseAt (button, { 60.0f, 20.0f }));
    EXPECT_FALSE (button.pressed);
    EXPECT_EQ (clicks, 1);

    // With the handler cleared, a release inside the button must still be handled without calling
    // anything.
    button.onClick = nullptr;
    button.mouseUp (mouseAt (button, { 20.0f, 20.0f }));
}

TEST (ControlRow, ReasonTakesTheEditorsPlaceUnlessKeptVisible)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tw::ControlRow row;
    row.setSize (500, 48);
    row.label = "Bend Depth";
    row.valueText = "Medium";
    row.available = false;
    row.reason = "Available for Violin and Guitar";

    // The reason starts right of the caption column; the value text sits in the 124 pixels before the
    // reset arrow's 44, never under the arrow.
    const juce::Rectangle<int> reasonArea { 134, 0, 190, 48 }, valueArea { 332, 0, 124, 48 }, arrowArea { 456, 0, 44, 48 };

    auto shown = row.createComponentSnapshot (row.getLocalBounds());
    // While the row is unavailable, its reason is drawn and the value area stays blank.
    EXPECT_GT (inkIn (shown, reasonArea), 20);
    EXPECT_EQ (inkIn (shown, valueArea), 0);

    // Keeping the editor visible brings back the value text even while unavailable, and the reason
    // is no longer drawn.
    row.keepEditorVisible = true;
    auto kept = row.createComponentSnapshot (row.getLocalBounds());
    EXPECT_EQ (inkIn (kept, reasonArea), 0);
    EXPECT_GT (inkIn (kept, valueArea), 20);

    row.available = true;
    auto available = row.createComponentSnapshot (row.getLocalBounds());
    EXPECT_EQ (inkIn (available, reasonArea), 0);
    EXPECT_GT (inkIn (available, valueArea), 20);
    // The row draws nothing in the arrow's area; that space is left to the reset button.
    EXPECT_EQ (inkIn (available, arrowArea), 0);
}
