/*
 * Runs small shell scripts through tw::HelperProcess to fix how a helper child is started, read
 * and stopped. start() takes the program and its arguments and returns false when the program
 * cannot run. readAllAndWait(deadline, bound) returns one outcome with stdout and stderr merged in
 * the order written, the exit status (a negated signal number when the child was killed), and
 * flags for a timeout and for output past the bound. The fixture writes each script into a scratch
 * folder. Timings show that a lingering child or grandchild cannot hold the call long past its
 * deadline, and that a HelperProcess dropped while running stops its child.
 */
#include "processor/perform/HelperProcess.h"

#include "PerformFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Each case pairs a script body with the exact merged output and exit status its run must report.
struct ScriptCase
{
    const char* name;
    const char* body;
    const char* output;
    int exitStatus;
};

// This 64 MiB bound is far above what any script here writes, so only the overflow test, which
// passes its own bounds, can trip it.
constexpr std::size_t plenty = 64 * 1024 * 1024;

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

class HelperProcessTest : public ::testing::Test
{
protected:
    tw::test::ScratchFolder scratch;

    // Every call rewrites the one child.sh, so a test runs its scripts one after another. Passing
    // executable false leaves the file without run permission for the refusal test.
    juce::String script (const juce::String& body, bool executable = true)
    {
        auto file = scratch.root.getChildFile ("child.sh");
        tw::test::writeText (file, "#!/bin/sh\n" + body + "\n", executable);
        return file.getFullPathName();
    }
};
} // namespace

TEST_F (HelperProcessTest, CollectsBothStreamsAndTheExitStatus)
{
    // The child gets "a b" and "c" as two arguments, so the bar-separated print shows the space
    // kept inside one argument. cat shows that stdin reaches end of file at once. A shell that
    // sends itself TERM is reported as -SIGTERM.
    const ScriptCase cases[] = {
        { "both streams", "echo out; echo err >&2; echo more", "out\nerr\nmore\n", 0 },
        { "exit status", "printf '{}'; exit 3", "{}", 3 },
        { "arguments", "printf '%s|' \"$@\"", "a b|c|", 0 },
        { "stdin is empty", "cat", "", 0 },
        { "signal", "kill -TERM $$", "", -SIGTERM },
    };
    for (auto& c : cases)
    {
        tw::HelperProcess child;
        ASSERT_TRUE (child.start ({ script (c.body), "a b", "c" })) << c.name;
        const auto outcome = child.readAllAndWait (10000, plenty);
        EXPECT_FALSE (outcome.timedOut) << c.name;
        EXPECT_EQ (outcome.output, c.output) << c.name;
        EXPECT_EQ (outcome.exitStatus, c.exitStatus) << c.name;
    }
}

TEST_F (HelperProcessTest, LargeOutputIsReadWhole)
{
    tw::HelperProcess child;
    // Three million bytes must arrive whole with status 0, so the reader has to keep draining the
    // pipe while the child is still writing.
    ASSERT_TRUE (child.start ({ script ("head -c 3000000 /dev/zero | tr '\\0' x") }));
    const auto outcome = child.readAllAndWait (20000, plenty);
    EXPECT_EQ (outcome.output.size(), 3000000u);
    EXPECT_EQ (outcome.exitStatus, 0);
}

TEST_F (HelperProcessTest, OutputBeyondTheBoundStopsTheChild)
{
    struct Case { const char* body; std::size_t bound; bool overflowed; };
    // Output is cut to exactly the bound and overflowed is set, without counting as a timeout.
    // Reaching the bound with nothing further is not an overflow: 65536 bytes against a bound of
    // 65536 come back whole.
    const Case cases[] = {
        { "yes", 1000000, true },                                          // writes without end
        { "head -c 70000 /dev/zero | tr '\\0' x; sleep 30", 65537, true },  // more than the bound, then lingers
        { "head -c 65536 /dev/zero | tr '\\0' x", 65536, false },           // exactly the bound is whole
    };
    for (auto& c : cases)
    {
        const auto start = std::chrono::steady_clock::now();
        tw::HelperProcess child;
        ASSERT_TRUE (child.start ({ script (c.body) }));
        const auto outcome = child.readAllAndWait (20000, c.bound);
        EXPECT_EQ (outcome.overflowed, c.overflowed) << c.body;
        EXPECT_FALSE (outcome.timedOut) << c.body;
        EXPECT_EQ (outcome.output.size(), c.bound) << c.body;
        // Returning well under ten seconds shows that a child which overflowed and then sleeps for
        // 30 is stopped, not waited out.
        EXPECT_LT (secondsSince (start), 10.0) << c.body;
    }
}

// A host's descriptors without close-on-exec (files, sockets, other plug-ins' pipes) stay its own.
TEST_F (HelperProcessTest, TheChildInheritsOnlyTheStandardStreams)
{
    // dup2 leaves descriptor 517 without close-on-exec, as a host's might be. The script then
    // lists which of 0, 1, 2 and 517 exist in the child via /proc, and only 0 1 2 may appear.
    const int opened = ::open ("/dev/null", O_RDONLY);
    ASSERT_GE (opened, 0);
    const int inherited = ::dup2 (opened, 517);
    ASSERT_EQ (inherited, 517);
    ::close (opened);

    tw::HelperProcess child;
    ASSERT_TRUE (child.start ({ script ("for fd in 0 1 2 517; do [ -e /proc/self/fd/$fd ] && printf '%s ' $fd; done") }));
    const auto outcome = child.readAllAndWait (10000, plenty);
    ::close (inherited);
    EXPECT_EQ (outcome.output, "0 1 2 ");
}

TEST_F (HelperProcessTest, ProgramsThatCannotRunAreNotStarted)
{
    // A missing file, a file without execute permission, a folder and an empty argument list each
    // make start return false instead of a started child that fails later.
    tw::HelperProcess missing;
    EXPECT_FALSE (missing.start ({ scratch.root.getChildFile ("absent").getFullPathName() }));

    tw::HelperProcess notExecutable;
    EXPECT_FALSE (notExecutable.start ({ script ("echo hi", false) }));

    tw::HelperProcess folder;
    EXPECT_FALSE (folder.start ({ scratch.root.getFullPathName() }));

    tw::HelperProcess nothing;
    EXPECT_FALSE (nothing.start ({}));
}

// Each of these keeps the pipe or the child alive past the deadline; all must come back at it.
TEST_F (HelperProcessTest, OverstayingChildrenAreKilledAtTheDeadline)
{
    const char* bodies[] = {
        "echo partial; sleep 30",                 // never closes its output
        "exec >/dev/null 2>&1; sleep 30",         // closes its output, then never ends
        "sleep 30 & echo started",                // ends, but a grandchild holds the pipe
        "while :; do echo more; sleep 0.01; done", // never stops writing
    };
    for (auto* body : bodies)
    {
        const auto start = std::chrono::steady_clock::now();
        tw::HelperProcess child;
        ASSERT_TRUE (child.start ({ script (body) }));
        // With a deadline of 300 against sleeps of 30 and an endless loop, every run must report
        // timedOut and return within ten seconds. That includes the case where only a grandchild
        // holds the pipe.
        const auto outcome = child.readAllAndWait (300, plenty);
        EXPECT_TRUE (outcome.timedOut) << body;
        EXPECT_LT (secondsSince (start), 10.0) << body;
    }
}

TEST_F (HelperProcessTest, ADroppedRunStopsItsChild)
{
    // The child waits a second before creating the marker. The HelperProcess goes out of scope at
    // once, so the marker's absence after 1.5 s shows the child was stopped before it woke.
    auto marker = scratch.root.getChildFile ("alive");
    {
        tw::HelperProcess child;
        ASSERT_TRUE (child.start ({ script ("sleep 1; touch '" + marker.getFullPathName() + "'") }));
    }
    juce::Thread::sleep (1500);
    EXPECT_FALSE (marker.exists());
}
