/*
 * Holds the instrument and style dropdowns, the MIDI mode choice and the info button. refresh
 * refills all three choices from the manifest for the current selection; layoutFor is a pure
 * function of size that resized() applies, leaving a 96 px caption column on the left. Paint draws
 * the card, a caption beside each choice and the consequence text under the MIDI mode row.
 */
#include "editor/column/SelectorPanel.h"

#include "editor/column/SelectionTexts.h"
#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

SelectorPanel::SelectorPanel()
{
    instrumentDropdown.inset = true;
    styleDropdown.inset = true;
    addAndMakeVisible (instrumentDropdown);
    addAndMakeVisible (styleDropdown);
    addAndMakeVisible (midiModeChoice);
    addAndMakeVisible (infoButton);
}

void SelectorPanel::refresh (const Manifest& manifest, const Selection& selection)
{
    juce::Array<DomainEntry> instruments;
    for (auto* instrument : offeredInstruments (manifest))
        instruments.add ({ instrument->id, instrumentOptionLabel (manifest, instrument->id), {} });
    instrumentDropdown.items = instruments;
    instrumentDropdown.selectedId = selection.instrument;
    juce::Array<DomainEntry> everyInstrument;
    for (auto& instrument : manifest.instruments)
        everyInstrument.add ({ instrument.id, instrumentOptionLabel (manifest, instrument.id), {} });
    instrumentDropdown.allItems = everyInstrument;
    instrumentDropdown.repaint();

    auto* instrument = manifest.findInstrument (selection.instrument);
    // auto copies the array, so relabelling below leaves the manifest untouched.
    auto styles = (instrument != nullptr && ! instrument->players.isEmpty()) ? instrument->players : manifest.styles;
    for (auto& style : styles)
        style.label = styleOptionLabel (manifest, selection.instrument, style.id);
    styleDropdown.items = styles;
    styleDropdown.selectedId = selection.style;
    // allItems takes the manifest's styles as they are, without beta suffixes.
    styleDropdown.allItems = manifest.styles;
    styleDropdown.repaint();

    // The same mode fallback as resolveMidiMode.
    const auto& modes = (instrument != nullptr && ! instrument->midiModes.isEmpty()) ? instrument->midiModes : manifest.midiModes;
    // The choice's own click leads here: rebuilding would delete the segment still handling it.
    if (midiModeChoice.hasOptions (modes))
        midiModeChoice.selectId (selection.midiMode);
    else
        midiModeChoice.setOptions (modes, selection.midiMode);
}

SelectorPanel::Layout SelectorPanel::layoutFor (int w, int h)
{
    Layout layout;
    // Example: 400 by 150 gives B 376, R 280, x 108 and H 148: instrument at (108, 2, 280, 44),
    // style at (108, 48, 236, 44), info at (344, 48) and MIDI mode at (108, 94, 280, 44).
    const int B = juce::jmax (w - 24, 0);
    const int L = juce::jmin (B, 96);
    const int R = B - L;
    const int x = L + 12;
    const int H = juce::jmax (h, 2) - 2;

    // Each row takes the lesser of 44 and what remains, so as height runs out the lower rows
    // shrink first.
    const int r1 = juce::jmin (H, 44);
    layout.instrument = { x, 2, R, r1 };

    const int g1 = juce::jmin (H - r1, 2);
    const int y2 = r1 + g1 + 2;
    const int r2 = juce::jmin (H - r1 - g1, 44);
    const int k = juce::jmin (R, 44);
    layout.style = { x, y2, R - k, r2 };
    // The info button stays 44 by 44 and centres on a slot that shrank below 44, shifting by half
    // the shortfall.
    layout.info = { B - k - (44 - k) / 2 + 12, y2 - (44 - r2) / 2, 44, 44 };

    const int H3 = H - r1 - g1 - r2;
    const int g3 = juce::jmin (H3, 2);
    layout.midiMode = { x, y2 + r2 + g3, R, juce::jmin (H3 - g3, 44) };
    return layout;
}

void SelectorPanel::resized()
{
    const auto layout = layoutFor (getWidth(), getHeight());
    instrumentDropdown.setBounds (layout.instrument);
    styleDropdown.setBounds (layout.style);
    infoButton.setBounds (layout.info);
    midiModeChoice.setBounds (layout.midiMode);
}

void SelectorPanel::paint (juce::Graphics& g)
{
    paintCard (g, getLocalBounds(), {});

    g.setColour (juce::Colour (colours::dim));
    auto captionBeside = [&g] (const juce::Component& control, const char* text)
    {
        const auto b = control.getBounds();
        // The caption fills the 96 px to the left of its control; with the full 96 px column it
        // starts at x 12.
        drawLabel (g, text, smallFont(), juce::Rectangle<float> ((float) (b.getX() - 96), (float) b.getY(), 96.0f, (float) b.getHeight()),
                   juce::Justification::centredLeft);
    };
    captionBeside (instrumentDropdown, "INSTRUMENT");
    captionBeside (styleDropdown, "STYLE");
    captionBeside (midiModeChoice, "MIDI MODE");

    g.setColour (juce::Colour (colours::normal));
    g.setFont (smallFont());
    // One 18 px line under the MIDI mode row, with 12 px margins, ending in an ellipsis when too
    // long.
    g.drawText (consequenceText, juce::Rectangle<float> (12.0f, (float) (midiModeChoice.getBottom() + 2), (float) (getWidth() - 24), 18.0f),
                juce::Justification::centredLeft, true);
}

} // namespace tw
