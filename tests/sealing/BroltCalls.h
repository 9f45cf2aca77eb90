/*
 * Wraps brolt_seal and brolt_open for tests. Each wrapper sizes its outputs from the input length
 * (plus a 16-byte tag for sealing), fills them with untouched beforehand, passes a null pointer
 * for each empty data or output buffer, and returns the call's status with the buffers. A test can
 * then check both the status code and whether any byte was written.
 */
#pragma once

#include "brolt.h"

#include <cstdint>
#include <vector>

namespace sealing_test
{

using Bytes = std::vector<std::uint8_t>;

// Outputs start filled with this so a test can tell whether a call wrote them.
constexpr std::uint8_t untouched = 0xa5;

struct Sealed
{
    // Stays -1 until the wrapped call returns, so a result of -1 means the call was never made.
    std::int32_t result = -1;
    Bytes ciphertext;
    Bytes tag;
};

struct Opened
{
    std::int32_t result = -1;
    Bytes plaintext;
};

// Turns an empty buffer into a null pointer, so zero-length input reaches the library as null with
// length 0.
inline const std::uint8_t* orNull (const Bytes& b) { return b.empty() ? nullptr : b.data(); }

inline Sealed seal (const Bytes& key, const Bytes& nonce, const Bytes& aad, const Bytes& plaintext)
{
    Sealed s { -1, Bytes (plaintext.size(), untouched), Bytes (16, untouched) };
    // The ciphertext buffer has the plaintext's length, so a successful seal must overwrite
    // exactly that many untouched bytes plus the 16-byte tag.
    s.result = brolt_seal (key.data(), nonce.data(),
                           orNull (aad), static_cast<std::int64_t> (aad.size()),
                           orNull (plaintext), static_cast<std::int64_t> (plaintext.size()),
                           s.ciphertext.empty() ? nullptr : s.ciphertext.data(), s.tag.data());
    return s;
}

inline Opened open (const Bytes& key, const Bytes& nonce, const Bytes& aad,
                    const Bytes& ciphertext, const Bytes& tag)
{
    Opened o { -1, Bytes (ciphertext.size(), untouched) };
    o.result = brolt_open (key.data(), nonce.data(),
                           orNull (aad), static_cast<std::int64_t> (aad.size()),
                           orNull (ciphertext), static_cast<std::int64_t> (ciphertext.size()),
                           tag.data(), o.plaintext.empty() ? nullptr : o.plaintext.data());
    return o;
}

} // namespace sealing_test
