#include "ConsoleFixtures.h"
#include "tests/DemoMelody.h"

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

// The whole path: the processor opens the console, Perform is pressed on it, the pending state
// is painted, the stand-in engine performs, and the lanes show the performance's points.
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
    for (int turn = 0; turn < 100 && controller.performPending; ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    ASSERT_FALSE (controller.performPending);
    EXPECT_EQ (controller.actionText, "");
    EXPECT_TRUE (view.getController().host().isPerformanceReady());

    auto* native = view.getNativeViews();
    ASSERT_NE (native, nullptr);
    native->rebuild();
    EXPECT_FALSE (native->model.lanesWithPoints.isEmpty());
    EXPECT_FALSE (native->model.curves[0].empty()) << "velocity points";
    EXPECT_FALSE (native->model.roll.performedNotes.empty());
    editor.reset();
    scratch.getFile().deleteRecursively();
}

// A click through the window's peer lands on the hotspot under the pointer, through the canvas's
// scale, and the key that follows goes to the hotspot the click focused.
TEST (ConsoleEndToEnd, ARealWindowTakesClicksAndKeys)
{
    Zn4RecordProcessor processor (juce::File (TW_BUNDLE_CONTENTS));
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* console = dynamic_cast<TwConsolePluginEditor*> (editor.get());
    ASSERT_NE (console, nullptr);

    editor->addToDesktop (0);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    auto& view = console->getView();
    ConsoleHotspot* grace = nullptr;
    for (auto* hotspot : view.getHotspots())
        if (hotspot->getResetIndex() < 0 && hotspot->getKey().kind == ControlKind::toggle
            && skinIdOf (testing::sharedSkin(), hotspot->getKey()) == "grace")
            grace = hotspot;
    ASSERT_NE (grace, nullptr);

    auto& model = view.getController().model();
    auto graceOn = [&] { return (bool) model.effectiveValue (*processor.selection, "allow_grace_notes"); };
    const bool before = graceOn();
    const auto at = editor->getLocalPoint (grace, grace->getLocalBounds().getCentre().toFloat());
    const auto time = juce::Time::currentTimeMillis();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time);
    peer->handleMouseEvent (mouse, at, left, juce::MouseInputSource::defaultPressure, 0.0f, time + 10);
    peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time + 20);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_NE (graceOn(), before) << "the click flips Grace Notes";
    EXPECT_TRUE (grace->hasKeyboardFocus (false));

    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (graceOn(), before) << "Space flips it back";

    editor->removeFromDesktop();
}

} // namespace
} // namespace tw::console
