/*
 * Checks the private temporary folder helpers. claimPrivateFolder must leave a real directory with
 * mode 0700, or return an empty File to refuse. privateTempFolder must give the same private
 * folder on each call. createUniqueFile must make a new empty file under a suffixed name, even
 * when many threads ask at once. Each test builds its fixtures under a ScratchFolder root and
 * reads permission bits through modeOf.
 */
#include "processor/source/PrivateTempFolder.h"

#include "PerformFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Uses lstat rather than stat, so a symbolic link reports its own mode instead of its target's;
// masking with 0777 keeps only the permission bits and drops the file type.
int modeOf (const juce::File& folder)
{
    struct stat info {};
    EXPECT_EQ (::lstat (folder.getFullPathName().toRawUTF8(), &info), 0);
    return (int) (info.st_mode & 0777);
}
} // namespace

TEST (PrivateTempFolder, IsMadeForThisUserAlone)
{
    // Opening the parent to 0777 shows that the 0700 result does not simply follow the parent's
    // mode.
    tw::test::ScratchFolder scratch;
    ::chmod (scratch.root.getFullPathName().toRawUTF8(), 0777);

    const auto made = tw::claimPrivateFolder (scratch.root, "mine");
    ASSERT_TRUE (made.isDirectory());
    EXPECT_EQ (modeOf (made), 0700);

    // Ours but left open by an older version: taken and closed.
    auto open = scratch.root.getChildFile ("open");
    open.createDirectory();
    ::chmod (open.getFullPathName().toRawUTF8(), 0777);
    // An existing directory of that name comes back as the same File, with its mode narrowed from
    // 0777 to 0700.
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

    // An empty juce::File is the refusal value: a link to a real directory, a plain file, and a
    // parent that does not exist are each refused.
    EXPECT_EQ (tw::claimPrivateFolder (scratch.root, "link"), juce::File());
    EXPECT_EQ (tw::claimPrivateFolder (scratch.root, "file"), juce::File());
    EXPECT_EQ (tw::claimPrivateFolder (scratch.root.getChildFile ("missing"), "x"), juce::File());
}

TEST (PrivateTempFolder, TheProcessorsFolderIsPrivate)
{
    const auto folder = tw::privateTempFolder();
    ASSERT_TRUE (folder.isDirectory());
    EXPECT_EQ (modeOf (folder), 0700);
    // A second call must return the same folder, not make a new one.
    EXPECT_EQ (tw::privateTempFolder(), folder);
}

TEST (PrivateTempFolder, FilesAreTakenExclusivelyUnderUniqueNames)
{
    tw::test::ScratchFolder scratch;
    // Someone else's file under the readable name stays as it is.
    tw::test::writeText (scratch.root.getChildFile ("zn4-standard-42.json"), "theirs");

    // Many threads asking for the same readable name in the same millisecond, as parallel
    // instances do, each get a file of their own.
    constexpr int threads = 8, perThread = 50;
    // Each thread has its own result list, so no two threads push to the same vector; the lists
    // are only read after every join.
    std::vector<std::vector<juce::File>> made (threads);
    {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back ([&, t]
            {
                for (int i = 0; i < perThread; ++i)
                    made[(size_t) t].push_back (tw::createUniqueFile (scratch.root, "zn4-standard-42.json"));
            });
        for (auto& worker : workers)
            worker.join();
    }

    std::set<juce::String> names;
    for (auto& list : made)
        for (auto& file : list)
        {
            ASSERT_TRUE (file.existsAsFile());
            EXPECT_EQ (file.getSize(), 0);
            // The file keeps the readable stem and extension and gains a hyphen and six characters
            // before the extension; false makes the wildcard match case-sensitive.
            EXPECT_TRUE (file.getFileName().matchesWildcard ("zn4-standard-42-??????.json", false)) << file.getFileName();
            names.insert (file.getFullPathName());
        }
    // Full paths are gathered into a set: 8 threads × 50 calls must give 400 distinct paths, so no
    // two calls returned the same file.
    EXPECT_EQ (names.size(), (size_t) (threads * perThread));
    EXPECT_EQ (scratch.root.getChildFile ("zn4-standard-42.json").loadFileAsString(), "theirs");

    // A parent folder that does not exist yields an empty File.
    EXPECT_EQ (tw::createUniqueFile (scratch.root.getChildFile ("missing"), "a.mid"), juce::File());
}

TEST (PrivateTempFolder, TestsWorkInAFolderOfTheirOwn)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Expects the test run's temp directory to carry the tw-test- prefix, with the processor's
    // private folder inside it.
    EXPECT_TRUE (temp.getFileName().startsWith ("tw-test-")) << temp.getFullPathName();
    EXPECT_TRUE (tw::privateTempFolder().isAChildOf (temp));
}
