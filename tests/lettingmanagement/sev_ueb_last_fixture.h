/*
 * Gives letting tests a known data set and the helpers to run transfer and direct-debit lists
 * against it. SetUp builds the report data module, publishes it through the global U1_DM, points
 * the export folder in the ini at a temporary directory and then writes and commits the rows. A
 * test opens a list with liste or takes a filled-in job from auftrag, and reads the outcome back
 * through zustand, dateien and lies. The SQL helpers run on mainConn(), so the data module has to
 * be built after the base SetUp and released before the base TearDown.
 */
#pragma once

// A letting house with two contracts on two letting banks that share a sort code, the manager, the
// association's bank, an owner, a guarantor, a supplier and six open ledger rows.

#include "lettingmanagement/sev_ueb_last.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/page_renderer.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "support/app_fixture.h"
#include "support/pdf_drucker.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kovaro::test {

// Exactly 40 characters (14 + 6 + 4 + 13 letters and three blanks). Keep the length when changing
// the wording, as the name promises it.
inline const QString kHolder40 = QStringLiteral("Hausverwaltung Muster GmbH Treuhandkonto");
// Exactly 60 characters, written with "ue" and "ae" so that the text is pure ASCII and its byte
// count equals its character count.
inline const QString kText60 = QStringLiteral("Verwaltungsgebuehr Maerz 2024 Wohnung 1 Haus Lindenweg 5-7ab");

class SevUebLastFixture : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = u1.get();
        // ASSERT_TRUE leaves only this function: without a folder no rows are written and
        // GoogleTest skips the test body, but a derived SetUp still goes on after its call to this
        // one.
        ASSERT_TRUE(ziel.isValid());
        ordner = ziel.path() + u'/';
        IniFile ini = kovaIni();
        ini.WriteString(kDtausIniSection, kDtausKeyLetting, ordner);
        Vars->GeldSymbol = QStringLiteral("€");
        daten();
    }
    void TearDown() override
    {
        // The global is cleared before the object behind it is destroyed, so it never points at a
        // dead module. The module goes before the base TearDown because it was built on dm().
        U1_DM = nullptr;
        u1.reset();
        AppTest::TearDown();
    }
    static void sql(const QString& s) { execSql(mainConn(), s); }
    static QStringList spalte(const QString& s) { return queryColumn(mainConn(), s); }
    static int64_t zahl(const QString& s) { return queryInt(mainConn(), s, -999); }

    /// House 1 with two contracts on two letting banks that share a sort code (written with and
    /// without blanks), the manager, the association's bank, an owner, a guarantor and a supplier,
    /// and six open rows.
    static void daten()
    {
        // The suite shares one database: the ledger and contracts start afresh, the rest is kept.
        sql(QStringLiteral("delete from SEVMIETEN"));
        sql(QStringLiteral("delete from SEVERTRAG"));
        // "update or insert ... matching" overwrites the row an earlier test left under the same
        // key. Columns that are not listed keep their old values, so a column a test depends on
        // has to be listed here.
        sql(QStringLiteral("update or insert into VERWALTER (NR, VERWNAME, VERWFIRMA, LOGINNAME, KONTOINH, BLZ, KONTO, BANK) values "
                           "(71, 'Hausverwaltung', 'Muster GmbH', 'hm', null, '30050110', '11112222', 'Stadtsparkasse') matching (NR)"));
        sql(QStringLiteral("update or insert into BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER, STR, PLZORT) values "
                           "(1, 0, 'SEV1', 'Sparkasse KölnBonn', '370 501 98', '1234567', '%1', 'Lindenweg 5', '50667 Köln') matching (NR)")
                .arg(kHolder40));
        sql(QStringLiteral("update or insert into BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER, STR, PLZORT) values "
                           "(2, 0, 'SEV2', 'Sparkasse Anders', '37050198', '7654321', 'SEV Anderkonto Beispiel', 'Ring 1', "
                           "'50668 Köln') matching (NR)"));
        sql(QStringLiteral("update or insert into BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) values "
                           "(3, 0, 'WEG', 'Kreissparkasse', '30060601', '333444555', 'WEG Lindenstraße 5') matching (NR)"));
        sql(QStringLiteral("update or insert into OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, VERWNR) values "
                           "(1, 'Haus 1', 'Lindenweg 5', '50667 Köln', 2, 71) matching (ONR)"));
        sql(QStringLiteral("update or insert into EIGADR (EIGNR, ENAME, EVNAME, EKONTOINH, EBLZ, EKONTO, EBANK) values "
                           "(1, 'Schäfer', 'Erben', 'Erben Schäfer', '10020030', '998877', 'Berliner Bank') matching (EIGNR)"));
        sql(QStringLiteral("update or insert into LIEFERAN (KNR, NAME, BLZ, KONTO, BANK) values (7, 'Garant AG', '50010517', '5555', 'ING') matching (KNR)"));
        sql(QStringLiteral("update or insert into LIEFERAN (KNR, LIEFKNR, NAME, KONTOINH, BLZ, KONTO, BANK) values "
                           "(8, 70001, 'Dachdecker Meier', 'Meier Bedachungen', '20040000', '4444', 'Commerzbank') matching (KNR)"));
        for (int e = 1; e <= 2; ++e)
            sql(QStringLiteral("update or insert into WOHNUNG (ONR, ENR, EBEZ) values (1, %1, 'Whg %1') matching (ONR, ENR)").arg(e));
        // The owner accounts come out as 200101 and 200201, the same numbers that the contracts
        // below carry in EIGKNR.
        for (int e = 1; e <= 2; ++e)
            sql(QStringLiteral("update or insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values (1, %1, 'Eigner', 62) matching (ONR, KNR)")
                    .arg(200001 + 100 * e));
        // Contract 300101 belongs to unit 1 and bank 1, contract 300201 to unit 2 and bank 2. A
        // plain insert is enough because SEVERTRAG was emptied above. Both share owner 1, manager
        // 71, bank 3 for the house money and guarantor 7 from LIEFERAN.
        for (int e = 1; e <= 2; ++e)
            sql(QStringLiteral("insert into SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, SEVBANKNR, BELEGNR, VERWNR, "
                               "HGBANKNR, GARANTIEGEBER_NR) values (1, %1, %2, 1, '1753-01-01', '5000-12-31', %3, 0, 71, 3, 7)")
                    .arg(300001 + 100 * e)
                    .arg(200001 + 100 * e)
                    .arg(e));
        const auto zeile = [](int bnr, int sevKnr, int knr, int bank, const QString& betrag, const QString& text, int status,
                              const QString& datum) {
            // The text goes into the statement unescaped, so it must hold no apostrophe and no
            // marker such as %7, which the later arg calls would replace.
            sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, BETRAG, TEXT, STATUS, DATUM, JAHRMONAT) "
                               "values (%1, 1, %2, %3, %4, %5, '%6', %7, '%8', 202403)")
                    .arg(bnr)
                    .arg(sevKnr)
                    .arg(knr)
                    .arg(bank)
                    .arg(betrag, text)
                    .arg(status)
                    .arg(datum));
        };
        zeile(1, 300101, 50, 1, QStringLiteral("120.00"), kText60, 0, QStringLiteral("2024-03-01"));
        // The one row that starts with status 1; the other five start with 0.
        zeile(2, 300101, 51, 1, QStringLiteral("250.00"), QStringLiteral("Hausgeld 03/2024 WEG"), 1, QStringLiteral("2024-03-02"));
        // Umlauts, ß and a middle dot take this text outside ASCII, in contrast to row 1.
        zeile(3, 300101, 53, 1, QStringLiteral("80.50"), QStringLiteral("Auszahlung Überschuss·Grüße"), 0, QStringLiteral("2024-03-03"));
        // Rows 4 and 6 have negative amounts, so the data holds both signs; this is also the one
        // row on contract 300201 and bank 2.
        zeile(4, 300201, 64, 2, QStringLiteral("-25.00"), QStringLiteral("Erstattung Nebenkosten"), 0, QStringLiteral("2024-03-01"));
        zeile(5, 300101, 63, 1, QStringLiteral("50.00"), QStringLiteral("Garantie März"), 0, QStringLiteral("2024-03-01"));
        zeile(6, 300101, 51, 1, QStringLiteral("-30.00"), QStringLiteral("Hausgeld zurück"), 0, QStringLiteral("2024-03-02"));
        // New rows of the dialogs draw numbers above the fixture's.
        (void)queryInt(mainConn(), QStringLiteral("select gen_id(SEVMIETEN_BNR_GEN, 100) from rdb$database"));
        // Makes the rows permanent while the transaction stays usable, so a rollback in a test
        // returns to this state and not to an empty ledger.
        mainConn().commitRetaining();
    }

    QList<sev::UebLastZeile> liste(bool ueberweisung, const QList<int>& banken = {1, 2})
    {
        // Each direction has its own data set in the module, and the same flag has to go to
        // oeffneUebLastListe so that query and data set match.
        QueryDataset& ds = ueberweisung ? u1->SEVUebIBDataSet : u1->SEVLastIBDataSet;
        sev::oeffneUebLastListe(ds, ueberweisung, sev::UebAlle, banken);
        return sev::uebLastZeilen(ds);
    }
    sev::SevDtausAuftrag auftrag(bool ueberweisung)
    {
        sev::SevDtausAuftrag a;
        a.ueberweisung = ueberweisung;
        a.suffix = ueberweisung ? sev::kSuffixUebAlle : sev::kSuffixLastschrift;
        // Both dates are fixed, so the result does not depend on the day the test runs.
        a.ausfuehrung = QDate(2024, 3, 15);
        a.heute = QDate(2024, 3, 15);
        a.textKey = "05000";
        // Points at the fixture's own member: the job must not be used after the test object is
        // gone.
        a.drucker = &drucker;
        return a;
    }
    // Hidden and system files are included so that a leftover such as a dot file shows up in the
    // comparison as well.
    QStringList dateien() const { return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    static QByteArray lies(const QString& pfad)
    {
        QFile f(pfad);
        // A file that cannot be opened gives the same empty array as an empty file; use dateien()
        // to tell the two apart.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// STATUS, LBNR (or "-") and SLEVDATUM (or "-") of the rows 1..6.
    static QStringList zustand()
    {
        // Concatenation with null gives null in SQL, hence the coalesce. Before any run, row 1
        // reads "1:0:-:-" and row 2 "2:1:-:-".
        return spalte(QStringLiteral("select BNR || ':' || STATUS || ':' || coalesce(cast(LBNR as varchar(10)), '-') || ':' || "
                                     "coalesce(cast(SLEVDATUM as varchar(12)), '-') from SEVMIETEN order by BNR"));
    }

    std::unique_ptr<TU1_DM> u1;
    QTemporaryDir ziel;
    QTemporaryDir pdfs;
    QString ordner;
    // Must stay declared after pdfs: members are initialised in declaration order and this one
    // reads the folder's path. Its folder is separate from ziel, so it does not disturb dateien().
    PdfDrucker drucker{pdfs.path()};
};

} // namespace kovaro::test
