/*
 * Places a TouchSegmented of modes beside a TouchSlider using ratioModesSlots. Either one's change
 * goes out through the single onChange, which carries a mode's value or the slider's number.
 */
#include "editor/widgets/RatioModesControl.h"

#include "editor/widgets/WidgetLayout.h"

namespace tw
{

RatioModesControl::RatioModesControl()
{
    addAndMakeVisible (modes);
    addAndMakeVisible (slider);
}

void RatioModesControl::build (const juce::Array<DomainEntry>& modeOptions, const juce::Array<Landmark>& sliderLandmarks)
{
    // The options are set with an empty selection.
    modes.setOptions (modeOptions, {});
    slider.landmarks = sliderLandmarks;
    slider.repaint();

    // Each build replaces the earlier handlers; the outer hook is called through a copy.
    modes.onChange = [this] (juce::var chosen)
    {
        if (auto handler = onChange)
            handler (chosen);
    };
    slider.onChange = [this] (double number)
    {
        modes.selectId ({}); // a number leaves no mode marked (unless a mode's id is empty)
        if (auto handler = onChange)
            handler (juce::var (number));
    };
    // Recomputes the slots with the new modes' preferredWidth.
    resized();
}

int RatioModesControl::labelRowsAt (int width) const
{
    // Only the slider slot's width matters here, so the height passed is 0.
    return slider.labelRowsAt (ratioModesSlots (width, 0, modes.preferredWidth()).second.getWidth());
}

void RatioModesControl::enablementChanged()
{
    modes.setEnabled (isEnabled());
    slider.setEnabled (isEnabled());
}

void RatioModesControl::resized()
{
    const auto slots = ratioModesSlots (getWidth(), getHeight(), modes.preferredWidth());
    modes.setBounds (slots.first);
    slider.setBounds (slots.second);
}

} // namespace tw
