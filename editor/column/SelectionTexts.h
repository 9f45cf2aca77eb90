#pragma once

#include "processor/Manifest.h"
#include "processor/Selection.h"
#include "processor/view/RollModel.h"

#include <juce_core/juce_core.h>

namespace tw
{

// Read-only helpers that both editors use to turn the manifest, the selection and the lanes into
// option lists, labels and ids.

// The offered instruments in the manifest's instrumentOrder (an id listed twice counts twice), or
// in manifest order when there is no such list. The pointers live as long as the manifest.
juce::Array<const InstrumentSpec*> offeredInstruments (const Manifest& manifest);

// The instrument's label (its id when unknown), with the beta suffix when it is offered and all beta.
juce::String instrumentOptionLabel (const Manifest& manifest, const juce::String& instrumentId);

// The style's label for the instrument, with the beta suffix when the offered instrument marks
// that player beta.
juce::String styleOptionLabel (const Manifest& manifest, const juce::String& instrumentId, const juce::String& styleId);

// The MIDI mode to keep when the instrument becomes the given one: the mode itself when the
// instrument offers it, else the instrument's first mode; unchanged when there are no modes.
juce::String resolveMidiMode (const Manifest& manifest, const juce::String& instrumentId, const juce::String& modeId);

// The manifest's description of a style and instrument pairing; empty when it has none.
juce::String pairingDescription (const Manifest& manifest, const juce::String& styleId, const juce::String& instrumentId);

// The style default of a setting (a control's field) for a pairing; void when the manifest gives none.
juce::var effectiveDefault (const Manifest& manifest, const juce::String& styleId, const juce::String& instrumentId,
                            const juce::String& field);

// The ids of the lanes that hold points, always in the order velocity, cc11, pressure, pitch, timbre.
juce::StringArray lanesWithPoints (const ExpressionLanes& lanes);

// The id of the first option that a value selects: doubles within 1e-9 of a double or int value,
// anything else by exact text. Empty when none matches.
juce::String optionIdForValue (const DomainEntry* options, int count, const juce::var& value);
juce::String optionIdForValue (const juce::Array<DomainEntry>& options, const juce::var& value);

// The id of the ratio mode that a value selects: void matches the first void mode, anything else
// the first non-void mode with the same text.
juce::String modeIdForValue (const DomainEntry* modes, int count, const juce::var& value);
juce::String modeIdForValue (const juce::Array<DomainEntry>& modes, const juce::var& value);

// The info panel's summary ("Style  ·  Instrument", with the beta suffix) and description.
juce::String selectionSummaryText (const Manifest& manifest, const Selection& selection);
juce::String styleDescriptionText (const Manifest& manifest, const Selection& selection);

} // namespace tw
