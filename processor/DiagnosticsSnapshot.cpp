/*
 * Keeps the snapshot's two logs bounded. Transitions drop immediate repeats, messages pass through
 * the scrubber, and both logs lose their oldest entries past their caps. restoreEarlier puts an
 * earlier record back and replays the later logs onto it.
 */
#include "processor/DiagnosticsSnapshot.h"

#include "processor/DiagnosticsScrub.h"

namespace tw
{

namespace
{
void appendLine (juce::StringArray& messages, const juce::String& line)
{
    messages.add (line);
    while (messages.size() > DiagnosticsSnapshot::maxMessages)
        messages.remove (0);
}
} // namespace

void DiagnosticsSnapshot::pushTransition (const juce::String& name)
{
    // Only the last name is compared, so A, B, A keeps all three.
    if (! recentTransitions.isEmpty() && recentTransitions[recentTransitions.size() - 1] == name)
        return;
    recentTransitions.add (name);
    while (recentTransitions.size() > maxTransitions)
        recentTransitions.remove (0);
}

void DiagnosticsSnapshot::appendMessage (const juce::String& sourceWord, const juce::String& text)
{
    if (text.isEmpty())
        return;
    appendLine (recentMessages, sourceWord + ": " + scrubForDiagnostics (text));
}

void DiagnosticsSnapshot::restoreEarlier (DiagnosticsSnapshot earlier)
{
    // The later logs are moved out before the assignment overwrites them, then replayed through
    // the same caps, so the oldest entries of the combined log fall off first; a replayed
    // transition equal to the earlier record's last one is dropped.
    const auto laterTransitions = std::move (recentTransitions);
    const auto laterMessages = std::move (recentMessages);
    *this = std::move (earlier);
    for (auto& name : laterTransitions)
        pushTransition (name);
    for (auto& line : laterMessages)
        appendLine (recentMessages, line);
}

} // namespace tw
