// "Nullw. nicht drucken:" of the reserves statement on every layout of the statement: the lines of
// additions or withdrawals of zero go, whatever the layout's elements are called.
#include "association/rueck_nullzeilen.h"
#include "reports/report_layout.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

const QString kPos = QStringLiteral("RueckPosIBDataSet");

// Loads a layout from the Qt resources. A file that cannot be opened or parsed records a failure
// but does not end the test: the caller gets an empty layout and runs on with it.
reports::ReportLayout layout(const QString& file)
{
    QFile f(QStringLiteral(":/data/reports/layouts/") + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QString error;
    std::optional<reports::ReportLayout> l = reports::ReportLayout::fromJson(f.readAll(), &error);
    EXPECT_TRUE(l) << error.toStdString();
    return l ? std::move(*l) : reports::ReportLayout{};
}

// Collects the names of the disabled elements across the bands. Sorting makes the result
// independent of where an element stands in the layout, so a list compared with it has to be
// sorted too.
QStringList aus(const reports::ReportLayout& l)
{
    QStringList names;
    for (const reports::ReportBand& b : l.bands)
        for (const reports::ReportElement& e : b.elements)
            if (!e.enabled)
                names << e.name;
    names.sort();
    return names;
}

TEST(RueckLNullzeilen, ZeroAdditionsAndWithdrawalsLeaveEveryLayoutOfTheStatement)
{
    struct Fall
    {
        const char* datei;
        QStringList zuf;  ///< switched off with additions of zero
        QStringList entn; ///< with withdrawals of zero
    };
    const Fall faelle[] = {
        {"862.qr2", {"EdbZuf", "EtxtZuf"}, {"EdbEntn", "EtxtEntn"}},
        {"863.qr2", {"EdbZuf", "EtxtZuf", "dbZufIst", "lblZufIst"}, {"EdbEntn", "EtxtEntn"}},
        {"864.qr2", {"EantZuf", "EdbZuf", "EtxtZuf"}, {"EantEntn", "EdbEntn", "EtxtEntn"}},
        {"865.qr2", {"EantZuf", "EdbZuf", "EtxtZuf"}, {"EantEntn", "EdbEntn", "EtxtEntn"}},
    };
    for (const Fall& f : faelle) {
        const QString datei = QString::fromLatin1(f.datei);
        // The call switches elements off in the layout it is given, so the three cases need a
        // freshly loaded copy each.
        reports::ReportLayout beide = layout(datei);
        reports::ReportLayout nurZuf = layout(datei);
        reports::ReportLayout keine = layout(datei);
        RueckLNullzeilenAusblenden(beide, kPos, Money(), Money());
        RueckLNullzeilenAusblenden(nurZuf, kPos, Money(), Money::fromCents(-50000));
        // With 2400.00 added and 500.00 withdrawn neither amount is zero, and the return value 0
        // goes with a layout left alone.
        EXPECT_EQ(RueckLNullzeilenAusblenden(keine, kPos, Money::fromCents(240000), Money::fromCents(-50000)), 0) << f.datei;
        QStringList alle = f.zuf + f.entn;
        alle.sort();
        QStringList zuf = f.zuf;
        zuf.sort();
        EXPECT_EQ(aus(beide), alle) << f.datei;
        EXPECT_EQ(aus(nurZuf), zuf) << f.datei;
    }
}

TEST(RueckLNullzeilen, ALayoutOfTheUsersOwnWithOtherNamesLosesTheSameLines)
{
    reports::ReportLayout l = layout(QStringLiteral("864.qr2"));
    // With EdbZuf renamed to FeldEdbZuf and so on, a lookup by the shipped names would find
    // nothing; the lines have to be recognised by something other than their names.
    for (reports::ReportBand& b : l.bands)
        for (reports::ReportElement& e : b.elements)
            e.name = QStringLiteral("Feld") + e.name;
    // The additions are zero and the withdrawals 1.00, so the three elements of the additions go
    // and those of the withdrawals stay enabled.
    RueckLNullzeilenAusblenden(l, kPos, Money(), Money::fromCents(100));
    EXPECT_EQ(aus(l), (QStringList{QStringLiteral("FeldEantZuf"), QStringLiteral("FeldEdbZuf"), QStringLiteral("FeldEtxtZuf")}));
}

} // namespace
} // namespace kovaro::test
