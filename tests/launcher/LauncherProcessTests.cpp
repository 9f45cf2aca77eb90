/*
 * Runs the built launcher as a real child process inside a throwaway bundle and checks its exit
 * status, stdout and stderr for each table case. makeBundle lays out a Contents tree in a fresh
 * temporary folder, copies the launcher binary in, writes a shell script where the interpreter
 * belongs unless the case removes it, and writes the envelope beside the bundle. The script echoes
 * its argv, working folder, four environment variables and stdin, then exits 7. So status 7 shows
 * the launcher handed over to it, while status 2 with one JSON line on stderr shows a refusal.
 */
#include "LauncherRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using tw::test::ProcessOptions;
using tw::test::runProcess;

namespace
{
// Stands in for the bundle's Python: shows exactly how the launcher started it.
const char* const fakeInterpreter = R"sh(#!/bin/sh
printf 'argv0=%s\n' "$0"
for a in "$@"; do printf 'arg=%s\n' "$a"; done
printf 'cwd=%s\n' "$(pwd)"
printf 'PYTHONPATH=%s\n' "${PYTHONPATH-<unset>}"
printf 'PYTHONHOME=%s\n' "${PYTHONHOME-<unset>}"
printf 'PYTHONSTARTUP=%s\n' "${PYTHONSTARTUP-<unset>}"
printf 'TW_KEEP=%s\n' "${TW_KEEP-<unset>}"
printf 'stdin='
cat
exit 7
)sh";

// Written to the envelope file and expected back unchanged after "stdin=", which shows the
// launcher feeds that file to the interpreter as its standard input.
const char* const envelopeText = R"({"midi_path":"/tmp/a.mid","op":"perform"})";

struct Bundle
{
    // Absolute paths for one case; root is the temporary folder, which also holds the envelope
    // outside the bundle.
    std::string root, contents, launcher, interpreter, script, envelope;
};

enum class Args { none, envelope, missingEnvelope, envelopeAndExtras };

struct Case
{
    const char* name;
    std::string bundleName; // under the temporary root; empty: sized by contentsLength
    size_t contentsLength;
    bool removeInterpreter;
    Args args;
    bool closeStdin;
    int status;
    // Expected stdout and stderr, computed from the bundle because they contain its temporary
    // paths.
    std::function<std::string (const Bundle&)> out, err;
};

// Builds the one-line JSON refusal; escapedMessage must already be escaped the way the launcher
// escapes it, so a backslash in a path is passed here doubled.
std::string errorLine (const std::string& code, const std::string& escapedMessage)
{
    return "{\"status\":\"error\",\"code\":\"" + code + "\",\"stage\":\"launcher\",\"message\":\"" + escapedMessage
           + "\"}\n";
}

std::string startedOutput (const Bundle& b)
{
    // The interpreter must get exactly -I, -B and the script path, whatever extra arguments the
    // launcher received, and run in the folder the test starts the launcher in. The three PYTHON
    // variables must be removed and TW_KEEP passed through. No newline follows the envelope, since
    // it has none and the script prints nothing after cat.
    return "argv0=" + b.interpreter + "\narg=-I\narg=-B\narg=" + b.script + "\ncwd=" + b.root
           + "\nPYTHONPATH=<unset>\nPYTHONHOME=<unset>\nPYTHONSTARTUP=<unset>\nTW_KEEP=kept\nstdin=" + envelopeText;
}

std::string nothing (const Bundle&) { return {}; }

// A bundle folder name that makes Contents exactly `length` characters long.
std::string sizedBundleName (const std::string& root, size_t length)
{
    // Removes the root, the slash before the name and the 9 characters of "/Contents"; length must
    // exceed root.size() + 10 or the unsigned subtraction wraps. With a 20-character root and
    // length 995, left is 965.
    size_t left = length - root.size() - 1 - std::string ("/Contents").size();
    std::string name;

    // Each 200-character folder plus its slash uses 201 characters, keeping every component short
    // enough to create. For left 965 the loop adds four such folders and ends on a 161-character
    // name: 4 × 201 + 161 = 965.
    for (; left > 201; left -= 201)
        name += std::string (200, 'd') + "/";
    return name + std::string (left, 'd');
}

Bundle makeBundle (const std::string& root, const Case& c)
{
    Bundle b;
    b.root = root;
    b.contents = root + "/" + (c.bundleName.empty() ? sizedBundleName (root, c.contentsLength) : c.bundleName)
                 + "/Contents";
    b.launcher = b.contents + "/Helpers/BrisvaleZn4Launcher";
    b.interpreter = b.contents + "/Resources/runtime/bin/python3";
    b.script = b.contents + "/Resources/zn4_helper.py";
    b.envelope = root + "/zn4-standard-1700000000000.json";

    fs::create_directories (fs::path (b.launcher).parent_path());
    // The real launcher binary, whose path is given at build time, is copied rather than run in
    // place because it finds the interpreter and script relative to its own location.
    fs::copy_file (TW_LAUNCHER_PATH, b.launcher);
    if (! c.removeInterpreter)
        tw::test::writeFile (b.interpreter, fakeInterpreter, true);
    tw::test::writeFile (b.envelope, envelopeText);
    return b;
}

std::vector<Case> cases()
{
    // The usage case passes a made-up argv[0] and expects it echoed, so the usage line comes from
    // argv[0], not from the resolved own path; every refusal exits 2 with empty stdout.
    return {
        { "no argument prints the usage line", "Tarnwell.app", 0, false, Args::none, false, 2, nothing,
          [] (const Bundle&) { return std::string ("usage: /x/BrisvaleZn4Launcher <envelope-file>\n"); } },
        { "missing envelope", "Tarnwell.app", 0, false, Args::missingEnvelope, false, 2, nothing,
          [] (const Bundle&) { return errorLine ("BAD_REQUEST", "cannot open envelope: No such file or directory"); } },
        { "missing interpreter", "Tarnwell.app", 0, true, Args::envelope, false, 2, nothing,
          [] (const Bundle& b) { return errorLine ("HELPER_LOST", "execv " + b.interpreter + ": No such file or directory"); } },
        { "interpreter path with quote and backslash is escaped", "Q\"uo\\te.app", 0, true, Args::envelope, false, 2, nothing,
          [] (const Bundle& b) {
              return errorLine ("HELPER_LOST", "execv " + b.root + "/Q\\\"uo\\\\te.app/Contents/Resources/runtime/bin/python3"
                                                   + ": No such file or directory");
          } },
        // A folder named in Latin-1 is not UTF-8: the line must stay valid JSON.
        { "interpreter path with a Latin-1 byte is escaped", "Caf\xe9.app", 0, true, Args::envelope, false, 2, nothing,
          [] (const Bundle& b) {
              return errorLine ("HELPER_LOST", "execv " + b.root + "/Caf\\u00e9.app/Contents/Resources/runtime/bin/python3"
                                                   + ": No such file or directory");
          } },
        { "starts the interpreter with fixed argv, clean environment and the envelope as stdin", "Tarnwell.app", 0,
          false, Args::envelope, false, 7, startedOutput, nothing },
        { "further arguments change nothing", "Tarnwell.app", 0, false, Args::envelopeAndExtras, false, 7,
          startedOutput, nothing },
        { "closed stdin: the envelope becomes descriptor 0 and stays open", "Tarnwell.app", 0, false, Args::envelope,
          true, 7, startedOutput, nothing },
        // Contents of 995 characters: the launcher's own path fits, the interpreter's would be cut off.
        { "interpreter path too long is refused", "", 995, false, Args::envelope, false, 2, nothing,
          [] (const Bundle& b) { return errorLine ("HELPER_LOST", "bundle path too long: " + b.launcher); } },
        { "own path too long is refused", "", 1000, false, Args::envelope, false, 2, nothing,
          [] (const Bundle&) { return errorLine ("HELPER_LOST", "readlink /proc/self/exe failed"); } },
    };
}
} // namespace

TEST (LauncherProcess, BehavesAsSpecifiedForEachCase)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        // A fresh folder per case, removed when temp goes out of scope at the end of the
        // iteration. Its path is canonical, so it matches the path the launcher resolves for
        // itself.
        tw::test::TempFolder temp ("tw-launcher");
        const Bundle b = makeBundle (temp.path(), c);

        ProcessOptions options;
        options.program = b.launcher;
        options.workingFolder = b.root;
        options.closeStdin = c.closeStdin;
        // The child gets only these variables: the three PYTHON ones the launcher must strip, and
        // TW_KEEP, which must reach the interpreter unchanged.
        options.env = { "PATH=/usr/bin:/bin", "PYTHONPATH=/p", "PYTHONHOME=/h", "PYTHONSTARTUP=/s", "TW_KEEP=kept" };

        switch (c.args)
        {
            case Args::none: options.argv = { "/x/BrisvaleZn4Launcher" }; break;
            case Args::envelope: options.argv = { b.launcher, b.envelope }; break;
            case Args::missingEnvelope: options.argv = { b.launcher, b.root + "/missing.json" }; break;
            case Args::envelopeAndExtras: options.argv = { b.launcher, b.envelope, "second", "third" }; break;
        }

        // Waits for the launcher's process to end and captures its two streams separately; status
        // 7 is the script's own exit code.
        const auto result = runProcess (options);
        EXPECT_EQ (result.exitStatus, c.status);
        EXPECT_EQ (result.out, c.out (b));
        EXPECT_EQ (result.err, c.err (b));
    }
}
