/*
 * Checks and reads the engine's JSON reply without throwing. parseReply screens the raw text for
 * input juce::JSON::parse would misread or recurse too deeply on, and only then hands it over;
 * replyMember and replyNumber pull members out for the readers. readEvents turns the reply's
 * "events" into a schedule and refuses the whole reply at the first event whose bytes, status or
 * time cannot be played, then orders it with sortByTime. engineDiagnosticMessages maps the reply's
 * diagnostics to short log lines with TW-ENG codes. readOriginalEvents rebuilds the source notes
 * as note-on and note-off pairs, checking a stop flag as it goes.
 */
#include "processor/perform/HelperReply.h"
#include "processor/perform/StopCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tw
{

namespace
{
    const juce::Identifier diagnosticsId ("diagnostics");
    const juce::Identifier kindOfEntryId ("kind");
    const juce::Identifier textId ("text");

    bool isJsonNumber (const juce::var& value)
    {
        // Booleans are left out, so true is never taken as a time or a byte here.
        return value.isInt() || value.isInt64() || value.isDouble();
    }

    // A reply value as an error text names it: numbers as JUCE writes them, anything else as JSON,
    // so that the text "144" is told apart from the number.
    juce::String valueText (const juce::var& value)
    {
        // For example the number 144 shows as 144, while the text "144" shows with its quotes.
        return isJsonNumber (value) ? value.toString() : juce::JSON::toString (value, true);
    }

    // A byte as read from the reply: its integer value when it has one, and the text to show.
    struct ByteValue
    {
        enum Reading { integer, notAnInteger, outOfReach };
        Reading reading = integer;
        std::int64_t value = 0;
        juce::String text;
    };

    // Only JSON numbers with no fraction are bytes: JUCE would read null, true, texts and
    // containers as numbers too, and 60.5 as 60.
    ByteValue readByte (const juce::var& element)
    {
        ByteValue result;
        // Integers pass whatever their size; the caller checks the 0 to 255 range.
        if (element.isInt() || element.isInt64())
        {
            result.value = (juce::int64) element;
            result.text = juce::String (result.value);
            return result;
        }

        result.text = valueText (element);
        // Only a double can still be a whole number here: 60.0 reads as 60 and 60.5 is
        // notAnInteger, while texts, null and containers stop at this check.
        if (! element.isDouble())
        {
            result.reading = ByteValue::notAnInteger;
            return result;
        }
        const double number = element;
        // Beyond 2^53 a double has no exact integer, and a cast would be undefined.
        if (! std::isfinite (number) || std::abs (number) > 9007199254740992.0)
            result.reading = ByteValue::outOfReach;
        else if (number != std::floor (number))
            result.reading = ByteValue::notAnInteger;
        else
        {
            // Within ±2^53 and whole, so the cast gives the exact integer.
            result.value = (std::int64_t) number;
            result.text = juce::String (result.value);
        }
        return result;
    }

    std::uint8_t clampedByte (const juce::var& value, double lowest, double highest)
    {
        // Text goes through its double value, and NaN is set to the lowest value before limiting.
        // For example a note of 200 gives 127, a velocity of 0 gives 1, and 60.7 is cut to 60 by
        // the cast.
        auto number = replyNumber (value);
        if (std::isnan (number))
            number = lowest;
        return (std::uint8_t) juce::jlimit (lowest, highest, number);
    }

    // Replies repeat a handful of kinds. Sharing one text per kind lets the parsed reply's own
    // strings go with it instead of staying scattered through the heap for the schedule's life.
    class KindTexts
    {
    public:
        juce::String operator() (const juce::var& value)
        {
            // Search is linear over at most 32 texts. Kinds beyond the 32nd come back as their own
            // text without being pooled, so many distinct kinds cannot grow the list without
            // bound.
            auto text = value.toString();
            for (auto& known : kinds)
                if (known == text)
                    return known;
            if (kinds.size() < 32)
                kinds.push_back (text);
            return text;
        }

    private:
        std::vector<juce::String> kinds;
    };

    bool isUsableTime (double seconds)
    {
        // Times may be negative, within a day either side of zero. The NaN that readEvents gives a
        // non-numeric time fails isfinite.
        return std::isfinite (seconds) && std::abs (seconds) <= longestEventSeconds;
    }

    juce::String eventText (int index)
    {
        return "event " + juce::String (index);
    }

    bool isNoteOffStatus (std::uint8_t status)
    {
        // Matches every channel, 0x80 to 0x8F.
        return (status & 0xF0) == 0x80;
    }
}

bool parseReply (const juce::String& text, juce::var& reply, juce::String* refusal)
{
    // Cleared first so that each false return leaves reply void.
    reply = juce::var();
    // JUCE also takes values in single quotes; inside either kind the other is plain text.
    juce::juce_wchar quote = 0;
    // Brackets inside texts do not count. Once the count is back at zero the parser has read its
    // one value and reads no further, so surplus closing brackets need not take it below zero.
    int depth = 0;
    // One pass over the text: outside quotes, brackets count nesting and numbers are measured,
    // while keys, literals and commas pass. Only a nesting refusal writes refusal; a refused
    // number returns false and leaves it untouched.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (quote != 0)
        {
            // An escaped character is skipped, even an escaped quote, so it cannot end the text.
            if (c == '\\' && ! p.isEmpty())
                p.getAndAdvance();
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            quote = c;
            continue;
        }
        if (c == '[' || c == '{')
        {
            // With deepestReplyNesting at 8, eight nested brackets pass and the ninth refuses the
            // reply.
            if (++depth > deepestReplyNesting)
            {
                if (refusal != nullptr)
                    *refusal = "The helper's reply is nested more than " + juce::String (deepestReplyNesting)
                               + " levels deep and was not read.";
                return false;
            }
            continue;
        }
        if (c == ']' || c == '}')
        {
            depth = std::max (0, depth - 1);
            continue;
        }
        if (c == '-' || juce::CharacterFunctions::isDigit (c))
        {
            // JUCE's reader takes the character after a minus as a digit whatever it is, and at the
            // text's end reads on past it.
            if (c == '-' && ! juce::CharacterFunctions::isDigit (*p))
                return false;
            // Counts the integer part only, without the minus: an 18-digit integer passes and a
            // 19-digit one is refused.
            int digits = c == '-' ? 0 : 1;
            while (juce::CharacterFunctions::isDigit (*p))
            {
                ++digits;
                p.getAndAdvance();
            }
            if (digits > 18)
                return false;
            // The fraction is read as a double, which cannot overflow; the exponent is read as an int.
            if (*p == '.')
                for (p.getAndAdvance(); juce::CharacterFunctions::isDigit (*p);)
                    p.getAndAdvance();
            if (*p == 'e' || *p == 'E')
            {
                p.getAndAdvance();
                if (*p == '+' || *p == '-')
                    p.getAndAdvance();
                // More than four exponent digits is refused, so 1e9999 passes the scan and 1e10000
                // does not; the exponent then fits an int.
                int exponentDigits = 0;
                for (; juce::CharacterFunctions::isDigit (*p); p.getAndAdvance())
                    if (++exponentDigits > 4)
                        return false;
            }
        }
    }

    // Only text that passed every check above reaches JUCE's parser.
    return juce::JSON::parse (text, reply).wasOk();
}

bool parseReply (const char* bytes, std::size_t size, juce::var& reply, juce::String* refusal)
{
    reply = juce::var();
    // The size must fit the int that the UTF-8 check and fromUTF8 take. A NUL byte or broken UTF-8
    // refuses the reply without a refusal text.
    if (size > (std::size_t) std::numeric_limits<int>::max()
        || std::memchr (bytes, 0, size) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return false;
    return parseReply (juce::String::fromUTF8 (bytes, (int) size), reply, refusal);
}

const juce::var& replyMember (const juce::var& object, const juce::Identifier& name)
{
    // A missing member returns a reference to this one static void, never to a temporary.
    static const juce::var none;
    if (auto* dynamicObject = object.getDynamicObject())
        if (auto* value = dynamicObject->getProperties().getVarPointer (name))
            return *value;
    return none;
}

double replyNumber (const juce::var& value)
{
    // Text such as "12.5" reads as 12.5.
    if (value.isString())
        return value.toString().getDoubleValue();
    return (double) value;
}

int replyCount (const juce::var& value)
{
    // Plain ints take the quick path. For example -3 gives 0, 3e10 gives the int maximum and the
    // text "12" gives 12.
    if (value.isInt())
        return juce::jmax (0, (int) value);
    const auto number = replyNumber (value);
    if (std::isnan (number))
        return 0;
    return (int) juce::jlimit (0.0, (double) std::numeric_limits<int>::max(), number);
}

int shortMessageLength (int statusByte)
{
    // Channel messages go by their high nibble whatever the channel: 0x92 gives 3 and 0xC5 gives
    // 2.
    switch (statusByte & 0xF0)
    {
        case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: return 3;
        case 0xC0: case 0xD0:                                    return 2;
        default: break;
    }

    // Only 0xF0 to 0xFF reach here. System exclusive and its end marker give 0, and the rest, 0xF6
    // and the real-time bytes included, are one byte long.
    switch (statusByte)
    {
        case 0xF0: case 0xF7: return 0;
        case 0xF1: case 0xF3: return 2;
        case 0xF2:            return 3;
        default:              return 1;
    }
}

bool readEvents (const juce::var& reply, zn3::Schedule& schedule, juce::String& error)
{
    // Cleared first; after a failure the schedule keeps the events accepted before the bad one.
    schedule.events.clear();

    if (! isJsonObject (reply))
    {
        error = "helper payload is not an object";
        return false;
    }

    const auto* events = replyMember (reply, replyKeys::events).getArray();
    if (events == nullptr)
    {
        error = "helper payload has no 'events' array";
        return false;
    }

    // Reserved for every event, since a successful read keeps them all.
    schedule.events.reserve ((std::size_t) events->size());
    KindTexts kindText;

    for (int i = 0; i < events->size(); ++i)
    {
        // One lookup of the object per event: each is a dynamic_cast, and replies are long.
        const auto& element = events->getReference (i);
        // Arrays are turned away before the object lookup.
        auto* object = element.isArray() ? nullptr : element.getDynamicObject();
        if (object == nullptr)
        {
            error = eventText (i) + " is not an object";
            return false;
        }
        const auto& members = object->getProperties();
        // Static so that memberOf can return a reference for a missing member.
        static const juce::var none;
        auto memberOf = [&members] (const juce::Identifier& name) -> const juce::var&
        {
            auto* value = members.getVarPointer (name);
            return value != nullptr ? *value : none;
        };

        const auto* bytes = memberOf (replyKeys::bytes).getArray();
        // One to three bytes, since a short message is never longer.
        if (bytes == nullptr || bytes->isEmpty() || bytes->size() > 3)
        {
            error = eventText (i) + " has no usable byte array";
            return false;
        }

        zn3::Schedule::Event event;
        const auto& time = memberOf (replyKeys::time);
        // A time that is not a JSON number is held as NaN, so a text time like "1.5" fails
        // isUsableTime below. Times are checked only after the bytes.
        event.seconds = isJsonNumber (time) ? (double) time : std::numeric_limits<double>::quiet_NaN();
        event.kind = kindText (memberOf (replyKeys::kind));
        event.length = bytes->size();

        // Each element must be a whole number from 0 to 255: 144 is kept, 256 and -1 are out of
        // range, and 60.5 is not an integer.
        for (int j = 0; j < bytes->size(); ++j)
        {
            auto value = readByte (bytes->getReference (j));
            if (value.reading == ByteValue::notAnInteger)
            {
                error = eventText (i) + " byte " + juce::String (j) + " is not an integer: " + value.text;
                return false;
            }
            if (value.reading == ByteValue::outOfReach || value.value < 0 || value.value > 255)
            {
                error = eventText (i) + " byte " + juce::String (j) + " is out of range: " + value.text;
                return false;
            }
            event.bytes[(std::size_t) j] = (std::uint8_t) value.value;
        }

        if (event.bytes[0] < 128)
        {
            error = eventText (i) + " has no status byte";
            return false;
        }
        auto needed = shortMessageLength (event.bytes[0]);
        if (needed == 0)
        {
            error = eventText (i) + " has an unplayable status byte: " + juce::String ((int) event.bytes[0]);
            return false;
        }
        // Every later byte must be a data byte below 128, so a second status byte inside one event
        // is refused.
        for (int j = 1; j < event.length; ++j)
        {
            if (event.bytes[(std::size_t) j] >= 128)
            {
                error = eventText (i) + " byte " + juce::String (j) + " is not a data byte: "
                        + juce::String ((int) event.bytes[(std::size_t) j]);
                return false;
            }
        }

        // For example [192, 5, 0] fails here, since 0xC0 needs 2 bytes and 3 were given; [144, 60,
        // 100] passes with 3.
        if (needed != event.length)
        {
            error = eventText (i) + " has " + juce::String (event.length) + " bytes but its status byte "
                    + juce::String ((int) event.bytes[0]) + " needs " + juce::String (needed);
            return false;
        }

        // An absent time is told apart from one of the wrong type, which gets the unusable-time
        // text instead.
        if (time.isVoid() || time.isUndefined())
        {
            // Reading a missing time as 0 would play the event at the very start.
            error = eventText (i) + " has no time";
            return false;
        }
        if (! isUsableTime (event.seconds))
        {
            error = eventText (i) + " has an unusable time: " + valueText (time);
            return false;
        }

        schedule.events.push_back (std::move (event));
    }

    // The sort is stable, so events at the same time play in the reply's order.
    sortByTime (schedule);
    return true;
}

void sortByTime (zn3::Schedule& schedule)
{
    // Strict less-than, so equal times count as sorted and keep their order.
    auto earlier = [] (const zn3::Schedule::Event& a, const zn3::Schedule::Event& b) { return a.seconds < b.seconds; };
    // The check costs one pass, and an already sorted reply skips the sort.
    if (! std::is_sorted (schedule.events.begin(), schedule.events.end(), earlier))
        std::stable_sort (schedule.events.begin(), schedule.events.end(), earlier);
}

juce::String engineDiagnosticCode (const juce::String& kind)
{
    static const std::pair<const char*, const char*> table[] = {
        { "fret_slides_unavailable",        "TW-ENG-FRET" },
        { "effect_slides_unavailable",      "TW-ENG-EFSL" },
        { "effect_slide_amount_zero",       "TW-ENG-EFSL0" },
        { "vibrato_timing_inaudible",       "TW-ENG-VIB" },
        { "vibrato_gate_above_material",    "TW-ENG-VIBMIN" },
        { "pressure_lane_absent",           "TW-ENG-PRES" },
        { "timbre_needs_mpe",               "TW-ENG-TIMB" },
        { "timbre_amount_zero",             "TW-ENG-TIMB0" },
        { "fall_off_unavailable",           "TW-ENG-FALL" },
        { "fall_off_beyond_physical_limit", "TW-ENG-FALLMAX" },
        { "clamped",                        "TW-ENG-CLAMP" },
        { "suppressed",                     "TW-ENG-SUPP" },
        { "velocity_headroom_limited",      "TW-ENG-VELMAX" },
        { "velocity_headroom_rebased",      "TW-ENG-VEL" },
        { "custom_player",                  "TW-ENG-REQ" },
        { "custom_player_instrument",       "TW-ENG-REQ" },
        { "vibrato_target_override",        "TW-ENG-REQ" },
    };

    // Searches the table linearly. Several request kinds share TW-ENG-REQ, and a kind not in the
    // table gives TW-ENG-OTHER.
    for (auto& [name, code] : table)
        if (kind == name)
            return code;
    return "TW-ENG-OTHER";
}

juce::StringArray engineDiagnosticMessages (const juce::var& reply)
{
    static constexpr int maxRecorded = 8;
    juce::StringArray lines;

    if (! isJsonObject (reply))
        return lines;
    const auto* entries = replyMember (reply, diagnosticsId).getArray();
    if (entries == nullptr)
        return lines;

    int recorded = 0;
    // Entries that are not objects are skipped and do not count toward the eight.
    for (const auto& entry : *entries)
    {
        if (! isJsonObject (entry))
            continue;

        // The count line is added only when another object entry follows the eighth line; its
        // number is the array's whole size less the lines recorded.
        if (recorded == maxRecorded)
        {
            lines.add (juce::String (entries->size() - recorded) + " further engine diagnostics not recorded");
            break;
        }

        const auto& kindValue = replyMember (entry, kindOfEntryId);
        // A missing kind reads as "diagnostic", which is not in the table and so maps to
        // TW-ENG-OTHER.
        auto kind = kindValue.isVoid() ? juce::String ("diagnostic") : kindValue.toString();
        auto text = replyMember (entry, textId).toString();
        // An entry without text adds no line and uses none of the eight.
        if (text.isEmpty())
            continue;

        auto code = engineDiagnosticCode (kind);
        // Only the two velocity headroom kinds show the engine's own text; every other kind logs
        // the same general line with its own code.
        if (kind == "velocity_headroom_limited" || kind == "velocity_headroom_rebased")
            lines.add (text + " (" + code + ")");
        else
            lines.add ("One or more performance settings were adjusted or could not be applied. See Diagnostics for details. ("
                       + code + ")");
        ++recorded;
    }
    return lines;
}

std::unique_ptr<zn3::Schedule> readOriginalEvents (const juce::var& reply, bool mpe, const std::atomic<bool>* stop)
{
    // A missing capture object, or an absent or empty source_notes array, gives null. When every
    // note is skipped below, an empty list is still returned.
    if (! isJsonObject (reply))
        return nullptr;
    const auto& capture = replyMember (reply, replyKeys::capture);
    if (! isJsonObject (capture))
        return nullptr;
    const auto* notes = replyMember (capture, replyKeys::sourceNotes).getArray();
    if (notes == nullptr || notes->isEmpty())
        return nullptr;

    auto list = std::make_unique<zn3::Schedule>();
    // Two events per note: a note-on and its note-off.
    list->events.reserve ((std::size_t) notes->size() * 2);
    // In MPE mode both messages move up one channel, from 0x90 and 0x80 to 0x91 and 0x81.
    const auto channelOffset = (std::uint8_t) (mpe ? 1 : 0);
    // One text for each kind, shared by every event rather than made for each.
    const juce::String onKind ("original note_on"), offKind ("original note_off");

    for (int i = 0; i < notes->size(); ++i)
    {
        // Checked with the note index; a stop discards the partial list and returns null.
        if (stopAskedAt (stop, (std::size_t) i))
            return nullptr;
        // Each note is an array of start, end, note and velocity; further values are ignored, and
        // a shorter or non-array note is skipped.
        const auto* values = notes->getReference (i).getArray();
        if (values == nullptr || values->size() < 4)
            continue;

        auto start = replyNumber (values->getReference (0));
        auto end = replyNumber (values->getReference (1));
        // A release at or before its start would sort ahead of the note-on and leave the note sounding.
        if (! isUsableTime (start) || ! isUsableTime (end) || end <= start)
            continue;

        auto note = clampedByte (values->getReference (2), 0.0, 127.0);
        // Velocity is kept at 1 or above, because a note-on with velocity 0 acts as a note-off in
        // MIDI.
        auto velocity = clampedByte (values->getReference (3), 1.0, 127.0);

        zn3::Schedule::Event on;
        on.seconds = start;
        on.bytes = { (std::uint8_t) (0x90 + channelOffset), note, velocity, 0 };
        on.length = 3;
        on.kind = onKind;
        list->events.push_back (std::move (on));

        zn3::Schedule::Event off;
        off.seconds = end;
        off.bytes = { (std::uint8_t) (0x80 + channelOffset), note, 0, 0 };
        off.length = 3;
        off.kind = offKind;
        list->events.push_back (std::move (off));
    }

    // At equal times note-offs go first. With note 60 from 0 to 1 s and again from 1 to 2 s, the
    // first release at 1 s comes before the second note-on, so the new note is not cut off.
    std::stable_sort (list->events.begin(), list->events.end(), [] (const auto& a, const auto& b)
    {
        if (a.seconds != b.seconds)
            return a.seconds < b.seconds;
        // True only when a is a note-off and b is not, which keeps the ordering strict.
        return isNoteOffStatus (a.bytes[0]) && ! isNoteOffStatus (b.bytes[0]);
    });
    return list;
}

} // namespace tw
