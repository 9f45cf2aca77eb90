/*
 * Turns the editor's and processor's state into the single status line and colour at the editor's
 * foot, and formats the diagnostics drawer's texts and its warning test. Each function reads only
 * its facts or snapshot.
 */
#include "editor/shell/StatusMessage.h"

namespace tw
{

StatusMessage statusMessage (const StatusFacts& facts)
{
    using namespace statusColours;

    // The editor's own text wins whenever it is set, even while armed or recording.
    if (facts.statusText.isNotEmpty())
    {
        // Matched case-blind anywhere in the text, so any refusal that mentions disarm becomes
        // this instruction.
        if (facts.statusText.containsIgnoreCase ("disarm"))
            return { "Stop Sending to edit performance settings", amber };
        if (facts.statusText.containsIgnoreCase ("stop recording"))
            return { "Stop Recording first", amber };
        return { facts.statusText, amber };
    }

    // Checked before the plain armed case, so the missing-output hint replaces the sending
    // message.
    if (facts.armed && facts.missingOutputNote.isNotEmpty())
        return { facts.missingOutputNote, amber };
    if (facts.armed)
    {
        if (facts.sendStatus.isNotEmpty())
            return { facts.sendStatus, green };
        return { "Sending MIDI. Stop Sending to edit performance settings.", green };
    }
    if (facts.performing)
        return { juce::String::fromUTF8 ("Performing\xe2\x80\xa6"), deepOrange };
    if (facts.stale)
        return { juce::String::fromUTF8 ("Settings changed \xe2\x80\x94 Perform again"), amber };
    if (facts.capturing && facts.missingInputNote.isNotEmpty())
        return { facts.missingInputNote, amber };
    if (facts.capturing)
        return { juce::String::fromUTF8 ("Recording\xe2\x80\xa6"), deepOrange };
    if (facts.sendStatus.isNotEmpty())
        return { facts.sendStatus, facts.sendStatus.startsWith ("Sent once") ? green : amber };
    if (! facts.restoreNotes.isEmpty())
        return { facts.restoreNotes.joinIntoString (juce::String::fromUTF8 (" \xe2\x80\xa2 ")), amber };
    // Nothing to report: an empty text, with amber so the colour is still defined.
    return { {}, amber };
}

juce::String transitionsText (const DiagnosticsSnapshot& diagnostics)
{
    if (diagnostics.recentTransitions.isEmpty())
        return "-";
    return diagnostics.recentTransitions.joinIntoString (" -> ");
}

juce::String countsLine (const DiagnosticsSnapshot& diagnostics)
{
    juce::String line;
    line << diagnostics.sourceNoteCount << " source | " << diagnostics.performedNoteCount << " performed | "
         << diagnostics.outputEventCount << " events | ";
    // Zero or a negative timing shows as "- ms".
    if (diagnostics.prepareMs > 0.0)
        line << juce::String (diagnostics.prepareMs, 0) << " ms";
    else
        line << "- ms";
    return line;
}

bool isWarningLine (const juce::String& line)
{
    if (line.startsWith ("command: "))
        return ! (line.endsWith (" -> accepted") || line.contains (" -> accepted, "));
    // Any other line is a warning unless it records the piano pass or the import's normalisation.
    return ! (line.startsWith ("pianov2: ") || line.startsWith ("import: normalised:"));
}

bool hasWarnings (const DiagnosticsSnapshot& diagnostics)
{
    // One warning line is enough for the dot; an empty list gives none.
    for (auto& line : diagnostics.recentMessages)
        if (isWarningLine (line))
            return true;
    return false;
}

juce::String messagesSummary (const DiagnosticsSnapshot& diagnostics)
{
    if (diagnostics.recentMessages.isEmpty())
        return {};
    return juce::String (diagnostics.recentMessages.size()) + " message(s)";
}

} // namespace tw
