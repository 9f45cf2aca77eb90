/*
 * Builds the one-line JSON request that asks the helper to perform a source file, and the name of
 * the file it is stored under. Override values from the selection are turned into JSON one by one.
 * Any value without a faithful JSON form abandons the envelope with a message for the user. All
 * text goes through quotedJson, and the piano styles are sent as the neutral player.
 */
#include "processor/perform/Envelope.h"

#include "processor/Manifest.h"

#include <cmath>
#include <limits>

namespace tw
{

namespace
{
    // Style ids that playerForStyle replaces with "neutral".
    const char* const pianoStyles[] = { "piano_light_legato", "piano_light_natural", "piano_light_staccato",
                                        "piano_legato",       "piano_staccato",      "piano_heavy_legato",
                                        "piano_heavy_natural", "piano_heavy_staccato" };

    // Empty when the value has no JSON form the engine reads as meant.
    juce::String overrideValueJson (const juce::var& value)
    {
        // Void, bool, integer and double values are handled first; anything else is sent as a JSON
        // string of its toString text.
        if (value.isVoid())
            return "null";
        if (value.isBool())
            return static_cast<bool> (value) ? "true" : "false";
        if (value.isInt() || value.isInt64())
        {
            // Integers go out as 32-bit values; narrowing 4294967296 would send 0.
            const auto number = static_cast<juce::int64> (value);
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
                return {};
            return juce::String (static_cast<int> (number));
        }
        if (value.isDouble())
        {
            const double number = value;
            // Finite doubles go out with six decimal places; NaN and infinities give an empty
            // text, which buildEnvelope reports as an error.
            return std::isfinite (number) ? juce::String (number, 6) : juce::String();
        }
        return quotedJson (value.toString());
    }
}

juce::String quotedJson (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    out << '"';
    // Walks code points rather than bytes, so multi-byte UTF-8 characters are copied whole.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '"':  out << "\\\""; break;
            case '\\': out << "\\\\"; break;
            case '\n': out << "\\n"; break;
            case '\r': out << "\\r"; break;
            case '\t': out << "\\t"; break;
            case '\b': out << "\\b"; break;
            case '\f': out << "\\f"; break;
            default:
                if (c < 0x20)
                    out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                else
                    out << juce::String::charToString (c);
        }
    }
    out << '"';
    return out;
}

juce::String playerForStyle (const juce::String& styleId)
{
    for (auto* style : pianoStyles)
        if (styleId == style)
            return "neutral";
    return styleId;
}

juce::String envelopeFileName (const juce::String& midiMode, juce::int64 millisecondsSince1970)
{
    // The mode comes from saved state; a separator or ".." in it must not steer the file elsewhere.
    const auto safeMode = midiMode.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-");
    // Everything outside letters, digits, underscore and hyphen is dropped, so mode "mpe/.." at
    // 1000 ms gives "zn4-mpe-1000.json".
    return "zn4-" + safeMode + "-" + juce::String (millisecondsSince1970) + ".json";
}

Envelope buildEnvelope (const juce::String& sourcePath, const Selection& selection, const juce::String& midiMode)
{
    Envelope envelope;

    juce::String overrides ("{");
    bool first = true;
    // Stops at the first value that cannot be sent, so the error names that key and ok stays
    // false.
    for (auto& key : sortedOverrideKeys (selection))
    {
        const auto& stored = selection.overrides[juce::Identifier (key)];
        const auto value = overrideValueJson (stored);
        if (value.isEmpty())
        {
            envelope.error = "The setting \"" + key + "\" is "
                             + (stored.isDouble() ? "not a finite number." : "a whole number too large to send.");
            return envelope;
        }
        if (! first)
            overrides << ',';
        overrides << quotedJson (key) << ':' << value;
        first = false;
    }
    overrides << '}';

    // Members at each level are written in alphabetical order, with fixed values for everything
    // the selection does not supply.
    auto& t = envelope.text;
    t << "{\"midi_path\":" << quotedJson (sourcePath)
      << ",\"op\":\"perform\",\"protocol_version\":1,\"request\":{\"bend_rate\":100.0,\"fuse_arrivals\":false,"
      << "\"instrument\":" << quotedJson (selection.instrument)
      << ",\"mpe_bend_range\":48,\"output\":" << quotedJson (midiMode)
      << ",\"overrides\":" << overrides
      << ",\"player\":" << quotedJson (playerForStyle (selection.style))
      << ",\"seed\":0,\"tempo\":null,\"track\":0,\"vibrato_target\":null},\"request_id\":" << quotedJson ("d193-" + midiMode)
      << '}';
    envelope.ok = true;
    return envelope;
}

} // namespace tw
