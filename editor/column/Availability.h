#pragma once

#include "processor/Manifest.h"
#include "processor/Selection.h"

#include <juce_core/juce_core.h>

namespace tw
{

// True only when the instrument exists and its capability map holds the name with a true flag.
bool instrumentCapability (const juce::Array<InstrumentSpec>& instruments, const juce::String& instrumentId,
                           const juce::String& capability);

struct ControlAvailability
{
    bool available = true;
    juce::String reason;
};

// Whether the selection lets the control act, and if not, the row's explanation.
ControlAvailability controlAvailability (const Manifest& manifest, const Selection& selection, const ControlSpec& spec);

// Whether an unavailable control keeps its editor on screen instead of the reason: the pitch controls while the
// instrument bends nothing (the group note explains it once), and MPE-only controls outside MPE, which the user
// should still see to know they exist.
bool keepsEditorVisible (const ControlSpec& spec, const juce::String& midiMode, bool noBendOrVibrato);

struct LaneAvailability
{
    int state = 0; // 0 has points, 1 does not apply, 2 empty
    juce::String reason;
};

LaneAvailability laneAvailability (const Manifest& manifest, const Selection& selection, const juce::String& laneId,
                                   const juce::StringArray& lanesWithPoints);

// The explanatory notes of three control groups; empty when there is nothing to explain.
juce::String noBendOrVibratoNote (const Manifest& manifest, const Selection& selection);
juce::String mpeShapeNote (const Selection& selection);
// The style-owned vibrato controls name the player that set them once the user overrides one.
juce::String pitchGroupNote (const Manifest& manifest, const Selection& selection, const juce::Array<ControlSpec>& controls);

} // namespace tw
