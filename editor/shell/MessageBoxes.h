#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tw
{

/** Message boxes shown as `juce::AlertWindow::showMessageBoxAsync` shows them (the default look's box with
    one OK button, dismissed and deleted by JUCE, calling nobody back), but kept so that their owner can
    close those still open. Left to JUCE, a box still open is deleted at JUCE's shutdown, on whatever
    thread a host runs that on. Message thread only, but for isEmpty(). */
class MessageBoxes
{
public:
    MessageBoxes() = default;

    void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

    /** Deletes every box still open; its modal state ends as if cancelled. */
    void closeAll();

    /** True when no box was shown since the last closeAll(): then there is nothing to close. */
    bool isEmpty() const noexcept { return boxes.empty(); }

private:
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> boxes;

    JUCE_DECLARE_NON_COPYABLE (MessageBoxes)
};

} // namespace tw
