#pragma once

// The two transfer groups of the hand-written file data/dtaus_zwei_gruppen.bin: the edge cases of the
// records (transliterated and raw umlauts, ÿ, an account with blank and dash, an empty bank code, a
// blank inside the ordering account, a name over 27 characters, 0.05 and 99,999,999.99).
#include "foundation/text_files.h"
#include "payments/dtaus.h"
#include "payments/dtaus_file.h"

#include <QFile>
#include <QString>

namespace kovaro::test {

inline QString paymentsData(const QString& name)
{
    return QStringLiteral(KOVARO_TEST_DATA_DIR "/payments/data/") + name;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray raw(const char* utf8)
{
    return encodeWindows1252(QString::fromUtf8(utf8));
}

struct FixturePayment
{
    QByteArray blz, konto, name, purpose1, purpose2;
    int64_t cents;
};

struct FixtureGroup
{
    QByteArray blz, konto, name;
    std::vector<FixturePayment> payments;
};

inline std::vector<FixtureGroup> fixtureGroups()
{
    const QByteArray owner = DtausText(QStringLiteral("Hausverwaltung Müller"), 27);
    return {
        {"37040044",
         "123 456",
         owner,
         {{"370 400 44", "12 345-67", DtausText(QStringLiteral("Grünweg Immobilien"), 27), raw("Miete März"),
           raw("Höfe ÿ"), 1000},
          {"", "987654321", raw("Grünweg Wohnungseigentümergemeinschaft"), "Nebenkosten", ".", 2000},
          {"50010517", "5555", "Anna Schmidt", "Kaution", ".", 3050}}},
        {"50010517",
         "4711",
         owner,
         {{"10020030", "1", "Erster", "Rate 1", ".", 5}, {"10020030", "2", "Zweiter", "Rate 2", ".", 9999999999}}},
    };
}

/// The fixture's groups as the file procedure takes them.
inline std::vector<DtausGroup> fixtureJobGroups()
{
    std::vector<DtausGroup> groups;
    for (const FixtureGroup& g : fixtureGroups())
        groups.push_back({g.blz, g.konto, g.name, [g](DtausGroupWriter& w) {
                              for (const FixturePayment& p : g.payments)
                                  w.addPayment(p.blz, p.konto, kDtausTextKeyTransfer, p.name, p.purpose1, p.purpose2,
                                               Money::fromCents(p.cents));
                          }});
    return groups;
}

} // namespace kovaro::test
