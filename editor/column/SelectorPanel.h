#pragma once

#include "editor/widgets/InfoButton.h"
#include "editor/widgets/TouchDropdown.h"
#include "editor/widgets/TouchSegmented.h"
#include "processor/Manifest.h"
#include "processor/Selection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

// Instrument, style and MIDI mode at the top of the Perform page, with the "i" of the info panel.
class SelectorPanel : public juce::Component
{
public:
    SelectorPanel();

    TouchDropdown instrumentDropdown { "instrument" };
    TouchDropdown styleDropdown { "style" };
    TouchSegmented midiModeChoice;
    InfoButton infoButton { "basis" };
    juce::String consequenceText;

    // Refills the three choices from the manifest for the selection.
    void refresh (const Manifest& manifest, const Selection& selection);

    struct Layout
    {
        juce::Rectangle<int> instrument, style, info, midiMode;
    };
    static Layout layoutFor (int width, int height);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorPanel)
};

} // namespace tw
