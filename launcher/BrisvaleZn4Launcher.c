/* Starts the bundle's Python interpreter on the helper script with the
   envelope file as standard input. It never reads the envelope and never
   writes to standard output: the processor reads the helper's reply and the
   launcher's own error lines from one pipe. */

#include "LauncherText.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kFailureStatus = 2 };

static const char* const kInterpreterTail = "/Resources/runtime/bin/python3";
static const char* const kScriptTail = "/Resources/zn4_helper.py";

static void writeErrorLine (const char* code, const char* message)
{
    /* Paths are capped at 1023 bytes and escape to at most six bytes each,
       so this holds any message built below. */
    char line[4 * TW_LAUNCHER_PATH_MAX * 6];
    const size_t n = twFormatErrorLine (code, message, line, sizeof line);

    if (n < sizeof line)
        fwrite (line, 1, n, stderr);
    else
        fputs ("{\"status\":\"error\",\"code\":\"HELPER_LOST\",\"stage\":\"launcher\",\"message\":\"launcher error text too long\"}\n", stderr);

    fflush (stderr);
}

static int fail (const char* code, const char* prefix, const char* detail)
{
    char message[3 * TW_LAUNCHER_PATH_MAX];
    snprintf (message, sizeof message, "%s%s", prefix, detail);
    writeErrorLine (code, message);
    return kFailureStatus;
}

static int failWithErrno (const char* code, const char* prefix, int error)
{
    return fail (code, prefix, strerror (error));
}

int main (int argc, char** argv)
{
    if (argc <= 1)
    {
        fprintf (stderr, "usage: %s <envelope-file>\n", argc >= 1 ? argv[0] : "zn2b_launcher");
        return kFailureStatus;
    }

    char executable[TW_LAUNCHER_PATH_MAX];
    const ssize_t length = readlink ("/proc/self/exe", executable, sizeof executable);

    if (length < 0 || (size_t) length >= sizeof executable)
        return fail ("HELPER_LOST", "readlink /proc/self/exe failed", "");

    executable[length] = 0;

    char contents[TW_LAUNCHER_PATH_MAX];
    char interpreter[TW_LAUNCHER_PATH_MAX];
    char script[TW_LAUNCHER_PATH_MAX];

    if (twContentsFolder (executable, contents, sizeof contents) != 0
        || twJoinPath (contents, kInterpreterTail, interpreter, sizeof interpreter) != 0
        || twJoinPath (contents, kScriptTail, script, sizeof script) != 0)
        return fail ("HELPER_LOST", "bundle path too long: ", executable);

    const int envelope = open (argv[1], O_RDONLY);

    if (envelope < 0)
        return failWithErrno ("BAD_REQUEST", "cannot open envelope: ", errno);

    if (dup2 (envelope, STDIN_FILENO) < 0)
        return failWithErrno ("HELPER_LOST", "dup2 failed: ", errno);

    /* Started with standard input closed, open() already gave descriptor 0. */
    if (envelope != STDIN_FILENO)
        close (envelope);

    unsetenv ("PYTHONPATH");
    unsetenv ("PYTHONHOME");
    unsetenv ("PYTHONSTARTUP");

    char* const arguments[] = { interpreter, (char*) "-I", (char*) "-B", script, NULL };
    execv (interpreter, arguments);

    const int error = errno;
    char prefix[TW_LAUNCHER_PATH_MAX + 16];
    snprintf (prefix, sizeof prefix, "execv %s: ", interpreter);
    return failWithErrno ("HELPER_LOST", prefix, error);
}
