/*
 * Supplies byte data for the exchange tests and compares their output with stored files.
 * expectFixture() reads the expected bytes, or rewrites them on request, through the path and file
 * functions above it. noise() and prose() depend on length and seed alone, so data made from them
 * stays the same from run to run.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace kovaro::test {

using Bytes = std::vector<std::uint8_t>;

inline QString exchangeDataPath(const QString& name)
{
    return QStringLiteral(KOVARO_TEST_DATA_DIR "/exchange/data/") + name;
}

// An unreadable file and an empty one both give an empty vector; expectFixture() reports either as
// missing.
inline Bytes readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return Bytes(a.begin(), a.end());
}

// A failed ASSERT_TRUE leaves only this function, and the caller goes on.
inline void writeBytes(const QString& path, const Bytes& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

/// Compares with a committed fixture; KOVARO_REGENERATE_FIXTURES=1 writes it instead (for a
/// deliberate format change only).
inline void expectFixture(const QString& name, const Bytes& actual)
{
    const QString path = exchangeDataPath(name);
    if (qEnvironmentVariableIntValue("KOVARO_REGENERATE_FIXTURES") == 1) {
        writeBytes(path, actual);
        return;
    }
    const Bytes expected = readBytes(path);
    ASSERT_FALSE(expected.empty()) << "missing fixture " << name.toStdString();
    EXPECT_EQ(expected.size(), actual.size()) << name.toStdString();
    // Compared as one bool, so a mismatch does not print both byte vectors.
    EXPECT_TRUE(expected == actual) << name.toStdString() << " differs";
}

/// Bytes that do not compress: a fixed-seed generator.
inline Bytes noise(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out)
        b = std::uint8_t(rng() >> 24);
    return out;
}

/// German-looking text with repeats, as letters and lists are.
inline Bytes prose(std::size_t n, std::uint32_t seed)
{
    static const char* const words[] = {"Miete", "Nebenkosten", "Abrechnung", "Wohnung", "Eigentümer", "Haus",
                                        "Buchung", "Konto", "Zahlung", "der", "die", "das", "und", "für", "2011",
                                        "Heizkosten", "Vorauszahlung", "Mahnung", "Betrag", "EUR"};
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < n) {
        const char* w = words[rng() % (sizeof words / sizeof *words)];
        out.insert(out.end(), w, w + std::strlen(w));
        out.push_back(rng() % 9 == 0 ? '\n' : ' ');
    }
    // The last word usually runs past n; the cut gives exactly n bytes, possibly inside a word.
    out.resize(n);
    return out;
}

} // namespace kovaro::test
