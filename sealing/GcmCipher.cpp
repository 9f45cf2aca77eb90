#include "GcmCipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>

namespace brolt
{

GcmCipher::GcmCipher (Direction d, const std::uint8_t* key, const std::uint8_t* nonce,
                      std::size_t piece)
    : direction (d),
      maxPiece (std::clamp<std::size_t> (piece, 1, defaultMaxPiece))
{
    // Whatever OpenSSL queues from here on is ours to release; errors the
    // caller had queued before stay.
    ERR_set_mark();

    // Without a nonce OpenSSL would seal under a random one of its own, and
    // nobody could open the result; without a key it refuses by itself. Both
    // are turned away here alike.
    if (key == nullptr || nonce == nullptr)
        return;

    ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr)
        return;

    const int enc = direction == Direction::seal ? 1 : 0;

    // Cipher first, so the nonce length is settled before key and nonce go in.
    ready = EVP_CipherInit_ex (ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, enc) == 1
         && EVP_CIPHER_CTX_ctrl (ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int> (nonceSize), nullptr) == 1
         && EVP_CipherInit_ex (ctx, nullptr, nullptr, key, nonce, enc) == 1;
}

GcmCipher::~GcmCipher()
{
    // Frees and wipes the key schedule.
    EVP_CIPHER_CTX_free (ctx);
    ERR_pop_to_mark();
}

bool GcmCipher::addAad (const std::uint8_t* aad, std::size_t size)
{
    for (std::size_t done = 0; ready && done < size;)
    {
        const auto piece = std::min (size - done, maxPiece);
        int outLen = 0;
        ready = EVP_CipherUpdate (ctx, nullptr, &outLen, aad + done, static_cast<int> (piece)) == 1;
        done += piece;
    }

    return ready;
}

bool GcmCipher::update (const std::uint8_t* in, std::size_t size, std::uint8_t* out)
{
    for (std::size_t done = 0; ready && done < size;)
    {
        const auto piece = std::min (size - done, maxPiece);
        int outLen = 0;
        ready = EVP_CipherUpdate (ctx, out + done, &outLen, in + done, static_cast<int> (piece)) == 1
             && outLen >= 0;
        producedBytes += ready ? static_cast<std::size_t> (outLen) : 0;
        done += piece;
    }

    return ready;
}

bool GcmCipher::finishSeal (std::uint8_t* tagOut)
{
    if (! ready || direction != Direction::seal)
        return false;

    // GCM holds nothing back, so finishing writes no data; the scratch only
    // guards against an implementation that would.
    std::uint8_t tail[16] {};
    int outLen = 0;
    ready = EVP_CipherFinal_ex (ctx, tail, &outLen) == 1 && outLen == 0
         && EVP_CIPHER_CTX_ctrl (ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int> (tagSize), tagOut) == 1;
    return ready;
}

bool GcmCipher::finishOpen (const std::uint8_t* tag)
{
    if (! ready || direction != Direction::open)
        return false;

    std::uint8_t expected[tagSize];
    std::copy (tag, tag + tagSize, expected);

    std::uint8_t tail[16] {};
    int outLen = 0;
    ready = EVP_CIPHER_CTX_ctrl (ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int> (tagSize), expected) == 1
         && EVP_CipherFinal_ex (ctx, tail, &outLen) == 1 && outLen == 0;
    return ready;
}

} // namespace brolt
