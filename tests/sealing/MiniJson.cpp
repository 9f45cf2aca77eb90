/*
 * Parses JSON text into a JsonValue tree by recursive descent. parseJson resets the result and
 * hands the text to a Parser. The Parser keeps a single read position and dispatches on each
 * value's first character to the object, array, string, literal or number reader. Any failure
 * returns false up the chain, and parseDocument reports the offset where reading stopped. Text
 * other than whitespace after the top value also fails. find then looks up object members by name
 * in the order they were read.
 */
#include "MiniJson.h"

#include <cstdlib>

namespace sealing_test
{

// A linear scan that returns the first match, so with duplicate keys the earliest wins. Values
// this parser builds as non-objects have no members, so find returns null for them.
const JsonValue* JsonValue::find (std::string_view key) const
{
    for (const auto& [name, value] : members)
        if (name == key)
            return &value;

    return nullptr;
}

namespace
{

class Parser
{
public:
    explicit Parser (std::string_view t) : text (t) {}

    bool parseDocument (JsonValue& out, std::string& error)
    {
        // The comma operator runs skipSpace before the comparison, so trailing whitespace is
        // accepted but anything else after the value fails.
        const bool ok = parseValue (out, 0) && (skipSpace(), pos == text.size());
        if (! ok)
            error = "malformed JSON near offset " + std::to_string (pos);
        return ok;
    }

private:
    static constexpr int maxDepth = 64;

    std::string_view text;
    std::size_t pos = 0;

    void skipSpace()
    {
        // Only space, newline, carriage return and tab count as whitespace.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\r' || text[pos] == '\t'))
            ++pos;
    }

    bool consume (char c)
    {
        skipSpace();
        if (pos < text.size() && text[pos] == c)
        {
            ++pos;
            return true;
        }
        return false;
    }

    // Does not skip whitespace, because parseValue calls it with pos already on the first letter.
    // substr stops at the end of the text, so a cut-off word such as "tr" fails.
    bool consumeWord (std::string_view word)
    {
        if (text.substr (pos, word.size()) != word)
            return false;
        pos += word.size();
        return true;
    }

    bool parseValue (JsonValue& out, int depth)
    {
        // The top value has depth 0 and each array or object level adds one, so the 66th nested
        // bracket fails.
        if (depth > maxDepth)
            return false;

        skipSpace();
        if (pos >= text.size())
            return false;

        switch (text[pos])
        {
            case '{': return parseObject (out, depth);
            case '[': return parseArray (out, depth);
            case '"': out.kind = JsonValue::Kind::string; return parseString (out.text);
            case 't': out.kind = JsonValue::Kind::boolean; out.boolean = true; return consumeWord ("true");
            case 'f': out.kind = JsonValue::Kind::boolean; return consumeWord ("false");
            case 'n': out.kind = JsonValue::Kind::null; return consumeWord ("null");
            default:  return parseNumber (out);
        }
    }

    bool parseObject (JsonValue& out, int depth)
    {
        out.kind = JsonValue::Kind::object;
        // Steps over the opening brace that parseValue already saw.
        ++pos;
        if (consume ('}'))
            return true;

        do
        {
            std::string name;
            JsonValue value;
            // parseString does not skip whitespace itself, so the space before each name is
            // skipped here.
            skipSpace();
            if (! parseString (name) || ! consume (':') || ! parseValue (value, depth + 1))
                return false;
            // Members keep their order, and a repeated name is stored again rather than replaced.
            out.members.emplace_back (std::move (name), std::move (value));
        } while (consume (','));

        // After a comma the loop requires another name, so a trailing comma as in {"a":1,} fails.
        return consume ('}');
    }

    bool parseArray (JsonValue& out, int depth)
    {
        out.kind = JsonValue::Kind::array;
        ++pos;
        if (consume (']'))
            return true;

        do
        {
            JsonValue value;
            if (! parseValue (value, depth + 1))
                return false;
            out.items.push_back (std::move (value));
        } while (consume (','));

        return consume (']');
    }

    // Test vectors are ASCII; \u escapes outside it are refused rather than mangled.
    bool parseString (std::string& out)
    {
        if (pos >= text.size() || text[pos] != '"')
            return false;

        // Characters other than the quote and backslash, including raw control characters, are
        // copied as they are.
        for (++pos; pos < text.size(); ++pos)
        {
            const char c = text[pos];
            if (c == '"')
            {
                ++pos;
                return true;
            }
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (++pos >= text.size())
                return false;

            switch (text[pos])
            {
                case '"': case '\\': case '/': out += text[pos]; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u':
                {
                    if (pos + 4 >= text.size())
                        return false;
                    const std::string hex (text.substr (pos + 1, 4));
                    char* end = nullptr;
                    const long code = std::strtol (hex.c_str(), &end, 16);
                    if (end != hex.c_str() + 4 || code > 0x7f)
                        return false;
                    out += static_cast<char> (code);
                    // Leaves pos on the last hex digit; the loop's ++pos then moves past it.
                    pos += 4;
                    break;
                }
                default: return false;
            }
        }
        // The text ended before a closing quote.
        return false;
    }

    bool parseNumber (JsonValue& out)
    {
        // Copies at most 64 characters so strtod gets a string with a terminating null, which a
        // string_view does not promise. pos then advances by exactly the characters strtod
        // consumed.
        const std::string rest (text.substr (pos, 64));
        char* end = nullptr;
        out.kind = JsonValue::Kind::number;
        out.number = std::strtod (rest.c_str(), &end);
        if (end == rest.c_str())
            return false;
        pos += static_cast<std::size_t> (end - rest.c_str());
        return true;
    }
};

} // namespace

bool parseJson (std::string_view text, JsonValue& result, std::string& error)
{
    // Resets result so nothing from earlier use remains. After a failed parse, result may still
    // hold a partly built tree.
    result = JsonValue {};
    return Parser (text).parseDocument (result, error);
}

} // namespace sealing_test
