#include "EditorTestSupport.h"
#include "FakeEditorHost.h"

#include "editor/shell/EditorSizing.h"
#include "editor/shell/TwEditor.h"
#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

#include <algorithm>

using namespace tw::test;

namespace
{
// Every size the size buttons reach on a 1920 x 1200 display, from the first size down to the smallest and up
// to the largest, for a plug-in and for the standalone program.
std::vector<juce::Point<int>> sizeSteps()
{
    const tw::editorSizing::Display display { juce::Rectangle<int> (0, 0, 1920, 1200) };
    std::vector<juce::Point<int>> sizes;
    for (bool standalone : { false, true })
    {
        const int minWidth = tw::editorSizing::minimumWidth (standalone);
        for (int step : { -1, 1 })
        {
            auto size = tw::editorSizing::startSize (display, minWidth);
            for (;;)
            {
                if (std::find (sizes.begin(), sizes.end(), size) == sizes.end())
                    sizes.push_back (size);
                const auto next = tw::editorSizing::steppedSize (size, step, display, minWidth);
                if (next == size)
                    break;
                size = next;
            }
        }
    }
    return sizes;
}

// The label itself, whole words from its start, or its first word (three letters at least) cut short with a
// full stop: never a word cut without a mark.
bool isWholeOrShortForm (const juce::String& label, const juce::String& shown)
{
    if (shown == label || shown.isEmpty())
        return true;
    if (shown.endsWith ("."))
    {
        const auto stem = shown.dropLastCharacters (1);
        return stem.length() >= 3 && ! stem.containsChar (' ') && label.startsWith (stem);
    }
    return label.startsWith (shown) && label[shown.length()] == ' ';
}

struct EditorLabels : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    FakeEditorHost host;
    std::unique_ptr<tw::TwEditor> editor;

    void SetUp() override
    {
        host.loadShippedManifest();
        // A performed phrase with points in three lanes, every lane switched on: the toggles show all their states.
        for (int i = 0; i < 8; ++i)
        {
            host.roll.sourceNotes.push_back ({ i * 0.5, i * 0.5 + 0.4, 60 + i, 90, 0 });
            host.roll.performedNotes.push_back ({ i * 0.5, i * 0.5 + 0.45, 60 + i, 90, 0 });
            host.lanes.velocity.push_back ({ i * 0.5, 0.7, 0 });
            host.lanes.cc11.push_back ({ i * 0.5, 0.5, 0 });
            host.lanes.pressure.push_back ({ i * 0.5, 0.4, 0 });
        }
        host.shell.lanes = { "velocity", "cc11", "pressure", "pitch", "timbre" };
        editor = std::make_unique<tw::TwEditor> (host);
        editor->build();
    }

    // Shows a tab, and on the advanced tab a page, as a click on it would.
    void showPage (const char* tab, const char* page)
    {
        auto shell = host.shell;
        shell.selectedTab = tab;
        shell.advancedPage = page;
        host.setShellState (shell);
        editor->syncNavigation();
    }

    // Paints the editor, and its whole control column (rows scrolled out of sight included), recording the labels.
    std::vector<tw::LabelRecorder::Drawn> paintedLabels()
    {
        tw::LabelRecorder recorder;
        paintedImage (*editor);
        paintedImage (editor->controlColumn);
        return recorder.drawn;
    }
};
} // namespace

TEST (LabelFit, ShrinksThenDropsWordsThenShortensNeverWider)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto font = tw::buttonFont();
    auto floor = font;
    floor.setHeight (tw::labelFloorHeight);
    const float whole = font.getStringWidthFloat ("Import MIDI");
    const float floorWhole = floor.getStringWidthFloat ("Import MIDI");
    const float floorFirst = floor.getStringWidthFloat ("Import");

    struct Case { const char* text; float width; const char* shown; bool smaller; };
    const Case cases[] = {
        { "Import MIDI", whole + 1.0f, "Import MIDI", false },             // fits as it is
        { "Import MIDI", (whole + floorWhole) * 0.5f, "Import MIDI", true }, // a smaller size fits
        { "Import MIDI", (floorWhole + floorFirst) * 0.5f, "Import", true }, // even the floor does not: a word goes
        { "Moderate", 2.0f, "", true },                                    // nothing fits
    };
    for (auto& c : cases)
    {
        const auto fitted = tw::fitLabel (c.text, font, c.width);
        EXPECT_EQ (fitted.text, c.shown) << c.text << " in " << c.width;
        EXPECT_EQ (fitted.font.getHeight() < font.getHeight(), c.smaller) << c.text << " in " << c.width;
        EXPECT_GE (fitted.font.getHeight(), tw::labelFloorHeight);
        EXPECT_LE (fitted.font.getStringWidthFloat (fitted.text), c.width);
    }

    // A lone word too wide at the floor keeps a marked stem of three letters or more.
    const auto word = tw::fitLabel ("Moderate", font, floor.getStringWidthFloat ("Moderate") * 0.75f);
    EXPECT_TRUE (word.text.endsWith (".")) << word.text;
    EXPECT_TRUE (isWholeOrShortForm ("Moderate", word.text)) << word.text;
    EXPECT_LE (word.font.getStringWidthFloat (word.text), floor.getStringWidthFloat ("Moderate") * 0.75f);
}

// Running text (the status line, the lane caption) is cut where it runs out of room and ends in "\u2026".
TEST (LabelFit, RunningTextEndsInAnEllipsisWhereItIsCut)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto font = tw::smallFont();
    const juce::String line ("20000 source notes   |   20367 performed notes   |   539672 events");
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    const float whole = font.getStringWidthFloat (line);

    struct Case { float width; bool whole; };
    const Case cases[] = { { whole, true }, { whole + 10.0f, true }, { whole - 1.0f, false }, { whole * 0.5f, false },
                           { font.getStringWidthFloat (ellipsis), false }, { 1.0f, false } };
    for (auto& c : cases)
    {
        const auto shown = tw::elided (line, font, c.width);
        EXPECT_LE (font.getStringWidthFloat (shown), c.width) << c.width;
        if (c.whole)
        {
            EXPECT_EQ (shown, line);
            continue;
        }
        if (shown.isEmpty())
        {
            EXPECT_LT (c.width, font.getStringWidthFloat (ellipsis));
            continue;
        }
        EXPECT_TRUE (shown.endsWith (ellipsis)) << shown;
        const auto kept = shown.dropLastCharacters (1);
        EXPECT_TRUE (line.startsWith (kept)) << shown;
        // Not a character more would have fitted.
        int next = kept.length() + 1;
        while (next < line.length() && line[next - 1] == ' ')
            ++next;
        EXPECT_GT (font.getStringWidthFloat (line.substring (0, next) + ellipsis), c.width) << shown;
    }
}

TEST_F (EditorLabels, EveryFixedLabelFitsItsBoxAtEverySizeStep)
{
    struct View { const char* tab; const char* page; bool drawerOpen; };
    const View views[] = { { "perform", "gesture", false }, { "shape", "gesture", false },
                           { "advanced", "gesture", false }, { "advanced", "variation", true } };
    // The labels the first users saw cut, and ones that every size must show whole.
    const juce::StringArray mustShowWhole { "Moderate", "Import MIDI", "Pressure", "PERFORM", "Send Now", "Record MIDI" };

    const auto sizes = sizeSteps();
    ASSERT_GE (sizes.size(), 10u);
    ASSERT_NE (std::find (sizes.begin(), sizes.end(), juce::Point<int> (840, 384)), sizes.end());
    ASSERT_NE (std::find (sizes.begin(), sizes.end(), juce::Point<int> (1880, 1040)), sizes.end());

    juce::StringArray seen;
    for (auto& view : views)
    {
        auto& drawer = *editor->controlColumn.drawer;
        drawer.header.expanded = view.drawerOpen;
        drawer.copyButton.setVisible (view.drawerOpen);
        showPage (view.tab, view.page);

        for (auto size : sizes)
        {
            editor->setBounds (0, 0, size.x, size.y);
            editor->refresh();
            drawer.resized();
            const auto where = juce::String (size.x) + " x " + juce::String (size.y) + " on " + view.tab + "/" + view.page;
            for (auto& label : paintedLabels())
            {
                seen.addIfNotAlreadyThere (label.label);
                EXPECT_LE (label.shownWidth, label.box.getWidth()) << label.label.quoted() << " at " << where;
                EXPECT_TRUE (isWholeOrShortForm (label.label, label.shown))
                    << label.label.quoted() << " shown as " << label.shown.quoted() << " at " << where;
                if (mustShowWhole.contains (label.label))
                {
                    EXPECT_EQ (label.shown, label.label) << " at " << where;
                }
            }
        }
    }
    for (auto& label : mustShowWhole)
        EXPECT_TRUE (seen.contains (label)) << label;
    for (auto* fixed : { "INSTRUMENT", "STYLE", "MIDI MODE", "SOURCE", "LISTEN TO", "OUTPUT", "PITCH TECHNIQUE", "Vibrato Rate",
                         "Velocity", "CC11", "DIAGNOSTICS", "Copy Diagnostics" })
        EXPECT_TRUE (seen.contains (fixed)) << fixed;
}

// Every landmark of the shipped controls at every size: its tick inside the slider, the end ones too; its label
// drawn whole inside the slider, centred under the tick unless an end of the track holds it in (and then only as
// far as it must), and clear of the others; the slider tall enough for its rows of labels below the thumb.
TEST_F (EditorLabels, EveryLandmarkLabelStandsWholeUnderItsMarkAtEverySizeStep)
{
    struct View { const char* tab; const char* page; };
    const View views[] = { { "perform", "gesture" }, { "shape", "gesture" }, { "advanced", "gesture" }, { "advanced", "variation" } };
    const auto font = tw::smallFont();
    juce::StringArray checked;

    for (auto& view : views)
    {
        showPage (view.tab, view.page);

        for (auto size : sizeSteps())
        {
            editor->setBounds (0, 0, size.x, size.y);
            editor->refresh();
            for (auto* binding : editor->controlColumn.bindings)
            {
                auto* slider = binding->slider != nullptr ? binding->slider.get()
                             : binding->ratio != nullptr  ? &binding->ratio->slider : nullptr;
                if (slider == nullptr || slider->landmarks.isEmpty() || binding->row.getX() < 0)
                    continue; // no landmarks, or a row of another page waiting off screen
                checked.addIfNotAlreadyThere (binding->spec.id);

                const int W = slider->getWidth(), H = slider->getHeight();
                const auto where = binding->spec.id + " at " + juce::String (size.x) + " x " + juce::String (size.y);
                const auto labels = slider->shownLandmarkLabels();
                ASSERT_EQ ((int) labels.size(), slider->landmarks.size()) << where;
                int lowest = H;
                for (size_t i = 0; i < labels.size(); ++i)
                {
                    const auto& text = slider->landmarks.getReference ((int) i).label;
                    const auto& box = labels[i].box;
                    EXPECT_TRUE (labels[i].tickX >= 0 && labels[i].tickX < W) << text << "'s tick outside the slider, " << where;
                    ASSERT_FALSE (box.isEmpty()) << text << " left out, " << where;
                    EXPECT_LE (font.getStringWidthFloat (text), (float) box.getWidth()) << text << ", " << where;
                    EXPECT_TRUE (juce::Rectangle<int> (0, 0, W, H).contains (box)) << text << " cut by the slider, " << where;
                    const int centred = labels[i].tickX - box.getWidth() / 2;
                    EXPECT_EQ (box.getX(), juce::jlimit (0, W - box.getWidth(), centred)) << text << " off its mark, " << where;
                    for (size_t j = 0; j < i; ++j)
                        EXPECT_FALSE (box.intersects (labels[j].box)) << text << " overlaps another label, " << where;
                    lowest = juce::jmin (lowest, box.getY());
                }
                // The track and the whole 28 px thumb above the labels.
                EXPECT_GE (lowest, 28) << where;
            }
        }
    }
    for (auto* id : { "pitch_gestures", "vibrato_rate", "legato", "vibrato_onset", "effect_slide_semitones", "velocity_variance",
                      "timing_jitter", "bend_depth" })
        EXPECT_TRUE (checked.contains (id)) << id;
}

TEST_F (EditorLabels, HeaderDropsTheStrapThenTheSizeBeforeAnythingOverlaps)
{
    struct Case { int w, h; bool strap; const char* shown; };
    const Case cases[] = {
        { 1280, 860, true, "WIDE  1280 x 860" },
        { 968, 384, false, "PLUG-IN  968 x 384" },
        { 840, 384, false, "PLUG-IN" },
    };
    for (auto& c : cases)
    {
        editor->setBounds (0, 0, c.w, c.h);
        tw::LabelRecorder recorder;
        paintedImage (*editor);
        const tw::LabelRecorder::Drawn* strap = nullptr;
        const tw::LabelRecorder::Drawn* size = nullptr;
        for (auto& label : recorder.drawn)
        {
            if (label.label.startsWith ("EXPRESS"))
                strap = &label;
            if (label.label.startsWith ("PLUG-IN") || label.label.startsWith ("WIDE"))
                size = &label;
        }
        EXPECT_EQ (strap != nullptr, c.strap) << c.w;
        ASSERT_NE (size, nullptr) << c.w;
        EXPECT_EQ (size->label, c.shown) << c.w;
        EXPECT_EQ (size->shown, size->label) << c.w;
        EXPECT_LE (size->shownWidth, size->box.getWidth()) << c.w;
        if (strap != nullptr)
        {
            EXPECT_EQ (strap->shown, strap->label);
            // The strap starts at its box's left, the size ends at its box's right: 16 px at least between them.
            EXPECT_LE (strap->box.getX() + strap->shownWidth + 16.0f, size->box.getRight() - size->shownWidth) << c.w;
        }
    }
}
