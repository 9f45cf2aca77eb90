#pragma once

#include "processor/Manifest.h"
#include "processor/Selection.h"

namespace tw
{

// Which editor widget a control gets, first rule that applies.
enum class EditorKind { ratioModes, choice, toggle, slider };
EditorKind editorKindFor (const ControlSpec& spec);

struct RowFacts
{
    bool editable = true;         // neither armed nor capturing
    bool noBendOrVibrato = false; // the instrument's pitch note is shown
    bool timbreRow = false;       // the plug-in's three-option timbre row
    bool timbreModulated = false;
};

// Everything the refresh writes into one control row, worked out from the manifest and the selection alone.
struct RowState
{
    bool available = true; // already false while not editable
    juce::String reason;
    bool keepEditorVisible = false;
    juce::var value;
    bool modified = false;
    juce::String valueText;
    bool resetVisible = false;
    bool setsSlider = false;
    double sliderValue = 0.0;
    juce::String selectedId; // the segment to mark on a choice, toggle or ratio-modes control
};

// The control's current value: the user's override under its field, else the style's default for the pairing.
juce::var currentValue (const Manifest& manifest, const Selection& selection, const ControlSpec& spec, bool& modified);

RowState rowStateFor (const Manifest& manifest, const Selection& selection, const ControlSpec& spec, const RowFacts& facts);

} // namespace tw
