// The output of a finished statement run: recipient lines by channel, PDF names and texts, the
// output loop per mode with a recording printer, archive records, further owner addresses, the
// heating-cost variant's owner-address switch, and the layout adapter's labels and band rules.
#include "statement_fixture.h"
#include "support/sql_helpers.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/safe_file_name.h"
#include "reports/report_layout.h"
#include "statements/abr_ausgabe.h"
#include "statements/abr_druck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// Records what the output loop asks of the report component; reads the statement row's address
/// at the moment of each output.
class RecordingPrinter : public AbrAusgabeGeraet
{
public:
    // The printer only borrows the connection. With hatLayout false it refuses the layout, which
    // lets a test check that a run without a layout outputs nothing.
    explicit RecordingPrinter(db::Connection& conn, bool hatLayout = true) : m_conn(conn), m_hatLayout(hatLayout) {}
    bool layoutLaden(int nr) override
    {
        // Stored before the result is returned, so a refused layout number is recorded too.
        layout = nr;
        return m_hatLayout;
    }
    // Printing has no file, so the path is empty and the recorded call ends with a blank after the
    // account, as in "881 100100 ".
    bool drucken(int onr, int knr) override { return record(onr, knr, QString()); }
    // Writes a real file, because the output tests rely on what lies on disk: name collisions are
    // settled by existing files, and the proofs test counts them. The file is created before
    // record() runs, so a throw from there leaves it behind.
    bool pdfExportieren(int onr, int knr, const QString& pfad) override
    {
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("%PDF-1.4\n");
        return record(onr, knr, pfad);
    }
    // Common end of both output paths. It reads the database through the same connection as the
    // output loop, so it sees an address or owner number that is switched but not yet committed.
    bool record(int onr, int knr, const QString& pfad)
    {
        // throwAt counts from 1: with 2, the first output is recorded and the second throws before
        // anything is appended. The default 0 never matches, since calls.size() + 1 is at least 1.
        if (throwAt == int(calls.size()) + 1)
            throw std::runtime_error("printer failed");
        // Only the file name is kept, so expectations do not depend on the random temporary
        // directory.
        calls << QStringLiteral("%1 %2 %3").arg(onr).arg(knr).arg(QFileInfo(pfad).fileName());
        // value(0) gives an empty string when the account has no row, so a missing row shows up as
        // a failed comparison and not as an index error.
        adressen << queryColumn(m_conn, QStringLiteral("SELECT TRIM(NAME) || '|' || TRIM(STRASSE) FROM NKMASTER WHERE ONR = %1 AND KNR = %2")
                                              .arg(onr)
                                              .arg(knr)).value(0);
        eigNr << queryInt(m_conn, QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr), -999);
        return true;
    }
    int layout = -2;
    int throwAt = 0;
    // calls, adressen and eigNr grow together, one entry per successful output, so the same index
    // in each describes the same output.
    QStringList calls, adressen;
    QList<int64_t> eigNr;

private:
    db::Connection& m_conn;
    bool m_hatLayout;
};

// Adds a temporary directory for the PDFs and a standard house to the statement fixture.
// outputHouse() and auftrag() belong together: the request lines name the accounts and address
// numbers that outputHouse() creates for the same onr.
class StatementOutputTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test writes PDFs to an
        // invalid path.
        ASSERT_TRUE(dir.isValid());
    }

    /// House `onr` (mixed) with three residents, one owner and the owner's two further addresses.
    void outputHouse(int onr)
    {
        haus(onr, 2, 3);
        // Creates accounts 100100, 100200 and 100300 with the matching texts B.001.00 to B.003.00.
        for (int e = 1; e <= 3; ++e)
            masterRow(onr, 100000 + 100 * e, QStringLiteral("B.00%1.00").arg(e), QStringLiteral("Mieter %1").arg(e));
        masterRow(onr, 200100, QStringLiteral("E.001.00"), QStringLiteral("Eigner"));
        // Address numbers are derived from the house: for 881 the owner's own address is 8810 and
        // the further ones are 8811 and 8812. Houses therefore never share a number, and auftrag()
        // can rebuild the same numbers.
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT) VALUES (%1, 'Zweit', 'Zora', 'Nebenweg 2', '04109 Leipzig')")
                 .arg(onr * 10 + 1));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT) VALUES (%1, 'Dritt', 'Dora', 'Drittweg 3', '04109 Leipzig')")
                 .arg(onr * 10 + 2));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT) VALUES (%1, 'Eigner', 'Emil', 'Hauptweg 1', '04109 Leipzig')")
                 .arg(onr * 10));
        // Points the owner at his own address, the starting state to which every switch must
        // return. The placeholders stand in reverse order in the text: the first arg() fills %1
        // with the house, the second fills %2 with the address number.
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %2 WHERE ONR = %1 AND KNR = 200100").arg(onr).arg(onr * 10));
        // Committed so that a later rollback, such as the one in the proofs test, drops only what
        // the output run left uncommitted.
        mainConn().commitRetaining();
    }
    void masterRow(int onr, int knr, const QString& knrStr, const QString& name)
    {
        // The name fills both KBEZ and NAME through the repeated %4. Street and period are the
        // same for all rows, so a differing address seen by the printer can only come from a
        // switch.
        exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, KNRSTR, KBEZ, NAME, STRASSE, PLZ_ORT, IHRABRVON, IHRABRBIS) "
                            "VALUES (%1, %2, '%3', '%4', '%4', 'Hauptstraße 1', '04109 Leipzig', '2024-01-01', '2024-12-31')")
                 .arg(onr)
                 .arg(knr)
                 .arg(knrStr, name));
    }
    // Builds a request whose six lines cover each channel: three plain lines, one with a fax
    // number and two with an e-mail address. Printing therefore yields 3 outputs, fax 1, e-mail 2
    // and proofs 6.
    AbrAusgabeAuftrag auftrag(int onr, int ausgabe)
    {
        AbrAusgabeAuftrag a;
        a.onr = onr;
        a.abrModus = 2;
        a.ausgabe = ausgabe;
        a.layoutNr = 700;
        // The trailing slash is needed because the file name is appended directly to this path.
        a.nachweisPfad = dir.path() + u'/';
        // A fixed time makes the stamp in the file names predictable (25-03-05_1407) and lets two
        // runs fall into the same minute.
        a.jetzt = QDateTime(QDate(2025, 3, 5), QTime(14, 7));
        a.periodenJahr = 2024;
        // The number after the two tabs selects a further address. Those lines carry the owner's
        // account text E.001.00, so the number is what tells them apart from his main line.
        a.zeilen = {QStringLiteral("B.001.00 Mieter 1"), QStringLiteral("B.002.00 Mieter 2 <Fax: 0341 99>"),
                    QStringLiteral("B.003.00 Mieter 3 <m3@example.org>"), QStringLiteral("E.001.00 Eigner"),
                    QStringLiteral("E.001.00 Zweit, Zora\t\t%1").arg(onr * 10 + 1),
                    QStringLiteral("E.001.00 Dritt, Dora <d@example.org>\t\t%1").arg(onr * 10 + 2)};
        return a;
    }
    QTemporaryDir dir;
};

// The bracket at the end of a line decides its channel: "<Fax: ...>" means fax, another bracket
// means e-mail, none means print. The address need not be preceded by a blank, and a tail that is
// not a number ("x") gives -1 but is still cut off.
TEST(StatementOutputLines, ChannelAddressBookAndStrippedText)
{
    const struct
    {
        const char* zeile;
        int ausgabe; // the one mode besides 99 the line belongs to
        int eignr;
        const char* ohne;
    } cases[] = {
        {"B.001.00 Meier", kAusgabeDrucken, -1, "B.001.00 Meier"},
        {"B.002.00 Fax Müller <Fax: 0341 1234>", kAusgabeFax, -1, "B.002.00 Fax Müller <Fax: 0341 1234>"},
        {"B.003.00 Schulz <s@example.org>", kAusgabeEMail, -1, "B.003.00 Schulz <s@example.org>"},
        {"E.001.00 Zweit, Zora<z@example.org>\t\t17", kAusgabeEMail, 17, "E.001.00 Zweit, Zora<z@example.org>"},
        {"E.001.00 Dritt\t\tx", kAusgabeDrucken, -1, "E.001.00 Dritt"},
    };
    for (const auto& c : cases) {
        const QString z = QString::fromUtf8(c.zeile);
        // Checks each line against all three channels, so a line that matched two of them, for
        // instance fax and e-mail, would fail.
        for (int modus : {kAusgabeDrucken, kAusgabeEMail, kAusgabeFax})
            EXPECT_EQ(ZeileGehoertZuAusgabe(z, modus), modus == c.ausgabe) << c.zeile << " mode " << modus;
        // Proofs take every line whatever its channel.
        EXPECT_TRUE(ZeileGehoertZuAusgabe(z, kAusgabeNachweise)) << c.zeile;
        EXPECT_EQ(AdressbuchNrDerZeile(z), c.eignr) << c.zeile;
        EXPECT_EQ(ZeileOhneAdressbuch(z), QString::fromUtf8(c.ohne));
    }
}

TEST(StatementOutputLines, RebuiltFromRowsBySendingChoice)
{
    // The rows cover both an e-mail address and a fax number, a fax number only, neither, and an
    // address that may not be used. The first row shows which channel wins when both are possible.
    const std::vector<AbrAusgabeZeile> rows = {
        {100100, "B.001.00", "Meier", "", "", "m@example.org", "0341 1", {}, {}},
        {100200, "B.002.00", "Fax", "", "", "", "0341 2", {}, {}},
        {100300, "B.003.00", "Papier", "", "", "", "", {}, {}},
        // An address without "E-Mail erlaubt": the row holds none, and the line says why.
        {100400, "B.004.00", "Ungefragt", "", "", "", "", {}, {}, true},
    };
    // The order in the choice's name is the order of preference: Meier gets his e-mail address
    // under EMailFaxDrucker but his fax number under FaxEMailDrucker. The note about e-mail not
    // being allowed appears only for choices that include e-mail.
    const struct
    {
        SendenAn senden;
        QStringList erwartet;
    } cases[] = {
        {SendenAn::Drucker, {"B.001.00 Meier", "B.002.00 Fax", "B.003.00 Papier", "B.004.00 Ungefragt"}},
        {SendenAn::EMailDrucker,
         {"B.001.00 Meier <m@example.org>", "B.002.00 Fax", "B.003.00 Papier", "B.004.00 Ungefragt (E-Mail nicht erlaubt)"}},
        {SendenAn::FaxDrucker,
         {"B.001.00 Meier <Fax: 0341 1>", "B.002.00 Fax <Fax: 0341 2>", "B.003.00 Papier", "B.004.00 Ungefragt"}},
        {SendenAn::EMailFaxDrucker,
         {"B.001.00 Meier <m@example.org>", "B.002.00 Fax <Fax: 0341 2>", "B.003.00 Papier",
          "B.004.00 Ungefragt (E-Mail nicht erlaubt)"}},
        {SendenAn::FaxEMailDrucker,
         {"B.001.00 Meier <Fax: 0341 1>", "B.002.00 Fax <Fax: 0341 2>", "B.003.00 Papier",
          "B.004.00 Ungefragt (E-Mail nicht erlaubt)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmpfaengerZeilenAusNkMaster(rows, c.senden), c.erwartet) << int(c.senden);
    // A row without a fax number is needed here, because in the table above the only row with an
    // e-mail address also has a fax number and never reaches the fallback.
    const std::vector<AbrAusgabeZeile> nurMail = {{100100, "B.001.00", "Meier", "", "", "m@example.org", "", {}, {}}};
    EXPECT_EQ(EmpfaengerZeilenAusNkMaster(nurMail, SendenAn::FaxEMailDrucker), QStringList{"B.001.00 Meier<m@example.org>"})
        << "the e-mail fallback of \"Fax, EMail, Drucker\" has no blank before <";
}

TEST(StatementOutputTexts, PdfNameSubjectAndRemark)
{
    AbrAusgabeZeile row;
    row.knr = 201203;
    row.knrStr = QStringLiteral("E.012.03");
    row.name = QStringLiteral("Meier/Schulz");
    row.ihrAbrVon = QDate(2010, 1, 1);
    row.ihrAbrBis = QDate(2010, 12, 31);
    const NachweisTextSatz t = NachweisTexte(3, row, QStringLiteral("E.012.03 Meier/Schulz <m@example.org>"),
                                             QStringLiteral("/docs/"), QDateTime(QDate(2011, 3, 5), QTime(14, 7, 33)));
    // Account 201203 becomes E01203, and the slash is dropped from the name because it cannot
    // stand in a file name. The period is written as month and year (0110, 1210), the creation
    // time as year-month-day plus hour and minute; the 33 seconds are left out.
    EXPECT_EQ(t.pfad, QStringLiteral("/docs/WEG-Abrechnung_E01203_MeierSchulz_0110_bis_1210_erstellt_am_11-03-05_1407.pdf"));
    // The subject keeps the slash in the name. Its year comes from the period, as the creation
    // date lies in 2011.
    EXPECT_EQ(t.betreff, QStringLiteral("WEG-Abrechnung 2010 E.012.03 Meier/Schulz"));
    // The remark quotes the whole recipient line including the address in brackets, with carriage
    // returns as separators and two-digit years.
    EXPECT_EQ(t.bemerkung,
              QStringLiteral("Für:\r\rE.012.03 Meier/Schulz <m@example.org>\r\rAbrechnungszeitraum: 01.01.10 bis 31.12.10"));

    // In mode 2 the account decides: 100100 gives an NK-Abrechnung, 200100 a WEG-Abrechnung. Mode
    // 5 stays a Wirtschaftsplan even for the resident account 100100.
    const struct
    {
        int modus;
        int knr;
        const char* art;
    } arten[] = {{1, 100100, "NK-Abrechnung"}, {2, 100100, "NK-Abrechnung"}, {2, 200100, "WEG-Abrechnung"},
                 {4, 200100, "Wirtschaftsplan"}, {5, 100100, "Wirtschaftsplan"}, {10, 100100, "Heizkostenabrechnung"},
                 {200, 100100, "Haushaltsnahe_Dienstleistungen"}};
    for (const auto& a : arten) {
        // Only knr changes while knrStr keeps its owner text E.012.03, so the kind must be derived
        // from the number.
        row.knr = a.knr;
        EXPECT_EQ(NachweisTexte(a.modus, row, QString(), QString(), QDateTime::currentDateTime()).art, QString::fromUtf8(a.art));
    }
}

TEST(StatementOutputTexts, ExistingFileNameGetsAUniqueSuffix)
{
    QTemporaryDir dir;
    const QString pfad = dir.path() + QStringLiteral("/WEG-Abrechnung_E00100.pdf");
    // A free path comes back unchanged; a suffix is added only on a collision.
    EXPECT_EQ(UniqueFilePath(pfad), pfad);
    for (const QString& f : QStringList{pfad, dir.path() + QStringLiteral("/WEG-Abrechnung_E00100 (2).pdf")}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // With the plain name and "(2)" both taken, counting goes on to "(3)".
    EXPECT_EQ(UniqueFilePath(pfad), dir.path() + QStringLiteral("/WEG-Abrechnung_E00100 (3).pdf"));
}

TEST(StatementOutputTexts, PrintoutsByModeAndTheResidentsQuestion)
{
    // Runs the print sequence and returns its report types in order, with "/B" added to steps that
    // have bewAusgabe set. The second callback parameter of AbrDruckAblauf is the resident
    // question; each call of it raises *gefragt.
    const auto schritte = [](int modus, int hausArt, bool antwort, int* gefragt) {
        QStringList out;
        AbrDruckAblauf(
            modus, hausArt,
            [&] {
                ++*gefragt;
                return antwort;
            },
            [&](const AbrDruckSchritt& s) { out << s.berichtTyp + (s.bewAusgabe ? QStringLiteral("/B") : QString()); });
        return out;
    };
    // The counter runs on across the calls and is not reset, so each check of it also covers the
    // calls before it.
    int gefragt = 0;
    EXPECT_EQ(schritte(1, 0, true, &gefragt), QStringList{"TBewAbrPr/B"});
    EXPECT_EQ(schritte(2, 2, false, &gefragt), QStringList{"TEBGetrennt"}) << "No prints only the owners' statements";
    // Still 1 after two calls: mode 1 did not ask, and mode 2 in a mixed house asked once.
    EXPECT_EQ(gefragt, 1);
    EXPECT_EQ(schritte(2, 2, true, &gefragt), (QStringList{"TEBGetrennt", "TBewAbrPr/B"}));
    EXPECT_EQ(schritte(2, 1, true, &gefragt), QStringList{"TEBGetrennt"});
    EXPECT_EQ(gefragt, 2) << "only a mixed house is asked";
    // In modes 3 and 5 the house kind alone picks the report: kind 2 gets the combined one, kind 1
    // the owner's own.
    EXPECT_EQ(schritte(3, 2, true, &gefragt), QStringList{"TEBGemeinsam"});
    EXPECT_EQ(schritte(3, 1, true, &gefragt), QStringList{"TEigAbrPr"});
    EXPECT_EQ(schritte(4, 1, true, &gefragt), QStringList{"TWiplNurEig"});
    EXPECT_EQ(schritte(5, 2, true, &gefragt), QStringList{"TWiplEB"});
    EXPECT_EQ(schritte(5, 1, true, &gefragt), QStringList{"TEigWiplPr"});
}

TEST_F(StatementOutputTest, EachModeOutputsItsOwnLinesAndFurtherAddressesOnlyTheirOwnOutput)
{
    outputHouse(881);
    // Taken before the first run, this is the reference for showing that the switched address is
    // gone again after printing and after e-mailing.
    const QString vorher = text(QStringLiteral("SELECT TRIM(NAME) || '|' || TRIM(STRASSE) FROM NKMASTER WHERE ONR = 881 AND KNR = 200100"));

    RecordingPrinter druck(mainConn());
    const AbrAusgabeErgebnis d = AusgabeAbrechnungen(mainConn(), auftrag(881, kAusgabeDrucken), druck);
    EXPECT_EQ(d.anzahl, 3);
    EXPECT_EQ(druck.layout, 700);
    // The owner's account appears twice, for his main line and for the further address, which is
    // output under the same account. Only the address read at that moment tells the two apart.
    EXPECT_EQ(druck.calls, (QStringList{"881 100100 ", "881 200100 ", "881 200100 "}));
    ASSERT_EQ(druck.adressen.size(), 3);
    EXPECT_EQ(druck.adressen[0], QStringLiteral("Mieter 1|Hauptstraße 1"));
    EXPECT_EQ(druck.adressen[1], vorher) << "the owner's main line keeps his own address";
    EXPECT_TRUE(druck.adressen[2].contains(QStringLiteral("Nebenweg 2"))) << druck.adressen[2].toStdString();
    EXPECT_TRUE(druck.adressen[2].contains(QStringLiteral("Zweit"))) << druck.adressen[2].toStdString();
    // The switch lasts only for the one output; after the run the row holds the owner's address
    // again.
    EXPECT_EQ(text(QStringLiteral("SELECT TRIM(NAME) || '|' || TRIM(STRASSE) FROM NKMASTER WHERE ONR = 881 AND KNR = 200100")), vorher);

    RecordingPrinter fax(mainConn());
    const AbrAusgabeErgebnis f = AusgabeAbrechnungen(mainConn(), auftrag(881, kAusgabeFax), fax);
    EXPECT_EQ(f.anzahl, 1);
    EXPECT_EQ(f.gewaehlt, QStringList{"B.002.00 Mieter 2 <Fax: 0341 99>"});

    // A fresh printer per run keeps the lists apart, so indexes start at 0 again.
    RecordingPrinter mail(mainConn());
    const AbrAusgabeErgebnis m = AusgabeAbrechnungen(mainConn(), auftrag(881, kAusgabeEMail), mail);
    EXPECT_EQ(m.gewaehlt, (QStringList{"B.003.00 Mieter 3 <m3@example.org>", "E.001.00 Dritt, Dora <d@example.org>"}))
        << "the fax line is not e-mailed; the address-book part is stripped";
    ASSERT_EQ(m.dateien.size(), 2);
    // The file name uses the owner's name Eigner although the PDF is addressed to Dritt. Only the
    // start is compared, which leaves room for a uniqueness suffix and the extension.
    EXPECT_TRUE(m.dateien[1].startsWith(dir.path() + QStringLiteral("/WEG-Abrechnung_E00100_Eigner_0124_bis_1224_erstellt_am_25-03-05_1407")))
        << m.dateien[1].toStdString();
    EXPECT_TRUE(mail.adressen[1].contains(QStringLiteral("Drittweg 3")));
    EXPECT_NE(m.dateien[0], m.dateien[1]);
    EXPECT_EQ(text(QStringLiteral("SELECT TRIM(NAME) || '|' || TRIM(STRASSE) FROM NKMASTER WHERE ONR = 881 AND KNR = 200100")), vorher);
}

TEST_F(StatementOutputTest, ProofsWriteOneArchiveRecordPerLineAndNeverOverwriteAFile)
{
    outputHouse(882);
    exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (71000, 'Abrechnungen')"));
    exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (71001, 'Nebenkosten 2024')"));
    AbrAusgabeAuftrag a = auftrag(882, kAusgabeNachweise);
    a.ordnerNr = 71001;
    a.veroeffentlichen = true;
    RecordingPrinter p1(mainConn());
    const AbrAusgabeErgebnis e1 = AusgabeAbrechnungen(mainConn(), a, p1);
    // Proofs ignore the channel, so all six lines are output.
    EXPECT_EQ(e1.anzahl, 6);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE OBJEKT = 882 AND ARCHIV_TREE_NR = 71001")), 6);
    // The subject is built from the row's name, so the fax number in the line does not get into
    // it.
    EXPECT_EQ(text(QStringLiteral("SELECT BETREFF FROM NACHWEIS WHERE OBJEKT = 882 AND KNR = 100200")),
              QStringLiteral("NK-Abrechnung 2024 B.002.00 Mieter 2"));
    // A resident's record has BEWEIG 1 and its portal file name is made of the category and the
    // period year; the owner's records checked next have BEWEIG 2.
    EXPECT_EQ(text(QStringLiteral("SELECT PORTALKATEGORIE || '|' || PORTALDOKUMENT || '|' || BEWEIG FROM NACHWEIS WHERE OBJEKT = 882 AND KNR = 100100")),
              QStringLiteral("Nebenkostenabrechnung|Nebenkostenabrechnung 2024.pdf|1"));
    // Three records under one account: the main line and the two further addresses.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE OBJEKT = 882 AND KNR = 200100 AND PORTALKATEGORIE = 'Hausgeldabrechnung' AND BEWEIG = 2")),
              3);
    // The three owner PDFs share name, period and minute, so only the unique suffix keeps their
    // documents apart.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT DOKUMENT) FROM NACHWEIS WHERE OBJEKT = 882")), 6);

    // Outputs of one recipient within the same minute: the earlier record keeps its document.
    RecordingPrinter p2(mainConn());
    // The request is reused with its fixed time, so every base name of this run already exists on
    // disk.
    const AbrAusgabeErgebnis e2 = AusgabeAbrechnungen(mainConn(), a, p2);
    EXPECT_EQ(e2.anzahl, 6);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT DOKUMENT) FROM NACHWEIS WHERE OBJEKT = 882")), 12);
    // Counts real files: an overwritten PDF would leave fewer than 12.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 12);
    // Drops whatever the runs left uncommitted, so the count that follows sees committed records
    // only.
    mainConn().rollbackRetaining();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE OBJEKT = 882")), 12) << "proofs are committed";
}

TEST_F(StatementOutputTest, NoLayoutProducesNothingAndCancelStopsAfterTheCurrentRecipient)
{
    outputHouse(883);
    RecordingPrinter ohne(mainConn(), false);
    EXPECT_EQ(AusgabeAbrechnungen(mainConn(), auftrag(883, kAusgabeNachweise), ohne).anzahl, 0);
    EXPECT_TRUE(ohne.calls.isEmpty());

    RecordingPrinter p(mainConn());
    QStringList status;
    // The callback refuses on its second call, when the list has reached two entries. The
    // recipient it was called for is still output, hence anzahl 2, and the third is never
    // announced.
    const AbrAusgabeErgebnis e = AusgabeAbrechnungen(mainConn(), auftrag(883, kAusgabeNachweise), p, [&](const QString& s) {
        status << s;
        return status.size() < 2;
    });
    EXPECT_TRUE(e.abgebrochen);
    EXPECT_EQ(e.anzahl, 2) << "what was produced stays";
    EXPECT_EQ(status, (QStringList{"B.001.00 Mieter 1", "B.002.00 Mieter 2 <Fax: 0341 99>"}));
}

/// The heating-cost statement's recipient query, restricted to one account.
class FixtureHeatingRecipients : public HeizkostenEmpfaenger
{
public:
    // Answers for whatever account is asked, with no database access. Accounts from 200000 on get
    // the owner's text, the others a resident's; name and period are the same for both.
    std::optional<AbrAusgabeZeile> empfaenger(int knr) override
    {
        AbrAusgabeZeile z;
        z.knr = knr;
        z.knrStr = knr >= 200000 ? QStringLiteral("E.001.00") : QStringLiteral("B.001.00");
        z.name = QStringLiteral("Eigner");
        z.vname = QStringLiteral("Emil");
        z.ihrAbrVon = QDate(2024, 1, 1);
        z.ihrAbrBis = QDate(2024, 12, 31);
        return z;
    }
};

TEST_F(StatementOutputTest, HeatingCostVariantSwitchesTheOwnerAddressOnlyForItsOutputFailureIncluded)
{
    outputHouse(884);
    FixtureHeatingRecipients quelle;
    AbrAusgabeAuftrag a = auftrag(884, kAusgabeDrucken);
    a.abrModus = 10;
    a.zeilen = {QStringLiteral("E.001.00 Eigner"), QStringLiteral("E.001.00 Zweit, Zora\t\t8841")};
    RecordingPrinter p(mainConn());
    EXPECT_EQ(AusgabeHeizkostenabrechnungen(mainConn(), a, quelle, p).anzahl, 2);
    // The number read during each output: the owner's own 8840 for the main line, 8841 while the
    // further address is printed.
    EXPECT_EQ(p.eigNr, (QList<int64_t>{8840, 8841}));
    EXPECT_EQ(num(QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = 884 AND KNR = 200100")), 8840);

    RecordingPrinter kaputt(mainConn());
    kaputt.throwAt = 2; // the further address's output fails while the number stands switched
    EXPECT_THROW(AusgabeHeizkostenabrechnungen(mainConn(), a, quelle, kaputt), std::runtime_error);
    // Read on the same connection, so this shows that the switch was undone on the way out and is
    // not merely hidden in an open transaction.
    EXPECT_EQ(num(QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = 884 AND KNR = 200100")), 8840);
    mainConn().commitRetaining();
    EXPECT_EQ(num(QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = 884 AND KNR = 200100")), 8840)
        << "a later commit keeps the owner's own address";
}

TEST_F(StatementOutputTest, HeatingCostProofsUseTheirOwnHeadingAndPortalFileName)
{
    outputHouse(885);
    FixtureHeatingRecipients quelle;
    AbrAusgabeAuftrag a = auftrag(885, kAusgabeNachweise);
    a.abrModus = 10;
    a.veroeffentlichen = true;
    a.ordnerNr = 7;
    a.zeilen = {QStringLiteral("B.001.00 Mieter 1")};
    RecordingPrinter p(mainConn());
    const AbrAusgabeErgebnis e = AusgabeHeizkostenabrechnungen(mainConn(), a, quelle, p);
    ASSERT_EQ(e.dateien.size(), 1);
    // The portal file name equals the name of the PDF itself, unlike the operating-cost proofs,
    // where it is made of category and year.
    EXPECT_EQ(text(QStringLiteral("SELECT PORTALKATEGORIE || '|' || PORTALDOKUMENT FROM NACHWEIS WHERE OBJEKT = 885")),
              QStringLiteral("Heizkostenabrechnung|") + QFileInfo(e.dateien[0]).fileName());
    EXPECT_EQ(AusgabeUeberschrift(kAusgabeNachweise, true), QStringLiteral("Nachweise (PDF) werden erstellt..."));
    EXPECT_EQ(AusgabeUeberschrift(kAusgabeNachweise, false), QStringLiteral("Einzelnachweise (PDF) werden erstellt..."));

    // The line has an e-mail address and so fits the mode; the count of 0 can only come from the
    // refused layout.
    RecordingPrinter ohne(mainConn(), false);
    a.ausgabe = kAusgabeEMail;
    a.zeilen = {QStringLiteral("B.001.00 Mieter 1 <m@example.org>")};
    EXPECT_EQ(AusgabeHeizkostenabrechnungen(mainConn(), a, quelle, ohne).anzahl, 0);
}

// --- The layout adapter ---

reports::ReportLayout adapterLayout()
{
    // A cut-down layout with just the bands and labels that the checks below look at. The adapter
    // finds them by name, so the names must match those it uses.
    const QByteArray json = R"({"format":"kovaro-report","version":1,"bands":[
      {"name":"NKBAND3","type":"pageHeader","height":5,"elements":[{"name":"SEITE","type":"label"}]},
      {"name":"NKBAND5","type":"detail","height":5,"elements":[{"name":"BKVZLabel","type":"label"},{"name":"HKVZLabel","type":"label"}]},
      {"name":"HGBAND4","type":"summary","height":5,"elements":[{"name":"HGVZLabel","type":"label"},{"name":"lblHGAlt","type":"label"},
         {"name":"GESKLABEL","type":"label"}]},
      {"name":"HGBAND6","type":"summary","height":5,"elements":[{"name":"HGVZLabel2","type":"label"}]}]})";
    return *reports::ReportLayout::fromJson(json);
}

MemoryDataset masterRows()
{
    MemoryDataset m({"ONR", "KNR", "MWSTAUS", "NKANTUST", "BKVZ", "BKVZUST", "HKVZ", "HKVZUST", "HGNEUVZ", "HGALT"});
    // The amounts are gross and chosen for round nets at 19%: 1190 holds 190 of tax and 595 holds
    // 95, while 357 / 1.19 = 300 and 238 / 1.19 = 200. The second row has no tax at all and
    // exercises the plain captions.
    m.appendRow({int64_t(1), int64_t(100100), 19.0, 12.0, 1190.0, 190.0, 595.0, 95.0, 357.0, 238.0});
    m.appendRow({int64_t(1), int64_t(100200), 0.0, 0.0, 600.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    // The hooks read the current row, so it has to be set before they run; tests move it to stand
    // for the next recipient.
    m.setCurrentRow(0);
    return m;
}

// Plays the report engine's part by calling the band's hook before printing. The flag starts as
// true, so false means that the hook suppressed the band. anpassen() must have run first, as it
// installs the hooks, and the call may also change captions.
bool druckt(reports::ReportLayout& l, const char* band)
{
    bool print = true;
    reports::ReportBand* b = l.band(QString::fromLatin1(band));
    b->beforePrint(*b, print);
    return print;
}

QString caption(const reports::ReportLayout& l, const char* name)
{
    return l.element(QString::fromLatin1(name))->text;
}

TEST(StatementLayoutAdapter, PageCounterFromThePageTwoOfEachStatement)
{
    reports::ReportLayout l = adapterLayout();
    MemoryDataset m = masterRows(), d;
    AbrDruckHooks hooks{AbrDruckEinstellungen{}};
    hooks.anpassen(l, m, d);
    // Called once before printing, after the layout was adapted; the page sequence checked below
    // starts from here.
    hooks.vorDemDruck();
    // The first page of a statement has no page band, yet it is counted, so the next one reads
    // "Seite 2".
    EXPECT_FALSE(druckt(l, "NKBAND3"));
    EXPECT_TRUE(druckt(l, "NKBAND3"));
    EXPECT_EQ(caption(l, "SEITE"), QStringLiteral("- Seite 2 -"));
    EXPECT_TRUE(druckt(l, "NKBAND3"));
    EXPECT_EQ(caption(l, "SEITE"), QStringLiteral("- Seite 3 -"));
    // Moving to another resident's row is enough to restart the count; the hooks are not set up
    // again.
    m.setCurrentRow(1);
    EXPECT_FALSE(druckt(l, "NKBAND3")) << "the next resident starts again without it";
    EXPECT_TRUE(druckt(l, "NKBAND3"));
    EXPECT_EQ(caption(l, "SEITE"), QStringLiteral("- Seite 2 -"));
}

TEST(StatementLayoutAdapter, HouseMoneyAndPrepaymentLabels)
{
    reports::ReportLayout l = adapterLayout();
    MemoryDataset m = masterRows(), d;
    AbrDruckEinstellungen e;
    e.modus = 3;
    // Three months per payment turn into "vierteljährlich" in the captions.
    e.zahlMonate = 3;
    e.hausArtText = QStringLiteral("Objekt");
    AbrDruckHooks hooks(e);
    hooks.anpassen(l, m, d);
    // This caption is set by anpassen() itself, before a band prints. It is the one that returns
    // for a row without VAT.
    EXPECT_EQ(caption(l, "HGVZLabel"), QStringLiteral("Ihre neue vierteljährliche Hausgeldvorauszahlung (gerundet):"));
    EXPECT_TRUE(druckt(l, "HGBAND4"));
    // The net is taken out of the gross: 357 / 1.19 = 300, leaving 57 of tax. The old amount works
    // the same way: 238 / 1.19 = 200 and 38.
    EXPECT_EQ(caption(l, "HGVZLabel"),
              QStringLiteral("Ihre neue gerundete vierteljährliche Hausgeldzahlung (Netto: 300,00 € zzgl. Ust. 19%=57,00 €):"));
    EXPECT_EQ(caption(l, "lblHGAlt"),
              QStringLiteral("Ihre alte gerundete vierteljährliche Hausgeldzahlung (Netto: 200,00 € zzgl. Ust. 19%=38,00 €):"));
    EXPECT_TRUE(druckt(l, "NKBAND5"));
    // Here the net is 1190 less the 190 of tax stored in the row.
    EXPECT_EQ(caption(l, "BKVZLabel"),
              QStringLiteral("Ihre Betriebskosten-Vorauszahlungen (Netto 1.000,00 €, 19,0% Ust. = 190,00 €)"));
    // The same hooks go on to a row without VAT, so a caption left over from the previous
    // recipient would show.
    m.setCurrentRow(1);
    EXPECT_TRUE(druckt(l, "HGBAND4"));
    EXPECT_EQ(caption(l, "HGVZLabel"), QStringLiteral("Ihre neue vierteljährliche Hausgeldvorauszahlung (gerundet):"))
        << "without VAT the remembered caption comes back";
    EXPECT_TRUE(druckt(l, "NKBAND5"));
    EXPECT_EQ(caption(l, "BKVZLabel"), QStringLiteral("Ihre Betriebskosten-Vorauszahlungen für den Abrechnungszeitraum:"));
}

TEST(StatementLayoutAdapter, AustriaComputesTheNetFromTheGrossAmount)
{
    reports::ReportLayout l = adapterLayout();
    MemoryDataset m = masterRows(), d;
    AbrDruckEinstellungen e;
    e.land = 2;
    e.istVZ = false;
    e.heizUstSatz = 20;
    e.hausArtText = QStringLiteral("Haus");
    AbrDruckHooks hooks(e);
    hooks.anpassen(l, m, d);
    EXPECT_TRUE(druckt(l, "NKBAND5"));
    EXPECT_EQ(caption(l, "BKVZLabel"),
              QStringLiteral("Geforderte Betriebskosten-Vorauszahlungen (Netto = 1.000,00 €, 19,0% Ust. = 190,00 €)"));
    // The heating rate of 20% is applied to the gross: 595 / 1.2 = 495,83, leaving 99,17. The tax
    // of 95 stored in the row is not used. For operating costs both ways give 1.000,00, so only
    // this label tells them apart.
    EXPECT_EQ(caption(l, "HKVZLabel"),
              QStringLiteral("Geforderte Heizkosten-Vorauszahlungen (Netto = 495,83 €, 20,0% Ust. = 99,17 €)"));
    // Called only for its effect on the caption; whether the band prints does not matter here.
    druckt(l, "HGBAND4");
    EXPECT_EQ(caption(l, "GESKLABEL"), QStringLiteral("Netto-Gesamtkosten Haus:"));
}

TEST(StatementLayoutAdapter, BudgetPlanPrintsTheSettlementPeakOnlyWhenAsked)
{
    for (const int modus : {4, 5}) {
        for (const bool spitze : {false, true}) {
            // A new layout for each combination, because anpassen() changes it and an enabled
            // state could otherwise carry over.
            reports::ReportLayout l = adapterLayout();
            MemoryDataset m = masterRows(), d;
            AbrDruckEinstellungen e;
            e.modus = modus;
            e.zahlMonate = 1;
            e.spitzeAusweisen = spitze;
            AbrDruckHooks hooks(e);
            hooks.anpassen(l, m, d);
            // The band is switched while the layout is adapted, so no print hook has to run before
            // this check.
            EXPECT_EQ(l.band(QStringLiteral("HGBAND6"))->enabled, spitze) << modus;
            if (spitze) {
                // With one month per payment the caption says "monatlich". It is checked only
                // where the band is enabled.
                EXPECT_EQ(caption(l, "HGVZLabel2"), QStringLiteral("Neues Hausgeld monatlich"));
            }
        }
    }
}

} // namespace
} // namespace kovaro::test
