/*
 * Starts a Perform run on the message thread, runs the helper on a background worker, and installs
 * the result back on the message thread. perform() applies the tempo and workflow refusals, may
 * re-import or re-time the source so it matches the current tempo, writes the request envelope
 * into the private temp folder and starts performWorker. The worker's outcome is posted through
 * callAsync to finishPerformRun, and only while the processor still exists. installPerformOutcome
 * fills the run summary, installs the view and diagnostics, and calls publishSchedules, which
 * sorts both schedules, publishes them through scheduleExchange and rebuilds the export snapshot.
 * performRunning stays true from the start of the worker until the outcome has been installed.
 */
#include "processor/Zn4RecordProcessor.h"

#include "processor/perform/Envelope.h"
#include "processor/perform/HelperProcess.h"
#include "processor/perform/HelperReply.h"
#include "processor/perform/PerformRetime.h"
#include "processor/perform/PerformTexts.h"
#include "processor/source/PrivateTempFolder.h"
#include "processor/view/PerformanceViewModel.h"

#include <cmath>

// Perform: the request, the helper run, the reply checks, the piano exact pass and installation.

namespace
{
// Long enough for the editors' refresh ticks (33 ms and 125 ms) to have taken a new performance.
constexpr std::chrono::milliseconds releaseDelay { 500 };
} // namespace

juce::String Zn4RecordProcessor::perform (const juce::String& midiMode, PerformFinished finished)
{
    // The tempo state is read fresh first, because the blocker, the re-import and the re-time
    // decisions below all depend on it.
    refreshTempo();

    // A tempo blocker refuses only while app tempo is active, and it refuses before the workflow
    // is asked anything.
    if (appTempoActive && appTempoBlocker.isNotEmpty())
        return appTempoBlocker;

    // Every refusal comes before the re-import below, which replaces the source copy in use.
    if (auto blocked = workflow.performBlockedReason(); blocked.isNotEmpty())
        return blocked;

    if (appTempoActive)
    {
        // A re-import happens only when an original path exists and the known/unknown tempo state
        // has changed since import. For example, a file imported while the tempo was unknown is
        // normalised again once the tempo becomes known.
        if (originalSourcePath.isNotEmpty() && importTempoKnown != tempoKnown)
        {
            // Three conditions must all hold: an absolute path, a file that still exists, and a
            // successful normalise. On success normaliseSource points sourceFilePath at the new
            // copy.
            const bool reimported = juce::File::isAbsolutePath (originalSourcePath)
                                    && juce::File (originalSourcePath).existsAsFile()
                                    && normaliseSource (juce::File (originalSourcePath));
            if (! reimported)
                return "The tempo source changed since import. Import the file again.";
            // Notes are reloaded from the new normalised copy, and the count stored in the run
            // summary is refreshed with them.
            loadSourceNotes (juce::File (sourceFilePath));
            sourceNoteCount = (int) rollModel.sourceNotes.size();
            // Recording the tempo state here stops the next Perform from importing again until
            // that state changes once more.
            importTempoKnown = tempoKnown;
        }
    }

    // The returns above came before beginPerform and so leave the workflow alone. From this point
    // every failure must go through failPerform so the workflow leaves its performing state.
    if (auto begun = workflow.beginPerform(); ! begun.ok)
        return begun.message;

    // The hash is cleared at the start so that a run which fails does not go on showing the
    // previous performance's hash.
    lastRun.eventsSha256.clear();

    // Reports one text to the workflow and returns a different text for the user.
    auto fail = [this] (const juce::String& workflowText, const juce::String& userText)
    {
        workflow.failPerform (workflowText);
        return userText;
    };

    if (sourceFilePath.isEmpty())
        return fail ("there is no captured source file", "No captured source.");

    const auto temp = tw::privateTempFolder();

    // Re-timing runs only when the tempo is known, an import tempo exists, and the two differ by
    // more than 1e-6 BPM. For example, a source imported at 120 BPM with the host now at 90 gets a
    // copy written at 90, and importBpm becomes 90, so the next Perform at 90 skips this step.
    if (tempoKnown && importBpm > 0.0 && std::abs (importBpm - tempoBpm) > 1.0e-6)
    {
        // A failed copy keeps the source it was made from: that file is still good.
        const auto retimed = tw::createUniqueFile (temp, tw::retimedFileName (juce::Time::currentTimeMillis()));
        // An empty File means createUniqueFile could not make a file. A relative source path or a
        // failed re-time also refuses.
        if (retimed == juce::File() || ! juce::File::isAbsolutePath (sourceFilePath)
            || ! tw::retimeSourceFile (juce::File (sourceFilePath), tempoBpm, retimed))
        {
            // Only a file that was actually created is removed.
            if (retimed != juce::File())
                retimed.deleteFile();
            return fail ("the source could not be re-timed to the host tempo",
                         "The source could not be re-timed to the project tempo.");
        }
        sourceFilePath = retimed.getFullPathName();
        // madeSourceFile now names the re-timed copy; loadSourceNotes compares against this file.
        madeSourceFile.replace (retimed);
        importBpm = tempoBpm;
    }

    const auto paths = locateHelper();
    if (! tw::payloadComplete (paths))
        return fail ("payload incomplete in this bundle", "Payload incomplete.");

    // The envelope carries the source path, the current selection and the MIDI mode. When it
    // cannot be built, the user sees the envelope's own error text.
    const auto envelope = tw::buildEnvelope (sourceFilePath, *selection, midiMode);
    if (! envelope.ok)
        return fail ("the request holds a number it cannot carry", envelope.error);

    // The file name is built from the MIDI mode and the current time.
    const auto envelopeFile = tw::createUniqueFile (temp, tw::envelopeFileName (midiMode, juce::Time::currentTimeMillis()));
    // The text is written as UTF-8 with no byte-order header and with line endings left unchanged.
    // Either an empty File or a failed write refuses the run.
    if (envelopeFile == juce::File() || ! envelopeFile.replaceWithText (envelope.text, false, false, nullptr))
    {
        envelopeFile.deleteFile();
        // Unlike fail, this path also logs to diagnostics and publishes them before returning.
        workflow.failPerform ("the request could not be written");
        diagnostics->appendMessage ("helper", "the request could not be written to the temporary folder");
        publishDiagnostics();
        return "The request could not be written to the temporary folder.";
    }

    // Every value the worker's run uses is set on the request here, on the message thread.
    tw::PerformRequest request;
    request.launcherFile = paths.launcherFile;
    request.envelopeFile = envelopeFile;
    request.helperTimeoutMs = helperTimeoutMs;
    request.helperOutputBytes = helperOutputBytes;
    request.midiMode = midiMode;
    request.instrument = selection->instrument;
    request.style = selection->style;
    request.tempoBpm = tempoBpm;
    request.beatsPerBar = timeSigNumerator;
    request.sourceFile = sourceFilePath;
    request.tempoKnown = tempoKnown;
    request.sourceGeneration = sourceGeneration;
    // originalTiming points at originalTempoEvents. The tempo events are copied into the request
    // only when that pointer is set.
    const auto original = originalTiming();
    request.originalTimingValid = original.valid;
    request.originalTimingGeneration = original.generation;
    request.originalTimeFormat = original.timeFormat;
    if (original.tempoEvents != nullptr)
        request.originalTempoEvents = *original.tempoEvents;

    // The helper, the reply and everything built from it run on the worker; the outcome comes back
    // to the message thread, and only to a processor that still exists.
    performFinished = std::move (finished);
    performRunning.store (true, std::memory_order_release);
    juce::WeakReference<Zn4RecordProcessor> self (this);
    // The worker callback captures only the weak reference and a flag saying whether the mode is
    // "mpe".
    performWorker.start (std::move (request), [self, mpe = midiMode == "mpe"] (tw::PerformOutcome&& done)
    {
        // The outcome is moved into a shared_ptr so that the callAsync lambda stays copyable while
        // still reaching the single outcome.
        auto outcome = std::make_shared<tw::PerformOutcome> (std::move (done));
        juce::MessageManager::callAsync ([self, outcome, mpe]
        {
            // If the processor has been deleted by the time the message runs, the outcome is
            // dropped.
            if (auto* processor = self.get())
                processor->finishPerformRun (*outcome, mpe);
        });
    });
    // An empty string means the run has started; the result text arrives later through the
    // finished callback.
    return {};
}

// Finishes a run on the message thread. The outcome is installed before performRunning is cleared,
// so nothing sees the run as over until its results are in place.
void Zn4RecordProcessor::finishPerformRun (tw::PerformOutcome& outcome, bool mpe)
{
    const auto text = installPerformOutcome (outcome, mpe);
    performRunning.store (false, std::memory_order_release);
    // The editors take the new performance on their next ticks and free their copies of the last one.
    performWorker.releaseFreedMemoryAfter (releaseDelay);
    // The result text is empty on success and holds the user-facing reason on failure.
    lastPerformResult = text;
    ++performsFinished;
    // The stored callback is moved into a local before being called; when none was given, nothing
    // is called.
    if (auto finished = std::move (performFinished))
        finished (text);
}

// Returns an empty string on success and the user text on failure. Prepare time, reply code and
// run message are copied into lastRun whenever present, even when the run failed.
juce::String Zn4RecordProcessor::installPerformOutcome (tw::PerformOutcome& outcome, bool mpe)
{
    if (outcome.helperRan)
        lastRun.prepareMs = outcome.prepareMs;
    if (outcome.replyCode.has_value())
        lastRun.code = *outcome.replyCode;
    if (outcome.runMessage.has_value())
        lastRun.message = *outcome.runMessage;

    // On failure the workflow is told the reason. Diagnostics are written only when the outcome
    // names a log source.
    if (outcome.failed)
    {
        workflow.failPerform (outcome.workflowError);
        if (outcome.logSource.isNotEmpty())
        {
            diagnostics->appendMessage (outcome.logSource, outcome.logText);
            publishDiagnostics();
        }
        return outcome.userText;
    }

    // The exact-pass report replaces the last one in every successful run, but it is logged only
    // when the pass actually ran.
    exactPassReport = std::move (outcome.exactPass);
    if (exactPassReport.ran)
        diagnostics->appendMessage ("pianov2", tw::exactPassLogText (exactPassReport));

    // The event count is read here, before the schedule is moved into publishSchedules below.
    lastRun.eventCount = (int) outcome.schedule->events.size();
    if (outcome.describe.has_value())
        lastRun.describe = *outcome.describe;
    if (outcome.engineNotes.has_value())
        lastRun.engineNotes = *outcome.engineNotes;
    // The source note count comes from the last import or re-import, not from the helper's reply.
    lastRun.sourceNotes = sourceNoteCount;
    if (outcome.hostModule.has_value())
        lastRun.hostModule = *outcome.hostModule;
    if (outcome.eventsSha256.has_value())
        lastRun.eventsSha256 = *outcome.eventsSha256;

    tw::installPerformanceView (std::move (outcome.view), rollModel, *expressionLanes);
    for (auto& line : outcome.engineLines)
        diagnostics->appendMessage ("engine", line);

    // mpeOutput is stored before publishSchedules, which reads it into the export snapshot.
    mpeOutput.store (mpe, std::memory_order_release);
    publishSchedules (std::move (outcome.schedule), std::move (outcome.originalEvents),
                      outcome.timingLoaded, std::move (outcome.timing));

    // ok is set only after the view, the schedules and the diagnostics are all installed.
    lastRun.ok = true;
    workflow.finishPerform();
    diagnostics->appendMessage ("command", tw::performAcceptedText (lastRun.eventCount, lastRun.prepareMs));
    publishDiagnostics();
    return {};
}

void Zn4RecordProcessor::stopPerforming()
{
    performWorker.stop();
}

// Appends each engine diagnostic line from the reply under the "engine" source.
void Zn4RecordProcessor::readEngineDiagnostics (const juce::var& reply)
{
    for (auto& line : tw::engineDiagnosticMessages (reply))
        diagnostics->appendMessage ("engine", line);
}


// Builds the piano roll and expression lanes from the reply, using the current tempo and bar
// length.
void Zn4RecordProcessor::buildExpressionLanes (const juce::var& reply)
{
    tw::buildPerformanceView (reply, tempoBpm, timeSigNumerator, rollModel, *expressionLanes);
}

// Timing is loaded only when a schedule exists and the source path is absolute; otherwise the
// export snapshot is marked not valid.
void Zn4RecordProcessor::installSchedule (std::unique_ptr<zn3::Schedule> newSchedule,
                                          std::unique_ptr<zn3::Schedule> newOriginalEvents)
{
    TempoMap timing;
    const bool loaded = newSchedule != nullptr && juce::File::isAbsolutePath (sourceFilePath)
                        && tw::loadSourceTiming (juce::File (sourceFilePath), tempoKnown, sourceGeneration, originalTiming(), timing);
    publishSchedules (std::move (newSchedule), std::move (newOriginalEvents), loaded, std::move (timing));
}

void Zn4RecordProcessor::publishSchedules (std::unique_ptr<zn3::Schedule> newSchedule,
                                           std::unique_ptr<zn3::Schedule> newOriginalEvents,
                                           bool timingLoaded, TempoMap timing)
{
    // Playback and export walk the events forwards; a rewrite after reading may have moved some.
    if (newSchedule != nullptr)
        tw::sortByTime (*newSchedule);

    // Each publish hands the new schedule over and updates its live pointer, which armOutput reads
    // to decide whether a schedule is ready.
    scheduleExchange.publish (schedule, liveSchedule, std::move (newSchedule));
    scheduleExchange.publish (originalEvents, liveOriginalEvents, std::move (newOriginalEvents));
    // The flag is set even when the new schedule is null, so armOutput checks the live pointer as
    // well.
    scheduleInstalled.store (true, std::memory_order_release);

    // The snapshot is rebuilt from scratch every time. It is valid only when a schedule is
    // installed, the source path is absolute, and the timing was loaded.
    ExportSnapshot fresh;
    fresh.sourceGeneration = sourceGeneration;
    fresh.mpe = mpeOutput.load (std::memory_order_acquire);
    fresh.sourceFile = originalSourcePath;
    if (schedule != nullptr && juce::File::isAbsolutePath (sourceFilePath))
    {
        fresh.valid = timingLoaded;
        if (timingLoaded)
            fresh.tempo = std::move (timing);
    }
    exportSnapshot = std::move (fresh);
}

// Returns true only when the source timing loads and carries a positive time format; a relative
// source path refuses.
bool Zn4RecordProcessor::loadSendReference (TempoMap& map)
{
    if (! juce::File::isAbsolutePath (sourceFilePath))
        return false;
    if (! tw::loadSourceTiming (juce::File (sourceFilePath), tempoKnown, sourceGeneration, originalTiming(), map))
        return false;
    return map.timeFormat > 0;
}

// A relative path is refused before any read is attempted.
bool Zn4RecordProcessor::readTempoMap (const juce::String& path, TempoMap& map, bool takeTiming)
{
    return juce::File::isAbsolutePath (path) && tw::readTempoMap (juce::File (path), map, takeTiming);
}

//== Piano exact pass ==========================================================
Zn4RecordProcessor::ExactPassReport Zn4RecordProcessor::runExactPass (zn3::Schedule& performed, const TempoMap& map,
                                                                      const juce::String& instrumentId,
                                                                      const juce::String& midiMode,
                                                                      const juce::String& styleId,
                                                                      bool referenceLoaded) const
{
    // The map's time format, first note-on time and tempo events become the reference timing for
    // the exact pass.
    const auto timing = tw::referenceTimingFrom (map.timeFormat, map.firstNoteOnSeconds, map.tempoEvents);
    return tw::runExactPass (performed, timing, instrumentId, midiMode, styleId, referenceLoaded);
}
