#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// When the refresh fits the roll to its notes. A new source always refits, even after the user moved the view;
// otherwise the view is fitted once, when the first notes appear, and never while the user has moved it.
// "New source" is a new revision or different loaded notes: the revision is raised when an import starts,
// so on its own it can pass while the old notes are still loaded.
class RollFitRule
{
public:
    struct Decision
    {
        bool fit = false;
        bool clearUserMoved = false;
    };

    Decision next (int sourceRevision, juce::uint64 sourceNotesHash, bool hasNotes, bool userMoved);

private:
    int lastSourceRevision = -1;
    juce::uint64 lastSourceHash = 0;
    bool seenAny = false;
    bool rollHadNotes = false;
};

} // namespace tw
