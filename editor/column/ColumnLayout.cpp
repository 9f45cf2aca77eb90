/*
 * Computes the editor column's pixel geometry: the table of control groups, each binding row's
 * height and the places of its caption, editor and reset button, page heights per tab, and the
 * roll and info areas. A group's height is built from groupHeight through groupRowsHeight and
 * bindingRowHeight down to labelRoomBelow. labelRoomBelow calls placeBinding to learn the editor
 * width a label wraps within, so row heights and placements agree. Callers supply editor widths,
 * label line counts and notes through PageFacts callbacks.
 */
#include "editor/column/ColumnLayout.h"

#include "editor/widgets/WidgetLayout.h"

namespace tw::columnLayout
{

const std::vector<GroupSpec>& groups()
{
    // Built once; group() indexes this table by the GroupRole value, so the entry order must
    // follow the enum.
    static const std::vector<GroupSpec> table {
        { pitchTechnique, "Pitch Technique", { "pitch_gestures", "bend_depth", "slides", "vibrato", "vibrato_rate" } },
        { expression, "Expression", { "expression", "legato" } },
        { pressureContour, "Pressure Contour", { "pressure_contour", "pressure_attack", "pressure_decay" } },
        { mpeShape, "MPE Expressive Shape", { "mpe_timbre", "mpe_timbre_amount", "mpe_timbre_attack", "mpe_timbre_decay" } },
        { pitch, "Pitch", { "vibrato_onset", "vibrato_min_ms" } },
        { slides, "Slides / Articulation",
          { "fret_slides", "effect_slides", "effect_slide_amount", "effect_slide_semitones", "fall_off", "fall_off_semitones" } },
        { variationGroup, "Variation", { "velocity_variance", "timing_jitter", "allow_grace_notes" } },
        { midi, "MIDI", { "use_cc11" } },
        { support, "Support", {} },
    };
    return table;
}

const GroupSpec& group (GroupRole role)
{
    return groups()[(size_t) role];
}

// Each label line beyond the first adds landmarkRowHeight: three lines add 2 × landmarkRowHeight.
// Without a line counter, no room is added.
int labelRoomBelow (const juce::String& id, int editorWidth, const LabelRowsOf& labelRowsOf, int rowWidth)
{
    if (labelRowsOf == nullptr)
        return 0;
    // The width measured is the editor's width as placed in a stacked-height row of this width.
    const auto given = placeBinding ({ 0, 0, rowWidth, stackedRowHeight }, editorWidth, false, false).editor.getWidth();
    return landmarkRowHeight * juce::jmax (labelRowsOf (id, given) - 1, 0);
}

int bindingRowHeight (const juce::String& id, int editorWidth, const LabelRowsOf& labelRowsOf, int rowWidth, int rowHeight)
{
    return (stacks (rowWidth, editorWidth) ? stackedRowHeight : rowHeight) + labelRoomBelow (id, editorWidth, labelRowsOf, rowWidth);
}

int groupRowsHeight (const GroupSpec& spec, const EditorWidthOf& editorWidthOf, const LabelRowsOf& labelRowsOf,
                     int columnWidth, int rowHeight)
{
    // Columns narrower than minimumColumnWidth are measured as if they had that width.
    const auto room = juce::jmax (columnWidth, minimumColumnWidth);
    int height = 0;
    for (auto* id : spec.ids)
    {
        const auto editorWidth = editorWidthOf (id);
        // A negative editor width means the control gets no row, so it adds no height.
        if (editorWidth < 0)
            continue;
        height += bindingRowHeight (id, editorWidth, labelRowsOf, room, rowHeight);
    }
    return height;
}

int groupHeight (const GroupSpec& spec, const EditorWidthOf& editorWidthOf, const LabelRowsOf& labelRowsOf,
                 int columnWidth, int rowHeight, bool hasTitle, bool hasNote)
{
    return (hasTitle ? groupTitleHeight : 0) + groupRowsHeight (spec, editorWidthOf, labelRowsOf, columnWidth, rowHeight)
           + (hasNote ? groupNoteHeight : 0);
}

BindingPlacement placeBinding (juce::Rectangle<int> room, int editorWidth, bool isToggle, bool timbreRow, int labelRoomBelow)
{
    // The label room is clamped to the room's height and cut from the bottom before placing; the
    // editor regains it at the end, so the editor spans the label space too.
    const auto below = juce::jlimit (0, room.getHeight(), labelRoomBelow);
    const auto row = room.withTrimmedBottom (below);
    BindingPlacement placement;
    placement.row = row;
    placement.stacked = stacks (row.getWidth(), editorWidth);

    const int x = row.getX(), y = row.getY(), w = row.getWidth(), h = row.getHeight();
    // A stacked editor sits under the caption, 2 px in and 22 px down, 48 px narrower and 24 px
    // shorter (never below zero): a 300 × 60 row gives a 252 × 36 editor.
    if (placement.stacked)
        placement.editor = { x + 2, y + 22, juce::jmax (w, 48) - 48, juce::jmax (h - 20, 4) - 4 };
    else
        placement.editor = { x + captionWidth, y, juce::jmax (w - captionWidth, editorRightMargin) - editorRightMargin, h };

    // Toggles are capped at toggleMaxWidth except in the timbre row.
    if (isToggle && ! timbreRow)
        placement.editor.setWidth (juce::jmin (placement.editor.getWidth(), toggleMaxWidth));

    // The reset button normally sits flush with the row's right edge; in a row narrower than
    // resetSize it is centred on the row, since resetX then equals x + w/2 - resetSize/2.
    const auto fit = juce::jmin (w, resetSize);
    const auto resetX = x + w - fit - (resetSize - fit) / 2;
    // The reset button is centred vertically in the part of the row below a stacked caption.
    const auto top = placement.stacked ? stackedCaptionHeight : 0;
    const auto innerHeight = placement.stacked ? juce::jmax (h - stackedCaptionHeight, 0) : h;
    placement.reset = { resetX, y + top + (innerHeight - resetSize) / 2, resetSize, resetSize };
    placement.editor.setHeight (placement.editor.getHeight() + below);
    return placement;
}

namespace
{
int heightOf (const PageFacts& facts, GroupRole role, int width, int rowHeight)
{
    const auto& spec = group (role);
    // A group has a title only when its title string is non-empty, and a note only when
    // facts.hasNote exists and says so.
    const bool hasNote = facts.hasNote != nullptr && facts.hasNote (role);
    return groupHeight (spec, facts.editorWidthOf, facts.labelRowsOf, width, rowHeight, juce::String (spec.title).isNotEmpty(), hasNote);
}
} // namespace

int performPageHeight (const PageFacts& facts, int width)
{
    const auto r = pageRowHeight (facts.compact);
    return selectorPanelHeight + 3 * groupGap + heightOf (facts, pitchTechnique, width, r) + heightOf (facts, expression, width, r);
}

int shapePageHeight (const PageFacts& facts, int width)
{
    const auto r = pageRowHeight (facts.compact);
    return 2 * groupGap + heightOf (facts, pressureContour, width, r) + heightOf (facts, mpeShape, width, r);
}

int advancedPageHeight (const PageFacts& facts, int width, int advancedPage)
{
    const auto r = advancedRowHeight;
    // Advanced page 1 holds Variation, MIDI, the Support title and the drawer; any other page
    // value gives Pitch and Slides.
    if (advancedPage != 1)
        return pageChoiceHeight + 3 * groupGap + heightOf (facts, pitch, width, r) + heightOf (facts, slides, width, r);

    return pageChoiceHeight + 4 * groupGap + heightOf (facts, variationGroup, width, r) + heightOf (facts, midi, width, r)
           + (facts.supportHasTitle ? groupTitleHeight : 0) + tw::drawerHeight (facts.drawerOpen, facts.drawerMessages);
}

int pageHeight (const PageFacts& facts, int width, int tabIndex, int advancedPage)
{
    // Tabs 0 to 2 are Perform, Shape and Advanced; any other index has height 0.
    switch (tabIndex)
    {
        case 0:  return performPageHeight (facts, width);
        case 1:  return shapePageHeight (facts, width);
        case 2:  return advancedPageHeight (facts, width, advancedPage);
        default: return 0;
    }
}

RollAreaPlacement placeRollArea (juce::Rectangle<int> area)
{
    // The strip takes up to 44 px at the bottom, and the roll fills the rest less an 8 px gap. A
    // 300 px area gives a 44 px strip at y + 256 and a 248 px roll; a 40 px area gives all 40 px
    // to the strip and none to the roll.
    const auto stripHeight = juce::jmin (area.getHeight(), 44);
    const auto rest = area.getHeight() - stripHeight;
    RollAreaPlacement placement;
    placement.strip = { area.getX(), area.getY() + rest, area.getWidth(), stripHeight };
    placement.roll = { area.getX(), area.getY(), area.getWidth(), rest > 8 ? rest - 8 : 0 };
    return placement;
}

juce::Rectangle<int> infoPanelBounds (juce::Rectangle<int> area)
{
    // The panel is inset 4 px on each side and is at most 148 px tall.
    return { area.getX() + 4, area.getY(), juce::jmax (area.getWidth() - 8, 0), juce::jmin (juce::jmax (area.getHeight(), 0), 148) };
}

} // namespace tw::columnLayout
