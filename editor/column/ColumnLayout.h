#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace tw
{

// Geometry of the control column: which ids each group shows, how a row is placed and how tall a page is.
// Pure arithmetic, so the column's resized() and the shell's page measurements agree by construction.
namespace columnLayout
{
constexpr int captionWidth = 128;
constexpr int valueWidth = 124;
constexpr int editorRightMargin = 168;
constexpr int besideCaption = 296; // room the caption and the right margin take from a side-by-side row
constexpr int resetSize = 44;
constexpr int segmentWidth = 44;
constexpr int sliderWidth = 88;
constexpr int ratioSliderWidth = 158;
constexpr int stackedRowHeight = 72;
constexpr int stackedCaptionHeight = 20;
constexpr int toggleMaxWidth = 104;
constexpr int groupGap = 8;
constexpr int groupTitleHeight = 16;
constexpr int groupNoteHeight = 24;
constexpr int selectorPanelHeight = 160;
constexpr int pageChoiceHeight = 44;
constexpr int advancedRowHeight = 44;
constexpr int minimumColumnWidth = 320;

enum Page { perform = 0, shape = 1, gesture = 2, variation = 3 };

enum GroupRole { pitchTechnique, expression, pressureContour, mpeShape, pitch, slides, variationGroup, midi, support };

struct GroupSpec
{
    GroupRole role;
    const char* title;
    std::vector<const char*> ids;
};

// The nine groups in the order the column creates them.
const std::vector<GroupSpec>& groups();
const GroupSpec& group (GroupRole role);

inline juce::Rectangle<int> offscreen() { return { -5000, -5000, 240, 48 }; }

// Row height on the Perform and Shape pages; the Advanced page always uses 44.
inline int pageRowHeight (bool compact) { return compact ? 46 : 48; }

// A row whose editor does not fit beside its caption stacks under it.
inline bool stacks (int rowWidth, int editorWidth) { return rowWidth - besideCaption < editorWidth; }

// What a group of rows needs: the editor width each id asks for, or -1 when the id has no binding; and how many rows
// of landmark labels its slider shows at the width its editor is given (1 for an editor without a slider).
using EditorWidthOf = std::function<int (const juce::String& id)>;
using LabelRowsOf = std::function<int (const juce::String& id, int editorWidth)>;

struct BindingPlacement
{
    bool stacked = false;
    juce::Rectangle<int> row, editor, reset;
};

// Where a control's caption row, editor and reset arrow go in the room it is given. A slider's further rows of
// landmark labels take the room below the caption row: the editor reaches down into it, the caption and the
// arrow stay where they stand in any row.
BindingPlacement placeBinding (juce::Rectangle<int> room, int editorWidth, bool isToggle, bool timbreRow, int labelRoomBelow = 0);

// The room a slider's further rows of landmark labels take below its row, at the width the row gives its editor.
int labelRoomBelow (const juce::String& id, int editorWidth, const LabelRowsOf& labelRowsOf, int rowWidth);

// The room one control takes: a stacked row or one of the page's row height, and the room below it for labels.
int bindingRowHeight (const juce::String& id, int editorWidth, const LabelRowsOf& labelRowsOf, int rowWidth, int rowHeight);

int groupRowsHeight (const GroupSpec& spec, const EditorWidthOf& editorWidthOf, const LabelRowsOf& labelRowsOf,
                     int columnWidth, int rowHeight);
int groupHeight (const GroupSpec& spec, const EditorWidthOf& editorWidthOf, const LabelRowsOf& labelRowsOf,
                 int columnWidth, int rowHeight, bool hasTitle, bool hasNote);

struct PageFacts
{
    EditorWidthOf editorWidthOf;
    LabelRowsOf labelRowsOf;
    std::function<bool (GroupRole)> hasNote;
    bool compact = false;
    bool supportHasTitle = true;
    bool drawerOpen = false;
    int drawerMessages = 0;
};

int performPageHeight (const PageFacts& facts, int width);
int shapePageHeight (const PageFacts& facts, int width);
int advancedPageHeight (const PageFacts& facts, int width, int advancedPage);

// Height of the column for the tab shown (0 Perform, 1 Shape, 2 Advanced); 0 for anything else.
int pageHeight (const PageFacts& facts, int width, int tabIndex, int advancedPage);

// Column width inside its viewport: the scroll bar's room taken off, never narrower than 320.
inline int columnWidthFor (int areaWidth, int scrollBarThickness) { return juce::jmax (areaWidth - scrollBarThickness, minimumColumnWidth); }

// The roll area: lane strip at the bottom, the roll above it less an 8-pixel gap.
struct RollAreaPlacement
{
    juce::Rectangle<int> roll, strip;
};

RollAreaPlacement placeRollArea (juce::Rectangle<int> area);
juce::Rectangle<int> infoPanelBounds (juce::Rectangle<int> area);
} // namespace columnLayout

} // namespace tw
