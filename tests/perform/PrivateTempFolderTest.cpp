#include "processor/PrivateTempFolder.h"

#include "PerformFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
int modeOf (const juce::File& folder)
{
    struct stat info {};
    EXPECT_EQ (::lstat (folder.getFullPathName().toRawUTF8(), &info), 0);
    return (int) (info.st_mode & 0777);
}
} // namespace

TEST (PrivateTempFolder, IsMadeForThisUserAlone)
{
    tw::test::ScratchFolder scratch;
    ::chmod (scratch.root.getFullPathName().toRawUTF8(), 0777);

    const auto made = tw::claimPrivateFolder (scratch.root, "mine");
    ASSERT_TRUE (made.isDirectory());
    EXPECT_EQ (modeOf (made), 0700);

    // Ours but left open by an older version: taken and closed.
    auto open = scratch.root.getChildFile ("open");
    open.createDirectory();
    ::chmod (open.getFullPathName().toRawUTF8(), 0777);
    EXPECT_EQ (tw::claimPrivateFolder (scratch.root, "open"), open);
    EXPECT_EQ (modeOf (open), 0700);
}

TEST (PrivateTempFolder, PlantedLinksAndFilesAreRefused)
{
    tw::test::ScratchFolder scratch;
    auto elsewhere = scratch.root.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(),
                          scratch.root.getChildFile ("link").getFullPathName().toRawUTF8()), 0);
    tw::test::writeText (scratch.root.getChildFile ("file"), "x");

    EXPECT_EQ (tw::claimPrivateFolder (scratch.root, "link"), juce::File());
    EXPECT_EQ (tw::claimPrivateFolder (scratch.root, "file"), juce::File());
    EXPECT_EQ (tw::claimPrivateFolder (scratch.root.getChildFile ("missing"), "x"), juce::File());
}

TEST (PrivateTempFolder, TheProcessorsFolderIsPrivate)
{
    const auto folder = tw::privateTempFolder();
    ASSERT_TRUE (folder.isDirectory());
    EXPECT_EQ (modeOf (folder), 0700);
    EXPECT_EQ (tw::privateTempFolder(), folder);
}
