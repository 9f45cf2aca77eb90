/*
 * Runs one performance. The helper launcher is started with the envelope file and its output read
 * within the request's time and size limits. The result is then sorted into stopped, timed out,
 * overflowed, unparseable, refused by the engine, or accepted. An accepted reply goes through
 * readAcceptedReply, which builds the schedule, runs the exact pass against the source timing and
 * gathers the view, diagnostics and original notes into the outcome. A raised stop is checked
 * between steps and gives an outcome marked stopped rather than failed, and the envelope file is
 * deleted on every path.
 */
#include "processor/perform/PerformJob.h"

#include "processor/exact/ExactPass.h"
#include "processor/exact/ReferenceTiming.h"
#include "processor/perform/HelperProcess.h"
#include "processor/perform/HelperReply.h"
#include "processor/perform/PerformStop.h"
#include "processor/perform/PerformTexts.h"
#include "processor/perform/ReplyReader.h"

namespace tw
{

namespace
{
    const char* const noMessageFailureText = "The helper reported a failure without saying why.";
    const char* const timedOutText = "The helper did not finish in time and was stopped.";
    const char* const overflowText = "The helper wrote more than a performance can hold and was stopped.";

    // Returns an rvalue reference to the same outcome, so return fail (...) moves it into the
    // result. Called as a statement, it only sets the fields and moves nothing.
    PerformOutcome&& fail (PerformOutcome& outcome, const juce::String& workflowError, const juce::String& userText,
                          const juce::String& logSource = {}, const juce::String& logText = {})
    {
        outcome.failed = true;
        outcome.workflowError = workflowError;
        outcome.userText = userText;
        outcome.logSource = logSource;
        outcome.logText = logText;
        return std::move (outcome);
    }

    bool loadTiming (const PerformRequest& request, TempoMap& map)
    {
        // A relative source path loads no timing and leaves timingLoaded false.
        if (! juce::File::isAbsolutePath (request.sourceFile))
            return false;
        const OriginalTiming original { request.originalTimingValid, request.originalTimingGeneration,
                                        request.originalTimeFormat, &request.originalTempoEvents };
        return loadSourceTiming (juce::File (request.sourceFile), request.tempoKnown, request.sourceGeneration, original, map);
    }

    // The reply as the processor takes it, once it is known to be an object. Events read in one pass
    // come in the reply's order and unsorted; otherwise they are read from the reply here.
    void readAcceptedReply (const PerformRequest& request, juce::var& reply, std::unique_ptr<zn3::Schedule> performed,
                            PerformOutcome& outcome, PerformStop& stop)
    {
        const auto* stopFlag = &stop.requestFlag();
        std::optional<PerformanceView> view;
        if (performed != nullptr)
        {
            // The view is read from the one-pass events before they are sorted, while they are
            // still in the reply's order.
            view = readPerformanceView (performed->events, reply, request.tempoBpm, request.beatsPerBar, stopFlag);
            sortByTime (*performed);
        }
        else
        {
            performed = std::make_unique<zn3::Schedule>();
            juce::String eventsError;
            if (! readEvents (reply, *performed, eventsError))
            {
                outcome.runMessage = eventsError;
                // runMessage keeps the reader's text; fail's result is dropped here, because only
                // the fields it sets matter to the caller.
                fail (outcome, "the schedule could not be built: " + eventsError, eventsError);
                return;
            }
        }
        if (stop.requested())
            return;

        outcome.timingLoaded = loadTiming (request, outcome.timing);
        // The reference counts only when timing loaded with a time format above zero;
        // referenceTimingFrom runs either way with whatever timing holds.
        const bool referenceLoaded = outcome.timingLoaded && outcome.timing.timeFormat > 0;
        const auto timing = referenceTimingFrom (outcome.timing.timeFormat, outcome.timing.firstNoteOnSeconds,
                                                 outcome.timing.tempoEvents);
        outcome.exactPass = runExactPass (*performed, timing, request.instrument, request.midiMode, request.style, referenceLoaded);
        // The view is built from the events as the pass left them.
        const bool rewritten = outcome.exactPass.ran && outcome.exactPass.status == "APPLIED";
        // When the pass rewrote the events, a one-pass view is rebuilt from them. Without one, the
        // reply's "events" is replaced by the rewritten schedule, so the view read from the reply
        // at the end matches what plays.
        if (rewritten && view.has_value())
            view = readPerformanceView (performed->events, reply, request.tempoBpm, request.beatsPerBar, stopFlag);
        else if (rewritten)
            if (auto* object = reply.getDynamicObject())
                object->setProperty ("events", scheduleAsReplyEvents (*performed));

        const auto& modulation = reply["host_modulation_permitted"];
        // Only a JSON true permits host modulation; the text "true" or a missing member leaves it
        // off.
        performed->hostModulationPermitted = modulation.isBool() && static_cast<bool> (modulation);

        if (const auto& capture = reply["capture"]; isJsonObject (capture))
        {
            outcome.describe = capture["describe"].toString();
            // replyCount holds a negative or non-numeric count at 0 and a huge one at the int
            // maximum.
            outcome.engineNotes = replyCount (capture["note_count"]);
        }
        if (const auto& provenance = reply["provenance"]; isJsonObject (provenance))
        {
            outcome.hostModule = provenance["host_module"].toString();
            outcome.eventsSha256 = provenance["events_sha256"].toString();
        }
        if (stop.requested())
            return;

        // Falls back to reading the view from the reply when no one-pass view was made.
        outcome.view = view.has_value() ? std::move (*view) : readPerformanceView (reply, request.tempoBpm, request.beatsPerBar);
        outcome.engineLines = engineDiagnosticMessages (reply);
        outcome.originalEvents = readOriginalEvents (reply, request.midiMode == "mpe", stopFlag);
        outcome.schedule = std::move (performed);
    }
}

PerformOutcome runPerformJob (const PerformRequest& request, PerformStop& stop)
{
    PerformOutcome outcome;
    const double startMs = juce::Time::getMillisecondCounterHiRes();

    HelperProcess::Outcome run;
    {
        // Scoped so that the helper is destroyed, and its child reaped, before the reply is
        // handled.
        HelperProcess helper;
        bool started = false;
        // started separates a stop that came before launch from a launch that failed; only the
        // first is reported as stopped, with no failure text.
        if (! stop.startHelper (helper, { request.launcherFile, request.envelopeFile.getFullPathName() }, started))
        {
            request.envelopeFile.deleteFile();
            outcome.stopped = ! started && stop.requested();
            if (! outcome.stopped)
                fail (outcome, "the helper could not be launched", "Helper failed to start.",
                      "helper", "the helper could not be launched");
            return outcome;
        }
        run = helper.readAllAndWait (request.helperTimeoutMs, request.helperOutputBytes, &stop.requestFlag());
        stop.helperEnded();
    }

    outcome.helperRan = true;
    // prepareMs covers launching and reading the helper, not parsing.
    outcome.prepareMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    request.envelopeFile.deleteFile();

    // A stop wins over a timeout or an overflow: the run is reported as stopped, not failed.
    if (run.stopped || stop.requested())
    {
        outcome.stopped = true;
        return outcome;
    }

    // The limit is shown in seconds, helperTimeoutMs divided by 1000.
    if (run.timedOut)
        return fail (outcome, "the helper did not finish in time", timedOutText, "helper",
                     "the helper did not finish within " + millisecondsText (request.helperTimeoutMs / 1000.0) + " s and was stopped");

    if (run.overflowed)
    {
        // Only the first 400 characters of the output go into runMessage.
        outcome.runMessage = leadingText (run.output, 400);
        return fail (outcome, "the helper wrote more than a reply can hold", overflowText, "helper",
                     "the helper wrote more than " + juce::String ((juce::int64) request.helperOutputBytes) + " bytes and was stopped");
    }

    // Most replies are read in one pass, events straight into the schedule; the rest, and every
    // refusal, the full way. parseReply refuses what juce::JSON::parse would misread (NUL bytes, broken
    // UTF-8, numbers it overflows on) or could not read without exhausting the stack (deep nesting).
    juce::var reply;
    juce::String refusal;
    auto performed = std::make_unique<zn3::Schedule>();
    // A one-pass failure falls back to the full parse unless a stop caused it. performed is
    // dropped so that readAcceptedReply reads the events from the reply.
    if (! readReplyInOnePass (run.output.data(), run.output.size(), *performed, reply, &stop.requestFlag()))
    {
        if (stop.requested())
        {
            outcome.stopped = true;
            return outcome;
        }
        performed.reset();
        // refusal is filled only for too deep a nesting; every other refusal falls to the general
        // text below.
        parseReply (run.output.data(), run.output.size(), reply, &refusal);
    }
    if (! isJsonObject (reply))
    {
        outcome.runMessage = leadingText (run.output, 400);
        return fail (outcome, "the helper returned no parseable payload",
                     refusal.isNotEmpty() ? refusal : juce::String ("Unparseable helper output."),
                     "helper", helperErrorText ({}));
    }
    // Releases the raw output's memory now that reply holds its content.
    std::string().swap (run.output);

    outcome.replyCode = reply["code"].toString();
    // Any status other than "ok", a missing one included, fails with the engine's message.
    if (reply["status"].toString() != "ok")
    {
        // Without a message an empty text would read as success to the caller.
        const auto message = reply["message"].toString();
        outcome.runMessage = message;
        const auto userText = message.isNotEmpty() ? message : juce::String (noMessageFailureText);
        return fail (outcome, userText, userText, "error", helperErrorText (*outcome.replyCode));
    }

    readAcceptedReply (request, reply, std::move (performed), outcome, stop);
    // A stop raised during readAcceptedReply marks the outcome stopped, even though parts of it
    // may already be filled.
    if (stop.requested())
        outcome.stopped = true;
    return outcome;
}

} // namespace tw
