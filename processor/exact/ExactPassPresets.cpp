/*
 * Maps piano style ids to exact-pass preset names, and preset names to a velocity offset and an
 * articulation, using two fixed tables. choosePreset returns the medium natural preset for the
 * neutral style and otherwise searches the style table. findExactPassPreset searches the preset
 * table, and runExactPass uses it to turn the chosen name into its settings.
 */
#include "processor/exact/ExactPassPresets.h"

namespace tw
{

// Function-local statics: the language guarantees one initialisation even when threads race.
const std::vector<std::pair<juce::String, juce::String>>& pianoStylePresets()
{
    // The first matching style wins. Only piano styles are listed, and neutral has no entry here.
    static const std::vector<std::pair<juce::String, juce::String>> table {
        { "piano_light_legato",   "piano_v2_light_legato" },
        { "piano_light_natural",  "piano_v2_light_natural" },
        { "piano_light_staccato", "piano_v2_light_staccato" },
        { "piano_legato",         "piano_v2_medium_legato" },
        { "piano_staccato",       "piano_v2_medium_staccato" },
        { "piano_heavy_legato",   "piano_v2_heavy_legato" },
        { "piano_heavy_natural",  "piano_v2_heavy_natural" },
        { "piano_heavy_staccato", "piano_v2_heavy_staccato" },
    };
    return table;
}

const std::vector<ExactPassPreset>& exactPassPresets()
{
    // Light, medium and heavy offsets step by 12 (-12, 0, 12), each paired with all three
    // articulations.
    static const std::vector<ExactPassPreset> table {
        { "piano_v2_light_legato",    -12, Articulation::Legato },
        { "piano_v2_light_natural",   -12, Articulation::Natural },
        { "piano_v2_light_staccato",  -12, Articulation::Staccato },
        { "piano_v2_medium_legato",     0, Articulation::Legato },
        { "piano_v2_medium_natural",    0, Articulation::Natural },
        { "piano_v2_medium_staccato",   0, Articulation::Staccato },
        { "piano_v2_heavy_legato",     12, Articulation::Legato },
        { "piano_v2_heavy_natural",    12, Articulation::Natural },
        { "piano_v2_heavy_staccato",   12, Articulation::Staccato },
    };
    return table;
}

juce::String choosePreset (const juce::String& instrumentId, const juce::String& styleId)
{
    if (instrumentId != "piano")
        return {};
    // Neutral is handled before the table search, since the table has no entry for it.
    if (styleId == "neutral")
        return "piano_v2_medium_natural";
    for (const auto& [style, preset] : pianoStylePresets())
        if (style == styleId)
            return preset;
    return {};
}

const ExactPassPreset* findExactPassPreset (const juce::String& name)
{
    for (const auto& preset : exactPassPresets())
        if (preset.name == name)
            return &preset;
    return nullptr;
}

} // namespace tw
