/*
 * Checks the column layout arithmetic: where a control row puts its editor and reset arrow, beside
 * the caption or stacked under it; how tall each page is from its groups, rows, notes and drawer;
 * how the roll area splits between the roll and the lane strip; and that the group table lists
 * each shown control once. PageFacts supplies per-control facts through callbacks. The tests swap
 * those callbacks to make a row unbound, give a group a note, or make a slider's labels wrap onto
 * a second row.
 */
#include "editor/column/ColumnLayout.h"

#include <gtest/gtest.h>

namespace layout = tw::columnLayout;

TEST (ColumnLayout, BindingPlacement)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* name;
        R row;
        int editorWidth;
        bool toggle, timbre;
        bool stacked;
        R editor, reset;
        int below = 0;
        R captionRow = {};
    };
    // Beside its caption, the editor starts 128 px in and gets what is left after 124 px for the
    // value and 44 for the arrow; for example, 600 - 128 - 124 - 44 = 304. A 384 px row leaves
    // exactly the editor width of 88, while 383 leaves 87 and the row stacks. Stacked, the editor
    // sits at x 2, 22 px down, and is 48 px narrower than the row, so 320 gives 272.
    const Case cases[] = {
        { "slider beside its caption", { 0, 0, 600, 48 }, 88, false, false, false, { 128, 0, 304, 48 }, { 556, 2, 44, 44 } },
        { "offset row", { 10, 100, 600, 44 }, 88, false, false, false, { 138, 100, 304, 44 }, { 566, 100, 44, 44 } },
        { "stacked under its caption", { 0, 0, 320, 72 }, 88, false, false, true, { 2, 22, 272, 48 }, { 276, 24, 44, 44 } },
        { "toggle capped at 104", { 0, 0, 600, 48 }, 88, true, false, false, { 128, 0, 104, 48 }, { 556, 2, 44, 44 } },
        { "timbre toggle not capped", { 0, 0, 600, 48 }, 88, true, true, false, { 128, 0, 304, 48 }, { 556, 2, 44, 44 } },
        { "row narrower than the arrow", { 0, 0, 30, 72 }, 88, false, false, true, { 2, 22, 0, 48 }, { -7, 24, 44, 44 } },
        { "editor exactly fits", { 0, 0, 384, 48 }, 88, false, false, false, { 128, 0, 88, 48 }, { 340, 2, 44, 44 } },
        { "one pixel short stacks", { 0, 0, 383, 72 }, 88, false, false, true, { 2, 22, 335, 48 }, { 339, 24, 44, 44 } },
        // A second row of landmark labels: the editor reaches into the room below, caption and arrow stay put.
        { "labels below beside", { 0, 0, 600, 62 }, 88, false, false, false, { 128, 0, 304, 62 }, { 556, 2, 44, 44 }, 14, { 0, 0, 600, 48 } },
        { "labels below stacked", { 0, 0, 320, 86 }, 88, false, false, true, { 2, 22, 272, 62 }, { 276, 24, 44, 44 }, 14, { 0, 0, 320, 72 } },
    };

    for (auto& c : cases)
    {
        // Here below is the height of the extra label row. When it is set, the returned row is the
        // caption row, shortened by that amount (62 - 14 = 48), while the editor keeps the full
        // height.
        auto placed = layout::placeBinding (c.row, c.editorWidth, c.toggle, c.timbre, c.below);
        EXPECT_EQ (placed.row, c.below > 0 ? c.captionRow : c.row) << c.name;
        EXPECT_EQ (placed.stacked, c.stacked) << c.name;
        EXPECT_EQ (placed.editor, c.editor) << c.name;
        EXPECT_EQ (placed.reset, c.reset) << c.name;
    }
}

namespace
{
// Every listed id has a slider except "legato", which has no binding.
layout::PageFacts facts (bool compact)
{
    layout::PageFacts page;
    // A width of -1 marks the id as having no binding, so its row is left out of the page height.
    page.editorWidthOf = [] (const juce::String& id) { return id == "legato" ? -1 : layout::sliderWidth; };
    page.hasNote = [] (layout::GroupRole) { return false; };
    page.compact = compact;
    return page;
}
} // namespace

TEST (ColumnLayout, PageHeightsStackGroupsRowsAndNotes)
{
    auto page = facts (false);
    // Perform: panel 160, three gaps, "Pitch Technique" 16 + 5 rows, "Expression" 16 + 1 row ("legato" unbound).
    EXPECT_EQ (layout::performPageHeight (page, 600), 184 + 16 + 5 * 48 + 16 + 48);
    // Compact rows are 2 px shorter each.
    EXPECT_EQ (layout::performPageHeight (facts (true), 600), 184 + 16 + 5 * 46 + 16 + 46);
    // A column too narrow for the editors stacks every row at 72.
    EXPECT_EQ (layout::performPageHeight (page, 300), 184 + 16 + 5 * 72 + 16 + 72);

    page.hasNote = [] (layout::GroupRole role) { return role == layout::mpeShape; };
    EXPECT_EQ (layout::shapePageHeight (page, 600), 16 + 16 + 3 * 48 + 16 + 4 * 48 + 24);

    // The third argument selects the advanced page's variant. In these sums, 0 and 1 start from
    // different base heights (68 and 76) and split their rows into groups differently.
    EXPECT_EQ (layout::advancedPageHeight (page, 600, 0), 68 + 16 + 2 * 44 + 16 + 6 * 44);
    EXPECT_EQ (layout::advancedPageHeight (page, 600, 1), 76 + 16 + 3 * 44 + 16 + 44 + 16 + 44);
    // An open drawer with 24 messages takes the place of the final 44 px row with 272 px.
    page.drawerOpen = true;
    page.drawerMessages = 24;
    EXPECT_EQ (layout::advancedPageHeight (page, 600, 1), 76 + 16 + 3 * 44 + 16 + 44 + 16 + 272);
    // Without a support title, the 16 px header before the drawer is dropped.
    page.supportHasTitle = false;
    EXPECT_EQ (layout::advancedPageHeight (page, 600, 1), 76 + 16 + 3 * 44 + 16 + 44 + 272);

    // Page index 7 is not one of the pages, and it gives a height of 0.
    EXPECT_EQ (layout::pageHeight (page, 600, 7, 0), 0);

    // A slider whose labels take two rows under an editor narrower than 200 px: its row grows by one row of
    // labels, beside its caption (a 400 px column gives 104) or stacked (300 gives 252: one row).
    page = facts (false);
    page.labelRowsOf = [] (const juce::String& id, int editorWidth) { return id == "timing_jitter" && editorWidth < 200 ? 2 : 1; };
    EXPECT_EQ (layout::advancedPageHeight (page, 400, 1), 76 + 16 + 3 * 44 + 14 + 16 + 44 + 16 + 44);
    EXPECT_EQ (layout::advancedPageHeight (page, 600, 1), 76 + 16 + 3 * 44 + 16 + 44 + 16 + 44);
    EXPECT_EQ (layout::advancedPageHeight (page, 300, 1), 76 + 16 + 3 * 72 + 16 + 72 + 16 + 44);
    // A 400 px column gives a 104 px editor, which is under 200, so the 44 px base grows by one 14
    // px label row to 58.
    EXPECT_EQ (layout::bindingRowHeight ("timing_jitter", layout::sliderWidth, page.labelRowsOf, 400, 44), 58);
}

TEST (ColumnLayout, RollAreaAndColumnWidth)
{
    // The strip takes the bottom 44 px and the roll the top, with 8 px between them: 300 - 44 - 8
    // = 248.
    auto tall = layout::placeRollArea ({ 10, 20, 500, 300 });
    EXPECT_EQ (tall.strip, juce::Rectangle<int> (10, 276, 500, 44));
    EXPECT_EQ (tall.roll, juce::Rectangle<int> (10, 20, 500, 248));

    // When there is no room for both, the strip keeps the whole area and the roll gets 0. A height
    // of 53 is the first to leave the roll 1 px after 44 + 8.
    auto low = layout::placeRollArea ({ 0, 0, 500, 30 });
    EXPECT_EQ (low.strip, juce::Rectangle<int> (0, 0, 500, 30));
    EXPECT_EQ (low.roll.getHeight(), 0);
    EXPECT_EQ (layout::placeRollArea ({ 0, 0, 500, 52 }).roll.getHeight(), 0);
    EXPECT_EQ (layout::placeRollArea ({ 0, 0, 500, 53 }).roll.getHeight(), 1);

    // A narrow 300 still gives 320, wider than its input, while 600 gives 588.
    EXPECT_EQ (layout::columnWidthFor (300, 12), 320);
    EXPECT_EQ (layout::columnWidthFor (600, 12), 588);

    // The panel is inset 4 px on each side and is 148 px tall when there is room. A 6 px wide area
    // leaves 0 width, and the height is limited to the 100 available.
    EXPECT_EQ (layout::infoPanelBounds ({ 0, 40, 400, 600 }), juce::Rectangle<int> (4, 40, 392, 148));
    EXPECT_EQ (layout::infoPanelBounds ({ 0, 40, 6, 100 }), juce::Rectangle<int> (4, 40, 0, 100));
}

TEST (ColumnLayout, GroupTableListsEveryShownControlOnce)
{
    juce::StringArray seen;
    for (auto& group : layout::groups())
        for (auto* id : group.ids)
        {
            EXPECT_FALSE (seen.contains (id)) << id;
            seen.add (id);
        }
    // Twenty-six distinct ids across all groups, none of them repeated.
    EXPECT_EQ (seen.size(), 26);
    EXPECT_STREQ (layout::group (layout::support).title, "Support");
}
