#pragma once

#include "editor/column/ControlColumn.h"
#include "editor/column/PendingValues.h"
#include "editor/roll/LaneStrip.h"
#include "editor/roll/RollView.h"
#include "editor/roll/RollViewport.h"
#include "editor/shell/DeferredCall.h"
#include "editor/shell/DiagnosticsButton.h"
#include "editor/shell/InfoPanel.h"
#include "editor/shell/RollFitRule.h"
#include "editor/shell/ShellLayout.h"
#include "editor/shell/WorkflowBar.h"
#include "editor/widgets/SizeStepper.h"
#include "editor/widgets/TabBar.h"
#include "processor/EditorHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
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
    // How many Performs had ended when the status message last took one's result.
    int seenPerformsFinished = 0;
    RollFitRule rollFit;
    LayoutClass layoutClass = LayoutClass::wide;

    // Fills the editor from the manifest and installs the hooks; may run again.
    void build();
    // Re-syncs what the editor shows from the host.
    void refresh();
    // Selector choices, navigation, layout and refresh: what every command handler ends with.
    void refreshAll();
    // Makes the tabs, the Advanced page and the lane toggles follow the shell state.
    void syncNavigation();
    void updateNotes();
    juce::String noBendOrVibratoNote() const;

    // Hands a whole new selection to the processor and shows its answer.
    void applySelection (const Selection& selection);
    // Perform starts after the PERFORM button has painted "Performing...", or 300 ms after the press;
    // it then runs on the processor's worker and its result arrives with a later refresh.
    void requestPerform();
    void runPendingPerform();
    // Applies the slider moves that waited for the next paint or timer tick.
    void flushPendingValues();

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
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    void wireSelectors();
    void wireWorkflow();
    // Stores a command's answer as the status message and brings the editor up to date.
    void showResult (const juce::String& text);
    // The host's selection with the slider moves still waiting applied, so no later change overtakes them.
    Selection selectionWithPendingValues();
    void valueChanged (const juce::String& field, const juce::var& value);
    void valueDragged (const juce::String& field, const juce::var& value);
    void refreshWorkflowBar (bool armed, bool capturing, bool stale);
    void refreshLanes();
    void relayoutColumn();

    // Which page the column shows (each tab; the Advanced tab's two pages apart) and where each was last
    // scrolled to, so that a page opens where the user left it.
    int pageShown = 0;
    std::array<int, 4> pageScroll {};
    int pageKey() const;

    PendingValues pendingValues;
    bool flushPosted = false;
    // Starts the Perform when the button's paint has not; it goes with the editor.
    DeferredCall performWithoutPaint { [this] { runPendingPerform(); } };
    // What the roll drew at the last refresh: its notes, lanes and view. The roll is the costliest paint,
    // so a refresh repaints it only when one of them changed.
    juce::uint64 rollContent = 0;

    // The control rows from the manifest's controls are built here, with their hooks.
    void buildControlRows();
    void storeLanesFromStrip();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwEditor)
};

} // namespace tw
