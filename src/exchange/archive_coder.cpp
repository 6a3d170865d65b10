#include "exchange/archive_coder.h"

#include <algorithm>
#include <cstring>

namespace kovaro {

namespace {

constexpr std::uint8_t kRunMark = 0xEE;
constexpr std::uint8_t kTokenMark = 0xEF;
constexpr int kMinRun = 4;
constexpr int kMaxRun = 255;
constexpr int kWindow = 6;
constexpr int kLiteralOnlyLimit = 18;
constexpr int kMinMatch = 7;
// The six bytes of the hash window as the low 48 bits of a number.
constexpr std::uint64_t kWindowMask = (std::uint64_t(1) << (8 * kWindow)) - 1;

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kRunMarks = kOnes * kRunMark;

/// Whether any of the eight bytes of x is zero.
inline bool hasZeroByte(std::uint64_t x)
{
    return ((x - kOnes) & ~x & (kOnes << 7)) != 0;
}

/// Equal bytes from a and from b, at most `limit`; compares eight bytes at a time.
inline int equalBytes(const std::uint8_t* a, const std::uint8_t* b, int limit)
{
    int m = 0;
    while (m + 8 <= limit) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + m, 8);
        std::memcpy(&y, b + m, 8);
        if (x != y)
            return m + (__builtin_ctzll(x ^ y) >> 3);
        m += 8;
    }
    while (m < limit && a[m] == b[m])
        ++m;
    return m;
}

} // namespace

PackWork::PackWork()
    : rle(kCoderBufferSize), head(kCoderHashModulus + 1), next(kCoderBufferSize), key(kCoderBufferSize),
      measured(kCoderBufferSize), measuredFor(kCoderBufferSize)
{
}

void PackEmitLiteral(PackOutput& out, std::uint8_t byte)
{
    const int need = byte == kTokenMark ? 5 : 1;
    if (out.length + need > kMaxCodedLength) {
        out.overflow = true;
        return;
    }
    out.data[out.length++] = byte;
    if (byte == kTokenMark) {
        std::memset(out.data + out.length, 0, 4);
        out.length += 4;
    }
}

void PackEmitMatch(PackOutput& out, int position, int length)
{
    if (out.length + 5 > kMaxCodedLength) {
        out.overflow = true;
        return;
    }
    std::uint8_t* d = out.data + out.length;
    d[0] = kTokenMark;
    d[1] = std::uint8_t(position & 0xFF);
    d[2] = std::uint8_t((position >> 8) & 0xFF);
    d[3] = std::uint8_t(length & 0xFF);
    d[4] = std::uint8_t((length >> 8) & 0xFF);
    out.length += 5;
}

int PackBlock(const std::uint8_t* plain, int n, std::uint8_t* coded, PackWork& work)
{
    std::uint8_t* const R = work.rle.data();
    int r = 0;

    // Run-length stage. Runs of two or three equal bytes stay as they are: a triple would not be shorter.
    for (int p = 0; p < n;) {
        // Eight bytes none of which is the run mark or equal to the byte after it are copied as
        // they are: none of them starts a run.
        if (p + 9 <= n && r + 8 <= kCoderBufferSize) {
            std::uint64_t here;
            std::uint64_t after;
            std::memcpy(&here, plain + p, 8);
            std::memcpy(&after, plain + p + 1, 8);
            if (!hasZeroByte(here ^ after) && !hasZeroByte(here ^ kRunMarks)) {
                std::memcpy(R + r, plain + p, 8);
                r += 8;
                p += 8;
                continue;
            }
        }
        const std::uint8_t v = plain[p];
        int c = 1;
        while (c < kMaxRun && p + c < n && plain[p + c] == v)
            ++c;
        if (c >= kMinRun || v == kRunMark) {
            if (r + 3 > kCoderBufferSize)
                return -1;
            R[r++] = kRunMark;
            R[r++] = v;
            if (c >= kMinRun) {
                R[r++] = std::uint8_t(c);
                p += c;
            } else {
                R[r++] = 1;
                ++p;
            }
        } else {
            if (r + 1 > kCoderBufferSize)
                return -1;
            R[r++] = v;
            ++p;
        }
    }

    PackOutput out{coded, 0, false};
    if (r <= kLiteralOnlyLimit) {
        for (int i = 0; i < r; ++i)
            PackEmitLiteral(out, R[i]);
        return out.overflow ? -1 : out.length;
    }

    for (int i = 0; i < kWindow; ++i)
        PackEmitLiteral(out, R[i]);

    // Chains of positions by the key of the six bytes that follow each position.
    PackWork::Head* const head = work.head.data();
    std::int32_t* const next = work.next.data();
    std::int32_t* const key = work.key.data();
    const int keyed = r - kWindow;
    // The key of position k is the rolling hash of R[k + 1 .. k + 6]: those six bytes read as one
    // big-endian number, modulo kCoderHashModulus. Taking the remainder of the number itself gives
    // the same key without a chain of dependent divisions from one position to the next.
    std::uint64_t window = 0;
    for (int i = 1; i < kWindow; ++i)
        window = window << 8 | R[i];
    for (int k = 0; k < keyed; ++k) {
        window = (window << 8 | R[k + kWindow]) & kWindowMask;
        const std::uint32_t h = std::uint32_t(window % kCoderHashModulus);
        key[k] = std::int32_t(h);
        PackWork::Head& e = head[h];
        if (e.first == 0) { // position 0 counts as empty as well
            e.first = k;
            e.last = k;
        } else {
            next[e.last] = k;
            e.last = k;
        }
    }

    // Equal lengths measured for the previous position: when candidate c - 1 matched position
    // pos - 1 over m > 0 bytes, candidate c matches pos over m - 1, with no comparing. In long
    // stretches of a short period every candidate is refused for running into pos, and this keeps
    // the search linear in the chain length there.
    std::int32_t* const measured = work.measured.data();
    std::int32_t* const measuredFor = work.measuredFor.data();
    std::fill(measuredFor, measuredFor + r, -1);

    int pos = kWindow;
    while (pos < keyed && !out.overflow) {
        const PackWork::Head& e = head[key[pos]];
        if (e.first == pos) {
            PackEmitLiteral(out, R[pos]);
            ++pos;
            continue;
        }
        const int limit = std::min({int(e.last), pos, keyed});
        int best = 1;
        int bestAt = 0;
        for (int c = e.first; c < limit; c = next[c]) {
            // A match must end before pos: a candidate equal over pos - c bytes or more is refused
            // whatever its length.
            const int room = pos - c;
            if (room - 1 <= best)
                break; // later candidates lie closer to pos: none can be longer than best and end before it
            int m;
            if (c > 0 && measuredFor[c - 1] == pos - 1 && measured[c - 1] > 0) {
                m = measured[c - 1] - 1;
            } else {
                // Only a candidate equal in the byte after the best length so far can beat it.
                if (pos + best >= r || R[c + best] != R[pos + best])
                    continue;
                m = equalBytes(R + c, R + pos, r - pos);
            }
            measured[c] = m;
            measuredFor[c] = pos;
            if (m > best && m < room) {
                best = m;
                bestAt = c;
            }
        }
        if (best >= kMinMatch) {
            PackEmitMatch(out, bestAt, best);
            pos += best;
        } else {
            PackEmitLiteral(out, R[pos]);
            ++pos;
        }
    }
    for (; pos < r && !out.overflow; ++pos)
        PackEmitLiteral(out, R[pos]);

    // The head table starts empty for the next block.
    for (int k = 0; k < keyed; ++k)
        head[key[k]] = PackWork::Head{};
    return out.overflow ? -1 : out.length;
}

int UnpackBlock(const std::uint8_t* coded, int storedLength, std::uint8_t* plain, int plainCapacity, std::uint8_t* rle)
{
    if (storedLength < 0)
        return -1;
    int r = 0;
    for (int i = 0; i < storedLength;) {
        const std::uint8_t b = coded[i];
        if (b != kTokenMark) {
            if (r >= kCoderBufferSize)
                return -1;
            rle[r++] = b;
            ++i;
            continue;
        }
        if (i + 5 > storedLength)
            return -1;
        const int offset = coded[i + 1] | (coded[i + 2] << 8);
        const int length = coded[i + 3] | (coded[i + 4] << 8);
        i += 5;
        if (length == 0) {
            if (r >= kCoderBufferSize)
                return -1;
            rle[r++] = kTokenMark;
            continue;
        }
        // The copy may run into the bytes it appends itself, so it goes byte by byte; its source
        // must have been rebuilt already.
        if (offset >= r || r + length > kCoderBufferSize)
            return -1;
        for (int k = 0; k < length; ++k)
            rle[r + k] = rle[offset + k];
        r += length;
    }

    int n = 0;
    for (int i = 0; i < r;) {
        if (rle[i] != kRunMark) {
            if (n >= plainCapacity)
                return -1;
            plain[n++] = rle[i++];
            continue;
        }
        if (i + 3 > r)
            return -1;
        const std::uint8_t v = rle[i + 1];
        const int count = rle[i + 2];
        if (n + count > plainCapacity)
            return -1;
        std::memset(plain + n, v, size_t(count));
        n += count;
        i += 3;
    }
    return n;
}

} // namespace kovaro
