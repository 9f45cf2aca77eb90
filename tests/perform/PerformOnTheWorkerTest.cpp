#include "processor/ProcessorHost.h"
#include "processor/perform/PerformWorker.h"
#include "processor/Zn4RecordProcessor.h"
#include "processor/source/PrivateTempFolder.h"

#include "PerformFixtures.h"
#include "tests/DispatchUntil.h"
#include "tests/FakeHelperBundle.h"
#include "tests/ProcessEnds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace
{
const juce::String twoNotes ("{\"status\":\"ok\",\"events\":[{\"t\":0,\"b\":[144,60,100]},{\"t\":0.5,\"b\":[128,60,0]}]}");
const juce::String threeEvents ("{\"status\":\"ok\",\"events\":[{\"t\":0,\"b\":[144,62,90]},{\"t\":0.2,\"b\":[224,0,80]},"
                                "{\"t\":0.5,\"b\":[128,62,0]}]}");

juce::Array<juce::File> requestFiles()
{
    return tw::privateTempFolder().findChildFiles (juce::File::findFiles, false, "zn4-*");
}

struct Ticker : juce::Timer
{
    int ticks = 0;
    void timerCallback() override { ++ticks; }
};

// Performs whose helper runs as long as the test wants, on a bundle whose interpreter is a script.
class PerformOnTheWorker : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
    tw::test::ScratchFolder scratch;
    tw::test::FakeHelperBundle bundle { scratch.root };
    std::unique_ptr<Zn4RecordProcessor> processor;

    void SetUp() override
    {
        bundle.build (juce::File (TW_LAUNCHER_PATH), juce::File (TW_SOURCE_DIR).getChildFile ("processor/ui_manifest.json"));
        processor = std::make_unique<Zn4RecordProcessor> (bundle.contents);
        auto melody = scratch.root.getChildFile ("melody.mid");
        tw::test::writeMelody (melody, 4);
        ASSERT_EQ (processor->importSource (melody), "");
    }
};
} // namespace

TEST_F (PerformOnTheWorker, TheLoopRunsAndCommandsAreRefusedUntilTheResultIsInstalled)
{
    bundle.answer ("printf '%s' '" + twoNotes + "'");
    ASSERT_EQ (tw::test::performAndWait (*processor, "standard"), "");
    auto* earlier = processor->liveSchedule.load();
    ASSERT_NE (earlier, nullptr);
    juce::MemoryBlock stateBefore;
    processor->getStateInformation (stateBefore);
    const auto sourceBefore = processor->sourceFilePath;
    const auto settingsBefore = processor->workflow.fingerprint();

    bundle.answerWhenReleased (threeEvents);
    juce::StringArray finished;
    EXPECT_EQ (processor->perform ("standard", [&finished] (const juce::String& text) { finished.add (text); }), "");
    EXPECT_TRUE (processor->isPerforming());
    EXPECT_EQ (processor->workflow.state, tw::Processing);

    // A 10 ms timer keeps firing while the helper waits to be released.
    Ticker ticker;
    ticker.startTimer (10);
    ASSERT_TRUE (tw::test::dispatchUntil ([&] { return ticker.ticks >= 10 && bundle.pidFile().exists(); }));
    ticker.stopTimer();
    EXPECT_TRUE (processor->isPerforming());

    // Every command that would change what the Perform was asked for answers at once.
    tw::ProcessorHost host (*processor);
    auto otherMelody = scratch.root.getChildFile ("other.mid");
    tw::test::writeMelody (otherMelody, 6);
    auto otherSelection = *processor->selection;
    otherSelection.style = "piano_legato";
    juce::MemoryBlock otherState;
    {
        Zn4RecordProcessor other (bundle.contents);
        other.selection->instrument = "piano";
        other.getStateInformation (otherState);
    }
    const std::pair<std::function<juce::String()>, const char*> refusals[] = {
        { [&] { return processor->perform ("standard"); }, "Already performing." },
        { [&] { return host.perform(); }, "Already performing." },
        { [&] { return processor->importSource (otherMelody); }, "Wait for the performance to finish." },
        { [&] { return host.applySelection (otherSelection); }, "Wait for the performance to finish." },
        { [&] { return host.recordMidi(); }, "Wait for the performance to finish." },
        { [&] { return host.sendNow(); }, "Perform first." },
        { [&] { processor->setStateInformation (otherState.getData(), (int) otherState.getSize());
                return processor->restoreNotes.joinIntoString ("\n"); },
          "state not restored: a performance was running; restore it again once it has finished" },
    };
    for (auto& [command, text] : refusals)
        EXPECT_EQ (command(), text);
    EXPECT_TRUE (processor->diagnostics->recentMessages.contains ("command: Perform -> Already performing."));

    // The host and the audio thread still see the performance installed before.
    juce::MemoryBlock stateDuring;
    processor->getStateInformation (stateDuring);
    EXPECT_EQ (stateDuring, stateBefore);
    EXPECT_EQ (processor->liveSchedule.load(), earlier);
    EXPECT_EQ (processor->schedule->events.size(), 2u);
    EXPECT_TRUE (finished.isEmpty());

    bundle.go().create();
    ASSERT_TRUE (tw::test::dispatchUntil ([&] { return ! processor->isPerforming(); }));
    EXPECT_EQ (finished, juce::StringArray { "" });
    EXPECT_EQ (processor->workflow.state, tw::PerformanceReady);
    EXPECT_EQ (processor->schedule->events.size(), 3u);
    EXPECT_EQ (processor->lastPerformResult, "");

    // Nothing refused was kept for later: one more helper run, the same source and settings.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    EXPECT_EQ (juce::StringArray::fromLines (bundle.pidFile().loadFileAsString().trim()).size(), 1);
    EXPECT_EQ (processor->workflow.state, tw::PerformanceReady);
    EXPECT_EQ (processor->sourceFilePath, sourceBefore);
    EXPECT_EQ (processor->workflow.fingerprint(), settingsBefore);
    EXPECT_EQ (processor->workflow.performedFingerprint, settingsBefore);
}

// The performance stands for the tempo its request was written at: a tempo that changes while the
// helper runs (the host's in a plug-in, the manual one in the program) leaves the result stale.
TEST_F (PerformOnTheWorker, ATempoChangedWhileTheHelperRunsLeavesTheResultStale)
{
    const std::pair<const char*, std::function<void (double)>> tempoSources[] = {
        { "host", [this] (double bpm) { processor->hostBpm.store (bpm); processor->hostBpmKnown.store (true); } },
        { "manual", [this] (double bpm) { processor->appTempoActive = true; processor->appTempoKnown = true;
                                          processor->appTempoBpm = bpm; } },
    };
    for (auto& [name, setTempo] : tempoSources)
    {
        SCOPED_TRACE (name);
        bundle.go().deleteFile();
        bundle.pidFile().deleteFile();
        bundle.answerWhenReleased (twoNotes);
        setTempo (100.0);
        ASSERT_EQ (processor->perform ("standard"), "");
        ASSERT_TRUE (tw::test::dispatchUntil ([&] { return bundle.pidFile().exists(); }));

        setTempo (90.0);
        processor->refreshTempo(); // as an editor's refresh does
        bundle.go().create();
        ASSERT_TRUE (tw::test::dispatchUntil ([&] { return ! processor->isPerforming(); }));
        ASSERT_EQ (processor->lastPerformResult, "");
        EXPECT_EQ (processor->workflow.state, tw::PerformanceReady);
        EXPECT_FALSE (processor->workflow.performanceIsCurrent());

        setTempo (100.0);
        processor->refreshTempo();
        EXPECT_TRUE (processor->workflow.performanceIsCurrent());
    }
}

TEST_F (PerformOnTheWorker, AFailureArrivesAsTheResultWithItsTexts)
{
    bundle.answerWhenReleased ("{\"status\":\"failed\",\"code\":\"engine_crash_2\",\"message\":\"boom\"}");
    tw::ProcessorHost host (*processor);
    EXPECT_EQ (host.perform(), "");
    EXPECT_FALSE (processor->diagnostics->recentMessages.joinIntoString ("\n").contains ("Perform ->"))
        << "a started Perform is logged once its result is in";

    bundle.go().create();
    ASSERT_TRUE (tw::test::dispatchUntil ([&] { return ! processor->isPerforming(); }));
    EXPECT_EQ (processor->lastPerformResult, "boom");
    EXPECT_EQ (processor->performsFinished, 1);
    EXPECT_EQ (processor->workflow.state, tw::Error);
    auto& messages = processor->diagnostics->recentMessages;
    ASSERT_GE (messages.size(), 2);
    EXPECT_EQ (messages[messages.size() - 2],
               "error: The performance could not be completed. See Diagnostics for details. (TW-ENGINE-CRASH-2)");
    EXPECT_EQ (messages[messages.size() - 1], "command: Perform -> boom");
}

TEST_F (PerformOnTheWorker, DestroyingTheProcessorStopsTheHelperAndLeavesNothing)
{
    const auto childPid = bundle.resources.getChildFile ("child.pid");
    bundle.answer ("sleep 60 &\necho $! > '" + childPid.getFullPathName() + "'\n"
                   "echo $$ > '" + bundle.pidFile().getFullPathName() + "'\nwait");
    ASSERT_EQ (processor->perform ("standard"), "");
    // A file is there as soon as the shell opens it, before its id is written.
    ASSERT_TRUE (tw::test::dispatchUntil ([&]
    {
        return childPid.loadFileAsString().endsWithChar ('\n') && bundle.pidFile().loadFileAsString().endsWithChar ('\n');
    }));
    EXPECT_FALSE (requestFiles().isEmpty()) << "the request and the source copy";

    // The helper would run for a minute: the processor goes long before that, and so do its processes.
    const auto start = std::chrono::steady_clock::now();
    processor.reset();
    EXPECT_LT (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 20.0);

    EXPECT_TRUE (tw::test::processEnds (bundle.pidFile().loadFileAsString()));
    EXPECT_TRUE (tw::test::processEnds (childPid.loadFileAsString())) << "the helper's own child goes with its group";
    EXPECT_TRUE (requestFiles().isEmpty());
    // Whatever the worker posted finds no processor.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

TEST_F (PerformOnTheWorker, AResultThatArrivesAfterItsProcessorIsGoneIsDropped)
{
    bundle.answer ("printf '%s' '" + twoNotes + "'");
    ASSERT_EQ (processor->perform ("standard"), "");
    // The helper has ended once its request is gone (the source copy stays); its result may or may
    // not have been posted yet, and the loop does not run until the processor is gone.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (requestFiles().size() > 1 && std::chrono::steady_clock::now() < end)
        juce::Thread::sleep (5);
    juce::Thread::sleep (50);
    processor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (requestFiles().isEmpty());
}

// The worker waits before it hands freed memory back; a wait that held up the next Perform, a stop
// or the processor's end would freeze the program for as long as the wait (here an hour).
TEST (PerformWorkerRelease, AWaitingReleaseGivesWayToTheNextJobToStopAndToTheEnd)
{
    tw::PerformRequest missingLauncher;
    missingLauncher.launcherFile = "/nonexistent/launcher";
    const auto runJob = [&missingLauncher] (tw::PerformWorker& worker)
    {
        std::promise<juce::String> delivered;
        auto text = delivered.get_future();
        worker.start (missingLauncher, [&delivered] (tw::PerformOutcome&& outcome) { delivered.set_value (outcome.userText); });
        return text.wait_for (std::chrono::seconds (60)) == std::future_status::ready ? text.get() : juce::String ("no outcome");
    };

    {
        tw::PerformWorker worker;
        worker.releaseFreedMemoryAfter (std::chrono::hours (1));
        EXPECT_EQ (runJob (worker), "Helper failed to start.");
        worker.releaseFreedMemoryAfter (std::chrono::hours (1));
        worker.stop();
        EXPECT_EQ (runJob (worker), "Helper failed to start.") << "the worker runs jobs after a stop";
        worker.releaseFreedMemoryAfter (std::chrono::hours (1));
    }
    SUCCEED() << "the worker ended while its release waited";
}
