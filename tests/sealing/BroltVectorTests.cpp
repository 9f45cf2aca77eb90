/*
 * Checks brolt_seal and brolt_open against published AES-256-GCM vectors. Four cases are built in
 * as hex strings, and more are read from a Wycheproof JSON file parsed with parseJson. Every valid
 * case must seal to the expected ciphertext and tag and open back to the message. Every invalid
 * case must be refused with the output left untouched. The file loader keeps only the groups whose
 * key, nonce and tag sizes this interface can take.
 */
#include "BroltCalls.h"
#include "Hex.h"
#include "MiniJson.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace sealing_test;

namespace
{

// Every field except name is hex text for fromHex; an empty string decodes to no bytes.
struct KnownAnswer
{
    const char* name;
    const char* key;
    const char* nonce;
    const char* aad;
    const char* plaintext;
    const char* ciphertext;
    const char* tag;
};

// The AES-256 cases with 96-bit IVs from McGrew and Viega's GCM paper
// (test cases 13 to 16), as republished by NIST.
const KnownAnswer knownAnswers[] = {
    { "case13_empty",
      "0000000000000000000000000000000000000000000000000000000000000000",
      "000000000000000000000000", "", "", "",
      "530f8afbc74536b9a963b4f1c4cb738b" },
    { "case14_one_block",
      "0000000000000000000000000000000000000000000000000000000000000000",
      "000000000000000000000000", "",
      "00000000000000000000000000000000",
      "cea7403d4d606b6e074ec5d3baf39d18",
      "d0d1c8a799996bf0265b98b5d48ab919" },
    { "case15_four_blocks",
      "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
      "cafebabefacedbaddecaf888", "",
      "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
      "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
      "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
      "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
      "b094dac5d93471bdec1a502270e3cc6c" },
    { "case16_partial_block_with_aad",
      "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
      "cafebabefacedbaddecaf888",
      "feedfacedeadbeeffeedfacedeadbeefabaddad2",
      "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
      "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
      "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
      "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662",
      "76fc6ece0f4e1768cddf8853bb2d551b" },
};

} // namespace

TEST (BroltKnownAnswers, SealReproducesAndOpenReturnsPlaintext)
{
    for (const auto& kat : knownAnswers)
    {
        SCOPED_TRACE (kat.name);
        const auto key = fromHex (kat.key);
        const auto nonce = fromHex (kat.nonce);
        const auto aad = fromHex (kat.aad);
        const auto plaintext = fromHex (kat.plaintext);

        const auto sealed = seal (key, nonce, aad, plaintext);
        ASSERT_EQ (sealed.result, 0);
        EXPECT_EQ (sealed.ciphertext, fromHex (kat.ciphertext));
        EXPECT_EQ (sealed.tag, fromHex (kat.tag));

        // Opens the published ciphertext and tag, not the ones just sealed, so open is checked on
        // its own even if seal disagrees.
        const auto opened = open (key, nonce, aad, fromHex (kat.ciphertext), fromHex (kat.tag));
        ASSERT_EQ (opened.result, 0);
        EXPECT_EQ (opened.plaintext, plaintext);
    }
}

namespace
{

// One Wycheproof test entry, with its hex fields decoded to bytes. valid is true only when the
// entry's result text is exactly "valid".
struct WycheproofCase
{
    int id = 0;
    std::string comment;
    Bytes key, nonce, aad, msg, ct, tag;
    bool valid = false;
};

// Returns a reference into test, so the text lives only as long as the parsed document. A missing
// or non-string field throws rather than yielding an empty buffer.
const std::string& hexField (const JsonValue& test, const char* name)
{
    const auto* v = test.find (name);
    if (v == nullptr || v->kind != JsonValue::Kind::string)
        throw std::runtime_error (std::string ("test vector lacks string field ") + name);
    return v->text;
}

// Returns -1 when the field is missing or not a number; otherwise it truncates the parsed double
// to int.
int intField (const JsonValue& object, const char* name)
{
    const auto* v = object.find (name);
    return v != nullptr && v->kind == JsonValue::Kind::number ? static_cast<int> (v->number) : -1;
}

// Only the groups this interface can express: 256-bit key, 96-bit nonce, 128-bit tag.
std::vector<WycheproofCase> loadWycheproofCases (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    if (! file)
        throw std::runtime_error ("cannot read " + path);

    std::stringstream text;
    text << file.rdbuf();

    JsonValue root;
    std::string error;
    if (! parseJson (text.str(), root, error))
        throw std::runtime_error (path + ": " + error);

    const auto* groups = root.find ("testGroups");
    if (groups == nullptr)
        throw std::runtime_error (path + ": no testGroups");

    std::vector<WycheproofCase> cases;
    for (const auto& group : groups->items)
    {
        // Groups with other sizes, or with a size field missing (read as -1), are skipped.
        if (intField (group, "keySize") != 256 || intField (group, "ivSize") != 96 || intField (group, "tagSize") != 128)
            continue;

        for (const auto& test : group.find ("tests")->items)
        {
            WycheproofCase c;
            c.id = intField (test, "tcId");
            c.comment = hexField (test, "comment");
            c.key = fromHex (hexField (test, "key"));
            c.nonce = fromHex (hexField (test, "iv"));
            c.aad = fromHex (hexField (test, "aad"));
            c.msg = fromHex (hexField (test, "msg"));
            c.ct = fromHex (hexField (test, "ct"));
            c.tag = fromHex (hexField (test, "tag"));
            // Any result text other than "valid" makes the case one that must be refused.
            c.valid = hexField (test, "result") == "valid";
            cases.push_back (std::move (c));
        }
    }
    return cases;
}

} // namespace

TEST (BroltWycheproof, ValidSealAndOpenInvalidAreRefused)
{
    // TW_TEST_DATA_DIR is pasted in front of the relative path as string-literal concatenation.
    const auto cases = loadWycheproofCases (TW_TEST_DATA_DIR "/sealing/aes_gcm_test.json");

    int valid = 0, invalid = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("tcId " + std::to_string (c.id) + " " + c.comment);
        // open runs for every case before branching, so valid and invalid cases share this call.
        const auto opened = open (c.key, c.nonce, c.aad, c.ct, c.tag);

        if (c.valid)
        {
            ++valid;
            const auto sealed = seal (c.key, c.nonce, c.aad, c.msg);
            EXPECT_EQ (sealed.result, 0);
            EXPECT_EQ (sealed.ciphertext, c.ct);
            EXPECT_EQ (sealed.tag, c.tag);
            EXPECT_EQ (opened.result, 0);
            EXPECT_EQ (opened.plaintext, c.msg);
        }
        else
        {
            ++invalid;
            EXPECT_EQ (opened.result, 1);
            // The refused open's plaintext buffer must still hold only the untouched fill.
            EXPECT_EQ (opened.plaintext, Bytes (c.ct.size(), untouched));
        }
    }

    // Guards against a file or filter change that silently drops the vectors.
    EXPECT_GE (valid, 30);
    EXPECT_GE (invalid, 20);
}
