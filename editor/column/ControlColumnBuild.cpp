/*
 * Turns a manifest into the column's rows: one ControlBinding per control, in manifest order, each
 * with one editor chosen by editorKindFor. Every hook reports by field name. Committed changes go
 * through valueChanged; slider motion goes through valueDragged, which falls back to valueChanged
 * when no drag handler is set. Building ends with a full layout pass.
 */
#include "editor/column/ControlColumn.h"

#include "editor/column/RowState.h"
#include "editor/column/ValueText.h"

namespace tw
{

void ControlColumn::build (const Manifest& manifest)
{
    // Rebuilding destroys every earlier binding and its widgets, so pointers taken from bindingFor
    // before this call no longer point to live bindings.
    bindings.clear (true);

    for (auto& spec : manifest.controls)
    {
        auto* binding = bindings.add (new ControlBinding());
        binding->spec = spec;
        binding->row.label = spec.label;
        binding->row.id = spec.id;
        binding->resetButton.id = spec.id;
        addAndMakeVisible (binding->row);

        // Hooks carry the field, not the id: the selection keys its overrides by field.
        const auto field = spec.field;
        juce::Component* editor = nullptr;
        switch (editorKindFor (spec))
        {
            case EditorKind::ratioModes:
            {
                binding->ratio = std::make_unique<RatioModesControl>();
                auto& ratio = *binding->ratio;
                ratio.slider.id = spec.id;
                ratio.slider.minimum = spec.lo;
                ratio.slider.maximum = spec.hi;
                // The value starts at 0.0 whatever lo and hi are.
                ratio.slider.value = 0.0;
                ratio.build (spec.modes, spec.landmarks);
                // Modes report their value (void or text); the slider reports a number, once per mouse event.
                ratio.onChange = [this, field] (juce::var value)
                {
                    // A double means the slider part moved, so it is sent as a drag. Any other
                    // value comes from the modes and is sent as a committed change.
                    if (value.isDouble())
                        valueDragged (field, value);
                    else
                        valueChanged (field, value);
                };
                editor = &ratio;
                break;
            }
            case EditorKind::choice:
                binding->choice = std::make_unique<TouchSegmented>();
                binding->choice->setOptions (spec.domain, {});
                binding->choice->onChange = [this, field] (juce::var value) { valueChanged (field, value); };
                editor = binding->choice.get();
                break;
            case EditorKind::toggle:
                binding->toggle = std::make_unique<TouchSegmented>();
                // A toggle always offers Off and On with boolean values, and starts on Off.
                binding->toggle->setOptions ({ DomainEntry { "0", "Off", false }, DomainEntry { "1", "On", true } }, "0");
                binding->toggle->onChange = [this, field] (juce::var value) { valueChanged (field, value); };
                editor = binding->toggle.get();
                break;
            case EditorKind::slider:
            {
                binding->slider = std::make_unique<TouchSlider>();
                auto& slider = *binding->slider;
                slider.id = spec.id;
                slider.minimum = spec.lo;
                slider.maximum = spec.hi;
                slider.value = 0.0;
                // The signed kind centres the slider; only fall_off_semitones also gets Down and
                // Up end labels.
                slider.centred = spec.kind == "signed";
                slider.landmarks = spec.landmarks;
                if (spec.kind == "signed" && spec.field == "fall_off_semitones")
                {
                    slider.leftLabel = "Down";
                    slider.rightLabel = "Up";
                }
                // spec is captured by copy, so sliderValueFor still has this control's spec after
                // the loop moves on. The converted value is sent as a drag.
                slider.onChange = [this, field, spec] (double value) { valueDragged (field, sliderValueFor (spec, value)); };
                editor = &slider;
                break;
            }
        }

        // The editor is shown here; setAvailable may hide it later.
        addAndMakeVisible (editor);
        // The reset arrow starts hidden, and nothing in this file shows it.
        addChildComponent (binding->resetButton);
        binding->resetButton.onClick = [this, field]
        {
            if (auto handler = onReset)
                handler (field);
        };
    }
    // Lays out the new rows at once, so none stays at its default bounds.
    resized();
}

void ControlColumn::valueChanged (const juce::String& field, const juce::var& value)
{
    // A copy: the handler rebuilds the selection and may replace this very hook.
    if (auto handler = onValueChanged)
        handler (field, value);
}

void ControlColumn::valueDragged (const juce::String& field, const juce::var& value)
{
    if (auto handler = onValueDragged)
        handler (field, value);
    else
        valueChanged (field, value);
}

} // namespace tw
