/*
 * Packs a byte block in two passes. Runs of four or more equal bytes first shrink to 0xEE, value
 * and count in R; then repeated stretches of R become 0xEF, position and length. Positions with
 * the same rolling hash are chained in ascending order, and the chain supplies the match
 * candidates.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kovaro::test {

/// The block coder written down as plainly as it is described, with none of the shortcuts of the
/// real one: every chain candidate is measured in full. The real coder must give the same bytes.
inline std::vector<std::uint8_t> referencePack(const std::vector<std::uint8_t>& in)
{
    std::vector<std::uint8_t> R;
    const int n = int(in.size());
    for (int p = 0; p < n;) {
        int c = 1;
        while (c < 255 && p + c < n && in[p + c] == in[p])
            ++c;
        // The count stops at 255 to fit its byte: 300 equal bytes give runs of 255 and 45.
        if (c >= 4) {
            R.insert(R.end(), {0xEE, in[p], std::uint8_t(c)});
            p += c;
        } else {
            if (in[p] == 0xEE)
                R.insert(R.end(), {0xEE, 0xEE, 0x01});
            else
                R.push_back(in[p]);
            ++p;
        }
    }
    std::vector<std::uint8_t> out;
    const auto literal = [&](std::uint8_t b) {
        out.push_back(b);
        if (b == 0xEF)
            out.insert(out.end(), {0, 0, 0, 0});
    };
    const int r = int(R.size());
    if (r <= 18) {
        for (std::uint8_t b : R)
            literal(b);
        return out;
    }
    for (int i = 0; i < 6; ++i)
        literal(R[i]);
    std::vector<std::int64_t> first(8212, 0), last(8212, 0), next(std::size_t(r), 0), key(std::size_t(r), 0);
    std::int64_t h = 0;
    for (int i = 0; i < 6; ++i)
        h = (h * 256 + R[i]) % 8211;
    for (int k = 0; k < r - 6; ++k) {
        // 2704 is 256^5 mod 8211 and takes R[k] out of the six-byte window; 2102016 is 256 * 8211
        // and keeps the difference positive. key[k] thus covers R[k+1] to R[k+6].
        h = (((h + 2102016 - R[k] * 2704) % 8211) * 256 + R[k + 6]) % 8211;
        key[k] = h;
        // 0 also means empty, so position 0 gives way to the next one with its key and is never a
        // candidate.
        if (first[h] == 0) {
            first[h] = k;
            last[h] = k;
        } else {
            next[last[h]] = k;
            last[h] = k;
        }
    }
    int pos = 6;
    while (pos < r - 6) {
        const std::int64_t k = key[pos];
        if (first[k] == pos) {
            literal(R[pos++]);
            continue;
        }
        const std::int64_t limit = std::min<std::int64_t>({last[k], std::int64_t(pos), std::int64_t(r - 6)});
        int best = 1;
        std::int64_t bestAt = 0;
        for (std::int64_t c = first[k]; c < limit; c = next[c]) {
            int m = 0;
            while (pos + m < r && R[c + m] == R[pos + m])
                ++m;
            // The strict > keeps the earliest of equally long matches. A match that reaches pos is
            // dropped whole, not shortened.
            if (m > best && c + m < pos) {
                best = m;
                bestAt = c;
            }
        }
        if (best > 6) {
            out.insert(out.end(), {0xEF, std::uint8_t(bestAt), std::uint8_t(bestAt >> 8), std::uint8_t(best),
                                   std::uint8_t(best >> 8)});
            pos += best;
        } else {
            literal(R[pos++]);
        }
    }
    for (; pos < r; ++pos)
        literal(R[pos]);
    return out;
}

} // namespace kovaro::test
