#include "processor/source/MidiFileWriting.h"
#include "processor/source/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
ino_t inodeOf (const juce::File& file)
{
    struct stat info {};
    EXPECT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    return info.st_ino;
}
} // namespace

// The file made exclusively is the one written: rewritten in place, never replaced by a new file
// under the same name, and nothing of what it held before is left at its end.
TEST (MidiFileWriting, RewritesTheFileItWasGivenInPlace)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("writing");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = tw::createUniqueFile (folder, "take.mid");
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("x", 100000)));
    const auto inode = inodeOf (target);

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);

    ASSERT_TRUE (tw::writeMidiFileInPlace (midi, target));
    EXPECT_EQ (inodeOf (target), inode);
    EXPECT_LT (target.getSize(), 100);

    juce::FileInputStream in (target);
    juce::MidiFile reread;
    ASSERT_TRUE (reread.readFrom (in));
    EXPECT_EQ (reread.getTrack (0)->getNumEvents(), 3); // the two notes and the end of track

    EXPECT_FALSE (tw::writeMidiFileInPlace (midi, folder.getChildFile ("no/such/folder.mid")));
}
