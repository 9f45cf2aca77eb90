/*
 * Decides on each refresh whether to fit the roll and whether to forget the user's move, keeping
 * the last source seen and whether the roll had notes.
 */
#include "editor/shell/RollFitRule.h"

namespace tw
{

RollFitRule::Decision RollFitRule::next (int sourceRevision, juce::uint64 sourceNotesHash, bool hasNotes, bool userMoved)
{
    Decision decision;
    const bool newSource = ! seenAny || sourceRevision != lastSourceRevision || sourceNotesHash != lastSourceHash;
    if (newSource)
    {
        seenAny = true;
        lastSourceRevision = sourceRevision;
        lastSourceHash = sourceNotesHash;
        decision.clearUserMoved = true;
        decision.fit = hasNotes;
    }
    else
    {
        // Same source: fit only on the step from no notes to notes.
        decision.fit = ! userMoved && ! rollHadNotes && hasNotes;
    }
    rollHadNotes = hasNotes;
    return decision;
}

} // namespace tw
