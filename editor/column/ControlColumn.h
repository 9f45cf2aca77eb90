#pragma once

#include "editor/column/ColumnLayout.h"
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
    // Slider moves, which arrive once per mouse event; falls back to onValueChanged when empty.
    std::function<void (juce::String, juce::var)> onValueDragged;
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

    // One row per manifest control, in manifest order, each with the editor widget its kind asks for.
    void build (const Manifest& manifest);
    ControlBinding* bindingFor (const juce::String& controlId) const;
    ControlGroup* groupFor (columnLayout::GroupRole role) const;
    // The width a row's editor asks for beside its caption; a row narrower than that stacks.
    int editorWidth (const ControlBinding& binding) const;
    columnLayout::PageFacts pageFacts() const;

    // The pages' content heights at a column width; the editor sizes the column and, when it
    // stacks the roll below, the roll from them.
    int performPageHeight (int width) const;
    int shapePageHeight (int width) const;
    int advancedPageHeight (int width) const;

    void resized() override;

private:
    juce::Rectangle<int> layoutGroup (columnLayout::GroupRole role, juce::Rectangle<int> area, int rowHeight);
    void layoutBinding (ControlBinding& binding, juce::Rectangle<int> area);
    void valueChanged (const juce::String& field, const juce::var& value);
    void valueDragged (const juce::String& field, const juce::var& value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlColumn)
};

} // namespace tw
