#include "app/QuitSignals.h"
#include "app/SingleInstance.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using tw_app::QuitSignals;
using tw_app::SingleInstance;

namespace
{
void pump (int ms = 100) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

juce::File ownFolder (const char* name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace

TEST (QuitSignals, EachQuitSignalAsksTheMessageThreadOnceAndTheOldHandlersReturn)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct sigaction before {};
    ::sigaction (SIGTERM, nullptr, &before);
    // Whatever started this test, SIGHUP counts here.
    struct sigaction hangUp {};
    hangUp.sa_handler = SIG_DFL;
    struct sigaction hangUpBefore {};
    ::sigaction (SIGHUP, &hangUp, &hangUpBefore);

    for (int sig : { SIGTERM, SIGHUP, SIGINT })
    {
        SCOPED_TRACE (sig);
        int asked = 0;
        {
            QuitSignals signals ([&] { ++asked; });
            ASSERT_EQ (::raise (sig), 0);
            // The handler only writes into the pipe; the request arrives on the message thread.
            EXPECT_EQ (asked, 0);
            pump();
            EXPECT_EQ (asked, 1);
            pump();
            EXPECT_EQ (asked, 1);
        }
        struct sigaction after {};
        ::sigaction (SIGTERM, nullptr, &after);
        EXPECT_EQ (after.sa_handler, before.sa_handler);
    }

    // Under nohup a hang-up stays ignored.
    hangUp.sa_handler = SIG_IGN;
    ::sigaction (SIGHUP, &hangUp, nullptr);
    {
        int asked = 0;
        QuitSignals signals ([&] { ++asked; });
        ASSERT_EQ (::raise (SIGHUP), 0);
        pump();
        EXPECT_EQ (asked, 0);
    }
    ::sigaction (SIGHUP, &hangUpBefore, nullptr);
}

TEST (SingleInstance, TheLockLivesWhereJucesDoesUnlessATestGivesItsOwnFolder)
{
    // Tests that start the program set TARNWELL_TEST_LOCK_DIR; this process's own value is put back.
    const auto saved = juce::SystemStats::getEnvironmentVariable ("TARNWELL_TEST_LOCK_DIR", {});
    ::unsetenv ("TARNWELL_TEST_LOCK_DIR");
    const auto shared = SingleInstance::lockFolder();
    EXPECT_TRUE (shared == juce::File ("/var/tmp") || shared == juce::File ("/tmp"));
    // The file name JUCE's own lock used, so an older copy of the program and this one exclude each other.
    EXPECT_EQ (SingleInstance (shared).lockFile().getFileName(), "juceAppLock_Tarnwell");

    ::setenv ("TARNWELL_TEST_LOCK_DIR", "/some/test/folder", 1);
    EXPECT_EQ (SingleInstance::lockFolder(), juce::File ("/some/test/folder"));
    if (saved.isNotEmpty())
        ::setenv ("TARNWELL_TEST_LOCK_DIR", saved.toRawUTF8(), 1);
    else
        ::unsetenv ("TARNWELL_TEST_LOCK_DIR");
}

TEST (SingleInstance, ALaterLaunchReachesTheRunningCopyThroughItsPipe)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = ownFolder ("instance");
    int shown = 0;
    {
        SingleInstance running (folder);
        ASSERT_TRUE (running.acquire());
        EXPECT_TRUE (running.lockFile().existsAsFile());

        // Before the running copy listens, a later launch cannot reach it, and says so.
        EXPECT_FALSE (SingleInstance (folder).askRunningCopyToShow());

        running.listen ([&] { ++shown; });
        EXPECT_TRUE (running.pipeFile().exists());
        EXPECT_TRUE (SingleInstance (folder).askRunningCopyToShow());
        pump();
        EXPECT_EQ (shown, 1);

        // Two launches in quick succession each reach it; the pipe stays usable after each.
        EXPECT_TRUE (SingleInstance (folder).askRunningCopyToShow());
        pump();
        EXPECT_TRUE (SingleInstance (folder).askRunningCopyToShow());
        pump();
        EXPECT_EQ (shown, 3);
    }
    // The running copy takes its pipe away when it ends.
    EXPECT_FALSE (folder.getChildFile ("juceAppLock_Tarnwell.show").exists());
    EXPECT_FALSE (SingleInstance (folder).askRunningCopyToShow());
    folder.deleteRecursively();
}

TEST (SingleInstance, AMachineLockThisUserCannotOpenGivesWayToALockOfTheUsersOwn)
{
    // Another user's lock file, which this user may not write, stands as a folder here: permissions
    // do not bind a test run as root.
    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = ownFolder ("others-lock");
    ASSERT_TRUE (folder.getChildFile ("juceAppLock_Tarnwell").createDirectory());
    int shown = 0;
    {
        SingleInstance running (folder);
        ASSERT_TRUE (running.acquire());
        EXPECT_EQ (running.lockFile().getFileName(), "juceAppLock_Tarnwell." + juce::String ((int) ::getuid()));
        EXPECT_TRUE (running.lockFile().existsAsFile());

        running.listen ([&] { ++shown; });
        EXPECT_TRUE (running.pipeFile().exists());
        SingleInstance later (folder);
        later.acquire(); // the same process may take its own lock again; only the names matter here
        EXPECT_TRUE (later.askRunningCopyToShow());
        pump();
        EXPECT_EQ (shown, 1);
    }
    EXPECT_TRUE (folder.getChildFile ("juceAppLock_Tarnwell").isDirectory());
    folder.deleteRecursively();
}
