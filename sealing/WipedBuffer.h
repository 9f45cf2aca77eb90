#pragma once

#include <cstddef>
#include <cstdint>

namespace brolt
{

/** Heap bytes that are wiped before they are released, for data that must
    not outlive the call. Allocation failure leaves it invalid, never throws. */
class WipedBuffer
{
public:
    explicit WipedBuffer (std::size_t size) noexcept;
    ~WipedBuffer();

    WipedBuffer (const WipedBuffer&) = delete;
    WipedBuffer& operator= (const WipedBuffer&) = delete;

    bool isValid() const noexcept { return bytes != nullptr || length == 0; }
    std::uint8_t* data() noexcept { return bytes; }
    std::size_t size() const noexcept { return length; }

private:
    std::uint8_t* bytes = nullptr;
    std::size_t length;
};

} // namespace brolt
