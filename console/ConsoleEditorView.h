#pragma once

#include "console/ConsoleBinding.h"
#include "console/ConsoleTooltipLook.h"
#include "console/control/ConsoleController.h"
#include "console/control/ConsoleHotspot.h"
#include "console/native/ConsoleNativeViews.h"
#include "console/paint/ConsoleComponent.h"
#include "console/paint/UncoveredRepainter.h"
#include "console/resources/ConsoleResources.h"
#include "console/resources/ConsoleText.h"
#include "processor/EditorHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace tw::console
{

/** The console: controller, painted canvas, hotspots, info areas, native views and tooltip
    window, all in canvas coordinates and scaled as one by the scale steps. Construction binds
    the skin to the UI manifest; a view whose checks fail is not usable, keeps the failing
    check's text and runs no timer. */
class ConsoleEditorView final : public juce::Component
{
public:
    ConsoleEditorView (EditorHost& hostToUse, const ConsoleSkin& skin);
    /** The same over edited embedded files, for tests. */
    ConsoleEditorView (EditorHost& hostToUse, const ConsoleSkin& skin, const ResourceLoader& load);
    ~ConsoleEditorView() override;

    /** Called with the wanted pixel size whenever the scale changes. */
    std::function<void (int, int)> onSizeWanted;

    bool isUsable() const noexcept { return usable; }
    const juce::String& getFailureText() const noexcept { return failureText; }

    /** Applies a scale step at once: clamped to the five steps, the canvas transform, the
        view's size, then onSizeWanted. */
    void setScaleIndex (int index);

    /** Asks for steps more or fewer; requests are gathered and applied together on the next
        turn of the message loop, so a button handler returns before the window changes.
        Only steps whose window fits the display's user area are offered. On screen, the new
        step's images are made a slice per frame while the current step still shows, and the
        switch follows, so that no frame waits on them. */
    void stepScale (int steps);

    /** The user area the window has to fit: the display that shows the view; tests set another. */
    std::function<std::optional<juce::Rectangle<float>>()> workArea;

    int getScaleIndex() const noexcept { return scaleIndex; }
    int getAcceptedScaleIndex() const noexcept { return acceptedScaleIndex; }

    /** The pixel size of a scale step. */
    juce::Point<int> sizeForScaleIndex (int index) const;

    /** The host granted the current step's size. */
    void acceptScale() noexcept { acceptedScaleIndex = scaleIndex; }

    /** The host refused the size: go back to the last step it granted, without asking again. */
    void revertToAcceptedScale();

    /** Hands a new display state to the canvas. */
    void applyUiState (ConsoleUiState newState);

    ConsoleController& getController() noexcept { return controller; }
    ConsoleComponent& getCanvas() noexcept { return component; }
    const juce::OwnedArray<ConsoleHotspot>& getHotspots() const noexcept { return hotspots; }
    ConsoleNativeViews* getNativeViews() const noexcept { return nativeViews.get(); }
    const ConsoleTooltipLook& getTooltipLook() const noexcept { return tooltipLook; }

    /** Over the clock input display: a click opens the application's clock menu. */
    class ClickArea final : public juce::Component,
                            public juce::SettableTooltipClient
    {
    public:
        explicit ClickArea (ConsoleController& c) : controller (c) {}
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        ConsoleController& controller;
    };

    /** Over the diagnostics log: the wheel scrolls it back through older lines. */
    class WheelArea final : public juce::Component,
                            public juce::SettableTooltipClient
    {
    public:
        explicit WheelArea (ConsoleController& c) : controller (c) {}
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

        float wheelAccumulator = 0.0f;   // wheel lines not yet applied

    private:
        ConsoleController& controller;
    };

    /** Over the style name: its tooltip describes the current style for the instrument. */
    class StyleDescriptionArea final : public juce::Component,
                                       public juce::TooltipClient
    {
    public:
        explicit StyleDescriptionArea (ConsoleController& c) : controller (c) {}
        juce::String getTooltip() override;

    private:
        ConsoleController& controller;
    };

    /** Over the alert line: its tooltip shows the whole alert, which the line may cut. */
    class AlertArea final : public juce::Component,
                            public juce::TooltipClient
    {
    public:
        explicit AlertArea (ConsoleController& c) : controller (c) {}
        juce::String getTooltip() override { return controller.takeSnapshot().alertText; }

    private:
        ConsoleController& controller;
    };

private:
    void build (const ResourceLoader& load);
    bool validate (const ResourceLoader& load);
    void fail (const juce::String& text);
    void addHotspot (ControlKey key, int resetIndex, const juce::String& title, float x, float y, float w, float h);
    void createHotspotsAndAreas();

    EditorHost& host;
    const ConsoleSkin& consoleSkin;
    ConsoleController controller;
    ConsoleText text;
    ConsoleComponent component;
    juce::OwnedArray<ConsoleHotspot> hotspots;
    std::unique_ptr<ConsoleNativeViews> nativeViews;
    juce::OwnedArray<WheelArea> wheelAreas;
    juce::OwnedArray<ClickArea> clickAreas;
    std::unique_ptr<StyleDescriptionArea> styleArea;
    std::unique_ptr<AlertArea> alertArea;
    ConsoleTooltipLook tooltipLook;
    juce::TooltipWindow tooltipWindow { this, 900 };
    UncoveredRepainter uncovered { *this };   // an alert box that closes leaves no picture behind

    bool usable = false;
    juce::String failureText;
    int scaleIndex = 2;
    int acceptedScaleIndex = 2;
    int pendingScaleSteps = 0;

    /** Drives the making of a step's images until they are ready, then switches to the step. */
    class ScaleSwitch final : private juce::Timer
    {
    public:
        explicit ScaleSwitch (ConsoleEditorView& v) : view (v) {}
        void begin (int index);
        void cancel() { stopTimer(); }

    private:
        void timerCallback() override;
        bool prepareSlice();

        ConsoleEditorView& view;
        int target = 0;
        float deviceScale = 0.0f;
        int slices = 0;
    };

    ScaleSwitch scaleSwitch { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleEditorView)
};

/** The smallest whole-pixel rectangle that holds a box given in floats. */
juce::Rectangle<int> containingRectangle (float x, float y, float w, float h);

} // namespace tw::console
