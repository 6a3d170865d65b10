#pragma once

// Scheduled payments written straight into ZTERMIN (and their household-services shares into
// HDBUCH), on the books of PaymentTest: the payee Heizöl Meier (70001) with bank data, the bank
// "Giro" (1) with its account, and house 1's reserve investment account 1850 with its bank data.

#include "payment_fixture.h"

#include "foundation/db/query.h"

#include <QDate>

namespace kovaro::test {

/// One row of ZTERMIN as a test lays it out.
struct ZT
{
    int haus = 1;
    const char* text = "Hausmeister";
    const char* betrag = "100,00";
    QDate faellig{};        ///< invalid: today
    int konto = 4000;
    int liefNr = 70001;
    int uart = 2;
    bool ueb = false;
    int gkonto = 1;
    int splitNr = 0;        ///< 0 single; -1 head of its own group; else the head's ZTNR
    QDate erzeugt{};
    int rlaKnr = -1;
    const char* kontoStr = "4000 Hausmeister";
    const char* gkontoStr = "K.70001 Heizöl Meier";
    const char* vzweck1 = "Rechnung";
    const char* vzweck2 = "";
    double mwst = 19;
};

class ZTPlanTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        exec(QStringLiteral("UPDATE BANKEN SET INHABER = 'Hausverwaltung Berg', KONTO = '4711', BLZ = '370 400 44' WHERE NR = 1"));
        exec(QStringLiteral("UPDATE LIEFERAN SET KONTOINH = 'Meier GmbH', KONTO = '123456', BLZ = '500 105 17', "
                            "BANK = 'Volksbank' WHERE KNR = 1"));
        exec(QStringLiteral("INSERT INTO RUECKBKT (NR, ONR, KNR, BEZ, BLZ, KONTO, BANK) VALUES (1, 1, 1850, 'Festgeld', "
                            "'100 200 30', '99887766', 'Bausparkasse')"));
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM HDBUCH", "DELETE FROM ZTERMIN", "DELETE FROM AUFTRAG", "DELETE FROM RUECKBKT"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    static QDate heute() { return QDate::currentDate(); }

    /// Writes the row and returns its ZTNR.
    static int termin(const ZT& z)
    {
        const int ztnr = int(mainConn().nextGeneratorValue(QStringLiteral("ZTERMIN_ZTNR_GEN")));
        db::Query q(mainConn(), QStringLiteral(
                                    "INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, KONTO, KONTOSTR, GKONTO, GKONTOSTR, LIEFNR, "
                                    "UART, RLAKNR, FAELLIG, ERZEUGT, MWST, SOLLUEB, VZWECK1, VZWECK2, SPLITNR) VALUES (:ZTNR, "
                                    ":HAUS, :TEXT, :BETRAG, :KONTO, :KONTOSTR, :GKONTO, :GKONTOSTR, :LIEFNR, :UART, :RLAKNR, "
                                    ":FAELLIG, :ERZEUGT, :MWST, :SOLLUEB, :VZWECK1, :VZWECK2, :SPLITNR)"));
        q.bind("ZTNR", ztnr).bind("HAUS", z.haus).bind("TEXT", QString::fromUtf8(z.text));
        q.bind("BETRAG", m(z.betrag).toDecimal()).bind("KONTO", z.konto).bind("KONTOSTR", QString::fromUtf8(z.kontoStr));
        q.bind("GKONTO", z.gkonto).bind("GKONTOSTR", QString::fromUtf8(z.gkontoStr)).bind("LIEFNR", z.liefNr);
        q.bind("UART", z.uart).bind("RLAKNR", z.rlaKnr >= 0 ? db::DbValue(int64_t(z.rlaKnr)) : db::DbValue());
        q.bind("FAELLIG", z.faellig.isValid() ? z.faellig : heute());
        q.bind("ERZEUGT", z.erzeugt.isValid() ? db::DbValue(z.erzeugt) : db::DbValue());
        q.bind("MWST", z.mwst).bind("SOLLUEB", z.ueb ? "J" : "N");
        q.bind("VZWECK1", QString::fromUtf8(z.vzweck1)).bind("VZWECK2", QString::fromUtf8(z.vzweck2));
        q.bind("SPLITNR", z.splitNr == 0 ? db::DbValue() : db::DbValue(int64_t(z.splitNr < 0 ? ztnr : z.splitNr)));
        q.exec();
        return ztnr;
    }

    /// A split group: the head and its further rows on the accounts given, each with its amount.
    static int splitGruppe(ZT kopf, std::initializer_list<std::pair<int, const char*>> weitere)
    {
        kopf.splitNr = -1;
        const int nr = termin(kopf);
        for (const auto& [konto, betrag] : weitere) {
            ZT t = kopf;
            t.splitNr = nr;
            t.konto = konto;
            t.betrag = betrag;
            (void)termin(t);
        }
        return nr;
    }

    /// A household-services share of a payment.
    static void hd(int ztnr, const char* betrag, int art = 3)
    {
        exec(QStringLiteral("INSERT INTO HDBUCH (NR, ZTNR, BETRAG, TEXT, ART, BETRAG_GES, BETRAG_MATERIAL, LIEFKNR) VALUES "
                            "(GEN_ID(HDBUCH_NR_GEN, 1), %1, %2, 'Gartenarbeit', %3, %2, 0, 70001)")
                 .arg(ztnr)
                 .arg(m(betrag).toString().remove(u'.').replace(u',', u'.'))
                 .arg(art));
    }

    static QString erzeugt(int ztnr)
    {
        return text(QStringLiteral("SELECT COALESCE(CAST(ERZEUGT AS VARCHAR(20)), 'offen') FROM ZTERMIN WHERE ZTNR = %1").arg(ztnr));
    }
};

} // namespace kovaro::test
