#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// The temporary source file (imported, captured or re-timed) that this instance made and uses
// now. Each replacement removes the one before and the last goes with the owner, so the private
// folder keeps no copies nobody uses. Only files handed in here are ever removed: the user's
// own file, or a path set from outside, is never touched.
class OwnedSourceFile
{
public:
    OwnedSourceFile() = default;
    ~OwnedSourceFile();

    // `made`, a file this instance just created, becomes the one it owns; the previous one is removed.
    void replace (const juce::File& made);

    // Removes the owned file; nothing uses it any more.
    void remove();

    const juce::File& file() const noexcept { return owned; }

private:
    juce::File owned;

    JUCE_DECLARE_NON_COPYABLE (OwnedSourceFile)
};

} // namespace tw
