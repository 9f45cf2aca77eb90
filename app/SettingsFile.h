#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

namespace tw_app
{

/** Why the settings cannot be written at `file`, in the system's words ("Permission denied"): the
    path is a folder, or the nearest folder that exists on the way to it cannot be written. Empty when
    they can. Looks only; writes nothing. */
juce::String settingsWriteProblem (const juce::File& file);

/** What the user is told when the settings cannot be written. */
juce::String unsavedSettingsNotice (const juce::File& file, const juce::String& reason);

/** What the user is told about a settings file that could not be read (`readReason` empty when it
    opened but held no settings) and was moved aside as `kept`. */
juce::String keptSettingsNotice (const juce::File& file, const juce::String& readReason, const juce::File& kept);

/** The same when it could not be moved aside either: it stays as it is and nothing is written. */
juce::String unkeptSettingsNotice (const juce::File& file, const juce::String& readReason, const juce::String& moveReason);

/** The settings of one run and what the user must be told about them. */
struct OpenedSettings
{
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::String notice;   // empty when all is well
    bool saves = true;     // false when this run's changes cannot be kept
};

/** Opens the settings at `file` without ever writing over a file that could not be read: such a file
    (one that cannot be opened, or holds no settings) is first moved aside as "<name>.unreadable", or
    "<name> (2).unreadable" and so on when an earlier copy has that name; when that fails too, or `file` is a folder, the run keeps its settings
    in memory only. A file that cannot be opened is never handed to JUCE to read. */
OpenedSettings openSettings (const juce::File& file, const juce::PropertiesFile::Options& options);

/** Whether a save the settings file should have made by now is still pending (JUCE's own delayed
    save failed, and says nothing): true once the settings have needed saving for the save delay and
    a second more since `pendingSince`, which this keeps. */
bool settingsSaveOverdue (std::optional<juce::uint32>& pendingSince, bool needsSaving, juce::uint32 nowMs, int saveDelayMs);

} // namespace tw_app
