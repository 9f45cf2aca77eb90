/*
 * Tests brolt::GcmCipher directly. The helpers drive one cipher through isReady, addAad, update
 * and finishSeal or finishOpen, with a chosen maximum piece size. The first test checks that
 * splitting the data into pieces of any size gives the same ciphertext and tag as one call. The
 * second checks that a changed tag is refused. The third checks that the cipher's teardown leaves
 * the caller's OpenSSL errors queued.
 */
#include "GcmCipher.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <vector>

using brolt::GcmCipher;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Each byte is seed XOR (131*i), truncated to 8 bits.
Bytes pattern (std::size_t size, std::uint8_t seed)
{
    Bytes b (size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t> (seed ^ (i * 131));
    return b;
}

struct Result
{
    bool ok = false;
    Bytes data;
    Bytes tag;
    std::size_t produced = 0;
};

// The steps must run in order. && stops at the first failure and skips the rest, and produced() is
// read even after a failure.
Result sealWithPieces (const Bytes& key, const Bytes& nonce, const Bytes& aad, const Bytes& in, std::size_t piece)
{
    Result r { false, Bytes (in.size()), Bytes (GcmCipher::tagSize) };
    GcmCipher c (GcmCipher::Direction::seal, key.data(), nonce.data(), piece);
    r.ok = c.isReady() && c.addAad (aad.data(), aad.size())
        && c.update (in.data(), in.size(), r.data.data()) && c.finishSeal (r.tag.data());
    r.produced = c.produced();
    return r;
}

Result openWithPieces (const Bytes& key, const Bytes& nonce, const Bytes& aad, const Bytes& in,
                       const Bytes& tag, std::size_t piece)
{
    // The given tag is copied into r.tag so the result carries the tag that was checked.
    Result r { false, Bytes (in.size()), tag };
    GcmCipher c (GcmCipher::Direction::open, key.data(), nonce.data(), piece);
    r.ok = c.isReady() && c.addAad (aad.data(), aad.size())
        && c.update (in.data(), in.size(), r.data.data()) && c.finishOpen (tag.data());
    r.produced = c.produced();
    return r;
}

} // namespace

// Lengths past OpenSSL's int go through in pieces; small pieces exercise the
// same path with data that fits in a test.
TEST (GcmCipher, PiecewiseMatchesWhole)
{
    const auto key = pattern (32, 11), nonce = pattern (12, 12);
    const auto aad = pattern (1000, 13), data = pattern (5003, 14);

    const auto whole = sealWithPieces (key, nonce, aad, data, GcmCipher::defaultMaxPiece);
    ASSERT_TRUE (whole.ok);
    EXPECT_EQ (whole.produced, data.size());

    // Pieces of 1 and 7 split blocks mid-way, 16 matches the block size, and 4096 leaves a
    // 907-byte tail from the 5003 bytes.
    for (const std::size_t piece : { std::size_t { 1 }, std::size_t { 7 }, std::size_t { 16 }, std::size_t { 4096 } })
    {
        SCOPED_TRACE (piece);
        const auto sealed = sealWithPieces (key, nonce, aad, data, piece);
        ASSERT_TRUE (sealed.ok);
        EXPECT_EQ (sealed.data, whole.data);
        EXPECT_EQ (sealed.tag, whole.tag);
        EXPECT_EQ (sealed.produced, data.size());

        const auto opened = openWithPieces (key, nonce, aad, whole.data, whole.tag, piece);
        ASSERT_TRUE (opened.ok);
        EXPECT_EQ (opened.data, data);
    }
}

TEST (GcmCipher, OpenRejectsWrongTag)
{
    const auto key = pattern (32, 21), nonce = pattern (12, 22), data = pattern (40, 23);
    const auto sealed = sealWithPieces (key, nonce, {}, data, 5);
    ASSERT_TRUE (sealed.ok);

    auto tag = sealed.tag;
    // Flips the top bit of the last tag byte.
    tag[15] ^= 0x80;
    EXPECT_FALSE (openWithPieces (key, nonce, {}, sealed.data, tag, 5).ok);
}

TEST (GcmCipher, ReleasesOnlyTheErrorsItQueued)
{
    ERR_clear_error();
    // A caller error is queued first. After c is destroyed at the closing brace, this error must
    // again be the last one in the queue.
    ERR_raise (ERR_LIB_USER, 42);
    const auto callersError = ERR_peek_last_error();

    {
        const auto key = pattern (32, 31), nonce = pattern (12, 32);
        GcmCipher c (GcmCipher::Direction::open, key.data(), nonce.data());
        ASSERT_TRUE (c.isReady());

        // A refused parameter makes OpenSSL queue an error of its own.
        EXPECT_EQ (EVP_CIPHER_CTX_ctrl (nullptr, EVP_CTRL_GCM_SET_TAG, 17, nullptr), 0);
    }

    EXPECT_EQ (ERR_peek_last_error(), callersError);
    // Empties the queue so later tests start with no errors.
    ERR_clear_error();
}
