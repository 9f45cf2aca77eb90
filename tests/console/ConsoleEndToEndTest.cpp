#include "ConsoleFixtures.h"
#include "tests/DemoMelody.h"
#include "tests/FakeHelperBundle.h"

#include "console/TwConsolePluginEditor.h"
#include "console/control/ConsoleHotspot.h"
#include "console/native/ConsoleNativeViews.h"
#include "processor/Zn4RecordProcessor.h"

namespace tw::console
{
namespace
{

int indexOfButton (const juce::String& id)
{
    const auto& buttons = testing::sharedSkin().buttons;
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.getReference (i).id == id)
            return i;
    return -1;
}

ConsoleHotspot* hotspotOf (ConsoleEditorView& view, ControlKind kind, const juce::String& skinId)
{
    for (auto* hotspot : view.getHotspots())
        if (hotspot->getResetIndex() < 0 && hotspot->getKey().kind == kind
            && skinIdOf (testing::sharedSkin(), hotspot->getKey()) == skinId)
            return hotspot;
    return nullptr;
}

// The processor's editor in a window of its own on the display.
std::unique_ptr<juce::AudioProcessorEditor> openOnTheDesktop (Zn4RecordProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->addToDesktop (0);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    return editor;
}

// A press and release through the window's peer, at the hotspot's centre.
void clickThroughPeer (juce::Component& editor, juce::Component& hotspot)
{
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = editor.getLocalPoint (&hotspot, hotspot.getLocalBounds().getCentre().toFloat());
    const auto time = juce::Time::currentTimeMillis();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time);
    peer->handleMouseEvent (mouse, at, left, juce::MouseInputSource::defaultPressure, 0.0f, time + 10);
    peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time + 20);
}

// The whole path: the processor opens the console, Perform is pressed on it, the pending state
// is painted, the stand-in engine performs, and the lanes show the performance's points; an empty
// take then leaves them.
TEST (ConsoleEndToEnd, PerformFromTheConsoleFillsTheLanes)
{
    const juce::TemporaryFile scratch ("melody");
    scratch.getFile().createDirectory();
    const auto melody = scratch.getFile().getChildFile ("melody.mid");
    tw::test::writeDemoMelody (melody);

    Zn4RecordProcessor processor (juce::File (TW_BUNDLE_CONTENTS));
    processor.selection->midiMode = "mpe";
    ASSERT_EQ (processor.importSource (melody), "");

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* console = dynamic_cast<TwConsolePluginEditor*> (editor.get());
    ASSERT_NE (console, nullptr) << "the processor opens the console once it binds";

    auto& view = console->getView();
    auto& controller = view.getController();
    controller.pressButton (indexOfButton ("perform"));
    ASSERT_TRUE (controller.performPending);

    // A paint shows "Performing…" and lets the perform run on the next turn of the loop.
    editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    auto& host = view.getController().host();
    for (int turn = 0; turn < 6000 && (controller.performPending || host.isPerforming()); ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    controller.refresh();

    ASSERT_FALSE (controller.performPending);
    ASSERT_FALSE (host.isPerforming());
    EXPECT_EQ (controller.actionText, "");
    EXPECT_TRUE (view.getController().host().isPerformanceReady());

    auto* native = view.getNativeViews();
    ASSERT_NE (native, nullptr);
    native->rebuild();
    EXPECT_FALSE (native->model.lanesWithPoints.isEmpty());
    EXPECT_FALSE (native->model.curves[0].empty()) << "velocity points";
    EXPECT_FALSE (native->model.roll.performedNotes.empty());

    // The style's Timbre Amount is 0: the engine sends no CC74, and the timbre lane says so.
    const auto& timbre = native->model.lanes[4];
    ASSERT_EQ (juce::String (timbre.id), "timbre");
    EXPECT_EQ (timbre.state, LaneState::empty);
    EXPECT_EQ (timbre.reason, "Amount 0.00: no CC74 emitted");

    // A Record pressed by mistake in the program with no MIDI input open, stopped with nothing played:
    // the alert says why the take is empty, then that it was, and the performance and its lanes stay.
    processor.noMidiInput = true;
    controller.pressButton (indexOfButton ("record"));
    EXPECT_EQ (controller.takeSnapshot().alertText, "No MIDI input selected: choose one in Options > Audio/MIDI Settings.");
    controller.pressButton (indexOfButton ("record"));
    EXPECT_EQ (controller.takeSnapshot().alertText, "No notes were captured.");
    EXPECT_TRUE (host.isPerformanceReady());
    native->rebuild();
    EXPECT_FALSE (native->model.lanesWithPoints.isEmpty());
    EXPECT_FALSE (native->model.roll.performedNotes.empty());
    editor.reset();
    scratch.getFile().deleteRecursively();
}

// A click through the window's peer lands on the hotspot under the pointer, through the canvas's
// scale, and the key that follows goes to the hotspot the click focused.
TEST (ConsoleEndToEnd, ARealWindowTakesClicksAndKeys)
{
    Zn4RecordProcessor processor (juce::File (TW_BUNDLE_CONTENTS));
    auto editor = openOnTheDesktop (processor);
    auto* console = dynamic_cast<TwConsolePluginEditor*> (editor.get());
    ASSERT_NE (console, nullptr);
    ASSERT_NE (editor->getPeer(), nullptr);

    auto& view = console->getView();
    auto* grace = hotspotOf (view, ControlKind::toggle, "grace");
    ASSERT_NE (grace, nullptr);

    auto& model = view.getController().model();
    auto graceOn = [&] { return (bool) model.effectiveValue (*processor.selection, "allow_grace_notes"); };

    // A click takes the keyboard focus only into a window that holds the input focus, which another
    // test's window on the display the tests share can have just then: the click is made again.
    bool focused = false;
    for (int click = 0; click < 20 && ! focused; ++click)
    {
        const bool before = graceOn();
        clickThroughPeer (*editor, *grace);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_NE (graceOn(), before) << "the click flips Grace Notes";
        focused = grace->hasKeyboardFocus (false);
    }
    EXPECT_TRUE (focused);

    const bool clicked = graceOn();
    editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_NE (graceOn(), clicked) << "Space flips it back";

    editor->removeFromDesktop();
}

// A Perform clicked on a real window runs while the window stays live: the canvas paints
// "Performing…" while the helper still works, and a size step changes the window meanwhile.
TEST (ConsoleEndToEnd, AClickedPerformPaintsItsStateAndLeavesTheWindowLive)
{
    const juce::TemporaryFile scratch ("slow");
    scratch.getFile().createDirectory();
    const juce::File realContents (TW_BUNDLE_CONTENTS);
    tw::test::FakeHelperBundle bundle (scratch.getFile());
    bundle.build (realContents.getChildFile ("Helpers/BrisvaleZn4Launcher"),
                  realContents.getChildFile ("Resources/ui_manifest.json"));
    bundle.answerWhenReleased ("{\"status\":\"ok\",\"events\":[{\"t\":0,\"b\":[144,60,100]},{\"t\":0.5,\"b\":[128,60,0]}]}");
    const auto melody = scratch.getFile().getChildFile ("melody.mid");
    tw::test::writeDemoMelody (melody);

    {
        Zn4RecordProcessor processor (bundle.contents);
        ASSERT_EQ (processor.importSource (melody), "");
        auto editor = openOnTheDesktop (processor);
        auto* console = dynamic_cast<TwConsolePluginEditor*> (editor.get());
        ASSERT_NE (console, nullptr);

        auto& view = console->getView();
        // A screen with room for a larger step than the test display offers.
        view.workArea = [] { return std::optional<juce::Rectangle<float>> ({ 0.0f, 0.0f, 2560.0f, 1440.0f }); };
        auto& canvas = view.getCanvas();
        const int performIndex = indexOfButton ("perform");
        int performingPaints = 0;
        canvas.onPainted = [&canvas, &performingPaints, performIndex, chained = canvas.onPainted]
        {
            if (canvas.getState().buttons[performIndex].text == juce::String::fromUTF8 ("Performing\u2026"))
                ++performingPaints;
            if (chained)
                chained();
        };

        auto* perform = hotspotOf (view, ControlKind::button, "perform");
        auto* larger = hotspotOf (view, ControlKind::button, "window_larger");
        ASSERT_TRUE (perform != nullptr && larger != nullptr);
        auto& host = view.getController().host();
        auto dispatchUntil = [] (const std::function<bool()>& done)
        {
            for (int turn = 0; turn < 3000 && ! done(); ++turn)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            return done();
        };

        clickThroughPeer (*editor, *perform);
        ASSERT_TRUE (dispatchUntil ([&] { return host.isPerforming() && performingPaints > 0 && bundle.pidFile().exists(); }));

        const auto widthBefore = editor->getWidth();
        clickThroughPeer (*editor, *larger);
        ASSERT_TRUE (dispatchUntil ([&] { return editor->getWidth() > widthBefore; }));
        EXPECT_TRUE (host.isPerforming()) << "the window changed while the helper still worked";
        EXPECT_EQ (view.getController().lockReason (perform->getKey()), "Busy");

        bundle.go().create();
        ASSERT_TRUE (dispatchUntil ([&] { return ! host.isPerforming(); }));
        EXPECT_TRUE (host.isPerformanceReady());
        editor->removeFromDesktop();
    }
    scratch.getFile().deleteRecursively();
}

} // namespace
} // namespace tw::console
