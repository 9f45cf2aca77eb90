#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tw_app
{

/** Keeps the program to one running copy and lets a second launch reach the first.

    The first copy holds an exclusive lock on a file and listens on a named pipe beside it; a second
    launch finds the lock taken, writes one line into the pipe and ends. JUCE's own single-instance
    support cannot pass the second launch on to the first on Linux, so the program does it here.

    The lock lives where JUCE keeps it (the machine's shared temporary folder, one lock for the
    machine). Tests that start the program set TARNWELL_TEST_LOCK_DIR to a folder of their own, so a
    program the user is running and the program under test do not see each other. */
class SingleInstance
{
public:
    /** The folder of the lock: TARNWELL_TEST_LOCK_DIR when set and not empty, else JUCE's. */
    static juce::File lockFolder();

    explicit SingleInstance (const juce::File& folder = lockFolder(), const juce::String& name = "Tarnwell");
    ~SingleInstance();

    /** True when this process now holds the lock (or held it already). Where the machine's lock file
        belongs to another user and cannot be opened, and no copy holds it, the lock and pipe are this
        user's own ("<name>.<uid>"). */
    bool acquire();

    /** After a failed `acquire`: asks the running copy to come to the front. False when it could
        not be reached. */
    bool askRunningCopyToShow() const;

    /** While the lock is held: runs `onAsked` on the message thread for each later launch. */
    void listen (std::function<void()> onAsked);

    juce::File lockFile() const { return folder.getChildFile ("juceAppLock_" + name); }
    juce::File pipeFile() const { return folder.getChildFile ("juceAppLock_" + name + ".show"); }

private:
    void readRequests();

    juce::File folder;
    juce::String name;
    bool usersOwnLock = false;
    int lockHandle = -1;
    int pipeRead = -1, pipeKeepOpen = -1;
    std::function<void()> asked;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};

} // namespace tw_app
