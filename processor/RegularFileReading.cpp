/*
 * Implements readRegularFile. The file is opened once without blocking, its type and size are
 * checked on that descriptor, and it is then read into a buffer that grows up to one byte past the
 * bound.
 */
#include "processor/RegularFileReading.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw
{

RegularFileRead readRegularFile (const juce::File& file, juce::int64 largestBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    // O_NOCTTY stops a terminal from becoming the controlling terminal, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return RegularFileRead::unreadable;

    auto outcome = RegularFileRead::read;
    struct stat info {};
    if (::fstat (fd, &info) != 0)
        outcome = RegularFileRead::unreadable;
    else if (! S_ISREG (info.st_mode))
        outcome = RegularFileRead::notRegular;
    else if (info.st_size > largestBytes)
        outcome = RegularFileRead::tooLarge;

    // The file may still grow: one byte beyond the bound tells that it is too large.
    const auto most = (std::size_t) largestBytes + 1;
    std::size_t used = 0;
    if (outcome == RegularFileRead::read)
        bytes.setSize (std::min ((std::size_t) info.st_size + 1, most), false);
    while (outcome == RegularFileRead::read)
    {
        if (used == bytes.getSize())
        {
            if (used == most)
            {
                outcome = RegularFileRead::tooLarge;
                break;
            }
            // The buffer doubles up to the bound plus one. For example, a file that grows to 150
            // with a bound of 100 goes 41, 82, 101, and once all 101 bytes are filled it is judged
            // too large.
            bytes.setSize (std::min (used * 2, most), false);
        }
        // A read interrupted by a signal (EINTR) is retried; any other error makes the file
        // unreadable.
        const auto got = ::read (fd, static_cast<char*> (bytes.getData()) + used, bytes.getSize() - used);
        if (got == 0)
            break;
        if (got > 0)
            used += (std::size_t) got;
        else if (errno != EINTR)
            outcome = RegularFileRead::unreadable;
    }
    ::close (fd);
    // The block ends up holding exactly the bytes read, or nothing when the result is not read.
    bytes.setSize (outcome == RegularFileRead::read ? used : 0);
    return outcome;
}

} // namespace tw
