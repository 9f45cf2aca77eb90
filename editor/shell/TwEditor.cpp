/*
 * The classic editor's top component: it holds the header (title, tabs, size stepper, diagnostics
 * button), the scrolling control column, the roll with its lane strip, the workflow bar and the
 * info panel, and reads and writes all state through the EditorHost. Navigation state (tab,
 * advanced page, shown lanes) lives in the host's shell state; each handler copies it, changes it,
 * stores it back, then lays out with resized() and calls refresh(). build() wires the controls to
 * the host after construction, and resized() places everything from the shellLayout arithmetic.
 */
#include "editor/shell/TwEditor.h"

#include "editor/column/DiagnosticsReport.h"
#include "editor/column/SelectionTexts.h"
#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"
#include "editor/widgets/WidgetLayout.h"

#include <cmath>

namespace tw
{

namespace
{
const juce::String productName { "Tarnwell" };
// Where the product name changes colour in the header.
constexpr int titleSplit = 4;

int tabIndexFor (const juce::String& tabId)
{
    if (tabId == "shape")    return 1;
    if (tabId == "advanced") return 2;
    // Any unknown id, like "perform", maps to the first tab.
    return 0;
}

const char* tabIdFor (int index)
{
    // The inverse of tabIndexFor, so only one of the three known ids is ever stored.
    return index == 1 ? "shape" : index == 2 ? "advanced" : "perform";
}

int titleWidth()
{
    // Rounded up so the tab bar, placed from this width, never overlaps the title.
    return (int) std::ceil (titleFont().getStringWidthFloat (productName));
}
} // namespace

TwEditor::TwEditor (EditorHost& hostToUse)
    : host (hostToUse),
      rollView (host.rollModel(), rollViewport)
{
    // Both the view and its viewport keep the host's roll model, which must outlive this editor.
    rollViewport.model = &host.rollModel();
    seenPerformsFinished = host.performsFinished();

    // The lambda captures this, so the roll must not call it after the editor is gone.
    rollView.playheadSource = [this] { return rollPlayhead(); };

    addAndMakeVisible (sizeStepper);
    sizeStepper.onStep = [this] (int step) { forwardSizeStep (step); };

    addAndMakeVisible (diagnosticsButton);
    diagnosticsButton.onClick = [this] { jumpToDiagnostics(); };

    addAndMakeVisible (tabBar);
    tabBar.setTabs ({ "perform", "shape", "advanced" }, { "Perform", "Shape", "Advanced" });
    tabBar.onTabSelected = [this] (juce::String tabId) { selectTab (tabId); };

    addAndMakeVisible (columnViewport);
    // Only the tabs, the size steps, the diagnostics and the info button take the keyboard focus, each
    // showing its ring; JUCE's viewport would take it too, showing nothing.
    columnViewport.setWantsKeyboardFocus (false);
    // false: the viewport does not own the column, which is deleted with the editor.
    columnViewport.setViewedComponent (&controlColumn, false);
    // A vertical scroll bar only, and only when the page is taller than the area.
    columnViewport.setScrollBarsShown (true, false, false, false);
    columnViewport.setScrollBarThickness (12);
    columnViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::nonHover);

    addAndMakeVisible (rollView);
    addAndMakeVisible (laneStrip);
    addAndMakeVisible (workflowBar);

    // Added hidden; toggleInfoPanel shows it.
    addChildComponent (infoPanel);
    infoPanel.onClose = [this] { closeInfoPanel(); };
}

TwEditor::~TwEditor()
{
    // A slider move still waiting for its paint is the user's last word: store it, without a refresh.
    if (! pendingValues.isEmpty())
        host.applySelection (selectionWithPendingValues());
    // Detaches the column, so the viewport holds no pointer to it while members are destroyed.
    columnViewport.setViewedComponent (nullptr, false);
}

//==============================================================================
void TwEditor::build()
{
    const auto& manifest = host.manifest();
    buildControlRows();
    // Refreshed again after the first syncNavigation below, once the stored tab and page are
    // restored.
    controlColumn.selectorPanel.refresh (manifest, host.selection());

    laneStrip.build (manifest.lanes);
    laneStrip.onChange = [this] { storeLanesFromStrip(); };

    controlColumn.onPageChanged = [this]
    {
        auto shell = host.shellState();
        // Only page 1 is stored as "variation"; any other index becomes "gesture".
        shell.advancedPage = controlColumn.advancedPage == 1 ? "variation" : "gesture";
        host.setShellState (shell);
        resized();
        refresh();
    };

    auto& drawer = *controlColumn.drawer;
    drawer.onToggled = [this]
    {
        resized();
        refresh();
    };
    // Built on demand from the host's diagnostics at the time of the call.
    drawer.reportText = [this] { return diagnosticsReportText (host.diagnostics()); };
    controlColumn.selectorPanel.infoButton.onClick = [this] { toggleInfoPanel(); };

    wireSelectors();
    wireWorkflow();
    // The output mode choice is shown only when the host can send on play; the bar is laid out
    // again only when that changes.
    if (host.canSendOnPlay() != workflowBar.outputModeShown)
    {
        workflowBar.outputModeShown = host.canSendOnPlay();
        workflowBar.outputModeChoice.setVisible (workflowBar.outputModeShown);
        workflowBar.resized();
        workflowBar.repaint();
    }

    syncNavigation();
    controlColumn.selectorPanel.refresh (manifest, host.selection());
    syncNavigation();
    resized();
    refresh();
}

void TwEditor::storeLanesFromStrip()
{
    auto shell = host.shellState();
    shell.lanes.clear();
    // A lane is stored only when on and in state 0; any other toggle is left out, even when on.
    for (auto* toggle : laneStrip.toggles)
        if (toggle->on && toggle->state == 0)
            shell.lanes.add (toggle->id);
    host.setShellState (shell);
    refresh();
}

void TwEditor::syncNavigation()
{
    const auto& shell = host.shellState();
    // Pulls the host's shell state into the column, tabs and lane toggles; nothing is written
    // back.
    controlColumn.tabIndex = tabIndexFor (shell.selectedTab);
    // Any advanced page other than "variation" shows as the gesture page.
    controlColumn.advancedPage = shell.advancedPage == "variation" ? 1 : 0;
    controlColumn.pageChoice.selectId (controlColumn.advancedPage == 1 ? "variation" : "gesture");
    for (auto* button : tabBar.buttons)
    {
        button->selected = button->id == shell.selectedTab;
        button->repaint();
    }
    for (auto* toggle : laneStrip.toggles)
    {
        toggle->on = shell.lanes.contains (toggle->id);
        toggle->repaint();
    }
}

//==============================================================================
void TwEditor::selectTab (const juce::String& tabId)
{
    const int index = tabIndexFor (tabId);
    controlColumn.tabIndex = index;
    auto shell = host.shellState();
    // The stored id is the normalised one, so an unknown id selects and marks the perform tab.
    shell.selectedTab = tabIdFor (index);
    host.setShellState (shell);
    for (auto* button : tabBar.buttons)
    {
        button->selected = button->id == shell.selectedTab;
        button->repaint();
    }
    // Laid out before the refresh: the new page's height sizes the column and restores that page's
    // scroll.
    resized();
    refresh();
}

void TwEditor::jumpToDiagnostics()
{
    auto shell = host.shellState();
    shell.selectedTab = "advanced";
    shell.advancedPage = "variation";
    host.setShellState (shell);
    controlColumn.tabIndex = 2;
    controlColumn.advancedPage = 1;
    controlColumn.pageChoice.selectId ("variation");
    for (auto* button : tabBar.buttons)
    {
        button->selected = button->id == "advanced";
        button->repaint();
    }
    auto& drawer = *controlColumn.drawer;
    // The drawer is opened and laid out before resized(), so drawer.getY() below is read once the
    // page has its new height.
    drawer.header.expanded = true;
    drawer.header.repaint();
    drawer.copyButton.setVisible (true);
    drawer.resized();
    resized();
    refresh();
    // The jump is to the diagnostics, wherever the page was left.
    columnViewport.setViewPosition (0, drawer.getY());
}

void TwEditor::toggleInfoPanel()
{
    auto& button = controlColumn.selectorPanel.infoButton;
    // Set from the state before the toggle, so the button lights when the panel is about to open.
    button.active = ! infoPanel.isVisible();
    button.repaint();
    if (infoPanel.isVisible())
    {
        infoPanel.setVisible (false);
    }
    else
    {
        // The texts are read from the host each time the panel opens.
        infoPanel.summary = selectionSummaryText();
        infoPanel.description = styleDescriptionText();
        infoPanel.repaint();
        infoPanel.setVisible (true);
        // Raised above the column without taking the keyboard focus.
        infoPanel.toFront (false);
    }
    // layoutControlArea places the panel over the selector card only while it is visible.
    resized();
}

void TwEditor::closeInfoPanel()
{
    auto& button = controlColumn.selectorPanel.infoButton;
    button.active = false;
    button.repaint();
    infoPanel.setVisible (false);
    resized();
}

void TwEditor::forwardSizeStep (int step)
{
    // Copied first, so the call still works if the handler clears onSizeStep.
    if (auto handler = onSizeStep)
        handler (step);
}

double TwEditor::rollPlayhead()
{
    return host.playheadSeconds();
}

juce::String TwEditor::selectionSummaryText() const
{
    return tw::selectionSummaryText (host.manifest(), host.selection());
}

juce::String TwEditor::styleDescriptionText() const
{
    return tw::styleDescriptionText (host.manifest(), host.selection());
}

//==============================================================================
int TwEditor::currentPageHeight (int width) const
{
    switch (controlColumn.tabIndex)
    {
        case 0: return controlColumn.performPageHeight (width);
        case 1: return controlColumn.shapePageHeight (width);
        case 2: return controlColumn.advancedPageHeight (width);
        // No page for any other index: the column gets zero height.
        default: return 0;
    }
}

int TwEditor::pageKey() const
{
    // Four keys, each with its own scroll slot: 0 perform, 1 shape, 2 and 3 the advanced gesture
    // and variation pages.
    return controlColumn.tabIndex == 2 ? 2 + juce::jlimit (0, 1, controlColumn.advancedPage) : juce::jlimit (0, 1, controlColumn.tabIndex);
}

void TwEditor::layoutControlArea (juce::Rectangle<int> area)
{
    // Another page: keep where this one was before the new page's size moves the view.
    const int page = pageKey();
    const bool pageChanged = page != pageShown;
    if (pageChanged)
        pageScroll[(size_t) pageShown] = columnViewport.getViewPositionY();

    columnViewport.setBounds (area);
    // The open info panel covers the whole selector card, its consequence line included.
    if (infoPanel.isVisible())
        infoPanel.setBounds (area.getX() + 4, area.getY(), juce::jmax (area.getWidth() - 8, 0),
                             juce::jmin (juce::jmax (area.getHeight(), 0), columnLayout::selectorPanelHeight));
    // Room is left for the scroll bar, but never narrower than 320 px: a 300 px area still gives
    // 320.
    const int width = juce::jmax (area.getWidth() - columnViewport.getScrollBarThickness(), 320);
    controlColumn.setSize (width, currentPageHeight (width));

    if (pageChanged)
    {
        pageShown = page;
        // Set after the column has its new size, so the viewport clamps the stored position to the
        // new page.
        columnViewport.setViewPosition (0, pageScroll[(size_t) page]);
    }
}

void TwEditor::layoutRollArea (juce::Rectangle<int> area)
{
    // The lane strip takes 44 px at the bottom, or the whole area if smaller; the roll takes the
    // rest less an 8 px gap.
    const int stripHeight = juce::jmin (area.getHeight(), 44);
    laneStrip.setBounds (area.getX(), area.getBottom() - stripHeight, area.getWidth(), stripHeight);
    const int rest = area.getHeight() - stripHeight;
    rollView.setBounds (area.getX(), area.getY(), area.getWidth(), rest > 8 ? rest - 8 : 0);
    const auto& model = host.rollModel();
    // Refits on every layout while the user has not moved the view and there are notes, so a
    // resize keeps them in view.
    if (! rollView.userMoved && (! model.sourceNotes.empty() || ! model.performedNotes.empty()))
        rollViewport.fitToContent();
}

void TwEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    layoutClass = shellLayout::classFor (W, H);

    // Below 800 px tall both the bar and the column go compact; the bar is laid out again only
    // when that changes.
    const bool compact = H < 800;
    if (compact != workflowBar.compact)
    {
        workflowBar.compact = compact;
        workflowBar.resized();
        workflowBar.repaint();
    }
    controlColumn.compact = compact;
    updateNotes();

    // Depends on the title's pixel width and the tab count, both read again on each layout.
    const auto header = shellLayout::header (W, titleWidth(), tabBar.buttons.size());
    sizeStepper.setBounds (header.sizeStepper);
    diagnosticsButton.setBounds (header.diagnosticsButton);
    tabBar.setBounds (header.tabBar);

    int minimumSlots = 0;
    for (auto& slot : workflowBar.layoutSlots())
        minimumSlots += slot.minimum;
    // The page height at the width the column would have stacked; body() reads it only when
    // stacked.
    const int stackedWidth = juce::jmax (0, W - 28);
    const auto body = shellLayout::body (W, H, layoutClass, compact, workflowBar.outputModeShown, minimumSlots,
                                         currentPageHeight (stackedWidth));
    workflowBar.twoRows = body.twoRows;
    workflowBar.setBounds (body.workflowBar);
    // Called even when the bounds did not change, since setBounds lays out only on a size change
    // and twoRows may have changed alone.
    workflowBar.resized();

    if (body.stacked)
    {
        layoutRollArea (body.roll);
        layoutControlArea (body.column);
    }
    else
    {
        layoutControlArea (body.column);
        layoutRollArea (body.roll);
    }
}

void TwEditor::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.fillAll (juce::Colour (colours::background));

    const auto font = titleFont();
    g.setFont (font);
    const auto runOne = productName.substring (0, titleSplit);
    const auto runTwo = productName.substring (titleSplit);
    const float titleRight = (float) juce::jmax (0, W - 18);
    g.setColour (juce::Colour (colours::bright));
    g.drawText (runOne, juce::Rectangle<float> (18.0f, 0.0f, titleRight, 48.0f), juce::Justification::centredLeft, false);
    // Run two starts one space after run one.
    const float w1 = std::ceil (font.getStringWidthFloat (runOne + " "));
    g.setColour (juce::Colour (colours::accent));
    g.drawText (runTwo, juce::Rectangle<float> (18.0f + w1, 0.0f, juce::jmax (0.0f, titleRight - w1), 48.0f),
                juce::Justification::centredLeft, false);

    // The free header area runs from 16 px after the tabs to 12 px before the diagnostics button.
    const int K = tabBar.getRight() + 16;
    // K is capped at W, so with the tabs past the right edge the width is measured from the
    // window's edge.
    const int F = diagnosticsButton.getX() - 12 - (W < K ? W : K);
    const juce::Rectangle<float> area ((float) K, 0.0f, (float) juce::jmax (0, F), 48.0f);
    g.setColour (juce::Colour (colours::dim));
    const auto strap = shellLayout::strapLine();
    const auto sizeText = shellLayout::sizeLabel (layoutClass, W, H);
    const auto layoutText = shellLayout::label (layoutClass);
    const auto small = smallFont();
    const shellLayout::HeaderTextWidths widths { small.getStringWidthFloat (strap), small.getStringWidthFloat (sizeText),
                                                 font.getStringWidthFloat (sizeText), font.getStringWidthFloat (layoutText) };
    // Chosen at paint time from the texts' measured widths, so no layout depends on the fonts.
    switch (shellLayout::headerTextFor (F, widths))
    {
        case shellLayout::HeaderText::strapAndSize:
        {
            // The size text is right-aligned in a box just wider than it; the strap fills the
            // rest, up to strapGap before it.
            const auto sizeBox = area.withLeft (area.getRight() - widths.sizeSmall - 0.5f);
            drawLabel (g, strap, small, area.withRight (sizeBox.getX() - (float) shellLayout::strapGap + 0.5f), juce::Justification::centredLeft);
            drawLabel (g, sizeText, small, sizeBox, juce::Justification::centredRight);
            break;
        }
        case shellLayout::HeaderText::sizeOnly:
            drawLabel (g, sizeText, font, area, juce::Justification::centredRight);
            break;
        case shellLayout::HeaderText::layoutOnly:
            drawLabel (g, layoutText, font, area, juce::Justification::centredRight);
            break;
        case shellLayout::HeaderText::nothing:
            break;
    }
}

} // namespace tw
