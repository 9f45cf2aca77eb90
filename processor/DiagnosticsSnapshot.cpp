#include "processor/DiagnosticsSnapshot.h"

#include "processor/DiagnosticsScrub.h"

namespace tw
{

void DiagnosticsSnapshot::pushTransition (const juce::String& name)
{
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
    recentMessages.add (sourceWord + ": " + scrubForDiagnostics (text));
    while (recentMessages.size() > maxMessages)
        recentMessages.remove (0);
}

} // namespace tw
