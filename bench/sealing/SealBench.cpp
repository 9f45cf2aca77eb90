/*
 * Times sealing 1 MiB with brolt_seal against the same AES-256-GCM work done directly through
 * OpenSSL's EVP calls, on identical inputs, reporting bytes per second for each.
 */
#include "brolt.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace
{

// 1 MiB, 1,048,576 bytes.
constexpr std::size_t megabyte = std::size_t { 1 } << 20;

// One set of buffers per run, reused by every iteration; the ciphertext and tag are overwritten
// each time.
struct Inputs
{
    std::vector<std::uint8_t> key = std::vector<std::uint8_t> (32, 0x42);
    std::vector<std::uint8_t> nonce = std::vector<std::uint8_t> (12, 0x24);
    std::vector<std::uint8_t> aad = std::vector<std::uint8_t> (16, 0x11);
    std::vector<std::uint8_t> plaintext = std::vector<std::uint8_t> (megabyte, 0x5a);
    std::vector<std::uint8_t> ciphertext = std::vector<std::uint8_t> (megabyte);
    std::uint8_t tag[16] {};
};

void BM_BroltSeal1MiB (benchmark::State& state)
{
    Inputs in;
    for (auto _ : state)
    {
        const auto result = brolt_seal (in.key.data(), in.nonce.data(), in.aad.data(), 16,
                                        in.plaintext.data(), megabyte, in.ciphertext.data(), in.tag);
        benchmark::DoNotOptimize (result);
        // Keeps the writes to the ciphertext and tag from being dropped as unused.
        benchmark::ClobberMemory();
    }
    // Only the plaintext is counted as processed; the 16 bytes of associated data are not.
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * megabyte));
}

// The same work straight through EVP, the floor the wrapper is measured against.
void BM_BareEvpSeal1MiB (benchmark::State& state)
{
    Inputs in;
    for (auto _ : state)
    {
        // The context is made and freed inside the loop, so its setup is part of the floor.
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int len = 0;
        // The chain stops at the first call that does not return 1, leaving ok false.
        bool ok = EVP_EncryptInit_ex (ctx, EVP_aes_256_gcm(), nullptr, in.key.data(), in.nonce.data()) == 1
               && EVP_EncryptUpdate (ctx, nullptr, &len, in.aad.data(), 16) == 1
               && EVP_EncryptUpdate (ctx, in.ciphertext.data(), &len, in.plaintext.data(), static_cast<int> (megabyte)) == 1
               && EVP_EncryptFinal_ex (ctx, in.ciphertext.data() + len, &len) == 1
               && EVP_CIPHER_CTX_ctrl (ctx, EVP_CTRL_GCM_GET_TAG, 16, in.tag) == 1;
        EVP_CIPHER_CTX_free (ctx);
        benchmark::DoNotOptimize (ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * megabyte));
}

} // namespace

BENCHMARK (BM_BareEvpSeal1MiB);
BENCHMARK (BM_BroltSeal1MiB);
