#include "app/SingleInstance.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw_app
{

juce::File SingleInstance::lockFolder()
{
    const auto own = juce::SystemStats::getEnvironmentVariable ("TARNWELL_TEST_LOCK_DIR", {});
    if (own.isNotEmpty())
        return juce::File (own);
    // Where JUCE's InterProcessLock puts its files, so that an older copy of the program that
    // still takes JUCE's lock and this one exclude each other.
    const juce::File shared ("/var/tmp");
    return shared.isDirectory() ? shared : juce::File ("/tmp");
}

SingleInstance::SingleInstance (const juce::File& lockFolderToUse, const juce::String& instanceName)
    : folder (lockFolderToUse), name (instanceName)
{
}

SingleInstance::~SingleInstance()
{
    if (pipeRead >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (pipeRead);
        ::close (pipeRead);
        ::close (pipeKeepOpen);
        pipeFile().deleteFile();
    }
    if (lockHandle >= 0)
        ::close (lockHandle);
}

namespace
{
bool lockedByAProcess (const juce::File& file)
{
    const int handle = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool locked = ::fcntl (handle, F_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
    ::close (handle);
    return locked;
}
} // namespace

bool SingleInstance::acquire()
{
    if (lockHandle >= 0)
        return true;
    folder.createDirectory();
    int handle = ::open (lockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0 && ! usersOwnLock)
    {
        // The machine's lock file was made by another user's copy and this user may not write it.
        // While a copy holds it, that copy is running; otherwise this user's copies exclude each
        // other through a lock (and a pipe) of their own, rather than never starting at all.
        if (lockedByAProcess (lockFile()))
            return false;
        usersOwnLock = true;
        name << "." << (int) ::getuid();
        handle = ::open (lockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    if (handle < 0)
        return false;

    // The same kind of lock JUCE takes: a write lock on the whole file, released when the process ends.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl (handle, F_SETLK, &whole) != 0)
    {
        ::close (handle);
        return false;
    }
    lockHandle = handle;
    return true;
}

bool SingleInstance::askRunningCopyToShow() const
{
    // Non-blocking: a running copy that does not listen (an older one, or one still starting) must
    // not hang the second launch.
    const int handle = ::open (pipeFile().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;
    const char line[] = "show\n";
    const bool written = ::write (handle, line, sizeof (line) - 1) == (ssize_t) (sizeof (line) - 1);
    ::close (handle);
    return written;
}

void SingleInstance::listen (std::function<void()> onAsked)
{
    if (lockHandle < 0 || pipeRead >= 0)
        return;
    asked = std::move (onAsked);

    // Holding the lock, any pipe left here belongs to a copy that ended without tidying up.
    const auto path = pipeFile().getFullPathName();
    ::unlink (path.toRawUTF8());
    if (::mkfifo (path.toRawUTF8(), 0600) != 0)
        return;
    pipeRead = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A writer of our own keeps the pipe from reporting end-of-file after each launch's write.
    pipeKeepOpen = pipeRead >= 0 ? ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (pipeRead < 0 || pipeKeepOpen < 0)
    {
        if (pipeRead >= 0)
            ::close (pipeRead);
        pipeRead = -1;
        ::unlink (path.toRawUTF8());
        return;
    }
    juce::LinuxEventLoop::registerFdCallback (pipeRead, [this] (int) { readRequests(); });
}

void SingleInstance::readRequests()
{
    char buffer[256];
    int requests = 0;
    for (;;)
    {
        const auto got = ::read (pipeRead, buffer, sizeof (buffer));
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            requests += buffer[i] == '\n' ? 1 : 0;
    }
    if (requests > 0 && asked)
        asked();
}

} // namespace tw_app
