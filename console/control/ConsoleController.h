#pragma once

#include "console/control/ConsoleModel.h"
#include "console/control/StandaloneHooks.h"
#include "editor/shell/DeferredCall.h"
#include "processor/EditorHost.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tw::console
{

/** Which program the console runs in, as far as it can tell. */
enum class HostKind
{
    standaloneUnattached = 0,
    standalone = 1,
    plugin = 2
};

/** What one refresh of the console reads. */
struct ConsoleSnapshot
{
    HostKind hostKind = HostKind::standaloneUnattached;
    int tempoSource = 0;
    double bpm = 120.0;
    juce::String clockStatus;
    bool canExport = false;
    juce::String exportStatus;

    bool sendOnPlay = false;
    float timbreModulationValue = 0.0f;
    Selection selection;

    bool outputArmed = false, capturing = false, performPending = false, performanceStale = false;
    bool hasSource = false, performanceReady = false, listensToPerformed = false;
    bool timbreModulated = false;
    bool hasMessages = false;

    bool lamp1Lit = false, lamp2Lit = false, lamp3Lit = false, lamp4Lit = false;
    juce::String hoverText;

    juce::StringArray logLines;   // the lines of the diagnostics LCD
    int logOffset = 0;            // logScroll kept to the lines there are

    juce::String sendStatus;   // the processor's send state text
    juce::String missingOutputNote; // the program sends, but to no MIDI output
    juce::String missingInputNote;  // the program records, but from no MIDI input
    juce::String alertText;
    bool alertWarning = false;
};

/** The status display's text: the source and performance state, "Performing…" while a Perform
    runs, or while the output is armed the send state in short ("Queued", "Sending…"), or
    "No MIDI output" when the program has none to send to. */
juce::String statusText (const ConsoleSnapshot& snapshot);

/** The console's glue between the host and the painted canvas: it builds the display state
    on every tick and hands it to the view only when its signature changed, and it turns the
    hotspots' input into host commands. Message thread only. */
class ConsoleController final : public juce::Timer
{
public:
    ConsoleController (EditorHost& hostToUse, const ConsoleSkin& skinToUse);
    ~ConsoleController() override;

    std::function<void (ConsoleUiState)> onUiState;
    std::function<void (int)> onStepScale;

    ConsoleModel& model() noexcept { return consoleModel; }
    const ConsoleModel& model() const noexcept { return consoleModel; }
    EditorHost& host() noexcept { return editorHost; }

    void refresh();
    ConsoleSnapshot takeSnapshot() const;

    /** The display state for a snapshot. */
    static ConsoleUiState buildUiState (const ConsoleModel& model, const ConsoleSnapshot& snapshot);

    /** The text that decides whether a state is new. */
    static juce::String signatureOf (const ConsoleUiState& state);

    /** Why a control cannot be used with this snapshot; empty when it can. */
    static juce::String lockReason (const ConsoleModel& model, ControlKey key, const ConsoleSnapshot& snapshot);

    /** The same, for the host's state now. */
    juce::String lockReason (ControlKey key) const;

    /** Why a manifest control does nothing for this selection; empty when it is available. */
    static juce::String availabilityText (const Manifest& manifest, const ControlSpec& control, const Selection& selection);

    /** A knob readout in the skin knob's format. */
    static juce::String knobValueText (const juce::String& format, double value);

    static int togglePosition (const ConsoleModel& model, int toggle, const ConsoleSnapshot& snapshot);

    /** The diagnostics LCD's lines, with the engine's terse messages said plainly. */
    static juce::StringArray diagnosticsLines (const DiagnosticsSnapshot& diagnostics, const Manifest& manifest,
                                               const Selection& selection, const RollModel& roll);

    /** A control's help text, with the reason it is locked on a line of its own. */
    juce::String tooltipFor (ControlKey key) const;

    //==============================================================================
    // Input, from the hotspots.
    void setHover (ControlKey key, bool show);
    void resetControl (ControlKey key);
    void beginKnobDrag (int knob);
    void dragKnob (int knob, int pixelsUp, bool fine);
    void setKnobValue (int knob, double displayValue);
    void stepKnob (int knob, int steps);
    void stepSelector (int selector, int steps);
    void flipToggle (int toggle);
    void stepChicken (int chicken);
    void pressButton (int button);
    void applySelection (const Selection& selection);
    void flashLamp (int channel, int flashes, int periodMs);

    /** The pending state is painted first; the host's perform then starts the Perform, which runs
        on the processor's worker while the host reports it, and its result arrives with a refresh. */
    void requestPerform();
    void painted();
    void performNow();

    /** The options a selector steps through. */
    juce::StringArray selectorOptions (int selector) const;

    /** Lines the diagnostics log is scrolled back from its newest. */
    int logScroll = 0;

    StandaloneHooks hooks;
    bool hooksAttached = false;

    /** Cleared by whoever needs the next refresh to publish even when nothing changed. */
    juce::String signature;

    juce::String actionText;   // the reply of the last host command; empty when accepted
    juce::String hoverText;    // why the control under the pointer is locked
    std::optional<ControlKey> hovered;   // that control: its reason is asked again on every refresh
    bool performPending = false;
    bool paintedSeen = false;
    int seenPerformsFinished = 0; // the host's count of ended Performs when actionText last took a result
    int pressedButton = -1;

    double dragStartValue = 0.0;
    std::optional<double> lastDragValue;
    std::optional<double> lastBendAmount;

    /** The millisecond clock the lamp flashes run on; tests replace it. */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    struct BlinkChannel
    {
        bool lit = false;
        int remaining = 0;
        int periodMs = 0;
        juce::uint32 nextDueMs = 0;
    };

    std::array<BlinkChannel, 2> blink { BlinkChannel { false, 0, 220, 0 }, BlinkChannel { false, 0, 200, 0 } };

    /** One step of a lamp flash: lit on even counts, dark on odd ones, dark when done. */
    static void advance (BlinkChannel& channel, juce::uint32 now);

private:
    void timerCallback() override;
    void setOverride (const juce::String& setting, const juce::var& value);
    double knobBase (int knob) const;
    juce::String hoverTextFor (ControlKey key, const ConsoleSnapshot& snapshot) const;
    void runGuarded (std::function<void (ConsoleController&)> call);

    EditorHost& editorHost;
    const ConsoleSkin& skin;
    ConsoleModel consoleModel;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    // Starts the Perform when no paint came first; it goes with the controller.
    DeferredCall performWithoutPaint { [this] { performNow(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleController)
};

/** The skin id of the control a key names; empty for a key outside the skin. */
juce::String skinIdOf (const ConsoleSkin& skin, ControlKey key);

} // namespace tw::console
