/*
 * Answers the controller's questions about console controls from the manifest and skin it points
 * to. A setting's value comes from the selection's overrides first, then the manifest default for
 * the selected style and instrument. Knobs reach their manifest control through knobBindings,
 * indexed like the skin's knobs. Toggles and chicken-heads reach their setting through fixed id
 * tables. Each helper answers empty or none when the manifest, skin or index it needs is missing.
 */
#include "console/control/ConsoleModel.h"

#include "editor/column/SelectionTexts.h"

namespace tw::console
{

namespace
{

bool isNumber (const juce::var& v)
{
    return v.isInt() || v.isInt64() || v.isDouble();
}

juce::String skinIdIn (const juce::Array<SkinSwitch>& switches, int index)
{
    // An index outside the skin's list gives an empty id, which matches none of the tables that
    // use it.
    return juce::isPositiveAndBelow (index, switches.size()) ? switches.getReference (index).id : juce::String();
}

} // namespace

const ControlSpec* findControl (const Manifest* manifest, const juce::String& controlId)
{
    return manifest != nullptr ? manifest->findControlById (controlId) : nullptr;
}

juce::var ConsoleModel::effectiveValue (const Selection& selection, const juce::String& setting) const
{
    // An override wins whenever the setting is present in the selection, whatever its value.
    if (const auto* value = selection.overrides.getVarPointer (setting))
        return *value;

    if (manifest == nullptr)
        return {};

    return effectiveDefault (*manifest, selection.style, selection.instrument, setting);
}

const KnobBinding* ConsoleModel::bindingOf (int knob) const
{
    return juce::isPositiveAndBelow (knob, (int) knobBindings.size()) ? &knobBindings[(size_t) knob] : nullptr;
}

std::optional<double> ConsoleModel::knobValue (int knob, const Selection& selection) const
{
    const auto* binding = bindingOf (knob);

    if (binding == nullptr || binding->unbound || binding->control == nullptr)
        return std::nullopt;

    const auto value = effectiveValue (selection, binding->control->field);

    if (! isNumber (value))
        return std::nullopt;

    // The stored value is scaled for display: a value of 0.5 with a display scale of 100 shows as
    // 50.
    return (double) value * binding->displayScale;
}

const ControlSpec* ConsoleModel::chickenControl (const juce::String& chickenId) const
{
    // Skin ids differ from manifest ids for two of the three switches; the tempo switch has no
    // manifest control and gets none.
    if (chickenId == "slides")  return findControl (manifest, "slides");
    if (chickenId == "vib")     return findControl (manifest, "vibrato");
    if (chickenId == "expr")    return findControl (manifest, "expression");
    return nullptr;
}

int ConsoleModel::nearestPosition (const ControlSpec& control, const juce::var& value)
{
    int best = -1;
    double bestDistance = 0.0;

    for (int i = 0; i < control.domain.size(); ++i)
    {
        const auto& entry = control.domain.getReference (i).value;

        // Numeric entries compare by distance: with entries 0.5, 1.0 and 1.5 and a value of 1.2,
        // the distances are 0.7, 0.2 and 0.3, so position 1 wins.
        if (entry.isDouble() && (value.isDouble() || value.isInt() || value.isInt64()))
        {
            const auto distance = std::abs ((double) entry - (double) value);

            if (best < 0 || distance < bestDistance)
            {
                best = i;
                bestDistance = distance;
            }
        }
        else if (entry.toString() == value.toString())
        {
            // A text match returns at once, even if an earlier numeric entry has already been
            // noted as nearest.
            return i;
        }
    }

    // When no entry matched, best is still -1, and this falls back to the first position.
    return juce::jmax (0, best);
}

juce::String ConsoleModel::controlFieldFor (ControlKey key) const
{
    if (skin == nullptr)
        return {};

    switch (key.kind)
    {
        case ControlKind::knob:
        {
            const auto* binding = bindingOf (key.index);
            return binding != nullptr && binding->control != nullptr && ! binding->unbound ? binding->control->field
                                                                                           : juce::String();
        }

        case ControlKind::toggle:
        {
            // Only these six toggles carry a setting; the others return an empty field and so have
            // no reset arrow.
            static const std::pair<const char*, const char*> settings[] = {
                { "fret", "fret_slides" },   { "effect", "effect_slides" },   { "contour", "pressure_envelope" },
                { "timbre", "mpe_timbre" }, { "grace", "allow_grace_notes" }, { "cc11", "use_cc11" },
            };

            const auto id = skinIdIn (skin->toggles, key.index);

            for (const auto& [toggle, setting] : settings)
                if (id == toggle)
                    return setting;

            return {};
        }

        case ControlKind::chicken:
        {
            const auto* control = chickenControl (skinIdIn (skin->chickens, key.index));
            return control != nullptr ? control->field : juce::String();
        }

        case ControlKind::selector:
        case ControlKind::button:
            break;
    }

    return {};
}

juce::StringArray ConsoleModel::instrumentOptions() const
{
    juce::StringArray ids;

    if (manifest != nullptr)
        for (const auto* instrument : offeredInstruments (*manifest))
            ids.add (instrument->id);

    return ids;
}

juce::StringArray ConsoleModel::styleOptions (const juce::String& instrumentId) const
{
    juce::StringArray ids;

    if (manifest == nullptr)
        return ids;

    const auto* instrument = manifest->findInstrument (instrumentId);
    // An instrument with its own players offers those; an unknown instrument, or one with none,
    // falls back to the manifest's general styles.
    const auto& entries = instrument != nullptr && ! instrument->players.isEmpty() ? instrument->players
                                                                                   : manifest->styles;
    for (const auto& entry : entries)
        ids.add (entry.id);

    return ids;
}

} // namespace tw::console
