#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sealing_test
{

/** Just enough JSON to read test-vector files. */
struct JsonValue
{
    enum class Kind { null, boolean, number, string, array, object };

    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    /** Null when this is not an object or has no such member. */
    const JsonValue* find (std::string_view key) const;
};

/** False with a message naming the offset when the text is not one JSON value. */
bool parseJson (std::string_view text, JsonValue& result, std::string& error);

} // namespace sealing_test
