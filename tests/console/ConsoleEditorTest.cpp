/*
 * Tests for the console plug-in editor: the factory and its sizing, how the view binds hotspots,
 * native views and info areas to the skin, text fitting at every scale step, failed binding,
 * scale-step requests, the uncovered-area repainter, tooltip placement and wrapping, and the
 * shared skin's lifetime. The fixture builds a temporary bundle holding a copy of the source UI
 * manifest, then a Zn4RecordProcessor over it and a ProcessorHost over that processor. Scale steps
 * and repaints are queued rather than applied at once, so tests run the message loop through
 * pumpMessages before checking their results.
 */
#include "ConsoleFixtures.h"

#include "console/ConsoleEditorFactory.h"
#include "console/ConsoleScaleSteps.h"
#include "console/ConsoleTooltipLook.h"
#include "console/TwConsolePluginEditor.h"
#include "processor/ProcessorHost.h"
#include "processor/Zn4RecordProcessor.h"

namespace tw::console
{
namespace
{

using testing::EditedResources;
using testing::object;
using testing::sharedSkin;

// Runs the JUCE dispatch loop for 20 ms so that queued messages are delivered; a test calls it
// after stepScale because a step takes effect only once the loop turns.
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A processor over a bundle of its own holding the shipped UI manifest.
class ConsoleEditorTest : public ::testing::Test
{
protected:
    // The manifest is copied into Contents/Resources before the processor is constructed over
    // contents(), so the bundle is complete by the time the processor exists.
    ConsoleEditorTest()
    {
        auto manifest = contents().getChildFile ("Resources").getChildFile ("ui_manifest.json");
        // The temporary location is fresh, so the Resources folder must be created before
        // copyFileTo can write into it.
        manifest.getParentDirectory().createDirectory();
        juce::File (TW_SOURCE_DIR).getChildFile ("processor/ui_manifest.json").copyFileTo (manifest);
        processor = std::make_unique<Zn4RecordProcessor> (contents());
        host = std::make_unique<ProcessorHost> (*processor);
    }

    // The host was built over *processor, so it is released first; the whole bundle tree under the
    // temporary path is then deleted.
    ~ConsoleEditorTest() override
    {
        host.reset();
        processor.reset();
        folder.getFile().deleteRecursively();
    }

    juce::File contents() const { return folder.getFile().getChildFile ("Contents"); }

    // Serves only as a unique root path for the bundle directory built beneath it.
    juce::TemporaryFile folder;
    std::unique_ptr<Zn4RecordProcessor> processor;
    std::unique_ptr<ProcessorHost> host;
};

// The factory's editor must be a TwConsolePluginEditor whose view bound successfully, whose
// controller timer runs, which is not resizable, and whose size is that of the current scale step,
// with that step also counted as accepted.
TEST_F (ConsoleEditorTest, TheFactoryBuildsAUsableConsoleSizedByItsScaleStep)
{
    auto editor = createConsoleEditor (*processor);
    ASSERT_NE (editor, nullptr);

    auto* console = dynamic_cast<TwConsolePluginEditor*> (editor.get());
    ASSERT_NE (console, nullptr);

    auto& view = console->getView();
    EXPECT_TRUE (view.isUsable()) << view.getFailureText();
    EXPECT_TRUE (view.getController().isTimerRunning());
    EXPECT_FALSE (console->isResizable());

    const auto size = view.sizeForScaleIndex (view.getScaleIndex());
    EXPECT_EQ (editor->getWidth(), size.x);
    EXPECT_EQ (editor->getHeight(), size.y);
    EXPECT_EQ (view.getAcceptedScaleIndex(), view.getScaleIndex());

    // A host that resizes the editor only moves the view home; the view keeps its step's size.
    editor->setSize (500, 400);
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, size.x, size.y));
}

TEST_F (ConsoleEditorTest, TheViewCoversEveryControlArrowAndInfoArea)
{
    ConsoleEditorView view (*host, sharedSkin());
    ASSERT_TRUE (view.isUsable()) << view.getFailureText();

    // 18 knobs, 2 selectors, 10 toggles, 4 chicken heads, 10 pressable buttons, 27 reset arrows.
    const auto& hotspots = view.getHotspots();
    // The total is 71. The indices used below show the order: knobs first, then selectors,
    // toggles, chicken heads and buttons, with the reset arrows last.
    ASSERT_EQ (hotspots.size(), 18 + 2 + 10 + 4 + 10 + 27);

    juce::Array<int> buttonIndices;
    // A negative reset index marks a hotspot that is not a reset arrow, so only the pressable
    // buttons are collected.
    for (auto* hotspot : hotspots)
        if (hotspot->getKey().kind == ControlKind::button && hotspot->getResetIndex() < 0)
            buttonIndices.add (hotspot->getKey().index);

    // diagnostics (4) and style_info (5) are drawn but cannot be pressed; the keys keep skin indices.
    EXPECT_EQ (buttonIndices, juce::Array<int> ({ 0, 1, 2, 3, 6, 7, 8, 9, 10, 11 }));

    auto* gest = hotspots[0];
    EXPECT_EQ (gest->getTitle(), "Knob gest");
    EXPECT_EQ (gest->getBounds(), juce::Rectangle<int> (381, 220, 48, 48));
    EXPECT_TRUE (gest->getWantsKeyboardFocus());
    EXPECT_TRUE (gest->getTooltip().startsWith ("Pitch Gestures: how many of the suitable places get a bend"));

    // Index 30 is the first hotspot after the 18 knobs, 2 selectors and 10 toggles.
    auto* tempo = hotspots[18 + 2 + 10];
    EXPECT_EQ (tempo->getTitle(), "Selector tempo");
    EXPECT_EQ (tempo->getBounds(), juce::Rectangle<int> (415, 96, 58, 58));   // 57.59 wide, rounded outwards

    // Index 44 is the first reset arrow. It targets knob 0 and takes no keyboard focus, unlike the
    // control it resets.
    auto* firstReset = hotspots[18 + 2 + 10 + 4 + 10];
    EXPECT_EQ (firstReset->getTitle(), "Reset");
    EXPECT_EQ (firstReset->getResetIndex(), 0);
    EXPECT_EQ (firstReset->getKey(), (ControlKey { ControlKind::knob, 0 }));
    EXPECT_FALSE (firstReset->getWantsKeyboardFocus());
    EXPECT_EQ (firstReset->getTooltip(), "Reset to the style's value.");

    auto* views = view.getNativeViews();
    ASSERT_NE (views, nullptr);
    EXPECT_EQ (views->roll.getBounds(), juce::Rectangle<int> (661, 196, 620, 245));
    EXPECT_EQ (views->lanes.getBounds(), juce::Rectangle<int> (661, 488, 620, 139));
    EXPECT_TRUE (views->roll.getTooltip().contains ("Ctrl-scroll to zoom"));
    EXPECT_FALSE (views->roll.getTooltip().containsIgnoreCase ("pinch"));

    // The canvas shows the default state as soon as the view exists.
    EXPECT_EQ (view.getCanvas().getState().knobs.size(), 18);
    EXPECT_EQ (view.getCanvas().getState().stateName, "live");

    // A new status text repaints the status display, not the canvas.
    auto status = view.getCanvas().getState();
    status.lcds.getReference (5).text = "Source ready";
    // changedArea yields the region that differs between two states; changing only LCD 5's text
    // must give a non-empty area lying wholly inside that display's box.
    const auto changed = view.getCanvas().changedArea (view.getCanvas().getState(), status).getBounds();
    EXPECT_FALSE (changed.isEmpty());
    EXPECT_TRUE (juce::Rectangle<float> (386, 748, 160, 38).contains (changed)) << changed.toString();

    // A published state that is cut short is drawn as far as it goes: texts and sprites bound to
    // the missing entries are left out, and nothing is read past a list's end.
    auto shortState = view.getCanvas().getState();
    // Keeps the first 5 of the 18 knobs. JUCE's removeRange clamps the count of 100 to the 13
    // entries that remain.
    shortState.knobs.removeRange (5, 100);
    shortState.buttons.clearQuick();
    shortState.lcds.removeLast();
    view.applyUiState (shortState);
    // The snapshot forces a full paint of the shortened state. The check passes as long as
    // painting completes and the image has the canvas's width.
    const auto image = view.getCanvas().createComponentSnapshot (view.getCanvas().getLocalBounds(), false, 1.0f);
    EXPECT_EQ (image.getWidth(), 1672);
}

// No text is wider than its box at any scale step: the displays' texts inside their padded
// boxes, button captions on their buttons, nameplate texts on their plates. A display's fixed
// texts show whole: they shrink toward their style's floor before any ellipsis.
TEST_F (ConsoleEditorTest, NoTextIsWiderThanItsBoxAtAnyStep)
{
    ConsoleEditorView view (*host, sharedSkin());
    ASSERT_TRUE (view.isUsable()) << view.getFailureText();
    const auto& skin = sharedSkin();
    auto& canvas = view.getCanvas();
    // U+2026, the one-character ellipsis, built from UTF-8 so it matches what the canvas draws.
    const auto ellipsis = juce::String::fromUTF8 ("\u2026");

    ConsoleText text;
    juce::String error;
    ASSERT_TRUE (readConsoleText (text, skin, error)) << error;

    struct Box { juce::String name; juce::Rectangle<float> area; };
    std::vector<Box> boxes;

    for (const auto& lcd : skin.lcds)
        if (lcd.id != "capabilities" && lcd.id != "diagnostics_log")   // these wrap and scroll
        {
            // Padding narrows a display's box only horizontally; its top and height stay as the
            // skin gives them.
            const auto padding = text.lcdPadding.at (lcd.id);
            boxes.push_back ({ "lcd " + lcd.id, { lcd.x + padding.left, lcd.y, lcd.w - padding.left - padding.right, lcd.h } });
        }

    for (const auto& button : skin.buttons)
        if (button.id != "diagnostics" && button.id != "style_info")
            boxes.push_back ({ "button " + button.id, { button.x, button.y, button.w, button.h } });

    for (const auto& plate : skin.nameplates)
        boxes.push_back ({ "nameplate " + plate.id, { plate.x, plate.y, plate.w, plate.h } });

    // What the displays show besides the default state: the standalone program's tempo and
    // clock, and every status.
    struct Shown { const char* lcd; const char* text; };
    // Each entry is written into the LCD with the matching id, one entry at a time, on top of the
    // default state.
    const Shown shown[] {
        { "bpm", "120.00 BPM" }, { "bpm", "300.00 BPM" }, { "clock_input", "No MIDI clock input" },
        { "status", "No source yet" }, { "status", "Source ready" }, { "status", "Performance ready" },
        { "status", "Performance stale" }, { "status", "Sending\u2026" }, { "status", "Queued" },
        { "status", "Performing\u2026" }, { "status", "No MIDI output" },
        { "alert", "No alerts" }, { "alert", "No MIDI output selected: choose one in Options > Audio/MIDI Settings." },
        { "alert", "No MIDI input selected: choose one in Options > Audio/MIDI Settings." },
        { "alert", "No notes were captured." },
        { "instrument_name", "Electric Guitar Lead" }, { "style_name", "Fusion Lead" },
    };

    for (int step = 0; step < ConsoleScaleSteps::count; ++step)
    {
        // The scale factor for this step, passed to textsAt so the texts are laid out as drawn at
        // that size.
        const float k = ConsoleScaleSteps::factor (step);

        for (const auto& variant : shown)
        {
            auto state = canvas.getState();
            for (int i = 0; i < skin.lcds.size(); ++i)
                if (skin.lcds.getReference (i).id == variant.lcd)
                    state.lcds.getReference (i).text = juce::String::fromUTF8 (variant.text);

            bool found = false;

            for (const auto& set : canvas.textsAt (state, k))
            {
                // Drawn width is the font's advance plus the letter spacing once per character;
                // for example, 10 characters with a spacing of 0.5 add 5 px.
                const float width = advanceWidth (set.font, set.text) + set.letterSpacing * (float) set.text.length();
                // A text is checked against a box only when both its horizontal centre and its
                // baseline fall inside that box; a text that lies in no box is not checked.
                const float centre = set.left + width / 2.0f;

                for (const auto& box : boxes)
                {
                    if (centre < box.area.getX() || centre > box.area.getRight()
                        || set.baseline < box.area.getY() || set.baseline > box.area.getBottom())
                        continue;

                    // The 0.01 slack absorbs float rounding at the box edges.
                    EXPECT_GE (set.left, box.area.getX() - 0.01f) << box.name << " '" << set.text << "' step " << step;
                    EXPECT_LE (set.left + width, box.area.getRight() + 0.01f) << box.name << " '" << set.text << "' step " << step;
                    // Only the variant's own text, drawn unchanged in its own LCD, counts as
                    // whole. That text may contain an ellipsis of its own, as "Sending…" does, so
                    // it is exempt from the ellipsis check below.
                    const bool whole = box.name == juce::String ("lcd ") + variant.lcd
                                    && set.text == juce::String::fromUTF8 (variant.text);
                    EXPECT_TRUE (whole || ! set.text.contains (ellipsis)) << box.name << " '" << set.text << "' step " << step;
                    found = found || whole;
                }
            }

            // Each variant must appear unshortened at least once at every step, which holds only
            // if the text was shrunk rather than cut.
            EXPECT_TRUE (found) << variant.text << " is not drawn whole in " << variant.lcd << " at step " << step;
        }
    }
}

TEST_F (ConsoleEditorTest, AViewThatFailsToBindIsNotUsableAndRunsNoTimer)
{
    // Each case edits one resource file's parsed JSON and names the exact failure text the view
    // must report.
    struct Case
    {
        const char* file;
        std::function<void (juce::var&)> edit;
        juce::String failure;
    };

    const Case cases[] {
        { "skin_manifest.json", [] (juce::var& root) { object (root["native_views"]["cc_lanes"]).setProperty ("lanes", 4); },
          "native_views has unexpected geometry" },
        { "skin_manifest.json", [] (juce::var& root) { object (root["text"]).setProperty ("runs", juce::Array<juce::var>()); },
          "manifest has no text styles or runs" },
        { "default.json", [] (juce::var& root) { root["knobs"].getArray()->removeLast(); },
          "embedded default state: 17 knobs where the skin has 18" },
        { "default.json", [] (juce::var& root) { object (root).removeProperty ("lamps"); },
          "embedded default state: 'lamps' missing or not an array" },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own edited resource set; the view reads them through files.loader()
        // instead of the default resources.
        EditedResources files;
        files.editJson (c.file, c.edit);
        ConsoleEditorView view (*host, sharedSkin(), files.loader());
        EXPECT_FALSE (view.isUsable());
        EXPECT_EQ (view.getFailureText(), c.failure);
        // A view that fails to bind must leave its controller's timer stopped.
        EXPECT_FALSE (view.getController().isTimerRunning()) << c.failure;
    }
}

TEST_F (ConsoleEditorTest, ScaleRequestsAreGatheredIntoOneStep)
{
    ConsoleEditorView view (*host, sharedSkin());
    // A 2560 x 1440 work area, large enough that every step the test uses fits.
    view.workArea = [] { return std::optional<juce::Rectangle<float>> ({ 0.0f, 0.0f, 2560.0f, 1440.0f }); };
    std::vector<juce::Point<int>> asked;
    view.onSizeWanted = [&asked] (int w, int h) { asked.push_back ({ w, h }); };

    // Clearing afterwards discards anything setScaleIndex asked for, so only the steps below are
    // recorded.
    view.setScaleIndex (2);
    asked.clear();

    // The two steps are gathered into one: the index goes from 2 to 4 and only a single size, 2006
    // x 1129, is requested.
    view.stepScale (1);
    view.stepScale (1);
    EXPECT_EQ (view.getScaleIndex(), 2);   // nothing before the message loop turns
    pumpMessages();
    EXPECT_EQ (view.getScaleIndex(), 4);
    EXPECT_EQ (asked, (std::vector<juce::Point<int>> { { 2006, 1129 } }));
    EXPECT_EQ (view.getWidth(), 2006);

    asked.clear();
    // Steps that cancel out leave the index at 4 and ask for no size at all.
    view.stepScale (1);
    view.stepScale (-1);
    pumpMessages();
    EXPECT_EQ (view.getScaleIndex(), 4);
    EXPECT_TRUE (asked.empty());

    view.setScaleIndex (0);
    asked.clear();
    // Stepping below 0 keeps the index at 0 but still asks for step 0's size of 1338 x 753.
    view.stepScale (-1);
    pumpMessages();
    EXPECT_EQ (view.getScaleIndex(), 0);
    EXPECT_EQ (asked, (std::vector<juce::Point<int>> { { 1338, 753 } }));

    // A request still queued when the view goes finds nothing to act on.
    auto doomed = std::make_unique<ConsoleEditorView> (*host, sharedSkin());
    doomed->stepScale (1);
    doomed.reset();
    pumpMessages();
}

TEST_F (ConsoleEditorTest, OnlyStepsThatFitTheScreenAreOffered)
{
    ConsoleEditorView view (*host, sharedSkin());
    // With a 1920-wide work area, step 4's width of 2006 does not fit, so two steps up from 2 stop
    // at 3.
    view.workArea = [] { return std::optional<juce::Rectangle<float>> ({ 0.0f, 0.0f, 1920.0f, 1200.0f }); };

    view.setScaleIndex (2);
    view.stepScale (1);
    view.stepScale (1);
    pumpMessages();
    EXPECT_EQ (view.getScaleIndex(), 3) << "2006 x 1129 runs off a 1920 x 1200 screen";
    view.stepScale (1);
    pumpMessages();
    EXPECT_EQ (view.getScaleIndex(), 3);

    // A window made larger elsewhere (a larger screen, a saved step) may still shrink.
    view.setScaleIndex (4);
    view.stepScale (-1);
    pumpMessages();
    EXPECT_EQ (view.getScaleIndex(), 3);
    view.stepScale (-3);
    pumpMessages();
    EXPECT_EQ (view.getScaleIndex(), 0);

    int tips = 0;
    for (auto* hotspot : view.getHotspots())
    {
        // tips counts every hotspot titled "Button window_larger"; exactly one is expected, and
        // its tooltip must mention the screen limit.
        if (hotspot->getTitle() == "Button window_larger" && ++tips > 0)
        {
            EXPECT_TRUE (hotspot->getTooltip().contains ("Only the sizes that fit this screen are offered"))
                << hotspot->getTooltip();
        }
    }
    EXPECT_EQ (tips, 1);
}

// Stands in for a host that keeps its editor at one size whatever the editor asks for.
class StubbornHost final : public juce::Component
{
public:
    // Forces any resized child back to 1672 x 941. The guard stops the recursion, since setSize
    // calls childBoundsChanged again.
    void childBoundsChanged (juce::Component* child) override
    {
        if (child->getWidth() != 1672 || child->getHeight() != 941)
            child->setSize (1672, 941);
    }
};

// 1672 x 941 is the size the view holds at step 2, as the width checks below show. A step up is
// asked for, refused by the host, and the view falls back to the last accepted step.
TEST_F (ConsoleEditorTest, ARefusedSizeTakesTheViewBackToTheLastGrantedStep)
{
    auto editor = createConsoleEditor (*processor);
    ASSERT_NE (editor, nullptr);
    auto& view = dynamic_cast<TwConsolePluginEditor&> (*editor).getView();

    view.workArea = [] { return std::optional<juce::Rectangle<float>> ({ 0.0f, 0.0f, 2560.0f, 1440.0f }); };
    view.setScaleIndex (2);
    StubbornHost stubborn;
    // Making StubbornHost the editor's parent means every resize of the editor reaches
    // childBoundsChanged.
    stubborn.addChildComponent (*editor);

    std::vector<juce::Point<int>> asked;
    // Wraps the editor's own handler so each request is recorded and then forwarded, letting the
    // editor still resize and the host refuse it.
    auto handler = view.onSizeWanted;
    view.onSizeWanted = [&] (int w, int h) { asked.push_back ({ w, h }); handler (w, h); };

    view.stepScale (1);
    pumpMessages();
    EXPECT_EQ (view.getScaleIndex(), 2);
    EXPECT_EQ (view.getAcceptedScaleIndex(), 2);
    EXPECT_EQ (view.getBounds().getWidth(), 1672);
    EXPECT_EQ (editor->getWidth(), 1672);

    view.stepScale (1);
    pumpMessages();
    // Each refused step is asked for again from scratch: two steps up from step 2 give two
    // identical requests for 1839 x 1035.
    EXPECT_EQ (asked, (std::vector<juce::Point<int>> { { 1839, 1035 }, { 1839, 1035 } }));

    // Detaches the editor explicitly before the stubborn parent goes out of scope.
    stubborn.removeChildComponent (editor.get());
}

TEST_F (ConsoleEditorTest, InfoAreasScrollTheLogAndDescribeTheStyle)
{
    ConsoleEditorView view (*host, sharedSkin());
    auto& canvas = view.getCanvas();

    ConsoleEditorView::WheelArea* wheel = nullptr;
    ConsoleEditorView::StyleDescriptionArea* style = nullptr;
    // Finds the wheel area and the style-description area among the canvas's children by their
    // type.
    for (auto* child : canvas.getChildren())
    {
        if (auto* w = dynamic_cast<ConsoleEditorView::WheelArea*> (child))
            wheel = w;
        if (auto* s = dynamic_cast<ConsoleEditorView::StyleDescriptionArea*> (child))
            style = s;
    }
    ASSERT_NE (wheel, nullptr);
    ASSERT_NE (style, nullptr);
    EXPECT_EQ (wheel->getBounds(), juce::Rectangle<int> (583, 838, 726, 72));
    EXPECT_EQ (wheel->getTooltip(), "Scroll to see older lines.");

    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, wheel, wheel, juce::Time(), {}, juce::Time(), 1, false);
    juce::MouseWheelDetails details {};
    details.deltaY = 0.05f;
    // The values fit a gain of 8 per unit of deltaY: 0.05 gives 0.4; adding 0.8 makes 1.2, whose
    // whole line is taken, leaving 0.2; a reversed 0.1 then subtracts 0.8, giving -0.6.
    wheel->mouseWheelMove (event, details);
    EXPECT_FLOAT_EQ (wheel->wheelAccumulator, 0.4f);
    details.deltaY = 0.1f;
    wheel->mouseWheelMove (event, details);
    EXPECT_NEAR (wheel->wheelAccumulator, 0.2f, 1e-5f);
    // Four log lines: nothing to scroll back to.
    EXPECT_EQ (view.getController().logScroll, 0);
    details.isReversed = true;
    wheel->mouseWheelMove (event, details);
    EXPECT_NEAR (wheel->wheelAccumulator, -0.6f, 1e-5f);

    const auto& manifest = host->manifest();
    const auto& selection = host->selection();
    // Descriptions are keyed "style|instrument". When the selected pair has none, the tooltip
    // falls back to the manifest's legacy selection text.
    const auto paired = manifest.pairingDescription[juce::Identifier (selection.style + "|" + selection.instrument)].toString();
    EXPECT_EQ (style->getTooltip(), paired.isNotEmpty() ? paired : manifest.legacySelectionText);
    EXPECT_TRUE (style->getTooltip().isNotEmpty());
}

TEST_F (ConsoleEditorTest, TheClockInputAreaOpensTheApplicationsMenuOnlyWhenAttached)
{
    ConsoleEditorView view (*host, sharedSkin());

    ConsoleEditorView::ClickArea* clock = nullptr;
    for (auto* child : view.getCanvas().getChildren())
        if (auto* c = dynamic_cast<ConsoleEditorView::ClickArea*> (child))
            clock = c;
    ASSERT_NE (clock, nullptr);
    EXPECT_EQ (clock->getBounds(), juce::Rectangle<int> (733, 113, 170, 28));

    auto& controller = view.getController();
    int menus = 0;
    // Counts each call of the clock-menu hook instead of opening a real menu.
    controller.hooks.showClockMenu = [&menus] { ++menus; };

    // Delivers a mouse-up directly to the click area; the last MouseEvent argument sets whether
    // the mouse was dragged since the press.
    auto release = [clock] (juce::ModifierKeys mods, bool moved)
    {
        clock->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, clock, clock, juce::Time(), {}, juce::Time(), 1, moved));
    };

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier), right (juce::ModifierKeys::rightButtonModifier);

    release (left, false);
    EXPECT_EQ (menus, 0);   // a plug-in: the hooks are not attached

    controller.hooksAttached = true;
    release (left, false);
    // A left-button release opens the menu even after a drag; only a right-button release after a
    // drag is excluded.
    release (left, true);
    release (right, false);
    EXPECT_EQ (menus, 3);
    release (right, true);  // a right-button release after a drag is not a click
    EXPECT_EQ (menus, 3);
}

// An alert box over the console that closes (import of a file that is no MIDI, closed with
// Return) has its area painted again, without waiting for the pointer to move.
TEST (ConsoleUncovered, AClosedWindowsAreaIsPaintedAgain)
{
    // Records the clip bounds of every paint, so the test can see which areas were repainted.
    struct Canvas final : juce::Component
    {
        juce::RectangleList<int> painted;
        void paint (juce::Graphics& g) override
        {
            painted.add (g.getClipBounds());
            g.fillAll (juce::Colours::darkgrey);
        }
    };

    Canvas canvas;
    canvas.setOpaque (true);
    canvas.setBounds (100, 100, 400, 300);
    canvas.addToDesktop (0);
    canvas.setVisible (true);
    UncoveredRepainter repainter (canvas);

    juce::Component box;
    box.setBounds (200, 150, 120, 80);
    box.addToDesktop (0);
    box.setVisible (true);

    // Lets both windows appear and finish their first paints before the record is cleared.
    for (int i = 0; i < 10; ++i)
        pumpMessages();

    canvas.painted.clear();
    box.removeFromDesktop();

    for (int i = 0; i < 15; ++i)
        pumpMessages();

    // The box was at screen position (200, 150) and the canvas at (100, 100), so the uncovered
    // area in canvas coordinates is (100, 50, 120, 80).
    EXPECT_TRUE (canvas.painted.containsRectangle ({ 100, 50, 120, 80 })) << canvas.painted.getBounds().toString();
    canvas.removeFromDesktop();

    // The same areas: nothing to paint; a window that moved or closed: its old area.
    const std::vector<juce::Rectangle<int>> before { { 0, 0, 10, 10 }, { 5, 5, 20, 20 } };
    EXPECT_TRUE (UncoveredRepainter::vanished (before, before).empty());
    // vanished returns the earlier rectangles that are absent afterwards, whatever their order;
    // moving (0, 0) to (1, 0) makes the old area count as vanished.
    EXPECT_EQ (UncoveredRepainter::vanished (before, { { 5, 5, 20, 20 }, { 1, 0, 10, 10 } }),
               (std::vector<juce::Rectangle<int>> { { 0, 0, 10, 10 } }));
}

TEST (ConsoleTooltipLook, PlacesTheTipBesideTheMouseFacingTheMiddle)
{
    struct Case
    {
        juce::Point<int> mouse;
        juce::Rectangle<int> expected;
    };

    const juce::Rectangle<int> parent (0, 0, 800, 600);
    // A 100 x 15 tip becomes a 120 x 29 box. When the mouse is in the left or upper half, the box
    // sits 24 px right and 6 px below it, as for (200, 100) giving (224, 106). In the right or
    // lower half, it sits 132 px left and 35 px above, as for (700, 500) giving (568, 465).
    const Case cases[] {
        { { 200, 100 }, { 224, 106, 120, 29 } },
        { { 700, 500 }, { 568, 465, 120, 29 } },
        { { 790, 20 }, { 658, 26, 120, 29 } },
        { { 10, 590 }, { 34, 555, 120, 29 } },
        { { 400, 300 }, { 424, 306, 120, 29 } },    // exactly the middle counts as left and above
        { { 790, 595 }, { 658, 560, 120, 29 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ConsoleTooltipLook::placeTooltip (100, 15, c.mouse, parent), c.expected) << c.mouse.toString();

    // Kept inside a small parent area.
    EXPECT_EQ (ConsoleTooltipLook::placeTooltip (100, 15, { 5, 5 }, { 0, 0, 60, 20 }), juce::Rectangle<int> (0, 0, 60, 20));
}

TEST (ConsoleTooltipLook, LongTipsWrapAtWordsAndGrowDownwards)
{
    ConsoleTooltipLook look;
    // A one-line tip whose height is the yardstick for the wrapped one.
    const auto oneLine = look.layoutTooltipText ("Reset", look.textColour);
    const auto long_ = look.layoutTooltipText (juce::String::repeatedString ("Timbre modulation ", 20), look.textColour);

    // The long text wraps within a 320 px width yet fills most of it, and takes more than three
    // lines' height.
    EXPECT_LE (long_.getWidth(), 320.0f);
    EXPECT_GT (long_.getWidth(), 250.0f);
    EXPECT_GT (long_.getHeight(), 3.0f * oneLine.getHeight());
}

// Open consoles share one skin, and the last to close frees it with every image it holds: a host
// that keeps the library loaded keeps none of it, and JUCE finds no image left over at exit.
TEST_F (ConsoleEditorTest, OpenConsolesShareOneSkinThatGoesWithTheLast)
{
    // The skin's images are kept here so that, after every console closes, the test can check
    // whether anything else still holds them.
    juce::Array<juce::Image> images;
    {
        auto first = createConsoleEditor (*processor);
        auto second = createConsoleEditor (*processor);
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        const juce::SharedResourcePointer<SharedConsoleSkin> shared;
        // The count includes this pointer itself: two editors plus this one give 3.
        EXPECT_EQ (shared.getReferenceCount(), 3);
        images.add (shared->skin.plaque);
        for (const auto* table : { &shared->skin.spriteImages, &shared->skin.overlayImages })
            for (const auto& entry : *table)
                images.add (entry.second);

        first.reset();
        EXPECT_EQ (shared.getReferenceCount(), 2);
    }

    int stillHeld = 0;
    for (const auto& image : images)
        stillHeld += image.getReferenceCount() > 1 ? 1 : 0;
    EXPECT_GT (images.size(), 50);
    EXPECT_EQ (stillHeld, 0) << "of " << images.size() << " images of the skin";

    // A console opened afterwards reads the skin anew.
    auto again = createConsoleEditor (*processor);
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (dynamic_cast<TwConsolePluginEditor&> (*again).getView().isUsable());
}

} // namespace
} // namespace tw::console
