// The block decoder on any bytes: it refuses or decodes, and never leaves its buffers.
#include "exchange/archive_coder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 2 * kovaro::kCoderBufferSize)
        return 0;
    // Exact-size buffers, so that the address sanitizer sees every step outside them.
    std::vector<std::uint8_t> coded(data, data + size);
    std::vector<std::uint8_t> plain(kovaro::kArchiveBlockSize);
    std::vector<std::uint8_t> rle(kovaro::kCoderBufferSize);
    const int n = kovaro::UnpackBlock(coded.data(), int(coded.size()), plain.data(), int(plain.size()), rle.data());
    if (n > kovaro::kArchiveBlockSize)
        __builtin_trap();
    return 0;
}
