/*
 * Creates the column's fixed parts and lays out one tab at a time. resized() first parks every
 * piece off screen, then stacks the shown tab's panel or page choice, groups and drawer from the
 * top. Each group is sized by the same columnLayout arithmetic that pageFacts() feeds to the
 * page-height queries, so measured and placed heights agree. Groups are looked up by role and rows
 * by id. placedIds records the rows this pass placed, so every other row can be parked. Rows
 * appear only once build() has made the bindings.
 */
#include "editor/column/ControlColumn.h"

#include "editor/widgets/WidgetLayout.h"

namespace tw
{

ControlColumn::ControlColumn()
{
    addAndMakeVisible (selectorPanel);

    // Nine groups, one per GroupRole; groupFor maps each role to the pointer stored here.
    pitchTechniqueGroup = addGroup ("Pitch Technique");
    expressionGroup = addGroup ("Expression");
    pressureContourGroup = addGroup ("Pressure Contour");
    mpeShapeGroup = addGroup ("MPE Expressive Shape");
    pitchGroup = addGroup ("Pitch");
    slidesGroup = addGroup ("Slides / Articulation");
    variationGroup = addGroup ("Variation");
    midiGroup = addGroup ("MIDI");
    supportGroup = addGroup ("Support");

    // The choice starts on "gesture", matching advancedPage's initial 0.
    pageChoice.setOptions ({ DomainEntry { "gesture", "Pitch & Slides", "gesture" }, DomainEntry { "variation", "Variation & MIDI", "variation" } },
                           "gesture");
    pageChoice.onChange = [this] (juce::var chosen)
    {
        // Any value other than "variation" selects page 0. The lambda does not lay the column out
        // itself; it only notifies onPageChanged.
        advancedPage = chosen.toString() == "variation" ? 1 : 0;
        // The handler is copied before the call, so it stays valid if the call reassigns
        // onPageChanged.
        if (auto handler = onPageChanged)
            handler();
    };
    addAndMakeVisible (pageChoice);

    drawer = std::make_unique<DiagnosticsDrawer>();
    addAndMakeVisible (*drawer);
}

ControlColumn::~ControlColumn()
{
    // Bindings are destroyed explicitly before any member, while the groups, panel and drawer they
    // sit beside still exist.
    bindings.clear (true);
}

ControlGroup* ControlColumn::addGroup (const juce::String& title)
{
    // The OwnedArray owns the group; the column only adds it as a child.
    auto* group = groups.add (new ControlGroup (title));
    addAndMakeVisible (group);
    return group;
}

ControlGroup* ControlColumn::groupFor (columnLayout::GroupRole role) const
{
    switch (role)
    {
        case columnLayout::pitchTechnique:  return pitchTechniqueGroup;
        case columnLayout::expression:      return expressionGroup;
        case columnLayout::pressureContour: return pressureContourGroup;
        case columnLayout::mpeShape:        return mpeShapeGroup;
        case columnLayout::pitch:           return pitchGroup;
        case columnLayout::slides:          return slidesGroup;
        case columnLayout::variationGroup:  return variationGroup;
        case columnLayout::midi:            return midiGroup;
        case columnLayout::support:         return supportGroup;
    }
    // Only a value outside GroupRole reaches this; layoutGroup dereferences the result, so it
    // needs a valid role.
    return nullptr;
}

ControlBinding* ControlColumn::bindingFor (const juce::String& controlId) const
{
    // Linear search in manifest order; if two bindings share an id, the first one wins.
    for (auto* binding : bindings)
        if (binding->spec.id == controlId)
            return binding;
    return nullptr;
}

int ControlColumn::editorWidth (const ControlBinding& binding) const
{
    using namespace columnLayout;
    // Each binding holds at most one editor, so the first non-null pointer decides the width. A
    // choice with 3 segments asks 3 × 44 = 132, and an empty one still asks 44.
    if (binding.ratio != nullptr)
        return binding.ratio->modes.preferredWidth() + ratioSliderWidth;
    if (binding.choice != nullptr)
        return juce::jmax (1, binding.choice->segments.size()) * segmentWidth;
    if (binding.toggle != nullptr)
    {
        const auto width = juce::jmax (1, binding.toggle->segments.size()) * segmentWidth;
        // A timbre toggle may ask for more than its two 44-pixel segments (88) when the toggle's
        // preferred width is larger.
        return binding.timbreRow ? juce::jmax (width, binding.toggle->preferredWidth()) : width;
    }
    return sliderWidth;
}

columnLayout::PageFacts ControlColumn::pageFacts() const
{
    columnLayout::PageFacts facts;
    // The lambdas capture this, so the facts must not outlive the column. An id without a binding
    // reports width -1 and one label row.
    facts.editorWidthOf = [this] (const juce::String& id)
    {
        auto* binding = bindingFor (id);
        return binding != nullptr ? editorWidth (*binding) : -1;
    };
    facts.labelRowsOf = [this] (const juce::String& id, int width)
    {
        auto* binding = bindingFor (id);
        if (binding == nullptr)
            return 1;
        if (binding->slider != nullptr)
            return binding->slider->labelRowsAt (width);
        if (binding->ratio != nullptr)
            return binding->ratio->labelRowsAt (width);
        return 1;
    };
    facts.hasNote = [this] (columnLayout::GroupRole role)
    {
        auto* group = groupFor (role);
        return group != nullptr && group->note.isNotEmpty();
    };
    facts.compact = compact;
    // Reads the support group and the drawer directly, so both must exist, as the constructor
    // makes sure.
    facts.supportHasTitle = supportGroup->title.isNotEmpty();
    facts.drawerOpen = drawer->header.expanded;
    facts.drawerMessages = drawer->messages.size();
    return facts;
}

int ControlColumn::performPageHeight (int width) const
{
    return columnLayout::performPageHeight (pageFacts(), width);
}

int ControlColumn::shapePageHeight (int width) const
{
    return columnLayout::shapePageHeight (pageFacts(), width);
}

int ControlColumn::advancedPageHeight (int width) const
{
    return columnLayout::advancedPageHeight (pageFacts(), width, advancedPage);
}

void ControlColumn::resized()
{
    using namespace columnLayout;
    const int W = getWidth();
    placedIds.clearQuick();

    // Everything is hidden and parked first, so only what the shown tab places below ends up
    // visible.
    for (auto* c : std::initializer_list<juce::Component*> { &selectorPanel, &pageChoice, drawer.get() })
    {
        c->setVisible (false);
        c->setBounds (offscreen());
    }
    for (auto* group : groups)
    {
        group->setVisible (false);
        group->setBounds (offscreen());
    }

    auto area = getLocalBounds();
    // Both helpers clamp to what is left of area, so in a short column the last items shrink to
    // zero height rather than going negative.
    auto gap = [&area] { area.removeFromTop (juce::jmin (area.getHeight(), groupGap)); };
    auto placeTop = [&area, W] (juce::Component& c, int height)
    {
        c.setBounds (area.removeFromTop (juce::jmin (area.getHeight(), height)).withWidth (W));
        c.setVisible (true);
    };

    // Perform and Shape rows are 46 or 48 pixels; the Advanced page uses advancedRowHeight
    // instead.
    const int r = pageRowHeight (compact);
    // A tabIndex outside 0 to 2 places nothing, leaving every row parked.
    if (tabIndex == 0)
    {
        placeTop (selectorPanel, selectorPanelHeight);
        gap();
        area = layoutGroup (pitchTechnique, area, r);
        gap();
        area = layoutGroup (expression, area, r);
    }
    else if (tabIndex == 1)
    {
        area = layoutGroup (pressureContour, area, r);
        gap();
        area = layoutGroup (mpeShape, area, r);
    }
    else if (tabIndex == 2)
    {
        placeTop (pageChoice, pageChoiceHeight);
        gap();
        if (advancedPage == 1)
        {
            area = layoutGroup (columnLayout::variationGroup, area, advancedRowHeight);
            gap();
            area = layoutGroup (midi, area, advancedRowHeight);
            gap();
            // The support group gets only its title strip here, 16 pixels or none, with the drawer
            // directly beneath it and no gap between.
            placeTop (*supportGroup, supportGroup->title.isNotEmpty() ? groupTitleHeight : 0);
            placeTop (*drawer, tw::drawerHeight (drawer->header.expanded, drawer->messages.size()));
        }
        else
        {
            area = layoutGroup (pitch, area, advancedRowHeight);
            gap();
            area = layoutGroup (slides, area, advancedRowHeight);
        }
    }

    // Rows of the pages not shown wait off screen, keeping whatever visibility the refresh gave them.
    for (auto* binding : bindings)
        if (! placedIds.contains (binding->spec.id))
            layoutBinding (*binding, offscreen());
}

juce::Rectangle<int> ControlColumn::layoutGroup (columnLayout::GroupRole role, juce::Rectangle<int> area, int rowHeight)
{
    using namespace columnLayout;
    // The group asks for title, rows and note, measured with the same facts the page heights use,
    // then is clamped to the room left. In a short column the later rows get what remains, down to
    // zero.
    auto& group = *groupFor (role);
    const auto& spec = columnLayout::group (role);
    const int titleHeight = group.title.isNotEmpty() ? groupTitleHeight : 0;
    const int noteHeight = group.note.isNotEmpty() ? groupNoteHeight : 0;
    const auto facts = pageFacts();
    const int wanted = titleHeight + groupRowsHeight (spec, facts.editorWidthOf, facts.labelRowsOf, getWidth(), rowHeight) + noteHeight;

    const auto bounds = area.withHeight (juce::jmin (area.getHeight(), wanted));
    group.setBounds (bounds);
    group.setVisible (true);

    // Example: with a 16-pixel title, a 24-pixel note and a bounds height of 100, the rows share
    // 60 pixels. Smaller bounds clamp that share to 0.
    int room = juce::jmax (juce::jmax (bounds.getHeight() - titleHeight, 0) - noteHeight, 0);
    int y = bounds.getY() + titleHeight;
    for (auto* id : spec.ids)
    {
        auto* binding = bindingFor (id);
        if (binding == nullptr)
            continue;
        // Each row gets its bindingRowHeight, including label room below, but never more than the
        // room left. Ids without a binding take no room.
        const int height = juce::jmin (bindingRowHeight (id, editorWidth (*binding), facts.labelRowsOf, getWidth(), rowHeight), room);
        layoutBinding (*binding, { bounds.getX(), y, bounds.getWidth(), height });
        placedIds.add (id);
        y += height;
        room -= height;
    }
    // The caller continues below the group's clamped height, not the height it asked for.
    return area.withTrimmedTop (bounds.getHeight());
}

void ControlColumn::layoutBinding (ControlBinding& binding, juce::Rectangle<int> area)
{
    const auto width = editorWidth (binding);
    // Label room is measured at this area's own width, so a parked row at the 240-pixel offscreen
    // width is measured at 240, not at the page width.
    const auto below = columnLayout::labelRoomBelow (binding.spec.id, width, pageFacts().labelRowsOf, area.getWidth());
    const auto placement = columnLayout::placeBinding (area, width, binding.toggle != nullptr, binding.timbreRow, below);
    // Stacking changes how the row paints, so it gets the flag and repaints even when its bounds
    // stay the same.
    binding.row.stacked = placement.stacked;
    binding.row.setBounds (placement.row);
    binding.row.repaint();
    // Each binding holds at most one editor, so only that editor receives the editor rectangle.
    for (auto* editor : { (juce::Component*) binding.ratio.get(), (juce::Component*) binding.slider.get(),
                          (juce::Component*) binding.choice.get(), (juce::Component*) binding.toggle.get() })
        if (editor != nullptr)
            editor->setBounds (placement.editor);
    binding.resetButton.setBounds (placement.reset);
}

} // namespace tw
