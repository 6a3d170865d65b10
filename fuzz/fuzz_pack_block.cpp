// The block coder on any block: its coded form fits 12,288 bytes and decodes to the block, or it
// says the block is stored plain.
#include "exchange/archive_coder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static kovaro::PackWork work;
    if (size > std::size_t(kovaro::kArchiveBlockSize))
        size = kovaro::kArchiveBlockSize;
    std::vector<std::uint8_t> block(data, data + size);
    std::vector<std::uint8_t> coded(kovaro::kCoderBufferSize);
    const int length = kovaro::PackBlock(block.data(), int(block.size()), coded.data(), work);
    if (length < 0)
        return 0;
    if (length > kovaro::kMaxCodedLength)
        __builtin_trap();
    std::vector<std::uint8_t> plain(kovaro::kArchiveBlockSize);
    std::vector<std::uint8_t> rle(kovaro::kCoderBufferSize);
    const int n = kovaro::UnpackBlock(coded.data(), length, plain.data(), int(plain.size()), rle.data());
    if (n != int(size) || (size > 0 && std::memcmp(plain.data(), block.data(), size) != 0))
        __builtin_trap();
    return 0;
}
