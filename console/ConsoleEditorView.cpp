/*
 * Builds and runs the console view. Construction binds the skin to the manifest, loads default
 * state and text, lays hotspots and info areas over the canvas and adds the native roll and lanes,
 * stopping at the first failure with the view marked unusable. The controller's timer pushes
 * display states through applyUiState, and its scale requests reach stepScale. A scale change goes
 * either straight through setScaleIndex or through stepScale, which gathers requests for the next
 * message loop turn and hands the target to ScaleSwitch. ScaleSwitch prepares canvas images in
 * timed slices, then calls setScaleIndex, which cancels any switch still running.
 */
#include "console/ConsoleEditorView.h"

#include "console/ConsoleScaleSteps.h"
#include "console/resources/ConsoleDefaultState.h"

#include <cmath>

namespace tw::console
{

// Floors the origin and ceils the far edges: x 10.4 with w 5.2 gives left 10 and width 16 - 10 =
// 6.
juce::Rectangle<int> containingRectangle (float x, float y, float w, float h)
{
    const int left = (int) std::floor (x), top = (int) std::floor (y);
    return { left, top, (int) std::ceil (x + w) - left, (int) std::ceil (y + h) - top };
}

ConsoleEditorView::ConsoleEditorView (EditorHost& hostToUse, const ConsoleSkin& skin)
    : ConsoleEditorView (hostToUse, skin, embeddedResources())
{
}

ConsoleEditorView::ConsoleEditorView (EditorHost& hostToUse, const ConsoleSkin& skin, const ResourceLoader& load)
    : host (hostToUse), consoleSkin (skin), controller (hostToUse, skin), component (skin)
{
    build (load);
}

// Stops the scale switch and the controller timer first so no callback reaches members while they
// are destroyed, and detaches tooltipLook from the tooltip window.
ConsoleEditorView::~ConsoleEditorView()
{
    scaleSwitch.cancel();
    controller.stopTimer();
    tooltipWindow.setLookAndFeel (nullptr);
}

// Keeps the first reason given, so a later failure does not overwrite text already in failureText.
void ConsoleEditorView::fail (const juce::String& reason)
{
    if (failureText.isEmpty())
        failureText = reason;

    usable = false;
    // A console that will not be shown must not keep building states in the background.
    controller.stopTimer();
}

void ConsoleEditorView::build (const ResourceLoader& load)
{
    component.setOpaque (true);
    // The canvas keeps the skin's logical size; scale steps change only its transform and the
    // view's size.
    component.setBounds (0, 0, consoleSkin.logicalWidth, consoleSkin.logicalHeight);

    juce::String fontError;
    // When the font does not load, the tooltip look keeps its default typeface and building goes
    // on.
    if (auto face = loadEmbeddedFont ("ShareTechMono-Regular.ttf", load, fontError))
        tooltipLook.setTypeface (face);

    tooltipWindow.setLookAndFeel (&tooltipLook);

    controller.model().manifest = &host.manifest();
    controller.model().skin = &consoleSkin;

    // The canvas is added even when binding fails, but nothing after this point is built then.
    const bool bound = validate (load);
    addAndMakeVisible (component);

    if (! bound)
        return;

    // failureText is the error target, so on failure it already holds the reader's text, which
    // fail then keeps.
    if (! readConsoleText (text, consoleSkin, load, failureText))
    {
        fail (failureText);
        return;
    }

    component.setText (&text);
    component.repaint();

    // These callbacks capture this; the destructor stops the controller timer so they do not run
    // on a destroyed view.
    controller.onUiState = [this] (ConsoleUiState state) { applyUiState (std::move (state)); };
    controller.onStepScale = [this] (int steps) { stepScale (steps); };
    component.onPainted = [this] { controller.painted(); };

    createHotspotsAndAreas();

    NativeGeometry geometry;
    juce::String geometryError;

    if (! readNativeGeometry (load, geometry, geometryError))
    {
        // These checks name the geometry whatever an earlier reader left behind.
        failureText = geometryError;
        fail (geometryError);
        return;
    }

    // The native views are children of the canvas, so the canvas transform scales them along with
    // everything else.
    nativeViews = std::make_unique<ConsoleNativeViews> (host, text, geometry);
    component.addAndMakeVisible (nativeViews->roll);
    component.addAndMakeVisible (nativeViews->lanes);

    if (nativeViews->rebuild())
    {
        nativeViews->roll.repaint();
        nativeViews->lanes.repaint();
    }

    controller.refresh();
    // The first state is built now from a fresh snapshot rather than waiting for a timer tick.
    component.setState (ConsoleController::buildUiState (controller.model(), controller.takeSnapshot()));
    component.repaint();

    // Index 2 is the step with factor 1.0.
    setScaleIndex (2);
}

bool ConsoleEditorView::validate (const ResourceLoader& load)
{
    auto& model = controller.model();

    if (! bindConsoleControls (consoleSkin, host.manifest(), model.knobBindings, failureText))
        return false;

    if (! readDefaultState (model, load, failureText))
        return false;

    // The timer starts only after both checks pass; usable becomes true here, so a failure later
    // in build sets it back to false through fail.
    controller.startTimer (33);
    usable = true;
    return true;
}

void ConsoleEditorView::addHotspot (ControlKey key, int resetIndex, const juce::String& title,
                                    float x, float y, float w, float h)
{
    // The OwnedArray owns the hotspot, and as a child of the canvas its bounds are in canvas
    // coordinates; resetIndex is -1 for controls and the arrow's index for resets.
    auto* hotspot = hotspots.add (new ConsoleHotspot (controller, key, resetIndex));
    hotspot->setTitle (title);
    hotspot->setBounds (containingRectangle (x, y, w, h));
    component.addAndMakeVisible (hotspot);
}

void ConsoleEditorView::createHotspotsAndAreas()
{
    const auto& skin = consoleSkin;

    // The index in each key is the control's position in its skin list; for knobs this is also the
    // position of its entry in knobBindings.
    for (int i = 0; i < skin.knobs.size(); ++i)
    {
        const auto& knob = skin.knobs.getReference (i);
        addHotspot ({ ControlKind::knob, i }, -1, "Knob " + knob.id, knob.circleX, knob.circleY, knob.d, knob.d);
    }

    for (int i = 0; i < skin.selectors.size(); ++i)
    {
        const auto& selector = skin.selectors.getReference (i);
        addHotspot ({ ControlKind::selector, i }, -1, "Selector " + selector.id,
                    selector.circleX, selector.circleY, selector.d, selector.d);
    }

    for (int i = 0; i < skin.toggles.size(); ++i)
    {
        const auto& toggle = skin.toggles.getReference (i);
        addHotspot ({ ControlKind::toggle, i }, -1, "Switch " + toggle.id, toggle.x, toggle.y, toggle.w, toggle.h);
    }

    for (int i = 0; i < skin.chickens.size(); ++i)
    {
        const auto& chicken = skin.chickens.getReference (i);
        addHotspot ({ ControlKind::chicken, i }, -1, "Selector " + chicken.id, chicken.x, chicken.y, chicken.w, chicken.h);
    }

    for (int i = 0; i < skin.buttons.size(); ++i)
    {
        const auto& button = skin.buttons.getReference (i);

        // Drawn, but not pressable.
        if (button.id == "diagnostics" || button.id == "style_info")
            continue;

        addHotspot ({ ControlKind::button, i }, -1, "Button " + button.id, button.x, button.y, button.w, button.h);
    }

    // Each kind of area is laid over every LCD of its id, one kind after the other.
    auto placeOver = [this] (const juce::String& id, const juce::String& title,
                             const std::function<juce::Component* (const SkinLcd&)>& create)
    {
        for (const auto& lcd : consoleSkin.lcds)
        {
            if (lcd.id != id)
                continue;

            auto* area = create (lcd);
            area->setTitle (title);
            area->setBounds (containingRectangle (lcd.x, lcd.y, lcd.w, lcd.h));
            component.addAndMakeVisible (area);
        }
    };

    placeOver ("clock_input", "Clock input", [this] (const SkinLcd&)
    {
        auto* area = clickAreas.add (new ClickArea (controller));
        area->setTooltip ("Clock input: click to choose where MIDI clock comes from.");
        return area;
    });

    placeOver ("style_name", "Style description", [this] (const SkinLcd&)
    {
        styleArea = std::make_unique<StyleDescriptionArea> (controller);
        return styleArea.get();
    });

    placeOver ("alert", "Alert", [this] (const SkinLcd&)
    {
        alertArea = std::make_unique<AlertArea> (controller);
        return alertArea.get();
    });

    placeOver ("diagnostics_log", "Diagnostics", [this] (const SkinLcd&)
    {
        auto* area = wheelAreas.add (new WheelArea (controller));
        area->setTooltip ("Scroll to see older lines.");
        return area;
    });

    const auto& model = controller.model();

    // Stops at the shorter of the two lists, so a reset without an owner, or an owner without a
    // reset, gets no hotspot.
    for (int i = 0; i < model.defaultState.resets.size() && i < model.resetOwners.size(); ++i)
    {
        const auto& arrow = model.defaultState.resets.getReference (i).rect;
        addHotspot (model.resetOwners.getReference (i), i, "Reset",
                    arrow.getX(), arrow.getY(), arrow.getWidth(), arrow.getHeight());
    }
}

juce::Point<int> ConsoleEditorView::sizeForScaleIndex (int index) const
{
    return ConsoleScaleSteps::size (consoleSkin.logicalWidth, consoleSkin.logicalHeight, index);
}

void ConsoleEditorView::setScaleIndex (int index)
{
    // A step set directly replaces any step still being made ready.
    scaleSwitch.cancel();
    // Example: with a canvas of 1000 by 600, index 4 gives factor 1.2, a size of 1200 by 720, and
    // that size passed to onSizeWanted.
    scaleIndex = ConsoleScaleSteps::clampIndex (index);
    component.setTransform (juce::AffineTransform::scale (ConsoleScaleSteps::factor (scaleIndex)));

    const auto size = sizeForScaleIndex (scaleIndex);
    setSize (size.x, size.y);

    if (onSizeWanted)
        onSizeWanted (size.x, size.y);
}

void ConsoleEditorView::revertToAcceptedScale()
{
    scaleSwitch.cancel();
    // The accepted index is clamped as well, and onSizeWanted is not called, so the host is not
    // asked for the size again.
    acceptedScaleIndex = ConsoleScaleSteps::clampIndex (acceptedScaleIndex);
    scaleIndex = acceptedScaleIndex;
    component.setTransform (juce::AffineTransform::scale (ConsoleScaleSteps::factor (scaleIndex)));

    const auto size = sizeForScaleIndex (scaleIndex);
    setSize (size.x, size.y);
}

void ConsoleEditorView::stepScale (int steps)
{
    // Requests made before the queued call runs add up here; the first queued call applies the
    // total and resets it, and later ones see 0 and return.
    pendingScaleSteps += steps;

    // The SafePointer becomes null if the view is deleted before the message loop runs this call.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ConsoleEditorView> (this)]
    {
        if (safe == nullptr || safe->pendingScaleSteps == 0)
            return;

        const int sum = safe->pendingScaleSteps;
        safe->pendingScaleSteps = 0;
        const auto area = safe->workArea ? safe->workArea() : ConsoleScaleSteps::userAreaFor (*safe);
        const int largest = ConsoleScaleSteps::largestFittingIndex (area, safe->consoleSkin.logicalWidth,
                                                                    safe->consoleSkin.logicalHeight);
        auto index = ConsoleScaleSteps::clampIndex (safe->scaleIndex + sum);

        // A step that would run off the screen is not offered; a window already larger may shrink.
        if (index > safe->scaleIndex)
            index = juce::jmax (safe->scaleIndex, juce::jmin (index, largest));

        safe->scaleSwitch.begin (index);
    });
}

namespace
{
// A slice of image making per frame leaves the rest of the 33 ms tick to everything else.
constexpr double scaleSliceMs = 12.0;
// Milliseconds between slices while a switch is being prepared.
constexpr int scaleSliceMsTimer = 16;
// After this many slices the switch happens whatever is left, drawn at the switch as before.
constexpr int mostScaleSlices = 40;
} // namespace

void ConsoleEditorView::ScaleSwitch::begin (int index)
{
    // A new target replaces any switch already under way.
    stopTimer();
    target = ConsoleScaleSteps::clampIndex (index);

    // Off screen, or before the first frame, no step shows yet: switch at once.
    const float shown = view.component.getDeviceScale();

    if (target == view.scaleIndex || ! view.isShowing() || shown <= 0.0f)
    {
        view.setScaleIndex (target);
        return;
    }

    // The device scale the canvas will have, from the one it has now: same display, new step.
    const float display = shown / ConsoleScaleSteps::factor (view.scaleIndex);
    // Example: a device scale of 2.4 at index 4, factor 1.2, gives a display scale of 2.0, so a
    // target of index 2 needs images at 2.0.
    deviceScale = ConsoleScaleSteps::factor (target) * display;
    slices = 0;

    // The first slice runs at once; the timer starts only if that slice did not finish.
    if (! prepareSlice())
        startTimer (scaleSliceMsTimer);
}

bool ConsoleEditorView::ScaleSwitch::prepareSlice()
{
    // Only an unfinished slice counts: the switch happens once prepareScale returns true or on the
    // 40th unfinished slice.
    if (! view.component.prepareScale (deviceScale, scaleSliceMs) && ++slices < mostScaleSlices)
        return false;

    view.setScaleIndex (target);
    return true;
}

void ConsoleEditorView::ScaleSwitch::timerCallback()
{
    if (prepareSlice())
        stopTimer();
}

void ConsoleEditorView::applyUiState (ConsoleUiState newState)
{
    component.showState (std::move (newState));

    // The native views repaint only when rebuild returns true.
    if (nativeViews != nullptr && nativeViews->rebuild())
    {
        nativeViews->roll.repaint();
        nativeViews->lanes.repaint();
    }
}

void ConsoleEditorView::ClickArea::mouseUp (const juce::MouseEvent& e)
{
    // The release is skipped only when both hold: no left button in its modifiers and the mouse
    // moved since it went down.
    if (! e.mods.isLeftButtonDown() && e.mouseWasDraggedSinceMouseDown())
        return;

    // The menu needs the hooks attached and the callback set; the refresh runs either way.
    if (controller.hooksAttached && controller.hooks.showClockMenu)
        controller.hooks.showClockMenu();

    controller.refresh();
}

void ConsoleEditorView::WheelArea::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    // Each wheel unit is worth 8 lines, kept fractionally: three moves of deltaY 0.05 give 0.4,
    // 0.8 and 1.2, so the third scrolls one line and leaves 0.2.
    wheelAccumulator += delta * 8.0f;

    const int lines = (int) wheelAccumulator;

    if (lines == 0)
        return;

    // Scroll stays between 0 and the line count minus 4; with 4 or fewer lines it stays at 0.
    const int largest = juce::jmax (0, controller.takeSnapshot().logLines.size() - 4);
    controller.logScroll = juce::jlimit (0, largest, controller.logScroll + lines);
    controller.refresh();
    // Only the whole lines applied are taken off, so the remainder carries to the next move; the
    // int conversion truncates toward zero for negative totals too.
    wheelAccumulator -= (float) lines;
}

juce::String ConsoleEditorView::StyleDescriptionArea::getTooltip()
{
    auto& editorHost = controller.host();
    const auto& selection = editorHost.selection();
    const auto& manifest = editorHost.manifest();

    // The key joins style and instrument with a bar; a key that is not present yields an empty
    // string.
    const auto description = manifest.pairingDescription[juce::Identifier (selection.style + "|" + selection.instrument)]
                                 .toString();

    // Falls back to the manifest's legacySelectionText when no description is found.
    return description.isNotEmpty() ? description : manifest.legacySelectionText;
}

} // namespace tw::console
