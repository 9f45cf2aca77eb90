#pragma once

#include "editor/column/ControlRow.h"
#include "editor/column/ResetButton.h"
#include "editor/widgets/RatioModesControl.h"
#include "editor/widgets/TouchSegmented.h"
#include "editor/widgets/TouchSlider.h"
#include "processor/Manifest.h"

#include <limits>
#include <memory>

namespace tw
{

// One manifest control in the column: its caption row, its reset arrow and exactly one editor
// widget chosen by the control's kind.
struct ControlBinding
{
    bool timbreRow = false;
    bool timbreModulated = false;
    int lastReadout = std::numeric_limits<int>::min();
    ControlSpec spec;
    ControlRow row;
    ResetButton resetButton;
    std::unique_ptr<TouchSlider> slider;
    std::unique_ptr<TouchSegmented> choice;
    std::unique_ptr<TouchSegmented> toggle;
    std::unique_ptr<RatioModesControl> ratio;

    ~ControlBinding()
    {
        // Widgets before the row, in the order the row's owner expects them gone.
        ratio.reset();
        toggle.reset();
        choice.reset();
        slider.reset();
    }

    // Switches the row between available and unavailable. An unavailable editor is disabled; it
    // is hidden when there is a reason to show in its place, unless it must stay visible.
    void setAvailable (bool available, const juce::String& reason, bool keepEditorVisible);
};

} // namespace tw
