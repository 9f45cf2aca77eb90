/*
 * Read-only lookups over the manifest shared by both editors: instrument order, beta-suffixed
 * labels, MIDI mode fallback, per-pairing data keyed "style|instrument", lane ids, option ids and
 * the info texts. pairingDescription and effectiveDefault build the same key, so a change to its
 * form must be made in both.
 */
#include "editor/column/SelectionTexts.h"

#include <cmath>

namespace tw
{

namespace
{
bool isBetaInstrument (const InstrumentSpec* instrument)
{
    // An instrument that is not offered is never beta, whatever its flag.
    return instrument != nullptr && instrument->offered && instrument->allBeta;
}

// The manifest marks beta players by their value; a style id names the player whose id it is.
bool isBetaStyle (const InstrumentSpec* instrument, const juce::String& styleId)
{
    if (instrument == nullptr || ! instrument->offered)
        return false;
    // betaPlayers may list a style id directly or a player's value; both are checked.
    if (instrument->betaPlayers.contains (styleId))
        return true;
    for (auto& player : instrument->players)
        if (player.id == styleId && instrument->betaPlayers.contains (player.value.toString()))
            return true;
    return false;
}
} // namespace

juce::Array<const InstrumentSpec*> offeredInstruments (const Manifest& manifest)
{
    juce::Array<const InstrumentSpec*> result;
    if (! manifest.instrumentOrder.isEmpty())
    {
        // With an order list, offered instruments missing from it are left out, and unknown or
        // unoffered ids are skipped.
        for (auto& id : manifest.instrumentOrder)
            if (auto* instrument = manifest.findInstrument (id); instrument != nullptr && instrument->offered)
                result.add (instrument);
        return result;
    }
    for (auto& instrument : manifest.instruments)
        if (instrument.offered)
            result.add (&instrument);
    return result;
}

juce::String instrumentOptionLabel (const Manifest& manifest, const juce::String& instrumentId)
{
    auto* instrument = manifest.findInstrument (instrumentId);
    // An unknown id shows as itself and never gets the suffix.
    auto label = instrument != nullptr ? instrument->label : instrumentId;
    return isBetaInstrument (instrument) ? label + manifest.betaLabelSuffix : label;
}

juce::String styleOptionLabel (const Manifest& manifest, const juce::String& instrumentId, const juce::String& styleId)
{
    auto label = manifest.styleLabel (instrumentId, styleId);
    return isBetaStyle (manifest.findInstrument (instrumentId), styleId) ? label + manifest.betaLabelSuffix : label;
}

juce::String resolveMidiMode (const Manifest& manifest, const juce::String& instrumentId, const juce::String& modeId)
{
    auto* instrument = manifest.findInstrument (instrumentId);
    // The instrument's own modes win when it has any, else the manifest-wide list.
    const auto& modes = (instrument != nullptr && ! instrument->midiModes.isEmpty()) ? instrument->midiModes : manifest.midiModes;
    if (modes.isEmpty())
        return modeId;
    if (indexOfOption (modes, modeId) >= 0)
        return modeId;
    // Example: modes a and b with modeId c gives a.
    return modes.getReference (0).id;
}

juce::String pairingDescription (const Manifest& manifest, const juce::String& styleId, const juce::String& instrumentId)
{
    auto* object = manifest.pairingDescription.getDynamicObject();
    if (object == nullptr)
        return {};
    // Style x and instrument y look up property "x|y".
    const juce::Identifier key (styleId + "|" + instrumentId);
    return object->hasProperty (key) ? object->getProperty (key).toString() : juce::String();
}

juce::var effectiveDefault (const Manifest& manifest, const juce::String& styleId, const juce::String& instrumentId,
                            const juce::String& field)
{
    auto* table = manifest.effective.getDynamicObject();
    // Void at whichever level is missing: no table, empty field, no pairing entry, an entry that
    // is not an object, or no such field.
    if (table == nullptr || field.isEmpty())
        return {};
    const juce::Identifier pairing (styleId + "|" + instrumentId);
    if (! table->hasProperty (pairing))
        return {};
    auto* defaults = table->getProperty (pairing).getDynamicObject();
    if (defaults == nullptr || ! defaults->hasProperty (field))
        return {};
    return defaults->getProperty (field);
}

juce::StringArray lanesWithPoints (const ExpressionLanes& lanes)
{
    juce::StringArray ids;
    // A fixed list, so the result order never depends on the lanes.
    for (auto* id : { "velocity", "cc11", "pressure", "pitch", "timbre" })
        if (! lanes.lane (id).empty())
            ids.add (id);
    return ids;
}

juce::String optionIdForValue (const DomainEntry* options, int count, const juce::var& value)
{
    // Worked out once; an int option still compares by text, like a string.
    const bool numeric = value.isDouble() || value.isInt();
    for (int i = 0; i < count; ++i)
    {
        auto& option = options[i];
        if (option.value.isDouble() && numeric)
        {
            if (std::abs ((double) option.value - (double) value) < 1e-9)
                return option.id;
        }
        else if (option.value.toString() == value.toString())
        {
            return option.id;
        }
    }
    return {};
}

juce::String optionIdForValue (const juce::Array<DomainEntry>& options, const juce::var& value)
{
    // The array forms forward to the pointer forms, so both share one rule.
    return optionIdForValue (options.begin(), options.size(), value);
}

juce::String modeIdForValue (const DomainEntry* modes, int count, const juce::var& value)
{
    for (int i = 0; i < count; ++i)
    {
        auto& mode = modes[i];
        if (value.isVoid())
        {
            // A void value matches only void modes; a non-void value skips them.
            if (mode.value.isVoid())
                return mode.id;
        }
        else if (! mode.value.isVoid() && mode.value.toString() == value.toString())
        {
            return mode.id;
        }
    }
    return {};
}

juce::String modeIdForValue (const juce::Array<DomainEntry>& modes, const juce::var& value)
{
    return modeIdForValue (modes.begin(), modes.size(), value);
}

juce::String selectionSummaryText (const Manifest& manifest, const Selection& selection)
{
    auto* instrument = manifest.findInstrument (selection.instrument);
    auto text = manifest.styleLabel (selection.instrument, selection.style) + juce::String::fromUTF8 ("  \xc2\xb7  ");
    text << (instrument != nullptr ? instrument->label : selection.instrument);
    // One suffix even when both the instrument and the style are beta.
    if (isBetaInstrument (instrument) || isBetaStyle (instrument, selection.style))
        text << manifest.betaLabelSuffix;
    return text;
}

juce::String styleDescriptionText (const Manifest& manifest, const Selection& selection)
{
    auto text = pairingDescription (manifest, selection.style, selection.instrument);
    // Pairings without a description fall back to the manifest's legacy text.
    return text.isNotEmpty() ? text : manifest.legacySelectionText;
}

} // namespace tw
