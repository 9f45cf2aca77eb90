/*
 * Runs a program as a child process with exact argv, environment, working folder and stdin, and
 * captures what it writes; small file and temporary-folder helpers build the fixtures. runProcess
 * rewires descriptors in the forked child and execs. The parent then drains both pipes until end
 * of file before reaping the child.
 */
#include "LauncherRun.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tw::test
{
namespace
{
// The pointers borrow the strings' storage, so texts must outlive the result unchanged; execve
// needs the terminating null.
std::vector<char*> pointersTo (const std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (const auto& t : texts)
        result.push_back (const_cast<char*> (t.c_str()));
    result.push_back (nullptr);
    return result;
}

// Polls both pipes in one loop so a child filling its stderr pipe cannot stall while only stdout
// is read. A read of 0 or an error closes that stream, and the loop ends when all are closed.
void drain (int outFd, int errFd, ProcessResult& result)
{
    pollfd fds[2] = { { outFd, POLLIN, 0 }, { errFd, POLLIN, 0 } };
    std::string* sinks[2] = { &result.out, &result.err };
    int open = errFd >= 0 ? 2 : 1;

    while (open > 0)
    {
        if (poll (fds, errFd >= 0 ? 2 : 1, -1) < 0)
        {
            // Interrupted waits are retried; any other poll error ends draining with what was read
            // so far.
            if (errno == EINTR)
                continue;
            break;
        }

        for (int i = 0; i < 2; ++i)
        {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;

            char buffer[4096];
            const ssize_t n = read (fds[i].fd, buffer, sizeof buffer);

            if (n > 0)
            {
                sinks[i]->append (buffer, static_cast<size_t> (n));
            }
            else
            {
                // A negative fd makes poll skip this entry from now on.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}
} // namespace

ProcessResult runProcess (const ProcessOptions& options)
{
    int outPipe[2];
    int errPipe[2] = { -1, -1 };

    if (pipe (outPipe) != 0 || (! options.joinOutput && pipe (errPipe) != 0))
        throw std::runtime_error ("pipe failed");

    // Built before fork so the child does no allocation before exec, only dup2, close, open,
    // chdir, execve and _exit.
    auto argv = pointersTo (options.argv);
    auto env = pointersTo (options.env);

    const pid_t pid = fork();

    if (pid == 0)
    {
        dup2 (outPipe[1], STDOUT_FILENO);
        dup2 (options.joinOutput ? outPipe[1] : errPipe[1], STDERR_FILENO);
        // Without the descriptors being closed here, they would survive exec, and an extra write
        // end left open keeps the parent from ever seeing end of file.
        close (outPipe[0]);
        close (outPipe[1]);
        if (! options.joinOutput)
        {
            close (errPipe[0]);
            close (errPipe[1]);
        }

        // Leaving descriptor 0 free lets the launched program's next open take it.
        if (options.closeStdin)
            close (STDIN_FILENO);
        else
            dup2 (::open ("/dev/null", O_RDONLY), STDIN_FILENO);

        // 126 and 127 mark failures before the program ran, apart from the codes the program
        // itself returns.
        if (! options.workingFolder.empty() && chdir (options.workingFolder.c_str()) != 0)
            _exit (126);

        execve (options.program.c_str(), argv.data(), env.data());
        _exit (127);
    }

    // The parent's write ends must be closed or read never returns 0.
    close (outPipe[1]);
    if (! options.joinOutput)
        close (errPipe[1]);

    ProcessResult result;
    drain (outPipe[0], options.joinOutput ? -1 : errPipe[0], result);
    close (outPipe[0]);
    if (! options.joinOutput)
        close (errPipe[0]);

    int status = 0;
    waitpid (pid, &status, 0);
    // A child ended by a signal reports -1.
    result.exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return result;
}

TempFolder::TempFolder (const std::string& nameStem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (nameStem + "-XXXXXX")).string();
    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("mkdtemp failed");
    // Resolves symlinks in the temporary folder's path, so built paths equal those a process
    // resolves for itself.
    root = std::filesystem::canonical (pattern).string();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all (root, ignored);
}

void writeFile (const std::string& path, const std::string& content, bool executable)
{
    std::filesystem::create_directories (std::filesystem::path (path).parent_path());
    std::ofstream (path, std::ios::binary) << content;

    if (executable)
        std::filesystem::permissions (path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                                                | std::filesystem::perms::group_exec);
}

std::string readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
} // namespace tw::test
