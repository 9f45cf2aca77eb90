#ifndef BROLT_H
#define BROLT_H

/* AES-256-GCM sealing for programs outside Tarnwell.
   Key 32 bytes, nonce 12 bytes, tag 16 bytes; lengths below 1 mean empty.
   Results: 0 success, 1 cryptographic or authentication failure,
   2 length mismatch. A null key or nonce gives 1. Outputs are written only
   when the result is 0, and an output may be the same buffer as its input. */

#include <stdint.h>

#if defined(_WIN32)
#define BROLT_EXPORT __declspec(dllexport)
#else
#define BROLT_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

BROLT_EXPORT int32_t brolt_seal(const uint8_t* key, const uint8_t* nonce,
                                const uint8_t* aad, int64_t aad_len,
                                const uint8_t* plaintext, int64_t plaintext_len,
                                uint8_t* ciphertext_out, uint8_t* tag_out);

BROLT_EXPORT int32_t brolt_open(const uint8_t* key, const uint8_t* nonce,
                                const uint8_t* aad, int64_t aad_len,
                                const uint8_t* ciphertext, int64_t ciphertext_len,
                                const uint8_t* tag, uint8_t* plaintext_out);

#ifdef __cplusplus
}
#endif

#endif
