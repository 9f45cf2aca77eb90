#pragma once

#include <cstddef>
#include <cstdint>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace brolt
{

/** One AES-256-GCM operation over OpenSSL's EVP interface, fed in pieces so
    that no length ever has to fit OpenSSL's int arguments. */
class GcmCipher
{
public:
    enum class Direction { seal, open };

    static constexpr std::size_t keySize = 32;
    static constexpr std::size_t nonceSize = 12;
    static constexpr std::size_t tagSize = 16;

    // GCM's own limit on the data under one key and nonce (2^39 - 256 bits).
    static constexpr std::uint64_t maxDataSize = (std::uint64_t { 1 } << 36) - 32;

    // Block-aligned and well below INT_MAX.
    static constexpr std::size_t defaultMaxPiece = std::size_t { 1 } << 30;

    GcmCipher (Direction direction, const std::uint8_t* key, const std::uint8_t* nonce,
               std::size_t maxPiece = defaultMaxPiece);
    ~GcmCipher();

    GcmCipher (const GcmCipher&) = delete;
    GcmCipher& operator= (const GcmCipher&) = delete;

    /** False when the key or nonce is missing or OpenSSL refused the context, key or nonce. */
    bool isReady() const noexcept { return ready; }

    bool addAad (const std::uint8_t* aad, std::size_t size);

    /** Writes the processed bytes to out; in and out may be the same buffer. */
    bool update (const std::uint8_t* in, std::size_t size, std::uint8_t* out);

    bool finishSeal (std::uint8_t* tagOut);

    /** False when the tag does not authenticate the AAD and data. */
    bool finishOpen (const std::uint8_t* tag);

    /** Bytes produced by update and finish so far. */
    std::size_t produced() const noexcept { return producedBytes; }

private:
    EVP_CIPHER_CTX* ctx = nullptr;
    Direction direction;
    std::size_t maxPiece;
    std::size_t producedBytes = 0;
    bool ready = false;
};

} // namespace brolt
