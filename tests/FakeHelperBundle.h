#pragma once

#include <juce_core/juce_core.h>

namespace tw::test
{

// An application bundle under a folder of the test's own: a copy of a real launcher (which finds its
// bundle through its own path), the UI manifest, an empty engine folder, and for an interpreter a
// shell script the test writes, so that a Perform runs as far and as long as the test wants.
struct FakeHelperBundle
{
    juce::File contents, resources, launcher;

    explicit FakeHelperBundle (const juce::File& folder)
        : contents (folder.getChildFile ("Tarnwell.app/Contents")),
          resources (contents.getChildFile ("Resources")),
          launcher (contents.getChildFile ("Helpers/BrisvaleZn4Launcher"))
    {
    }

    // Makes (or mends) the bundle; the interpreter answers an empty performance at once.
    void build (const juce::File& realLauncher, const juce::File& manifest) const
    {
        launcher.getParentDirectory().createDirectory();
        realLauncher.copyFileTo (launcher);
        launcher.setExecutePermission (true);
        resources.getChildFile ("closure").createDirectory();
        resources.getChildFile ("zn4_helper.py").replaceWithText ("# stand-in\n");
        manifest.copyFileTo (resources.getChildFile ("ui_manifest.json"));
        answer ("printf '%s' '{\"status\":\"ok\",\"events\":[]}'");
    }

    bool complete() const { return launcher.existsAsFile() && resources.getChildFile ("ui_manifest.json").existsAsFile(); }

    // The interpreter's script after "#!/bin/sh"; it runs with the envelope on its standard input.
    void answer (const juce::String& body) const
    {
        const auto interpreter = resources.getChildFile ("runtime/bin/python3");
        interpreter.getParentDirectory().createDirectory();
        interpreter.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n");
        interpreter.setExecutePermission (true);
    }

    // A helper that answers only once the test creates the file go(): while it waits, a Perform runs.
    // It writes its process id to pidFile() first; what it answers is reply.
    void answerWhenReleased (const juce::String& reply) const
    {
        answer ("echo $$ > '" + pidFile().getFullPathName() + "'\n" + waitForGo() + "printf '%s' '" + reply + "'");
    }

    // Shell lines that wait for go(). A test that failed before creating it, or whose process was
    // killed, removes the bundle: the wait then gives up, so no helper outlives its test.
    juce::String waitForGo() const
    {
        return "while [ ! -e '" + go().getFullPathName() + "' ]; do\n"
               "    [ -d '" + resources.getFullPathName() + "' ] || exit 1\n"
               "    sleep 0.02\n"
               "done\n";
    }

    juce::File go() const { return resources.getChildFile ("go"); }
    juce::File pidFile() const { return resources.getChildFile ("helper.pid"); }
};

} // namespace tw::test
