#include "brolt.h"

#include "GcmCipher.h"
#include "WipedBuffer.h"

#include <cstdint>
#include <cstring>

namespace
{

constexpr std::int32_t resultOk = 0;
constexpr std::int32_t resultCrypto = 1;
constexpr std::int32_t resultLength = 2;

// Lengths below 1 stand for empty data.
std::uint64_t byteCount (std::int64_t length)
{
    return length > 0 ? static_cast<std::uint64_t> (length) : 0;
}

// Refused up front, so no length is ever cut down to fit size_t.
bool processable (std::uint64_t size)
{
    return size <= brolt::GcmCipher::maxDataSize && size <= SIZE_MAX;
}

bool lengthMatches (std::size_t produced, std::int64_t expected)
{
    return expected >= 0 && produced == static_cast<std::uint64_t> (expected);
}

bool addOptionalAad (brolt::GcmCipher& cipher, const std::uint8_t* aad, std::int64_t aadLen)
{
    const auto size = byteCount (aadLen);
    return size <= SIZE_MAX && cipher.addAad (aad, static_cast<std::size_t> (size));
}

} // namespace

extern "C" std::int32_t brolt_seal (const std::uint8_t* key, const std::uint8_t* nonce,
                                    const std::uint8_t* aad, std::int64_t aad_len,
                                    const std::uint8_t* plaintext, std::int64_t plaintext_len,
                                    std::uint8_t* ciphertext_out, std::uint8_t* tag_out)
{
    using brolt::GcmCipher;

    if (! processable (byteCount (plaintext_len)))
        return resultCrypto;

    const auto size = static_cast<std::size_t> (byteCount (plaintext_len));

    std::uint8_t tag[GcmCipher::tagSize];

    {
        GcmCipher cipher (GcmCipher::Direction::seal, key, nonce);

        if (! cipher.isReady() || ! addOptionalAad (cipher, aad, aad_len))
            return resultCrypto;

        // Ciphertext goes straight to the caller: a private copy of large
        // data costs more than the cipher itself. Once key, nonce, AAD and
        // the length limit have been accepted, GCM encryption cannot fail
        // part-way, and EVP encrypts safely in place.
        if (! cipher.update (plaintext, size, ciphertext_out) || ! cipher.finishSeal (tag))
            return resultCrypto;

        if (! lengthMatches (cipher.produced(), plaintext_len))
            return resultLength;
    }

    std::memcpy (tag_out, tag, sizeof (tag));
    return resultOk;
}

extern "C" std::int32_t brolt_open (const std::uint8_t* key, const std::uint8_t* nonce,
                                    const std::uint8_t* aad, std::int64_t aad_len,
                                    const std::uint8_t* ciphertext, std::int64_t ciphertext_len,
                                    const std::uint8_t* tag, std::uint8_t* plaintext_out)
{
    using brolt::GcmCipher;

    if (! processable (byteCount (ciphertext_len)))
        return resultCrypto;

    const auto size = static_cast<std::size_t> (byteCount (ciphertext_len));

    // Unauthenticated plaintext must never reach the caller: it stays here,
    // and is wiped, unless the tag checks.
    brolt::WipedBuffer opened (size);
    if (! opened.isValid())
        return resultCrypto;

    {
        GcmCipher cipher (GcmCipher::Direction::open, key, nonce);

        if (! cipher.isReady()
            || ! addOptionalAad (cipher, aad, aad_len)
            || ! cipher.update (ciphertext, size, opened.data())
            || ! cipher.finishOpen (tag))
            return resultCrypto;

        if (! lengthMatches (cipher.produced(), ciphertext_len))
            return resultLength;
    }

    if (size > 0)
        std::memcpy (plaintext_out, opened.data(), size);

    return resultOk;
}
