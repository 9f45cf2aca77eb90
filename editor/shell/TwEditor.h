#pragma once

#include "editor/column/ControlColumn.h"
#include "editor/roll/LaneStrip.h"
#include "editor/roll/RollView.h"
#include "editor/roll/RollViewport.h"
#include "editor/shell/DiagnosticsButton.h"
#include "editor/shell/InfoPanel.h"
#include "editor/shell/ShellLayout.h"
#include "editor/shell/WorkflowBar.h"
#include "editor/widgets/SizeStepper.h"
#include "editor/widgets/TabBar.h"
#include "processor/EditorHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The classic editor: header with tabs and size steps, the control column, the piano roll with
// its lane strip, and the workflow bar. It reaches the processor only through the host.
class TwEditor : public juce::Component
{
public:
    using LayoutClass = shellLayout::LayoutClass;

    explicit TwEditor (EditorHost& hostToUse);
    ~TwEditor() override;

    std::function<void (int)> onSizeStep;
    EditorHost& host;
    RollViewport rollViewport;
    TabBar tabBar;
    SizeStepper sizeStepper;
    DiagnosticsButton diagnosticsButton;
    InfoPanel infoPanel;
    juce::Viewport columnViewport;
    ControlColumn controlColumn;
    RollView rollView;
    LaneStrip laneStrip;
    WorkflowBar workflowBar;
    juce::String statusText;
    bool performPending = false;
    int lastSourceRevision = -1;
    bool rollHadNotes = false;
    LayoutClass layoutClass = LayoutClass::wide;

    // Fills the editor from the manifest and installs the hooks; may run again.
    void build();
    // Re-syncs what the editor shows from the host.
    void refresh();
    // Makes the tabs, the Advanced page and the lane toggles follow the shell state.
    void syncNavigation();
    void updateNotes();

    void selectTab (const juce::String& tabId);
    void jumpToDiagnostics();
    void toggleInfoPanel();
    void closeInfoPanel();
    void forwardSizeStep (int step);
    double rollPlayhead();

    juce::String selectionSummaryText() const;
    juce::String styleDescriptionText() const;

    void layoutControlArea (juce::Rectangle<int> area);
    void layoutRollArea (juce::Rectangle<int> area);
    int currentPageHeight (int width) const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // The control rows from the manifest's controls are built here, with their hooks.
    void buildControlRows();
    void storeLanesFromStrip();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwEditor)
};

} // namespace tw
