#pragma once

#include "console/native/ConsoleLaneModel.h"
#include "console/resources/ConsoleText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace tw::console
{

/** The console's piano roll over the roll's recess in the plaque: source and performed notes,
    the beat grid, octave labels, a legend and the playhead. It pans and zooms its own window. */
class ConsoleRollView final : public juce::Component,
                              public juce::SettableTooltipClient
{
public:
    ConsoleRollView (ConsoleLaneModel& modelToShow, const ConsoleText& textToUse, std::function<double()> playhead);

    std::function<void()> onViewChanged;

    /** Zoom by factor about a roll x: the time under it stays put. */
    void zoomAround (float x, double factor);

    /** The strip a playhead at these seconds covers, in this view's pixels. */
    juce::Rectangle<int> playheadStrip (double seconds) const;

    /** Empty while the user drags, wheels or zooms and for a second after, so that the tip
        never covers the notes being moved. */
    juce::String getTooltip() override;

    /** The millisecond clock the tooltip's quiet second runs on; tests replace it. */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void paint (juce::Graphics&) override;

private:
    void viewChanged();
    void gestureMoved() { lastGestureMs = clock(); }

    ConsoleLaneModel& model;
    const ConsoleText& text;
    std::function<double()> playheadSeconds;
    juce::Point<float> lastMouse;
    std::optional<juce::uint32> lastGestureMs;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleRollView)
};

} // namespace tw::console
