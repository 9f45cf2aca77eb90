/*
 * Imports a MIDI file as the source. The chooser passes the picked file to importSource, which
 * checks the workflow, writes a normalised temp copy through normaliseSource, and loads that
 * copy's notes into the roll. importSource then advances sourceGeneration, takes the original
 * tempo map from lastImport and clears the last run. loadSourceNotes reuses the notes kept in
 * lastImport when asked for the copy just written, and reads any other file from disk.
 * originalTiming exposes the original tempo map together with a pointer to its events member.
 */
#include "processor/Zn4RecordProcessor.h"

#include "editor/shell/FileDialog.h"

#include "processor/source/MidiFileWriting.h"
#include "processor/source/SourceImport.h"

// Source import: the chooser, the checks and the normalised copy that becomes the source.

void Zn4RecordProcessor::openImportChooser()
{
    // The chooser is held in a member so it stays alive while the dialog is open; it accepts .mid
    // and .midi files.
    importChooser = std::make_unique<tw::FileDialog> ("Import a MIDI phrase", juce::File(), "*.mid;*.midi");
    importChooser->launch (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                           [this] (const juce::File& picked)
    {
        if (! picked.existsAsFile())
            return; // cancelled: the source and the workflow stay as they were
        // Any refusal or import error is shown in a warning box.
        if (auto text = importSource (picked); text.isNotEmpty())
            messageBoxes.show (juce::MessageBoxIconType::WarningIcon, "Import MIDI", text);
    });
}

juce::String Zn4RecordProcessor::importSource (const juce::File& picked)
{
    // The workflow may have moved on while the chooser was open.
    if (auto check = workflow.checkSourceChange ("loading"); ! check.ok)
        return check.message;

    // tempoText is restored after refreshTempo, so an import leaves the displayed tempo text
    // unchanged.
    auto tempoText = workflow.tempoText;
    refreshTempo();
    workflow.tempoText = tempoText;

    juce::String error;
    // On failure normaliseSource leaves sourceFilePath and lastImport untouched, so the previous
    // source stays in use.
    if (! normaliseSource (picked, &error))
    {
        diagnostics->appendMessage ("import", "the file could not be read as MIDI, or carries no notes: " + picked.getFileName());
        publishDiagnostics();
        return error;
    }

    loadSourceNotes (juce::File (sourceFilePath));
    sourceNoteCount = (int) rollModel.sourceNotes.size();
    originalSourcePath = picked.getFullPathName();
    importTempoKnown = tempoKnown;
    // Each import advances the generation, and the original tempo map below is tagged with the new
    // value.
    ++sourceGeneration;
    sourceName = picked.getFileNameWithoutExtension();

    // The original map is cleared, then valid again only when the import reported a positive time
    // format.
    originalTempoMapValid = false;
    originalTimeFormat = 0;
    originalTempoEvents.clearQuick();
    originalTempoMapGeneration = sourceGeneration;
    originalTimeFormat = lastImport.originalTimeFormat;
    if (originalTimeFormat > 0)
    {
        originalTempoEvents = lastImport.originalTempoEvents;
        originalTempoMapValid = true;
    }

    // A new source leaves no accepted performance behind it.
    lastRun = RunSummary();
    workflow.sourceLoaded();
    // The dropped-event count comes from the normalise that just ran.
    if (droppedEventCount > 0)
        diagnostics->appendMessage ("import", "normalised: " + juce::String (droppedEventCount) + " unsupported metadata event(s) removed");
    publishDiagnostics();
    return {};
}

// On success this sets importBpm to the current tempo and makes the new copy the source. On
// failure it deletes any copy it wrote and reports the problem through error when one is given.
bool Zn4RecordProcessor::normaliseSource (const juce::File& file, juce::String* error)
{
    auto imported = tw::SourceImport::importFile (file, { tempoKnown, tempoBpm, timeSigNumerator, timeSigDenominator });
    auto problem = imported.error;
    juce::File destination;

    if (problem.isEmpty())
    {
        destination = tw::SourceImport::normalisedFileName();
        if (destination == juce::File() || ! tw::writeBytesInPlace (imported.normalisedBytes, destination))
            problem = "The imported source could not be written to the temporary folder.";
    }

    if (problem.isNotEmpty())
    {
        if (destination != juce::File())
            destination.deleteFile();
        if (error != nullptr)
            *error = problem;
        return false;
    }

    droppedEventCount = imported.droppedEventCount;
    importBpm = tempoBpm;
    sourceFilePath = destination.getFullPathName();
    madeSourceFile.replace (destination);
    // The bytes are released because the copy on disk already holds them; the rest of the import
    // is kept in lastImport.
    imported.normalisedBytes.reset();
    lastImport = std::move (imported);
    return true;
}

void Zn4RecordProcessor::loadSourceNotes (const juce::File& normalised)
{
    // The copy normalisation just wrote is not read again: its notes came with it.
    if (normalised == juce::File (sourceFilePath) && normalised == madeSourceFile.file())
    {
        // When the copy was not readable, the roll keeps its previous notes and lanes.
        if (! lastImport.copyReadable)
            return;
        rollModel.sourceNotes = lastImport.notes;
    }
    else
    {
        juce::MidiFile midi;
        // A non-empty result from readMidiFile is an error text, and the roll is then left
        // unchanged.
        if (tw::SourceImport::readMidiFile (normalised, midi).isNotEmpty())
            return;
        rollModel.sourceNotes = tw::SourceImport::notesOf (midi);
    }
    // A hover index past the end of the new note list is reset to none.
    if (rollModel.hoveredNote >= (int) rollModel.sourceNotes.size())
        rollModel.hoveredNote = -1;
    rollModel.performedNotes.clear();
    rollModel.bendPoints.clear();

    expressionLanes->clear();
}

// The returned struct points at the member originalTempoEvents rather than holding a copy of it.
tw::OriginalTiming Zn4RecordProcessor::originalTiming() const
{
    return { originalTempoMapValid, originalTempoMapGeneration, originalTimeFormat, &originalTempoEvents };
}
