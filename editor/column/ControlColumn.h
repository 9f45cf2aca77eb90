#pragma once

#include "editor/column/ControlBinding.h"
#include "editor/column/ControlGroup.h"
#include "editor/column/DiagnosticsDrawer.h"
#include "editor/column/SelectorPanel.h"
#include "editor/widgets/TouchSegmented.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tw
{

// The scrolling left-hand column: the selector panel, the control groups of the three pages,
// the Advanced page choice and the diagnostics drawer.
class ControlColumn : public juce::Component
{
public:
    ControlColumn();
    ~ControlColumn() override;

    std::function<void()> onPageChanged;
    std::function<void (juce::String, juce::var)> onValueChanged;
    std::function<void (juce::String)> onReset;
    SelectorPanel selectorPanel;
    juce::OwnedArray<ControlBinding> bindings;
    juce::OwnedArray<ControlGroup> groups;
    ControlGroup* pitchTechniqueGroup = nullptr;
    ControlGroup* expressionGroup = nullptr;
    ControlGroup* pressureContourGroup = nullptr;
    ControlGroup* mpeShapeGroup = nullptr;
    ControlGroup* pitchGroup = nullptr;
    ControlGroup* slidesGroup = nullptr;
    ControlGroup* variationGroup = nullptr;
    ControlGroup* midiGroup = nullptr;
    ControlGroup* supportGroup = nullptr;
    TouchSegmented pageChoice;
    std::unique_ptr<DiagnosticsDrawer> drawer;
    juce::StringArray placedIds;
    bool compact = false;
    int tabIndex = 0;
    int advancedPage = 0;

    // Creates a group that the column owns, shows and places.
    ControlGroup* addGroup (const juce::String& title);

    // The pages' content heights at a column width; the editor sizes the column and, when it
    // stacks the roll below, the roll from them.
    int performPageHeight (int width) const;
    int shapePageHeight (int width) const;
    int advancedPageHeight (int width) const;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlColumn)
};

} // namespace tw
