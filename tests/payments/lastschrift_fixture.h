#pragma once

// The direct debits of the hand-written files data/lastschriften_dtaus.bin and data/LOnl_Kto_*.qif:
// two creditor accounts of bank code 37040044 (Giro 1: 1234567, Rücklage 2: 7654321), all debits due
// 05.03.2024 unless said otherwise, run on 15.03.2024:
//   d  house 2 B.001.00 Grünweg        20.00 "Garage" due 04.02.2024 (the one to hold back)
//   a  house 1 B.001.00 Max Mustermann 119.00 "Miete März", commercial at 19 %
//   c  house 1 B.002.00 Schmidt        30.00 a purpose of more than 26 characters
//   b  house 2 B.001.00 Grünweg        50.00 "Miete"
//   e  house 1 B.002.00 Schmidt        75.50 "Miete April" through account 2
// Schmidt and Grünweg show no VAT.

#include "bookkeeping/payment_fixture.h"

#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "payments/lastschrift_lauf.h"
#include "payments_fixture.h"
#include "reports/u1_dm.h"

#include <QDir>
#include <QTemporaryDir>

namespace kovaro::test {

class LastschriftTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        exec(QStringLiteral("UPDATE BANKEN SET BLZ = '37040044', INHABER = 'Hausverwaltung Müller', STR = 'Ringstraße 5', "
                            "PLZORT = '50667 Köln', KONTO = IIF(NR = 1, '1234567', '7654321')"));
        exec(QStringLiteral("UPDATE OBJEKTE SET LEVBANKNR = 1, LEVBANKNR2 = 2"));
        exec(QStringLiteral("UPDATE BEWOHNER SET BKONTOINH = 'Max Mustermann', BBLZ = '500 105 17', BKONTO = '12 345-67', "
                            "BBANK = 'Volksbank' WHERE ONR = 1 AND KNR = 100100"));
        exec(QStringLiteral("UPDATE BEWOHNER SET BLASTJA = 'J', BBLZ = '10020030', BKONTO = '4711', BBANK = 'Postbank' "
                            "WHERE ONR = 1 AND KNR = 100200"));
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Grünweg', BLASTJA = 'J', BBLZ = '10020030', BKONTO = '99', "
                            "BSTR = 'Am Bach 2', BPLZORT = '8000 Zürich' WHERE ONR = 2 AND KNR = 100100"));
        d = ziel(2, 100100, "20,00", "Garage");
        exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = '2024-02-04' WHERE BNR = %1").arg(d));
        a = ziel(1, 100100, "119,00", "Miete März");
        c = ziel(1, 100200, "30,00", "Nebenkostenvorauszahlung März 2024");
        b = ziel(2, 100100, "50,00", "Miete");
        e = ziel(1, 100200, "75,50", "Miete April");
        exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 2 WHERE BNR = %1").arg(e));
        mainConn().commitRetaining();

        Vars->GeldSymbol = QStringLiteral("€");
        Vars->MwstSatz[1] = 0.19;
        ASSERT_TRUE(ziel_.isValid());
        IniFile ini = kovaIni();
        ini.WriteString(kDtausIniSection, kDtausKeyDebits, ziel_.path());
        ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("LASTSCHKEY"), 1);
        m_u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = m_u1.get();
        lauf = std::make_unique<LastschriftLauf>(mainConn(), *m_u1);
    }
    void TearDown() override
    {
        lauf.reset();
        U1_DM = nullptr;
        m_u1.reset();
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM SEVERTRAG", "UPDATE EIGENTUEMER SET EIGNR = -1 WHERE EIGNR > 0",
                                "DELETE FROM EIGADR WHERE EIGNR > 0"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    static LastschriftGlaeubiger proBlz() { return {QString(), QStringLiteral("37040044"), -1}; }
    static LastschriftGlaeubiger konto(int nr) { return {QString(), QString(), nr}; }

    LastschriftEinstellungen einstellungen() const
    {
        LastschriftEinstellungen s;
        s.textKey = kovaIni().ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("LASTSCHKEY"), 1);
        s.datum = kHeute;
        s.heute = kHeute;
        s.geldSymbol = Vars->GeldSymbol;
        s.mwstSaetze = Vars->MwstSatz;
        return s;
    }

    /// The lists of a creditor, read as the dialog reads them.
    LastschriftListen listen(const LastschriftGlaeubiger& g, bool isDta = true)
    {
        LastschriftListen l;
        l.laden(lauf->laden(g, isDta, kHeute));
        return l;
    }
    static std::vector<int> bnrs(const std::vector<Lastschrift>& rows)
    {
        std::vector<int> out;
        for (const Lastschrift& l : rows)
            out.push_back(l.bnr);
        return out;
    }
    /// "LBNR LASTERZEUGT" of a posting, "-" for NULL.
    static QString flags(int bnr)
    {
        return text(QStringLiteral("SELECT COALESCE(CAST(LBNR AS VARCHAR(10)), '-') || ' ' || COALESCE(LASTERZEUGT, 0) "
                                   "FROM BUCHUNG WHERE BNR = %1")
                        .arg(bnr));
    }
    QStringList files() const { return QDir(ziel_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    int a = 0, b = 0, c = 0, d = 0, e = 0;
    QTemporaryDir ziel_;
    std::unique_ptr<TU1_DM> m_u1;
    std::unique_ptr<LastschriftLauf> lauf;
};

} // namespace kovaro::test
