/*
 * Allocates without throwing and, on destruction, wipes the bytes with OPENSSL_cleanse before
 * deleting them.
 */
#include "WipedBuffer.h"

#include <openssl/crypto.h>

#include <new>

namespace brolt
{

WipedBuffer::WipedBuffer (std::size_t size) noexcept
    : bytes (size > 0 ? new (std::nothrow) std::uint8_t[size] : nullptr),
      length (size)
{
}

WipedBuffer::~WipedBuffer()
{
    if (bytes != nullptr)
        OPENSSL_cleanse (bytes, length);

    delete[] bytes;
}

} // namespace brolt
