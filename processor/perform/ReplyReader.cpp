#include "processor/perform/ReplyReader.h"

#include "processor/perform/HelperReply.h"
#include "processor/perform/StopCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace tw
{

namespace
{
    // The nesting and digit limits of parseReply: what it refuses, this reader leaves to it.
    constexpr int mostIntegerDigits = 18;
    constexpr int mostExponentDigits = 4;

    bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool isDigit (char c) { return c >= '0' && c <= '9'; }

    struct Number
    {
        bool integral = true;
        std::int64_t integer = 0;
        double value = 0.0;
    };

    // A strict JSON scanner over text known to be UTF-8 without NUL bytes. Every function returns
    // false on anything it does not read exactly as juce::JSON does; the reading then stops.
    class Scanner
    {
    public:
        Scanner (const char* start, const char* stop) : p (start), end (stop) {}

        const char* p;
        const char* end;
        int depth = 0;

        void skipSpace()
        {
            while (p < end && isSpace (*p))
                ++p;
        }

        bool take (char c)
        {
            skipSpace();
            if (p < end && *p == c)
            {
                ++p;
                return true;
            }
            return false;
        }

        bool peekIs (char c)
        {
            skipSpace();
            return p < end && *p == c;
        }

        bool enter()
        {
            return ++depth <= deepestReplyNesting;
        }

        // A string whose text is used: no escapes, so its bytes are its text.
        bool plainString (std::string_view& text)
        {
            if (! take ('"'))
                return false;
            const auto* start = p;
            while (p < end && *p != '"')
            {
                if (*p == '\\')
                    return false;
                ++p;
            }
            if (p == end)
                return false;
            text = std::string_view (start, (std::size_t) (p - start));
            ++p;
            return true;
        }

        bool skipString()
        {
            if (! take ('"'))
                return false;
            while (p < end && *p != '"')
            {
                if (*p++ != '\\')
                    continue;
                if (p == end)
                    return false;
                if (*p++ == 'u')
                    for (int i = 0; i < 4; ++i)
                        if (p == end || juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p++) < 0)
                            return false;
            }
            if (p == end)
                return false;
            ++p;
            return true;
        }

        bool number (Number& n)
        {
            skipSpace();
            const bool negative = p < end && *p == '-';
            if (negative)
                ++p;
            const auto* digits = p;
            std::int64_t magnitude = 0;
            // Beyond the digits taken the reply goes the full way, so they are not added up.
            for (; p < end && isDigit (*p); ++p)
                if (p - digits < mostIntegerDigits)
                    magnitude = magnitude * 10 + (*p - '0');
            const auto count = p - digits;
            if (count == 0 || count > mostIntegerDigits)
                return false;

            n.integral = true;
            if (p < end && (*p == '.' || *p == 'e' || *p == 'E'))
            {
                if (*p == '.')
                {
                    const auto* fraction = ++p;
                    while (p < end && isDigit (*p))
                        ++p;
                    if (p == fraction)
                        return false;
                }
                if (p < end && (*p == 'e' || *p == 'E'))
                {
                    ++p;
                    if (p < end && (*p == '+' || *p == '-'))
                        ++p;
                    const auto* exponent = p;
                    while (p < end && isDigit (*p))
                        ++p;
                    if (p == exponent || p - exponent > mostExponentDigits)
                        return false;
                }
                // juce::JSON reads the digits after the sign with this, then negates. It reads up to the
                // first character that cannot continue the number, which must lie inside the reply.
                if (p == end)
                    return false;
                juce::CharPointer_UTF8 text (digits);
                const auto value = juce::CharacterFunctions::readDoubleValue (text);
                if (text.getAddress() != p)
                    return false;
                n.integral = false;
                n.value = negative ? -value : value;
            }
            else
            {
                n.integer = negative ? -magnitude : magnitude;
                n.value = (double) n.integer;
            }
            return p == end || isSpace (*p) || *p == ',' || *p == '}' || *p == ']';
        }

        bool literal (const char* word)
        {
            const auto length = std::strlen (word);
            if ((std::size_t) (end - p) < length || std::memcmp (p, word, length) != 0)
                return false;
            p += length;
            return true;
        }

        bool skipValue()
        {
            skipSpace();
            if (p == end)
                return false;
            switch (*p)
            {
                case '"': return skipString();
                case '{': return skipObject();
                case '[': return skipArray();
                case 't': return literal ("true");
                case 'f': return literal ("false");
                case 'n': return literal ("null");
                default: break;
            }
            Number ignored;
            return number (ignored);
        }

        // An object's members or an array's elements, each read by element, within the nesting limit.
        template <typename Element>
        bool container (char open, char close, Element&& element)
        {
            if (! take (open) || ! enter())
                return false;
            if (! take (close))
            {
                do
                {
                    if (! element())
                        return false;
                } while (take (','));
                if (! take (close))
                    return false;
            }
            --depth;
            return true;
        }

        bool skipObject() { return container ('{', '}', [this] { return skipKey() && take (':') && skipValue(); }); }
        bool skipArray() { return container ('[', ']', [this] { return skipValue(); }); }

        // juce::JSON refuses an empty name.
        bool skipKey()
        {
            skipSpace();
            const auto* start = p;
            return skipString() && p - start > 2;
        }
    };

    // Replies repeat a handful of kinds: one text each.
    class Kinds
    {
    public:
        juce::String operator() (std::string_view text)
        {
            for (auto& known : kinds)
                if (known.first == text)
                    return known.second;
            juce::String made (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size()));
            if (kinds.size() < 32)
                kinds.emplace_back (text, made);
            return made;
        }

    private:
        std::vector<std::pair<std::string_view, juce::String>> kinds;
    };

    // One event, accepted only when readEvents would accept it as it stands.
    bool readEvent (Scanner& in, Kinds& kinds, zn3::Schedule::Event& event)
    {
        bool seenTime = false, seenBytes = false, seenKind = false;
        std::string_view kind;
        auto member = [&]
        {
            std::string_view key;
            if (! in.plainString (key) || key.empty() || ! in.take (':'))
                return false;
            if (key == "t")
            {
                Number time;
                if (seenTime || ! in.number (time))
                    return false;
                seenTime = true;
                event.seconds = time.value;
                return true;
            }
            if (key == "b")
            {
                if (seenBytes)
                    return false;
                seenBytes = true;
                event.length = 0;
                return in.container ('[', ']', [&]
                {
                    Number byte;
                    if (event.length == 3 || ! in.number (byte) || ! byte.integral || byte.integer < 0 || byte.integer > 255)
                        return false;
                    event.bytes[(std::size_t) event.length++] = (std::uint8_t) byte.integer;
                    return true;
                });
            }
            if (key == "k")
            {
                if (seenKind || ! in.plainString (kind))
                    return false;
                seenKind = true;
                return true;
            }
            return in.skipValue();
        };
        if (! in.container ('{', '}', member))
            return false;

        if (! seenTime || ! seenBytes || event.length == 0 || event.bytes[0] < 128
            || shortMessageLength (event.bytes[0]) != event.length
            || ! std::isfinite (event.seconds) || std::abs (event.seconds) > longestEventSeconds)
            return false;
        for (int j = 1; j < event.length; ++j)
            if (event.bytes[(std::size_t) j] >= 128)
                return false;
        event.kind = seenKind ? kinds (kind) : juce::String();
        return true;
    }

    bool readEventArray (Scanner& in, std::vector<zn3::Schedule::Event>& events, const std::atomic<bool>* stop)
    {
        Kinds kinds;
        return in.container ('[', ']', [&]
        {
            if (stopAskedAt (stop, events.size()))
                return false;
            zn3::Schedule::Event event;
            if (! readEvent (in, kinds, event))
                return false;
            events.push_back (std::move (event));
            return true;
        });
    }

    // What juce::CharPointer_UTF8::isValidString answers for the whole text, a megabyte at a time so
    // that a stop is seen between pieces. A piece ends before a byte below 0x80: in valid text such a
    // byte always begins a sequence of its own, so no sequence is split and every piece answers as
    // its part of the whole does.
    bool isValidUtf8 (const char* bytes, std::size_t size, const std::atomic<bool>* stop)
    {
        constexpr std::size_t piece = 1 << 20;
        for (std::size_t start = 0; start < size;)
        {
            auto end = std::min (size, start + piece);
            while (end < size && (unsigned char) bytes[end] >= 0x80)
                ++end;
            if (! juce::CharPointer_UTF8::isValidString (bytes + start, (int) (end - start)))
                return false;
            if (end < size && stopAsked (stop))
                return false;
            start = end;
        }
        return true;
    }
}

bool readReplyInOnePass (const char* bytes, std::size_t size, zn3::Schedule& schedule, juce::var& rest,
                         const std::atomic<bool>* stop)
{
    schedule.events.clear();
    rest = juce::var();
    if (size > (std::size_t) std::numeric_limits<int>::max() || std::memchr (bytes, 0, size) != nullptr
        || ! isValidUtf8 (bytes, size, stop))
        return false;

    Scanner in (bytes, bytes + size);

    // The members other than "events", as they stand, for juce::JSON to read.
    juce::MemoryOutputStream others (4096);
    others << "{";
    bool seenEvents = false, firstOther = true;
    // About one event per 45 bytes of an engine's reply: room for them all, trimmed once read.
    schedule.events.reserve (size / 45 + 16);

    const bool read = in.container ('{', '}', [&]
    {
        in.skipSpace();
        const auto* memberStart = in.p;
        std::string_view key;
        if (! in.plainString (key) || key.empty() || ! in.take (':'))
            return false;
        if (key == "events")
        {
            if (seenEvents || ! in.peekIs ('['))
                return false;
            seenEvents = true;
            return readEventArray (in, schedule.events, stop);
        }
        if (! in.skipValue())
            return false;
        if (! firstOther)
            others << ",";
        firstOther = false;
        others.write (memberStart, (std::size_t) (in.p - memberStart));
        return true;
    });
    in.skipSpace();
    if (! read || ! seenEvents || in.p != in.end)
        return false;

    others << "}";
    if (stopAsked (stop))
        return false;
    if (! parseReply (static_cast<const char*> (others.getData()), others.getDataSize(), rest) || ! isJsonObject (rest))
        return false;

    if (schedule.events.capacity() > schedule.events.size() + schedule.events.size() / 8 + 16)
        schedule.events.shrink_to_fit();
    return true;
}

} // namespace tw
