/*
 * Works out one control row from the manifest and selection without touching any widget: the
 * editor kind, the value (override or style default), availability combined with editability, the
 * value text, and which segment or slider value the editor shows.
 */
#include "editor/column/RowState.h"

#include "editor/column/Availability.h"
#include "editor/column/SelectionTexts.h"
#include "editor/column/ValueText.h"

namespace tw
{
EditorKind editorKindFor (const ControlSpec& spec)
{
    // Checked before the domain, so a ratio-modes control keeps its own editor even when it has a
    // domain; any domain makes a choice, even for a toggle.
    if (spec.kind == "ratio_modes")
        return EditorKind::ratioModes;
    if (! spec.domain.isEmpty())
        return EditorKind::choice;
    if (spec.kind == "toggle")
        return EditorKind::toggle;
    return EditorKind::slider;
}

juce::var currentValue (const Manifest& manifest, const Selection& selection, const ControlSpec& spec, bool& modified)
{
    // Any stored override counts as modified, even one equal to the default; a control without a
    // field is never modified and its value is void.
    if (spec.field.isNotEmpty())
        if (auto* stored = selection.overrides.getVarPointer (spec.field))
        {
            modified = true;
            return *stored;
        }
    modified = false;
    return spec.field.isEmpty() ? juce::var() : effectiveDefault (manifest, selection.style, selection.instrument, spec.field);
}

RowState rowStateFor (const Manifest& manifest, const Selection& selection, const ControlSpec& spec, const RowFacts& facts)
{
    RowState state;
    const auto availability = controlAvailability (manifest, selection, spec);
    // A row that is not editable is unavailable but takes its reason only from
    // controlAvailability.
    state.available = availability.available && facts.editable;
    state.reason = availability.reason;
    state.keepEditorVisible = keepsEditorVisible (spec, selection.midiMode, facts.noBendOrVibrato);

    state.value = currentValue (manifest, selection, spec, state.modified);
    state.resetVisible = state.modified && facts.editable;
    state.valueText = facts.timbreRow ? timbreValueText (state.value, facts.timbreModulated)
                                      : controlValueText (spec, state.value, manifest.instrumentDefaultLabel);

    const auto& value = state.value;
    switch (editorKindFor (spec))
    {
        case EditorKind::ratioModes:
            // A void or text value picks a mode segment; a number drives the slider instead.
            if (value.isVoid() || value.isString())
            {
                state.selectedId = modeIdForValue (spec.modes, value);
            }
            else
            {
                state.setsSlider = true;
                // jmax guards an inverted range: lo 1, hi 0.5 and value 3 clamp to 1.
                state.sliderValue = juce::jlimit (spec.lo, juce::jmax (spec.lo, spec.hi), (double) value);
            }
            break;
        case EditorKind::choice:
            state.selectedId = optionIdForValue (spec.domain, value);
            break;
        case EditorKind::toggle:
            // False gives "0"; true gives "m" only on a modulated timbre row, else "1".
            state.selectedId = ! (bool) value ? "0" : (facts.timbreRow && facts.timbreModulated ? "m" : "1");
            break;
        case EditorKind::slider:
            // A void value leaves setsSlider false, so the slider keeps whatever it showed.
            if (! value.isVoid())
            {
                state.setsSlider = true;
                state.sliderValue = juce::jlimit (spec.lo, juce::jmax (spec.lo, spec.hi), (double) value);
            }
            break;
    }
    return state;
}

} // namespace tw
