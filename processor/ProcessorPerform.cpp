#include "processor/Zn4RecordProcessor.h"

#include "processor/perform/Envelope.h"
#include "processor/perform/HelperProcess.h"
#include "processor/perform/HelperReply.h"
#include "processor/perform/PerformRetime.h"
#include "processor/perform/PerformTexts.h"
#include "processor/source/PrivateTempFolder.h"
#include "processor/view/PerformanceViewModel.h"

// Perform: the request, the helper run, the reply checks, the piano exact pass and installation.

namespace
{
    const char* const noMessageFailureText = "The helper reported a failure without saying why.";
    const char* const timedOutText = "The helper did not finish in time and was stopped.";
    const char* const overflowText = "The helper wrote more than a performance can hold and was stopped.";
}

juce::String Zn4RecordProcessor::perform (const juce::String& midiMode)
{
    refreshTempo();

    if (appTempoActive)
    {
        if (appTempoBlocker.isNotEmpty())
            return appTempoBlocker;

        if (originalSourcePath.isNotEmpty() && importTempoKnown != tempoKnown)
        {
            const bool reimported = juce::File::isAbsolutePath (originalSourcePath)
                                    && juce::File (originalSourcePath).existsAsFile()
                                    && normaliseSource (juce::File (originalSourcePath));
            if (! reimported)
                return "The tempo source changed since import. Import the file again.";
            loadSourceNotes (juce::File (sourceFilePath));
            sourceNoteCount = (int) rollModel.sourceNotes.size();
            importTempoKnown = tempoKnown;
        }
    }

    if (auto begun = workflow.beginPerform(); ! begun.ok)
        return begun.message;

    lastRun.eventsSha256.clear();

    auto fail = [this] (const juce::String& workflowText, const juce::String& userText)
    {
        workflow.failPerform (workflowText);
        return userText;
    };
    auto failLogged = [this] (const juce::String& workflowText, const juce::String& source,
                              const juce::String& logText, const juce::String& userText)
    {
        workflow.failPerform (workflowText);
        diagnostics->appendMessage (source, logText);
        publishDiagnostics();
        return userText;
    };

    if (sourceFilePath.isEmpty())
        return fail ("there is no captured source file", "No captured source.");

    const auto temp = tw::privateTempFolder();

    if (tempoKnown && importBpm > 0.0 && std::abs (importBpm - tempoBpm) > 1.0e-6)
    {
        // A failed copy keeps the source it was made from: that file is still good.
        const auto retimed = tw::createUniqueFile (temp, tw::retimedFileName (juce::Time::currentTimeMillis()));
        if (retimed == juce::File() || ! juce::File::isAbsolutePath (sourceFilePath)
            || ! tw::retimeSourceFile (juce::File (sourceFilePath), tempoBpm, retimed))
        {
            if (retimed != juce::File())
                retimed.deleteFile();
            return fail ("the source could not be re-timed to the host tempo",
                         "The source could not be re-timed to the project tempo.");
        }
        sourceFilePath = retimed.getFullPathName();
        madeSourceFile.replace (retimed);
        importBpm = tempoBpm;
    }

    const auto paths = locateHelper();
    if (! tw::payloadComplete (paths))
        return fail ("payload incomplete in this bundle", "Payload incomplete.");

    const auto envelope = tw::buildEnvelope (sourceFilePath, *selection, midiMode);
    if (! envelope.ok)
        return fail ("the request holds a number it cannot carry", envelope.error);

    const auto envelopeFile = tw::createUniqueFile (temp, tw::envelopeFileName (midiMode, juce::Time::currentTimeMillis()));
    if (envelopeFile == juce::File() || ! envelopeFile.replaceWithText (envelope.text, false, false, nullptr))
    {
        envelopeFile.deleteFile();
        return failLogged ("the request could not be written", "helper", "the request could not be written to the temporary folder",
                           "The request could not be written to the temporary folder.");
    }

    const double startMs = juce::Time::getMillisecondCounterHiRes();
    tw::HelperProcess helper;
    if (! helper.start ({ paths.launcherFile, envelopeFile.getFullPathName() }))
    {
        envelopeFile.deleteFile();
        return failLogged ("the helper could not be launched", "helper", "the helper could not be launched",
                           "Helper failed to start.");
    }

    const auto run = helper.readAllAndWait (helperTimeoutMs, helperOutputBytes);
    lastRun.prepareMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    envelopeFile.deleteFile();

    if (run.timedOut)
        return failLogged ("the helper did not finish in time", "helper",
                           "the helper did not finish within " + tw::millisecondsText (helperTimeoutMs / 1000.0) + " s and was stopped",
                           timedOutText);

    if (run.overflowed)
    {
        lastRun.message = tw::leadingText (run.output, 400);
        return failLogged ("the helper wrote more than a reply can hold", "helper",
                           "the helper wrote more than " + juce::String ((juce::int64) helperOutputBytes) + " bytes and was stopped",
                           overflowText);
    }

    // parseReply refuses what juce::JSON::parse would misread (NUL bytes, broken UTF-8, numbers it
    // overflows on) or could not read without exhausting the stack (nesting beyond the reply's own).
    juce::var reply;
    juce::String refusal;
    tw::parseReply (run.output.data(), run.output.size(), reply, &refusal);
    if (! tw::isJsonObject (reply))
    {
        lastRun.message = tw::leadingText (run.output, 400);
        return failLogged ("the helper returned no parseable payload", "helper", helperErrorText ({}),
                           refusal.isNotEmpty() ? refusal : juce::String ("Unparseable helper output."));
    }

    lastRun.code = reply["code"].toString();
    if (reply["status"].toString() != "ok")
    {
        // Without a message an empty text would read as success to the caller.
        lastRun.message = reply["message"].toString();
        const auto userText = lastRun.message.isNotEmpty() ? lastRun.message : juce::String (noMessageFailureText);
        return failLogged (userText, "error", helperErrorText (lastRun.code), userText);
    }

    auto performed = std::make_unique<zn3::Schedule>();
    juce::String eventsError;
    if (! readEvents (reply, *performed, eventsError))
    {
        lastRun.message = eventsError;
        return fail ("the schedule could not be built: " + eventsError, eventsError);
    }

    {
        TempoMap tempoMap;
        const bool referenceLoaded = loadSendReference (tempoMap);
        exactPassReport = runExactPass (*performed, tempoMap, selection->instrument, midiMode, selection->style, referenceLoaded);
    }
    if (exactPassReport.ran)
    {
        if (exactPassReport.status == "APPLIED")
            if (auto* object = reply.getDynamicObject())
                object->setProperty ("events", tw::scheduleAsReplyEvents (*performed));
        diagnostics->appendMessage ("pianov2", tw::exactPassLogText (exactPassReport));
    }

    lastRun.eventCount = (int) performed->events.size();
    const auto& modulation = reply["host_modulation_permitted"];
    performed->hostModulationPermitted = modulation.isBool() && static_cast<bool> (modulation);

    if (const auto& capture = reply["capture"]; tw::isJsonObject (capture))
    {
        lastRun.describe = capture["describe"].toString();
        lastRun.engineNotes = tw::replyCount (capture["note_count"]);
    }
    lastRun.sourceNotes = sourceNoteCount;
    if (const auto& provenance = reply["provenance"]; tw::isJsonObject (provenance))
    {
        lastRun.hostModule = provenance["host_module"].toString();
        lastRun.eventsSha256 = provenance["events_sha256"].toString();
    }

    buildExpressionLanes (reply);
    readEngineDiagnostics (reply);

    const bool mpe = midiMode == "mpe";
    mpeOutput.store (mpe, std::memory_order_release);
    installSchedule (std::move (performed), readOriginalEvents (reply, mpe));

    lastRun.ok = true;
    workflow.finishPerform();
    diagnostics->appendMessage ("command", tw::performAcceptedText (lastRun.eventCount, lastRun.prepareMs));
    publishDiagnostics();
    return {};
}

bool Zn4RecordProcessor::readEvents (const juce::var& reply, zn3::Schedule& target, juce::String& error)
{
    return tw::readEvents (reply, target, error);
}

void Zn4RecordProcessor::readEngineDiagnostics (const juce::var& reply)
{
    for (auto& line : tw::engineDiagnosticMessages (reply))
        diagnostics->appendMessage ("engine", line);
}

std::unique_ptr<zn3::Schedule> Zn4RecordProcessor::readOriginalEvents (const juce::var& reply, bool mpe)
{
    return tw::readOriginalEvents (reply, mpe);
}

void Zn4RecordProcessor::buildExpressionLanes (const juce::var& reply)
{
    tw::buildPerformanceView (reply, tempoBpm, timeSigNumerator, rollModel, *expressionLanes);
}

void Zn4RecordProcessor::installSchedule (std::unique_ptr<zn3::Schedule> newSchedule,
                                          std::unique_ptr<zn3::Schedule> newOriginalEvents)
{
    // Playback and export walk the events forwards; a rewrite after reading may have moved some.
    if (newSchedule != nullptr)
        tw::sortByTime (*newSchedule);

    scheduleExchange.publish (schedule, liveSchedule, std::move (newSchedule));
    scheduleExchange.publish (originalEvents, liveOriginalEvents, std::move (newOriginalEvents));
    scheduleInstalled.store (true, std::memory_order_release);

    ExportSnapshot fresh;
    fresh.sourceGeneration = sourceGeneration;
    fresh.mpe = mpeOutput.load (std::memory_order_acquire);
    fresh.sourceFile = originalSourcePath;
    if (schedule != nullptr && juce::File::isAbsolutePath (sourceFilePath))
        fresh.valid = tw::loadSourceTiming (juce::File (sourceFilePath), tempoKnown, sourceGeneration, originalTiming(), fresh.tempo);
    exportSnapshot = std::move (fresh);
}

bool Zn4RecordProcessor::loadSendReference (TempoMap& map)
{
    if (! juce::File::isAbsolutePath (sourceFilePath))
        return false;
    if (! tw::loadSourceTiming (juce::File (sourceFilePath), tempoKnown, sourceGeneration, originalTiming(), map))
        return false;
    return map.timeFormat > 0;
}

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
    const auto timing = tw::referenceTimingFrom (map.timeFormat, map.firstNoteOnSeconds, map.tempoEvents);
    return tw::runExactPass (performed, timing, instrumentId, midiMode, styleId, referenceLoaded);
}
