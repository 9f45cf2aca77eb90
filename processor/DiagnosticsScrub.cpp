/*
 * Scrubs free text for a shareable diagnostics report in a fixed order. Line breaks are flattened,
 * the text is cut to 8000 characters, and paths are rewritten on its UTF-8 bytes. Listed fragments
 * are then replaced with <removed>, and the result is cut to 400 characters with a marker. The
 * path step measures a path from each slash using component and bundle-name rules. It rewrites the
 * path when '/Contents/' follows its start or when it begins at a known root folder, and copies
 * other slashes unchanged.
 */
#include "processor/DiagnosticsScrub.h"

#include <array>
#include <string>
#include <string_view>

namespace tw
{

namespace
{
    // Longer texts are cut before the path search; the result is cut at 400 characters anyway.
    constexpr int maxScannedCharacters = 8000;
    constexpr int maxResultCharacters = 400;

    bool isAsciiSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // A character of a path component: anything but slash, white space, quotes, comma and ')'.
    bool isComponentChar (char c) noexcept
    {
        return c != '/' && ! isAsciiSpace (c) && c != '"' && c != '\'' && c != ',' && c != ')';
    }

    bool isWordChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    // Length of a component starting at pos: runs of component characters joined by single blanks.
    std::size_t componentLength (std::string_view s, std::size_t pos) noexcept
    {
        auto i = pos;
        while (i < s.size() && isComponentChar (s[i]))
            ++i;
        if (i == pos)
            return 0;
        // A single blank between component characters continues the component, so "My Music" stays
        // one folder name; two blanks or a trailing blank end it.
        while (i + 1 < s.size() && s[i] == ' ' && isComponentChar (s[i + 1]))
        {
            ++i;
            while (i < s.size() && isComponentChar (s[i]))
                ++i;
        }
        return i - pos;
    }

    // End of the longest bundle name ("<name>.app" etc.) inside the component at [pos, pos + length), or 0.
    std::size_t bundleEnd (std::string_view s, std::size_t pos, std::size_t length) noexcept
    {
        static constexpr std::array<std::string_view, 4> extensions { "component", "vst3", "app", "bundle" };

        // Dots are scanned from the right, so the rightmost matching extension gives the longest
        // bundle name. A dot after a blank is passed over, and an extension followed by a word
        // character, as in ".application", does not count.
        for (auto dot = pos + length; dot-- > pos + 1;)
        {
            if (s[dot] != '.' || s[dot - 1] == ' ')
                continue;
            for (auto extension : extensions)
            {
                auto end = dot + 1 + extension.size();
                if (s.substr (dot + 1, extension.size()) == extension && (end == s.size() || ! isWordChar (s[end])))
                    return end;
            }
        }
        return 0;
    }

    // End of the path that starts with the slash at 'slash': folders, then a bundle name or a plain last component.
    std::size_t pathMatchEnd (std::string_view s, std::size_t slash) noexcept
    {
        auto pos = slash + 1;
        for (;;)
        {
            auto length = componentLength (s, pos);
            // Folders are taken while a component is followed by a slash; the loop stops at the
            // last component, or at an empty one such as from "//".
            if (length == 0 || pos + length >= s.size() || s[pos + length] != '/')
                break;
            pos += length + 1;
        }

        // A bundle name ends the path even when more of its component follows: in
        // "/Applications/Tool.app was", the path ends after ".app".
        if (auto end = bundleEnd (s, pos, componentLength (s, pos)); end != 0)
            return end;

        // Otherwise the last component ends at its first blank, unlike the folders before it.
        while (pos < s.size() && isComponentChar (s[pos]))
            ++pos;
        return pos;
    }

    bool startsAtUserRoot (std::string_view candidate) noexcept
    {
        static constexpr std::array<std::string_view, 13> roots {
            "Users", "private", "tmp", "var", "opt", "usr", "Library", "Applications",
            // Linux home and mount folders are user paths too.
            "home", "root", "media", "mnt", "run/media"
        };

        if (candidate.empty() || candidate[0] != '/')
            return false;
        for (auto root : roots)
        {
            auto rest = candidate.substr (1);
            // A root must match whole folders: "/tmp" and "/tmp/x" count, "/tmpfiles" does not,
            // and "run/media" must be two folders.
            if (rest.substr (0, root.size()) == root && (rest.size() == root.size() || rest[root.size()] == '/'))
                return true;
        }
        return false;
    }

    // The path step, on UTF-8 bytes.
    std::string scrubPaths (const std::string& text)
    {
        std::string_view s (text);
        std::string output;
        output.reserve (s.size());
        std::size_t copyPosition = 0;
        std::size_t searchFrom = 0;

        while ((searchFrom = s.find ('/', searchFrom)) != std::string_view::npos)
        {
            auto start = searchFrom;
            auto end = pathMatchEnd (s, start);
            searchFrom = end;

            // A slash inside text already replaced is skipped; a quoted candidate can run past the
            // match end that searchFrom moved to.
            if (start < copyPosition)
                continue;

            auto candidateLength = end - start;
            // Right after a quote, the candidate runs to the matching closing quote, so a quoted
            // path holding commas or blanks is replaced whole; without a closing quote, the
            // matched length stays.
            if (start > 0 && (s[start - 1] == '"' || s[start - 1] == '\''))
                if (auto closing = s.find (s[start - 1], start); closing != std::string_view::npos)
                    candidateLength = closing - start;

            auto candidate = s.substr (start, candidateLength);
            std::string replacement;

            // marker > 0 needs text before "/Contents/". That text becomes <bundle> and the rest
            // is kept, so "/Users/a/X.vst3/Contents/MacOS/X" becomes "<bundle>/Contents/MacOS/X".
            // This rule is tried before the root rule.
            if (auto marker = candidate.find ("/Contents/"); marker != std::string_view::npos && marker > 0)
                replacement = "<bundle>" + std::string (candidate.substr (marker));
            else if (startsAtUserRoot (candidate))
                replacement = "<path removed>";
            else
                continue;

            output.append (s.substr (copyPosition, start - copyPosition));
            output.append (replacement);
            copyPosition = start + candidateLength;
        }

        output.append (s.substr (copyPosition));
        return output;
    }
}

juce::String scrubForDiagnostics (const juce::String& input)
{
    // A CRLF pair becomes a space followed by " | ", so the report entry stays on one line.
    auto text = input.replace ("\r", " ").replace ("\n", " | ");

    if (text.length() > maxScannedCharacters)
        text = text.substring (0, maxScannedCharacters);

    // Working on UTF-8 bytes keeps multi-byte characters whole, because the slash, quotes and
    // other delimiters are ASCII and never occur inside a multi-byte sequence.
    text = juce::String::fromUTF8 (scrubPaths (text.toStdString()).c_str());

    // Fragments are replaced after the path step, so they go wherever they appear, inside or
    // outside paths.
    for (auto fragment : { "quorvane", ".venv", "ranking_weights", "STYLE_AXIS", "MEASURED_ON", "bend_scale" })
        text = text.replace (fragment, "<removed>");

    // The cut counts characters and the marker is added after it, so a result can be 412
    // characters long.
    if (text.length() > maxResultCharacters)
        text = text.substring (0, maxResultCharacters) + " [truncated]";

    return text;
}

} // namespace tw
