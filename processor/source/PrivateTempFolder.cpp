#include "processor/source/PrivateTempFolder.h"

#include <mutex>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw
{

namespace
{
    bool isOwnPrivateFolder (const char* path)
    {
        struct stat info {};
        if (::lstat (path, &info) != 0)
            return false;
        if (! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
            return false;
        if ((info.st_mode & 0077) != 0 && ::chmod (path, 0700) != 0)
            return false;
        return true;
    }

    // Used when the usual name is taken by someone else: a fresh folder with an unguessable name,
    // made once per process.
    juce::File fallbackFolder (const juce::File& parent)
    {
        static std::mutex lock;
        static juce::File made;
        std::lock_guard<std::mutex> guard (lock);

        if (made != juce::File() && isOwnPrivateFolder (made.getFullPathName().toRawUTF8()))
            return made;

        auto pattern = parent.getChildFile ("tarnwell-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            return {};
        made = juce::File (juce::String (pattern));
        return made;
    }
}

juce::File claimPrivateFolder (const juce::File& parent, const juce::String& name)
{
    auto folder = parent.getChildFile (name);
    const auto path = folder.getFullPathName();

    if (::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return {};
    return isOwnPrivateFolder (path.toRawUTF8()) ? folder : juce::File();
}

juce::File createUniqueFile (const juce::File& folder, const juce::String& readableName)
{
    const auto extension = readableName.containsChar ('.') ? readableName.fromLastOccurrenceOf (".", true, false) : juce::String();
    const auto stem = readableName.dropLastCharacters (extension.length());
    auto pattern = folder.getChildFile (stem + "-XXXXXX" + extension).getFullPathName().toStdString();

    // mkostemps opens with O_CREAT | O_EXCL and retries until it finds a free name.
    const int fd = ::mkostemps (pattern.data(), (int) extension.getNumBytesAsUTF8(), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close (fd);
    return juce::File (juce::String (pattern));
}

juce::File privateTempFolder()
{
    const auto parent = juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto folder = claimPrivateFolder (parent, "tarnwell-" + juce::String ((int) ::geteuid()));
    if (folder != juce::File())
        return folder;

    folder = fallbackFolder (parent);
    if (folder != juce::File())
        return folder;

    // Nothing private could be made: a folder that does not exist makes every write fail,
    // which is better than writing into a shared place.
    return juce::File ("/dev/null").getChildFile ("tarnwell");
}

} // namespace tw
