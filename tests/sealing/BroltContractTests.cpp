/*
 * Pins the status codes and side effects of brolt_seal and brolt_open. In these tests, 0 means
 * success, 1 means authentication failed or the arguments were refused, and 2 means a length
 * mismatch with a negative length. Most tests pre-fill outputs with untouched and check they are
 * unchanged whenever a call is refused. The fixture supplies fixed key, nonce, aad and plaintext
 * built by pattern, so every run and every thread sees the same bytes.
 */
#include "BroltCalls.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>

using namespace sealing_test;

namespace
{

// Writes seed + 7*i modulo 256 at each index; for example, seed 4 gives 4, 11, 18, and so on.
// Equal arguments always give equal buffers.
Bytes pattern (std::size_t size, std::uint8_t seed)
{
    Bytes b (size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t> (seed + i * 7);
    return b;
}

// Bit n is bit n%8 of byte n/8; for example, bit 77 is byte 9 with mask 1<<5 = 0x20. n must be
// below 8 times the size.
Bytes flipBit (Bytes b, std::size_t bit)
{
    b[bit / 8] ^= static_cast<std::uint8_t> (1u << (bit % 8));
    return b;
}

struct BroltContract : ::testing::Test
{
    const Bytes key = pattern (32, 1);
    const Bytes nonce = pattern (12, 2);
    const Bytes aad = pattern (13, 3);
    const Bytes plaintext = pattern (37, 4); // not a whole number of blocks
};

} // namespace

TEST_F (BroltContract, RoundTripWithAndWithoutAad)
{
    // The empty aad goes through orNull, so the second pass calls the library with a null aad
    // pointer and length 0.
    for (const auto& withAad : { aad, Bytes {} })
    {
        const auto sealed = seal (key, nonce, withAad, plaintext);
        ASSERT_EQ (sealed.result, 0);
        EXPECT_NE (sealed.ciphertext, plaintext);

        const auto opened = open (key, nonce, withAad, sealed.ciphertext, sealed.tag);
        ASSERT_EQ (opened.result, 0);
        EXPECT_EQ (opened.plaintext, plaintext);
    }
}

TEST_F (BroltContract, AnyChangedInputIsRefusedAndOutputUntouched)
{
    const auto sealed = seal (key, nonce, aad, plaintext);
    ASSERT_EQ (sealed.result, 0);

    struct Change { const char* what; Bytes key, nonce, aad, ciphertext, tag; };
    // 37*8-1 = 295 is the last bit of the 37-byte ciphertext. Bit 95 is the last bit of the
    // 12-byte nonce, and bit 200 falls in byte 25 of the key.
    const Change changes[] = {
        { "ciphertext first bit", key, nonce, aad, flipBit (sealed.ciphertext, 0), sealed.tag },
        { "ciphertext last bit", key, nonce, aad, flipBit (sealed.ciphertext, 37 * 8 - 1), sealed.tag },
        { "tag", key, nonce, aad, sealed.ciphertext, flipBit (sealed.tag, 77) },
        { "aad", key, nonce, flipBit (aad, 5), sealed.ciphertext, sealed.tag },
        { "aad dropped", key, nonce, Bytes {}, sealed.ciphertext, sealed.tag },
        { "nonce", key, flipBit (nonce, 95), aad, sealed.ciphertext, sealed.tag },
        { "key", flipBit (key, 200), nonce, aad, sealed.ciphertext, sealed.tag },
    };

    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        const auto opened = open (c.key, c.nonce, c.aad, c.ciphertext, c.tag);
        EXPECT_EQ (opened.result, 1);
        // Every refusal must return 1 and leave the whole plaintext buffer at untouched.
        EXPECT_EQ (opened.plaintext, Bytes (plaintext.size(), untouched));
    }
}

TEST_F (BroltContract, EmptyDataSealsTheAadAlone)
{
    std::array<std::uint8_t, 16> tag;
    tag.fill (untouched);
    // Null data with length 0 seals only the 13 aad bytes. The resulting tag must differ from the
    // tag for input that has neither aad nor data.
    ASSERT_EQ (brolt_seal (key.data(), nonce.data(), aad.data(), 13, nullptr, 0, nullptr, tag.data()), 0);

    const auto withoutAad = seal (key, nonce, {}, {});
    ASSERT_EQ (withoutAad.result, 0);
    EXPECT_NE (Bytes (tag.begin(), tag.end()), withoutAad.tag);

    EXPECT_EQ (brolt_open (key.data(), nonce.data(), aad.data(), 13, nullptr, 0, tag.data(), nullptr), 0);
    // Declaring 12 aad bytes instead of 13 changes what is authenticated, so the same tag is
    // refused.
    EXPECT_EQ (brolt_open (key.data(), nonce.data(), aad.data(), 12, nullptr, 0, tag.data(), nullptr), 1);
}

TEST_F (BroltContract, NullAadWithLengthBelowOneMeansNoAad)
{
    const auto reference = seal (key, nonce, {}, plaintext);

    // Length 0, -1 and the most negative value must all behave like the no-aad reference, giving
    // the same ciphertext and tag and opening back to the plaintext.
    for (const std::int64_t aadLen : { std::int64_t { 0 }, std::int64_t { -1 }, INT64_MIN })
    {
        SCOPED_TRACE (aadLen);
        Bytes ct (plaintext.size()), tag (16), back (plaintext.size());
        ASSERT_EQ (brolt_seal (key.data(), nonce.data(), nullptr, aadLen, plaintext.data(), 37, ct.data(), tag.data()), 0);
        EXPECT_EQ (ct, reference.ciphertext);
        EXPECT_EQ (tag, reference.tag);
        ASSERT_EQ (brolt_open (key.data(), nonce.data(), nullptr, aadLen, ct.data(), 37, tag.data(), back.data()), 0);
        EXPECT_EQ (back, plaintext);
    }
}

TEST_F (BroltContract, NegativePlaintextLengthIsALengthMismatch)
{
    Bytes ct (4, untouched), tag (16, untouched);
    // A negative plaintext length gives 2 before anything is written, so both outputs keep their
    // fill.
    EXPECT_EQ (brolt_seal (key.data(), nonce.data(), aad.data(), 13, nullptr, -1, ct.data(), tag.data()), 2);
    EXPECT_EQ (ct, Bytes (4, untouched));
    EXPECT_EQ (tag, Bytes (16, untouched));
}

TEST_F (BroltContract, NegativeCiphertextLengthCountsAsEmpty)
{
    const auto emptySealed = seal (key, nonce, aad, {});
    const auto sealed = seal (key, nonce, aad, plaintext);
    Bytes out (4, untouched);

    // The tag authenticates empty data, so only the length is wrong.
    EXPECT_EQ (brolt_open (key.data(), nonce.data(), aad.data(), 13, plaintext.data(), -5, emptySealed.tag.data(), out.data()), 2);
    // It does not, so authentication fails first.
    EXPECT_EQ (brolt_open (key.data(), nonce.data(), aad.data(), 13, sealed.ciphertext.data(), -5, sealed.tag.data(), out.data()), 1);
    // Neither call above writes the output buffer, whichever code it returns.
    EXPECT_EQ (out, Bytes (4, untouched));
}

// A missing nonce used to seal under one OpenSSL drew at random: result 0 and
// a ciphertext nobody could open. Key and nonce are refused alike, with and
// without data, and no output is written.
TEST_F (BroltContract, MissingKeyOrNonceIsRefusedAndNothingWritten)
{
    const auto sealed = seal (key, nonce, aad, plaintext);
    ASSERT_EQ (sealed.result, 0);

    struct Case { const char* what; const std::uint8_t* key; const std::uint8_t* nonce; std::int64_t length; };
    const Case cases[] = {
        { "no nonce", key.data(), nullptr, 37 },
        { "no nonce, empty data", key.data(), nullptr, 0 },
        { "no key", nullptr, nonce.data(), 37 },
        { "no key, empty data", nullptr, nonce.data(), 0 },
        { "neither", nullptr, nullptr, 37 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bytes ct (37, untouched), tag (16, untouched), back (37, untouched);

        // Every case must give 1 from both seal and open, with all three buffers left at
        // untouched.
        EXPECT_EQ (brolt_seal (c.key, c.nonce, aad.data(), 13, plaintext.data(), c.length, ct.data(), tag.data()), 1);
        EXPECT_EQ (ct, Bytes (37, untouched));
        EXPECT_EQ (tag, Bytes (16, untouched));

        EXPECT_EQ (brolt_open (c.key, c.nonce, aad.data(), 13, sealed.ciphertext.data(), c.length,
                               sealed.tag.data(), back.data()), 1);
        EXPECT_EQ (back, Bytes (37, untouched));
    }
}

TEST_F (BroltContract, SealAndOpenInPlaceMatchSeparateBuffers)
{
    const auto reference = seal (key, nonce, aad, plaintext);

    Bytes buffer = plaintext, tag (16);
    // The same buffer is both input and output, and the result must equal sealing into a separate
    // buffer.
    ASSERT_EQ (brolt_seal (key.data(), nonce.data(), aad.data(), 13, buffer.data(), 37, buffer.data(), tag.data()), 0);
    EXPECT_EQ (buffer, reference.ciphertext);
    EXPECT_EQ (tag, reference.tag);

    ASSERT_EQ (brolt_open (key.data(), nonce.data(), aad.data(), 13, buffer.data(), 37, tag.data(), buffer.data()), 0);
    EXPECT_EQ (buffer, plaintext);

    // A refused in-place open must leave the ciphertext as it was.
    Bytes sealedCopy = reference.ciphertext, badTag = flipBit (reference.tag, 3);
    EXPECT_EQ (brolt_open (key.data(), nonce.data(), aad.data(), 13, sealedCopy.data(), 37, badTag.data(), sealedCopy.data()), 1);
    EXPECT_EQ (sealedCopy, reference.ciphertext);
}

TEST_F (BroltContract, ConcurrentCallsAgree)
{
    // Eight threads each seal and open the same 4096 bytes 200 times. Each thread writes only its
    // own slot in agreed, so no two threads write the same element. The inner block joins every
    // thread before the results are read.
    const auto reference = seal (key, nonce, aad, pattern (4096, 9));
    std::array<bool, 8> agreed {};

    {
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < agreed.size(); ++t)
            threads.emplace_back ([&, t] {
                bool all = true;
                for (int i = 0; i < 200; ++i)
                {
                    const auto s = seal (key, nonce, aad, pattern (4096, 9));
                    const auto o = open (key, nonce, aad, s.ciphertext, s.tag);
                    all = all && s.result == 0 && s.ciphertext == reference.ciphertext
                              && s.tag == reference.tag && o.result == 0;
                }
                agreed[t] = all;
            });

        for (auto& th : threads)
            th.join();
    }

    for (const bool a : agreed)
        EXPECT_TRUE (a);
}

// Past GCM's limit the call is refused before any byte is read or written;
// the short buffers are never touched.
TEST_F (BroltContract, DataBeyondTheGcmLimitIsRefusedUpFront)
{
    // GCM allows at most 2^39 - 256 bits, that is 2^36 - 32 bytes, of data under one nonce, so
    // this length is one byte over. The buffers hold only 37 bytes, so a pass shows the length is
    // checked before the data is used.
    const std::int64_t tooLong = (std::int64_t { 1 } << 36) - 31;
    Bytes in = plaintext, out (37, untouched), tag (16, untouched);

    EXPECT_EQ (brolt_seal (key.data(), nonce.data(), aad.data(), 13, in.data(), tooLong, out.data(), tag.data()), 1);
    EXPECT_EQ (brolt_open (key.data(), nonce.data(), aad.data(), 13, in.data(), tooLong, tag.data(), out.data()), 1);
    EXPECT_EQ (brolt_seal (key.data(), nonce.data(), aad.data(), 13, in.data(), INT64_MAX, out.data(), tag.data()), 1);
    EXPECT_EQ (out, Bytes (37, untouched));
    EXPECT_EQ (tag, Bytes (16, untouched));
}
