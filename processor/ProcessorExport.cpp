#include "processor/Zn4RecordProcessor.h"

#include "editor/shell/FileDialog.h"

#include "processor/playback/PerformanceExport.h"

// Export of the accepted performance as a Standard MIDI File.

juce::String Zn4RecordProcessor::exportUnavailableReason() const
{
    // The performance on hand is about to be replaced: exporting it now would write the one the user
    // has just asked to remake.
    if (isPerforming())
        return "Wait for the performance to finish.";
    if (schedule != nullptr && exportSnapshot.valid)
        return exportSnapshot.sourceGeneration == sourceGeneration
                   ? juce::String()
                   : juce::String ("That performance belongs to the previous source. Perform again, then Export.");
    return "Perform first, then Export writes that performance.";
}

void Zn4RecordProcessor::exportResultInteractive (std::function<void (const juce::String&, bool)> completion)
{
    auto report = [completion] (const juce::String& message, bool ok)
    {
        if (completion)
            completion (message, ok);
    };

    if (auto reason = exportUnavailableReason(); reason.isNotEmpty())
        return report (reason, false);

    auto performance = std::make_shared<const zn3::Schedule> (*schedule);
    auto snapshot = std::make_shared<const ExportSnapshot> (exportSnapshot);
    const bool stale = workflow.holdsPerformance() && workflow.fingerprint() != workflow.performedFingerprint;

    exportChooser = std::make_unique<tw::FileDialog> ("Export the performed MIDI",
                                                      tw::suggestedExportFile (*snapshot, sourceName), "*.mid;*.midi");
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;

    exportChooser->launch (flags, [this, performance, snapshot, stale, report] (const juce::File& chosen)
    {
        if (chosen == juce::File())
            return;

        // The paths as they are now: a newer import or capture is protected too.
        juce::Array<juce::File> sources;
        for (const auto& path : { snapshot->sourceFile, originalSourcePath, sourceFilePath })
            if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
                sources.add (juce::File (path));

        const auto outcome = tw::exportToChosenFile (*performance, *snapshot, chosen, sources, stale);
        report (outcome.message, outcome.ok);
    });
}
