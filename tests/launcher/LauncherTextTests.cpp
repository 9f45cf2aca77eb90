/*
 * Unit tests of the launcher's C text helpers: byte-wise JSON escaping, the one-line error reply,
 * bounded path joining and finding the Contents folder from an executable path. Each helper writes
 * into a caller's fixed buffer. The tests check the written text together with the returned length
 * or status, including buffers that are too short.
 */
#include "LauncherText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string escape (const std::string& text)
{
    char out[256];
    // The result is the length the full escape needs, so n below the buffer size means nothing was
    // cut off.
    const size_t n = twJsonEscape (text.c_str(), out, sizeof out);
    EXPECT_LT (n, sizeof out);
    return out;
}

std::string contentsOf (const std::string& executable)
{
    char out[TW_LAUNCHER_PATH_MAX];
    EXPECT_EQ (twContentsFolder (executable.c_str(), out, sizeof out), 0) << executable;
    return out;
}
} // namespace

TEST (LauncherText, EscapesEveryCharacterThatWouldBreakAJsonString)
{
    struct Case { std::string in, out; };
    const Case cases[] = {
        { "plain /tmp/a b.json", "plain /tmp/a b.json" },
        { "say \"hi\"", "say \\\"hi\\\"" },
        { "C:\\dir\\x", "C:\\\\dir\\\\x" },
        { "a\nb\rc\td", "a\\nb\\rc\\td" },
        { "\b\f", "\\b\\f" },
        { std::string ("\x01\x1f\x7f"), "\\u0001\\u001f\\u007f" },
        { "caf\xc3\xa9", "caf\xc3\xa9" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (escape (c.in), c.out) << c.in;
}

// A path is bytes: what is not well-formed UTF-8 must not reach the line raw,
// or the processor refuses the whole reply.
TEST (LauncherText, KeepsWellFormedUtf8AndEscapesEveryOtherByte)
{
    struct Case { const char* what; std::string in, out; };
    const Case cases[] = {
        { "Latin-1 folder name", "/Users/r\xe9gis/Mus\xefk.app", "/Users/r\\u00e9gis/Mus\\u00efk.app" },
        { "Latin-1 byte before a quote", "\xfc\"", "\\u00fc\\\"" },
        { "two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9" },
        { "highest code points", "\xed\x9f\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf", "\xed\x9f\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf" },
        { "lone continuation", "a\x80" "b", "a\\u0080b" },
        { "sequence cut by the end", "a\xe2\x82", "a\\u00e2\\u0082" },
        { "sequence cut by ASCII", "\xf0\x9f\x8ex", "\\u00f0\\u009f\\u008ex" },
        { "overlong slash", "\xc0\xaf\xe0\x80\xaf", "\\u00c0\\u00af\\u00e0\\u0080\\u00af" },
        { "surrogate", "\xed\xa0\x80", "\\u00ed\\u00a0\\u0080" },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80\xf5\xff", "\\u00f4\\u0090\\u0080\\u0080\\u00f5\\u00ff" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (escape (c.in), c.out) << c.what;
}

TEST (LauncherText, EscapeReportsTheLengthItNeedsWhenTheBufferIsShort)
{
    char out[4];
    // "a\"bc" needs 5 characters; the 4-byte buffer keeps 3 of them plus the terminator, and the
    // full length is still returned.
    EXPECT_EQ (twJsonEscape ("a\"bc", out, sizeof out), 5u);
    EXPECT_STREQ (out, "a\\\"");
    // A null buffer of size 0 only measures.
    EXPECT_EQ (twJsonEscape ("xyz", nullptr, 0), 3u);
}

TEST (LauncherText, ErrorLineHasTheReplyShapeWithEscapedValues)
{
    char line[512];
    const size_t n = twFormatErrorLine ("HELPER_LOST", "_NSGetExecutablePath failed", line, sizeof line);
    EXPECT_EQ (std::string (line),
               "{\"status\":\"error\",\"code\":\"HELPER_LOST\",\"stage\":\"launcher\",\"message\":\"_NSGetExecutablePath failed\"}\n");
    // 99 counts the closing newline but not the terminator.
    EXPECT_EQ (n, 99u);

    twFormatErrorLine ("BAD_REQUEST", "execv /a\"b\\c: x", line, sizeof line);
    EXPECT_EQ (std::string (line),
               "{\"status\":\"error\",\"code\":\"BAD_REQUEST\",\"stage\":\"launcher\",\"message\":\"execv /a\\\"b\\\\c: x\"}\n");

    char tiny[10];
    // The 10-byte buffer keeps the first 9 characters, and the return stays the full 99.
    EXPECT_EQ (twFormatErrorLine ("HELPER_LOST", "_NSGetExecutablePath failed", tiny, sizeof tiny), 99u);
    EXPECT_EQ (std::string (tiny), "{\"status\"");
}

TEST (LauncherText, JoinRefusesAPathThatWouldBeCutOff)
{
    char out[TW_LAUNCHER_PATH_MAX];
    // Joining adds no separator: TW_LAUNCHER_PATH_MAX - 2 characters plus one leaves exactly room
    // for the terminator, so one more must give -1.
    const std::string fits (TW_LAUNCHER_PATH_MAX - 2, 'a');

    EXPECT_EQ (twJoinPath (fits.c_str(), "b", out, sizeof out), 0);
    EXPECT_EQ (std::string (out), fits + "b");
    EXPECT_EQ (twJoinPath (fits.c_str(), "bc", out, sizeof out), -1);
}

TEST (LauncherText, ContentsFolderIsTwoLevelsAboveTheExecutable)
{
    EXPECT_EQ (contentsOf ("/x/Tarnwell.app/Contents/Helpers/BrisvaleZn4Launcher"), "/x/Tarnwell.app/Contents");
    // Dropping two components from "/Helpers/X" leaves the root "/", and from a bare name leaves
    // ".".
    EXPECT_EQ (contentsOf ("/Helpers/BrisvaleZn4Launcher"), "/");
    EXPECT_EQ (contentsOf ("BrisvaleZn4Launcher"), ".");

    char out[8];
    // "/long-folder" needs 13 bytes with the terminator, more than the 8 available, so -1.
    EXPECT_EQ (twContentsFolder ("/long-folder/Helpers/L", out, sizeof out), -1);
}
