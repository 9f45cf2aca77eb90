/*
 * Decides from the host's bytes or from the decoded text whether a saved state may reach the XML
 * parser: it refuses a state that is too large, is not valid UTF-8, declares a DOCTYPE or refers
 * to a named entity, or nests past the allowed depth. The byte and text checks both call the size
 * check first. The text check then calls measureXml, which walks the text with small readers
 * (skipSpace, readTag, skipQuoted, skipEntity) and keeps a depth counter instead of recursing. The
 * walk ends as soon as the depth passes the limit or an unaccounted entity turns up.
 */
#include "processor/SavedStateGuard.h"

#include <cstring>

namespace tw
{

namespace
{
    using Chars = juce::String::CharPointerType;

    // Ends every refusal note, since a refused state leaves the current settings as they are.
    const juce::String keptText ("; current settings kept");

    // Tag and attribute names as the reader judges them.
    bool isNameChar (juce::juce_wchar c)
    {
        // Below 160 only ASCII letters, digits and _-:. continue a name. From 160 up any letter or
        // digit does, so 'é' (233) continues a name while a space or '>' ends it.
        if (c < 160)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   || c == '_' || c == '-' || c == ':' || c == '.';
        return juce::CharacterFunctions::isLetterOrDigit (c);
    }

    Chars endOfName (Chars p)
    {
        while (isNameChar (*p))
            ++p;
        return p;
    }

    // Past the marker, or to the end when it never comes.
    void skipPast (Chars& p, const char* marker)
    {
        // indexOf counts characters from p, so p moves by that count plus the marker's length:
        // "-->" found at 5 moves p 8 characters.
        const auto at = p.indexOf (juce::CharPointer_ASCII (marker));
        if (at < 0)
            p = p.findTerminatingNull();
        else
            p += at + (int) std::strlen (marker);
    }

    // White space, comments and processing instructions, which the reader passes over alike.
    void skipSpace (Chars& p)
    {
        // Loops because a comment may be followed by more space or another comment. Each pass
        // strips space and then at most one comment or instruction. An unterminated one runs p to
        // the end, where the next pass returns on the null.
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            if (*p == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-')
            {
                p += 4;
                skipPast (p, "-->");
            }
            else if (*p == '<' && p[1] == '?')
            {
                p += 2;
                skipPast (p, "?>");
            }
            else
            {
                return;
            }
        }
    }

    // p stands on '&'. Past the five predefined entities and character numbers, each of a fixed
    // extent; false for anything else, which could only name an entity declared elsewhere.
    bool skipEntity (Chars& p)
    {
        ++p;
        // Each name includes its semicolon and is matched ignoring case, so "&AMP;" passes as
        // well.
        for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (name);
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                p += length;
                return true;
            }
        }

        if (*p != '#')
            return false;
        ++p;
        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;
        int digits = 0;
        // A number needs 1 to 12 decimal or 1 to 8 hex digits and then ';'. So "&#65;" and
        // "&#x41;" pass, while "&#;" and "&#x123456789;" fail.
        for (; hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : juce::CharacterFunctions::isDigit (*p); ++p)
            ++digits;
        if (*p != ';' || digits == 0 || digits > (hex ? 8 : 12))
            return false;
        ++p;
        return true;
    }

    // p stands on the opening quote.
    bool skipQuoted (Chars& p)
    {
        // Text that ends before the closing quote counts as read. Only an '&' that skipEntity
        // rejects makes this return false.
        const auto quote = p.getAndAdvance();
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return true;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (! skipEntity (p))
                    return false;
                continue;
            }
            ++p;
        }
    }

    enum class Tag
    {
        none,      // no element here: the enclosing element ends
        closed,    // an element without children, or one the reader gave up on
        open,      // an element whose children follow
        entity     // a named entity in an attribute
    };

    // Reads one opening tag: '<', its name and its attributes. A missing '=', a missing quote or a
    // character that cannot start a name ends the tag as closed instead of failing the walk.
    Tag readTag (Chars& p)
    {
        skipSpace (p);
        if (*p != '<')
            return Tag::none;
        ++p;
        // Space between '<' and the name is passed over once. If no name follows it either, there
        // is no element here.
        if (endOfName (p) == p)
        {
            skipSpace (p);
            if (endOfName (p) == p)
                return Tag::none;
        }
        p = endOfName (p);

        for (;;)
        {
            skipSpace (p);
            const auto c = *p;
            if (c == '/' && p[1] == '>')
            {
                p += 2;
                return Tag::closed;
            }
            if (c == '>')
            {
                ++p;
                return Tag::open;
            }
            if (! isNameChar (c))
                return Tag::closed;

            p = endOfName (p);
            skipSpace (p);
            const auto equals = *p;
            // Steps over the character after the name unless it is the terminating null, so p
            // never passes the end of the text.
            if (equals != 0)
                ++p;
            if (equals != '=')
                return Tag::closed;
            skipSpace (p);
            if (*p != '"' && *p != '\'')
                return Tag::closed;
            // A rejected '&' in a value is reported at once, because the measurement stops on it.
            if (! skipQuoted (p))
                return Tag::entity;
        }
    }
}

// Judges the size alone; with the limit of 1024 * 1024 bytes the note reads "larger than 1024 KB".
juce::String savedStateRefusal (std::size_t sizeInBytes)
{
    if (sizeInBytes > largestSavedStateBytes)
        return "refused a state larger than " + juce::String ((int) (largestSavedStateBytes / 1024)) + " KB" + keptText;
    return {};
}

juce::String savedStateRefusal (const void* data, std::size_t sizeInBytes)
{
    // Size before encoding, so an oversized block is refused without being scanned for UTF-8.
    if (auto note = savedStateRefusal (sizeInBytes); note.isNotEmpty())
        return note;
    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int) sizeInBytes))
        return "refused a state that is not UTF-8 text" + keptText;
    return {};
}

juce::String savedStateRefusal (const juce::String& text)
{
    if (auto note = savedStateRefusal (text.getNumBytesAsUTF8()); note.isNotEmpty())
        return note;

    // The DOCTYPE test searches the whole text, so one inside a comment or an attribute is refused
    // too.
    const auto shape = measureXml (text, deepestSavedStateNesting);
    if (text.containsIgnoreCase ("<!DOCTYPE") || shape.namedEntity)
        return "refused a state that declares a DOCTYPE or refers to entities" + keptText;
    if (shape.deepest > deepestSavedStateNesting)
        return "refused a state nested deeper than " + juce::String (deepestSavedStateNesting) + " elements" + keptText;
    return {};
}

// Mirrors XmlDocument::readNextElement and readChildElements, with a count where they recurse.
XmlShape measureXml (const juce::String& text, int limit)
{
    XmlShape shape;
    auto p = text.getCharPointer();

    // The root alone decides the simple cases: a self-closed root is depth 1 and no element at all
    // is depth 0. Only an open root has children to count.
    auto first = readTag (p);
    shape.namedEntity = first == Tag::entity;
    if (first != Tag::open)
    {
        shape.deepest = first == Tag::closed ? 1 : 0;
        return shape;
    }

    int depth = 1;
    shape.deepest = 1;
    // depth counts the elements open now. deepest is the most ever open, and a self-closed child
    // counts as one level below its parent.
    while (depth > 0)
    {
        const auto beforeSpace = p;
        skipSpace (p);
        if (*p == 0)
            return shape;

        if (*p == '<')
        {
            if (p[1] == '/')
            {
                // The closing name is not matched against the open element, so any "</...>" ends
                // one level. A "</" with no '>' after it lowers the depth on every pass until the
                // walk ends.
                const auto close = p.indexOf ((juce::juce_wchar) '>');
                if (close >= 0)
                    p += close + 1;
                --depth;
            }
            else if (p[1] == '!' && juce::CharacterFunctions::compareUpTo (p + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                // 9 steps over "<![CDATA[" ('<', '!' and the 7 compared characters); the section's
                // content is then skipped whole.
                p += 9;
                skipPast (p, "]]>");
            }
            else
            {
                const auto tag = readTag (p);
                if (tag == Tag::entity)
                {
                    shape.namedEntity = true;
                    return shape;
                }
                // Tag::none here is a '<' with no name after it, which ends the current element
                // like a close tag. For example, <r><a><b/></a></r> gives depth 1, then 2, then
                // deepest 3 for b, which a limit of 3 lets pass.
                if (tag == Tag::none)
                    --depth;
                else if (tag == Tag::open)
                    shape.deepest = std::max (shape.deepest, ++depth);
                else
                    shape.deepest = std::max (shape.deepest, depth + 1);
                // Stopping as soon as the depth first exceeds the limit is why deepest is at most
                // limit + 1.
                if (shape.deepest > limit)
                    return shape;
            }
            continue;
        }

        // Text, with the white space before it.
        p = beforeSpace;
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return shape;
            if (c == '<')
            {
                if (p[1] != '!' || p[2] != '-' || p[3] != '-')
                    break;
                p += 4;
                skipPast (p, "-->");
            }
            else if (c == '&')
            {
                // An '&' in text that is neither predefined nor numeric is treated as one in an
                // attribute: the walk ends with namedEntity set.
                if (! skipEntity (p))
                {
                    shape.namedEntity = true;
                    return shape;
                }
            }
            else
            {
                ++p;
            }
        }
    }
    return shape;
}

} // namespace tw
