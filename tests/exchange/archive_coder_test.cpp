// The block coder: its coded form byte for byte, round trips, and damaged blocks.
#include "exchange/archive_coder.h"

#include "exchange_helpers.h"
#include "reference_coder.h"

#include <cstring>

using namespace kovaro;
using namespace kovaro::test;

namespace {

struct Coder
{
    PackWork work;
    Bytes coded = Bytes(kCoderBufferSize);
    Bytes plain = Bytes(kCoderBufferSize);
    Bytes rle = Bytes(kCoderBufferSize);

    /// The coded form, or nothing when the block is to be stored plain.
    std::optional<Bytes> pack(const Bytes& in)
    {
        const int n = PackBlock(in.data(), int(in.size()), coded.data(), work);
        if (n < 0)
            return std::nullopt;
        EXPECT_LE(n, kMaxCodedLength);
        return Bytes(coded.begin(), coded.begin() + n);
    }
    /// The plain form, or nothing for a damaged block.
    std::optional<Bytes> unpack(const Bytes& in, int capacity = kArchiveBlockSize)
    {
        const int n = UnpackBlock(in.data(), int(in.size()), plain.data(), capacity, rle.data());
        if (n < 0)
            return std::nullopt;
        return Bytes(plain.begin(), plain.begin() + n);
    }
};

Bytes bytesOf(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

TEST(ArchiveCoder, EightKilobytesOfOneByteBecomeThirtyThreeTriplesAndOneBackReference)
{
    Coder c;
    const Bytes block(kArchiveBlockSize, 0x41);
    const auto coded = c.pack(block);
    ASSERT_TRUE(coded);

    // Run-length form: 32 triples of 255 and one of 32.
    Bytes rle;
    for (int i = 0; i < 32; ++i)
        rle.insert(rle.end(), {0xEE, 0x41, 0xFF});
    rle.insert(rle.end(), {0xEE, 0x41, 0x20});
    ASSERT_EQ(99u, rle.size());
    EXPECT_TRUE(std::equal(rle.begin(), rle.end(), c.work.rle.begin()));

    // A back reference must end before the current position, so the first one that fits starts
    // at 51 and copies 47 bytes from position 3; the last byte stays literal.
    const Bytes expected = concat({Bytes(rle.begin(), rle.begin() + 51), Bytes{0xEF, 0x03, 0x00, 0x2F, 0x00}, Bytes{0x20}});
    EXPECT_EQ(expected, *coded);
    expectFixture(QStringLiteral("block_8192_equal.coded"), *coded);
    EXPECT_EQ(block, c.unpack(*coded));
}

TEST(ArchiveCoder, ShortRunLengthFormIsEmittedAsLiteralsOnly)
{
    Coder c;
    // "xxxxxxxx" is one triple; 0xEF becomes a token of length 0; 18 run-length bytes at most.
    const Bytes block = bytesOf("xxxxxxxxyz\xEF" "abcdefghijkl");
    const auto coded = c.pack(block);
    ASSERT_TRUE(coded);
    const Bytes expected = concat({Bytes{0xEE, 'x', 8, 'y', 'z', 0xEF, 0, 0, 0, 0}, bytesOf("abcdefghijkl")});
    EXPECT_EQ(expected, *coded);
    expectFixture(QStringLiteral("block_short_rle.coded"), *coded);
    EXPECT_EQ(block, c.unpack(*coded));
}

TEST(ArchiveCoder, TieBetweenCandidatesGoesToTheEarlierOne)
{
    Coder c;
    const Bytes block = bytesOf("#ABCDEFGHIJ1ABCDEFGHIJ2ABCDEFGHIJ3");
    const auto coded = c.pack(block);
    ASSERT_TRUE(coded);
    // The third "ABCDEFGHIJ" matches positions 1 and 12 equally far: it points at 1.
    const Bytes expected = concat({bytesOf("#ABCDEFGHIJ1"), Bytes{0xEF, 1, 0, 10, 0}, bytesOf("2"),
                                   Bytes{0xEF, 1, 0, 10, 0}, bytesOf("3")});
    EXPECT_EQ(expected, *coded);
    expectFixture(QStringLiteral("block_tie.coded"), *coded);
    EXPECT_EQ(block, c.unpack(*coded));
}

TEST(ArchiveCoder, MarkerBytesSurviveTheRoundTrip)
{
    Coder c;
    Bytes block;
    for (int i = 0; i < 700; ++i) {
        block.push_back(0xEE);
        block.push_back(std::uint8_t(i % 7 == 0 ? 0xEE : 0xEF));
        block.push_back(std::uint8_t('a' + i % 5));
        if (i % 11 == 0)
            block.insert(block.end(), {0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEE, 0xEE, 0xEE});
    }
    block.resize(kArchiveBlockSize / 2);
    const auto coded = c.pack(block);
    ASSERT_TRUE(coded);
    expectFixture(QStringLiteral("block_markers.coded"), *coded);
    EXPECT_EQ(block, c.unpack(*coded));
}

TEST(ArchiveCoder, TextWithRepeatsIsCodedAsCommitted)
{
    Coder c;
    const Bytes block = prose(kArchiveBlockSize, 7);
    const auto coded = c.pack(block);
    ASSERT_TRUE(coded);
    EXPECT_LT(coded->size(), block.size());
    expectFixture(QStringLiteral("block_prose.coded"), *coded);
    EXPECT_EQ(block, c.unpack(*coded));
}

TEST(ArchiveCoder, BlocksWhoseFormsWouldNotFitAreLeftPlain)
{
    Coder c;
    // Every byte 0xEE on its own triples the run-length form beyond its buffer.
    Bytes triples;
    for (int i = 0; i < kArchiveBlockSize; ++i)
        triples.push_back(i % 4 == 3 ? 0x00 : 0xEE);
    EXPECT_FALSE(c.pack(triples));
    // Every 0xEF a five-byte token: noise with many of them grows beyond 12,288 coded bytes.
    Bytes tokens = noise(kArchiveBlockSize, 3);
    for (std::size_t i = 0; i < tokens.size(); i += 2)
        tokens[i] = 0xEF;
    EXPECT_FALSE(c.pack(tokens));
    // Noise does not shrink but fits: coded and decoded again, the writer stores it plain.
    const Bytes random = noise(kArchiveBlockSize, 4);
    const auto coded = c.pack(random);
    ASSERT_TRUE(coded);
    EXPECT_GE(coded->size(), random.size());
    EXPECT_EQ(random, c.unpack(*coded));
}

TEST(ArchiveCoder, RoundTripsOfRandomAndStructuredBlocks)
{
    Coder c;
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        const int n = round < 20 ? round : int(rng() % kArchiveBlockSize) + 1;
        Bytes block(std::size_t(n), 0);
        const int kind = round % 5;
        for (int i = 0; i < n; ++i) {
            switch (kind) {
            case 0: block[i] = std::uint8_t(rng()); break;                     // noise
            case 1: block[i] = std::uint8_t(rng() % 3 == 0 ? 0xEE : 0xEF); break; // markers only
            case 2: block[i] = std::uint8_t((i / (1 + rng() % 9)) & 0xFF); break; // short runs
            case 3: block[i] = std::uint8_t("Sollstellung 0815 "[i % 18]); break; // period
            default: block[i] = i % 200 < 150 ? 0 : std::uint8_t(rng() % 4); break; // zero pages
            }
        }
        const auto coded = c.pack(block);
        if (coded) {
            ASSERT_EQ(block, c.unpack(*coded)) << "round " << round;
        }
    }
}

TEST(ArchiveCoder, DamagedBlocksAreRefused)
{
    Coder c;
    struct Case
    {
        const char* what;
        Bytes coded;
        int capacity;
    };
    const Case cases[] = {
        {"token cut short", {'a', 'b', 0xEF, 0x00, 0x00}, kArchiveBlockSize},
        {"offset beyond the bytes rebuilt", {'a', 'b', 0xEF, 0x02, 0x00, 0x03, 0x00}, kArchiveBlockSize},
        {"copy beyond the run-length buffer", {'a', 0xEF, 0x00, 0x00, 0xFF, 0xFF}, kArchiveBlockSize},
        {"triple cut short", {'a', 0xEE, 'b'}, kArchiveBlockSize},
        {"output beyond the block", {0xEE, 'a', 200, 0xEE, 'b', 200}, 300},
    };
    for (const Case& k : cases)
        EXPECT_FALSE(c.unpack(k.coded, k.capacity)) << k.what;

    // A run-length form of more than 12,289 bytes from overlapping copies.
    Bytes many = {'a'};
    for (int i = 0; i < 4; ++i)
        many.insert(many.end(), {0xEF, 0x00, 0x00, 0x00, 0x10}); // 4,096 bytes each
    EXPECT_FALSE(c.unpack(many, kCoderBufferSize));
    // An overlapping copy within bounds is fine: it repeats what it copies.
    EXPECT_EQ(Bytes(9, 'a'), c.unpack({'a', 0xEF, 0x00, 0x00, 0x08, 0x00}));
}

TEST(ArchiveCoder, ShortcutsOfTheSearchChangeNoCodedByte)
{
    // The plain coder measures every candidate in full; on long stretches of a short period that
    // takes cubic time, so those blocks stay small here.
    Coder c;
    std::mt19937 rng(23);
    int compared = 0;
    for (int round = 0; round < 120; ++round) {
        const int kind = round % 6;
        const int period = 1 + int(rng() % 12);
        const int alphabet = 2 + int(rng() % 6);
        const int n = kind == 2 || kind == 3 ? 1 + int(rng() % 1500) : 1 + int(rng() % kArchiveBlockSize);
        Bytes block(std::size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            switch (kind) {
            case 0: block[i] = std::uint8_t(rng()); break;
            case 1: block[i] = std::uint8_t(rng() % alphabet); break;
            case 2: block[i] = std::uint8_t('a' + i % period); break;
            case 3: block[i] = std::uint8_t('a' + i % period + (rng() % 97 == 0)); break;
            case 4: block[i] = std::uint8_t(rng() % 3 == 0 ? 0xEE : 0xEF); break;
            default: block[i] = std::uint8_t((i / (1 + period)) % alphabet); break;
            }
        }
        const auto coded = c.pack(block);
        if (!coded)
            continue;
        ++compared;
        ASSERT_EQ(referencePack(block), *coded) << "round " << round << ", kind " << kind;
    }
    EXPECT_GT(compared, 90);
}

TEST(ArchiveCoder, RunsAndMarksAtEveryPlaceOfAnEightByteStretchAreCodedAsCommitted)
{
    // Stretches of bytes none of which starts a run are copied eight at a time; a run, a pair or a
    // mark may begin at any place within such a stretch, and near the block's end.
    Coder c;
    const Bytes base = noise(600, 8);
    const Bytes inserts[] = {{0x41, 0x41, 0x41, 0x41}, {0x41, 0x41, 0x41}, {0x41, 0x41}, {0xEE}, {0xEE, 0xEE}, {0xEF}};
    for (const Bytes& insert : inserts)
        for (std::size_t at = 0; at < 24; ++at)
            for (std::size_t tail : {std::size_t(600), std::size_t(at + 9)}) {
                Bytes block(base.begin(), base.begin() + long(at));
                block.insert(block.end(), insert.begin(), insert.end());
                block.insert(block.end(), base.begin() + long(at), base.begin() + long(tail));
                block.insert(block.end(), block.begin(), block.begin() + long(block.size() / 2)); // something to find
                const auto coded = c.pack(block);
                ASSERT_TRUE(coded);
                ASSERT_EQ(referencePack(block), *coded) << "insert of " << insert.size() << " at " << at << ", tail " << tail;
                ASSERT_EQ(block, c.unpack(*coded));
            }
}

