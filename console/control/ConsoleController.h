#pragma once

#include "console/control/ConsoleModel.h"
#include "console/control/StandaloneHooks.h"
#include "processor/EditorHost.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace tw::console
{

/** What one refresh of the console reads. */
struct ConsoleSnapshot
{
    juce::StringArray logLines;   // the lines of the diagnostics LCD
    int logOffset = 0;            // logScroll kept to the lines there are
};

/** The console's glue between the host and the painted canvas: it builds the display state
    on every tick and hands it to the view only when its signature changed.
    For now the state is the embedded default state; the mapping from the host's state,
    the lock reasons and the input actions come next. */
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

    /** A control's help text, with the reason it is locked on a line of its own. */
    juce::String tooltipFor (ControlKey key) const;

    /** Why a control cannot be used now; empty when it can. */
    juce::String lockReason (ControlKey key) const;

    /** The canvas has painted. */
    void painted() {}

    /** Lines the diagnostics log is scrolled back from its newest. */
    int logScroll = 0;

    StandaloneHooks hooks;
    bool hooksAttached = false;

    /** Cleared by whoever needs the next refresh to publish even when nothing changed. */
    juce::String signature;

private:
    void timerCallback() override;

    EditorHost& editorHost;
    const ConsoleSkin& skin;
    ConsoleModel consoleModel;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleController)
};

/** The skin id of the control a key names; empty for a key outside the skin. */
juce::String skinIdOf (const ConsoleSkin& skin, ControlKey key);

} // namespace tw::console
