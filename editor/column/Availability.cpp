/*
 * Decides whether controls and automation lanes apply to the selected instrument and MIDI mode,
 * and builds the explanation shown in their place. Capabilities are looked up by instrument id in
 * the manifest, and instrumentName falls back to the raw id when the instrument is not listed.
 */
#include "editor/column/Availability.h"

namespace tw
{
namespace
{
juce::String instrumentName (const Manifest& manifest, const juce::String& instrumentId)
{
    if (auto* instrument = manifest.findInstrument (instrumentId))
        return instrument->label;
    return instrumentId;
}

bool has (const Manifest& manifest, const Selection& selection, const juce::String& capability)
{
    return instrumentCapability (manifest.instruments, selection.instrument, capability);
}

// Built once on first call; keepsEditorVisible checks control ids against it.
const juce::StringArray& pitchControls()
{
    static const juce::StringArray ids { "pitch_gestures", "bend_depth", "slides", "vibrato", "vibrato_rate" };
    return ids;
}
} // namespace

bool instrumentCapability (const juce::Array<InstrumentSpec>& instruments, const juce::String& instrumentId,
                           const juce::String& capability)
{
    for (auto& instrument : instruments)
        if (instrument.id == instrumentId)
            return instrument.capability (capability);
    return false;
}

ControlAvailability controlAvailability (const Manifest& manifest, const Selection& selection, const ControlSpec& spec)
{
    // The MPE check comes before capabilities, so an MPE-only control outside MPE shows the MPE
    // reason.
    if (spec.mpeOnly && selection.midiMode != "mpe")
        return { false, "Available in MPE mode" };

    // The first capability the instrument lacks decides the reason.
    for (auto& capability : spec.requires)
    {
        if (has (manifest, selection, capability))
            continue;

        juce::StringArray offering;
        for (auto& instrument : manifest.instruments)
            if (instrument.offered && instrument.capability (capability))
                offering.add (instrument.label);

        // Offering instruments are named only when there are one or two of them, for example
        // "Available for A and B"; with none, or three or more, the reason names the selected
        // instrument instead.
        if (offering.size() == 1 || offering.size() == 2)
            return { false, "Available for " + offering.joinIntoString (" and ") };
        return { false, "Not used by " + instrumentName (manifest, selection.instrument) };
    }
    return {};
}

bool keepsEditorVisible (const ControlSpec& spec, const juce::String& midiMode, bool noBendOrVibrato)
{
    // The pitch check comes first, so it holds in MPE mode too; outside that case, only MPE-only
    // controls outside MPE stay visible.
    if (noBendOrVibrato && pitchControls().contains (spec.id))
        return true;
    if (midiMode == "mpe")
        return false;
    return spec.mpeOnly;
}

LaneAvailability laneAvailability (const Manifest& manifest, const Selection& selection, const juce::String& laneId,
                                   const juce::StringArray& lanesWithPoints)
{
    if (laneId == "timbre" && selection.midiMode != "mpe")
        return { 1, "Available in MPE mode" };

    for (auto& lane : manifest.lanes)
    {
        if (lane.id != laneId)
            continue;
        // Only the first lane with this id is checked; an empty requires means the lane applies to
        // every instrument.
        if (lane.requires.isNotEmpty() && ! has (manifest, selection, lane.requires))
            return { 1, "Not generated for " + instrumentName (manifest, selection.instrument) };
        break;
    }

    // State 0 when the lane has points, otherwise state 2.
    if (lanesWithPoints.contains (laneId))
        return {};
    return { 2, "No events generated" };
}

juce::String noBendOrVibratoNote (const Manifest& manifest, const Selection& selection)
{
    // No note when either capability is present.
    if (has (manifest, selection, "bend") || has (manifest, selection, "vibrato"))
        return {};
    return instrumentName (manifest, selection.instrument) + " does not generate pitch bends or vibrato.";
}

juce::String mpeShapeNote (const Selection& selection)
{
    if (selection.midiMode == "mpe")
        return {};
    return "Available in MPE mode. Switch MIDI Mode on Perform.";
}

juce::String pitchGroupNote (const Manifest& manifest, const Selection& selection, const juce::Array<ControlSpec>& controls)
{
    // A missing vibrato capability takes precedence over any override note; otherwise the first
    // overridden style-owned vibrato control is named.
    if (! has (manifest, selection, "vibrato"))
        return instrumentName (manifest, selection.instrument) + " does not generate vibrato.";

    for (auto& spec : controls)
    {
        if (! spec.styleOwned || (spec.id != "vibrato_onset" && spec.id != "vibrato_min_ms"))
            continue;
        if (selection.overrides.contains (spec.field))
            return spec.label + " is set by the " + manifest.styleLabel (selection.instrument, selection.style)
                   + " player. Reset returns it to the Style default.";
    }
    return {};
}

} // namespace tw
