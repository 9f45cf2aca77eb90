#include "app/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tw_app
{
namespace
{
juce::String systemReason (int error)
{
    return juce::String (std::strerror (error));
}

// Why the file cannot be opened for reading; empty when it can. Opening alone reads nothing.
juce::String openProblem (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemReason (errno);
    ::close (fd);
    return {};
}

std::unique_ptr<juce::PropertiesFile> inMemoryOnly (juce::PropertiesFile::Options options)
{
    options.doNotSave = true;
    return std::make_unique<juce::PropertiesFile> (juce::File(), options);
}

// Moves `file` aside under the first free name of "<name>.unreadable", "<name> (2).unreadable", … and
// returns where it went, or an invalid file with errno set. A copy kept on an earlier start is never
// written over: the rename itself refuses a name that exists, so no other copy can slip in between.
juce::File moveAside (const juce::File& file)
{
    for (int number = 1; number < 1000; ++number)
    {
        const auto kept = file.getSiblingFile (file.getFileName()
                                               + (number > 1 ? " (" + juce::String (number) + ")" : juce::String())
                                               + ".unreadable");
        const auto from = file.getFullPathName(), to = kept.getFullPathName();
        int result = ::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE);
        // A file system that cannot refuse in the rename itself gets the check just before it.
        if (result != 0 && errno == EINVAL)
        {
            if (kept.exists() || kept.isSymbolicLink())
            {
                errno = EEXIST;
                continue;
            }
            result = std::rename (from.toRawUTF8(), to.toRawUTF8());
        }
        if (result == 0)
            return kept;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

juce::String couldNotBeRead (const juce::File& file, const juce::String& readReason)
{
    return "The settings file " + file.getFullPathName() + " could not be read"
           + (readReason.isNotEmpty() ? " (" + readReason + ")" : juce::String());
}
} // namespace

juce::String settingsWriteProblem (const juce::File& file)
{
    if (file.isDirectory())
        return systemReason (EISDIR);
    auto folder = file.getParentDirectory();
    while (! folder.exists() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    if (! folder.isDirectory())
        return systemReason (ENOTDIR);
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return systemReason (errno);
    return {};
}

juce::String unsavedSettingsNotice (const juce::File& file, const juce::String& reason)
{
    return "Settings changes will not be kept: " + file.getFullPathName() + " cannot be written (" + reason + ").";
}

juce::String keptSettingsNotice (const juce::File& file, const juce::String& readReason, const juce::File& kept)
{
    return couldNotBeRead (file, readReason) + "; it was kept as " + kept.getFileName()
           + " and the program started with default settings.";
}

juce::String unkeptSettingsNotice (const juce::File& file, const juce::String& readReason, const juce::String& moveReason)
{
    return couldNotBeRead (file, readReason) + " nor moved aside (" + moveReason
           + "); it was left as it is, the program started with default settings, and changes will not be kept.";
}

OpenedSettings openSettings (const juce::File& file, const juce::PropertiesFile::Options& options)
{
    if (file.isDirectory())
        return { inMemoryOnly (options), unsavedSettingsNotice (file, systemReason (EISDIR)), false };

    OpenedSettings opened;
    if (file.existsAsFile())
    {
        const auto readReason = openProblem (file);
        if (readReason.isEmpty())
            opened.settings = std::make_unique<juce::PropertiesFile> (file, options);

        if (readReason.isNotEmpty() || ! opened.settings->isValidFile())
        {
            opened.settings.reset();
            // A rename needs no permission on the file itself, only on its folder.
            const auto kept = moveAside (file);
            if (kept == juce::File())
                return { inMemoryOnly (options), unkeptSettingsNotice (file, readReason, systemReason (errno)), false };
            opened.notice = keptSettingsNotice (file, readReason, kept);
        }
    }

    if (opened.settings == nullptr)
        opened.settings = std::make_unique<juce::PropertiesFile> (file, options);

    const auto problem = settingsWriteProblem (file);
    if (problem.isNotEmpty())
    {
        opened.notice = (opened.notice + " " + unsavedSettingsNotice (file, problem)).trim();
        opened.saves = false;
    }
    return opened;
}

bool settingsSaveOverdue (std::optional<juce::uint32>& pendingSince, bool needsSaving, juce::uint32 nowMs, int saveDelayMs)
{
    if (! needsSaving)
    {
        pendingSince.reset();
        return false;
    }
    if (! pendingSince.has_value())
        pendingSince = nowMs;
    // The millisecond counter wraps after 49 days; the difference survives that.
    if (nowMs - *pendingSince < (juce::uint32) (saveDelayMs + 1000))
        return false;
    pendingSince.reset();
    return true;
}

} // namespace tw_app
