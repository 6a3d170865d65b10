#pragma once

#include <cstdint>
#include <vector>

namespace kovaro {

/// Plain bytes of one archive data block at most.
inline constexpr int kArchiveBlockSize = 8192;
/// Size of every coder buffer: the run-length form, the coded form and the decoder's work.
inline constexpr int kCoderBufferSize = 12289;
/// A coded block longer than this is not kept: the block is stored plain.
inline constexpr int kMaxCodedLength = 12288;
/// The rolling hash of six run-length bytes is taken modulo this.
inline constexpr int kCoderHashModulus = 8211;

/// The coder's work storage, allocated once per archive component and reused for every block.
struct PackWork
{
    struct Head
    {
        std::int32_t first = 0;
        std::int32_t last = 0;
    };

    PackWork();

    std::vector<std::uint8_t> rle;     ///< run-length form of the block (kCoderBufferSize)
    std::vector<Head> head;            ///< chain of positions per key (kCoderHashModulus + 1)
    std::vector<std::int32_t> next;    ///< chain successor per run-length position
    std::vector<std::int32_t> key;     ///< key per run-length position
    /// Match length of a candidate measured for a position (`measuredFor`), so the next position
    /// can take the length of the next candidate from it instead of comparing again.
    std::vector<std::int32_t> measured;
    std::vector<std::int32_t> measuredFor;
};

/// Where the coder's tokens go; stops taking bytes (and says so) when the coded form grows beyond
/// kMaxCodedLength, so the coder never writes outside its buffer.
struct PackOutput
{
    std::uint8_t* data = nullptr; ///< kCoderBufferSize bytes
    int length = 0;
    bool overflow = false;
};

/// A byte of the run-length form as a token: itself, or 0xEF as a token of length 0.
void PackEmitLiteral(PackOutput& out, std::uint8_t byte);
/// A back reference: copy `length` bytes from the absolute `position` of the run-length form.
void PackEmitMatch(PackOutput& out, int position, int length);

/// Codes `n` (0..8,192) plain bytes into `coded` (kCoderBufferSize bytes): the run-length stage,
/// then LZ tokens over it. Returns the coded length, or -1 when the run-length form or the coded
/// form would not fit its buffer (the block is then stored plain).
[[nodiscard]] int PackBlock(const std::uint8_t* plain, int n, std::uint8_t* coded, PackWork& work);

/// Decodes `storedLength` coded bytes into `plain` (room for `plainCapacity` bytes), using `rle`
/// (kCoderBufferSize bytes) for the run-length form. Returns the plain length, or -1 for a damaged
/// block (a token cut short, an offset beyond the bytes rebuilt so far, a form too long for its
/// buffer); nothing is read or written outside the buffers.
[[nodiscard]] int UnpackBlock(const std::uint8_t* coded, int storedLength, std::uint8_t* plain, int plainCapacity,
                              std::uint8_t* rle);

} // namespace kovaro
