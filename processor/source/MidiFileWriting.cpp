#include "processor/source/MidiFileWriting.h"

namespace tw
{

bool writeMidiFileInPlace (const juce::MidiFile& midi, const juce::File& target)
{
    {
        juce::FileOutputStream out (target, 32768);
        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
            return false;
        if (! midi.writeTo (out, 1))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return target.existsAsFile() && target.getSize() > 0;
}

} // namespace tw
