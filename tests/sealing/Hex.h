/*
 * Decodes hex text into bytes, two digits per byte with the high digit first, in either letter
 * case. An odd length or any non-hex character throws std::invalid_argument, and empty text gives
 * no bytes.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace sealing_test
{

inline std::vector<std::uint8_t> fromHex (std::string_view hex)
{
    auto nibble = [] (char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument ("not a hex digit");
    };

    if (hex.size() % 2 != 0)
        throw std::invalid_argument ("odd number of hex digits");

    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back (static_cast<std::uint8_t> (nibble (hex[i]) * 16 + nibble (hex[i + 1])));
    return bytes;
}

} // namespace sealing_test
