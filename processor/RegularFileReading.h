#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

enum class RegularFileRead
{
    read,
    unreadable,    // it could not be opened or read
    notRegular,    // a folder, a FIFO, a device: nothing a user's file could be
    tooLarge
};

// Reads a file a user picked, at most largestBytes of it, on the thread that asks. The file is judged
// on the opened descriptor, so what is read is what was checked: a name checked first could be swapped
// for another in between. A link to /dev/zero would never end and a FIFO would block, already in open()
// without O_NONBLOCK. bytes holds the file when it was read, and nothing otherwise.
RegularFileRead readRegularFile (const juce::File& file, juce::int64 largestBytes, juce::MemoryBlock& bytes);

} // namespace tw
