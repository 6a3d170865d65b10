// The direct-debit run: the procedure of the debits, the two lists, the DTAUS file with its collective
// rows, the QIF files, the flags of printed forms and the printed pages.
#include "lastschrift_fixture.h"

#include "payments/bank_dateien.h"
#include "payments/lastschrift_formulare.h"
#include "reports/page_renderer.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QFile>

namespace kovaro::test {
namespace {

// One string per text item of the page, its lines joined by a space, so a test's contains() on the
// result has to match a whole item and not a part of it. A page number past the end throws from
// at() instead of giving an empty list.
QStringList pageTexts(const reports::PageSet& pages, int page)
{
    QStringList out;
    for (const reports::PageItem& item : pages.pages.at(size_t(page)).items)
        if (item.kind == reports::PageItem::Kind::Text)
            out << item.lines.join(u' ');
    return out;
}

using LastschriftLaufTest = LastschriftTest;

// Reads the five debits through laden() and then compares the database's own count, which takes
// the creditor either as a bank code with account -1 or as an empty bank code with an account
// number.
TEST_F(LastschriftLaufTest, TheProcedureOffersDebitsPerBankCodeAndPerAccountInOrder)
{
    // Per bank code both accounts, account by account; per account only its own.
    const std::vector<Lastschrift> alle = lauf->laden(proBlz(), true, kHeute);
    // d, due in February, stands before a although it belongs to house 2; e comes last because it
    // goes through account 2.
    EXPECT_EQ(bnrs(alle), (std::vector<int>{d, a, c, b, e}));
    EXPECT_EQ(bnrs(lauf->laden(konto(2), true, kHeute)), std::vector<int>{e});
    // A reference into alle, so the vector has to stay alive and unchanged while the fields of a
    // are checked.
    const Lastschrift& m = alle[1];
    EXPECT_EQ(m.kstrHaben, QStringLiteral("B.001.00"));
    EXPECT_EQ(m.empf, QStringLiteral("Max Mustermann"));
    // The debtor's bank code arrives as it is stored, spaces included.
    EXPECT_EQ(m.empfBlz, QStringLiteral("500 105 17"));
    EXPECT_EQ(m.ageber, QStringLiteral("Hausverwaltung Müller"));
    EXPECT_EQ(m.ageberStr, QStringLiteral("Ringstraße 5"));
    // An index into the VAT rates, not a percentage: the fixture sets rate 1 to 0.19. A debtor
    // without VAT gives -1, as d shows below.
    EXPECT_EQ(m.mwstSatz, 1);
    EXPECT_EQ(alle[0].empf, QStringLiteral("Grünweg")); // no holder: the name
    EXPECT_EQ(alle[0].mwstSatz, -1);
    EXPECT_EQ(m.listenText(), QStringLiteral("O1W1 Miete März"));

    // The count is the number of rows for the same creditor; a debtor without consent is left out.
    const auto anzahl = [](const char* blz, int konto) {
        return num(QStringLiteral("SELECT ANZ FROM GET_ANZ_LASTSCHRIFTEN('%1', %2, 'J')").arg(QLatin1String(blz)).arg(konto));
    };
    EXPECT_EQ(anzahl("37040044", -1), 5);
    // Account 1 has d, a, c and b; e belongs to account 2.
    EXPECT_EQ(anzahl("", 1), 4);
    exec(QStringLiteral("UPDATE BEWOHNER SET BLASTJA = 'N' WHERE ONR = 2"));
    // Without the consent of house 2 its debits d and b drop out, which leaves a and c.
    EXPECT_EQ(anzahl("", 1), 2);
    EXPECT_EQ(anzahl("99999999", -1), 0);
}

// The choice of creditors, once per bank code and once per account, with the preselection and the
// entry that stands in when nothing is open.
TEST_F(LastschriftLaufTest, TheCreditorChoiceOffersOnlyCreditorsWithDebits)
{
    // A creditor with an account but no debit; the sizes checked below would grow by one if it
    // were offered.
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (3, 0, 'Leer', 'Kasse', '11111111', '1')"));
    std::vector<LastschriftGlaeubiger> blz = LastschriftGlaeubigerListe(mainConn(), true, true);
    // The fixture's two accounts share their bank code, so per bank code they make a single entry.
    ASSERT_EQ(blz.size(), 1u);
    EXPECT_EQ(blz[0].text, QStringLiteral("Sparkasse (BLZ 37040044)"));
    std::vector<LastschriftGlaeubiger> konten = LastschriftGlaeubigerListe(mainConn(), false, true);
    ASSERT_EQ(konten.size(), 2u);
    EXPECT_EQ(konten[1].text, QStringLiteral("Rücklage - Sparkasse, Konto 7654321, BLZ 37040044 Hausverwaltung Müller"));
    // The preselection turns an account number into an index of the list: account 2 is at index 1,
    // and a number that is not in the list falls back to index 0.
    EXPECT_EQ(LastschriftGlaeubigerVorwahl(konten, 2), 1);
    EXPECT_EQ(LastschriftGlaeubigerVorwahl(konten, 7), 0);

    // An open amount of zero takes a debit out of the run, so this leaves no creditor with
    // anything to collect.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 0"));
    blz = LastschriftGlaeubigerListe(mainConn(), true, true);
    ASSERT_EQ(blz.size(), 1u);
    // With nothing to collect the list is not empty: it holds one entry with the notice as its
    // text and -1 as its account, so callers can't take a non-empty list as proof of debits.
    EXPECT_EQ(blz[0].text, kKeineLastschriften);
    EXPECT_EQ(blz[0].bankNr, -1);
}

// Moves rows between the lower list, which is collected, and the upper one, which is held back.
// Whatever the order of the moves, each list keeps the order of the query (d, a, c, b, e), and the
// sum follows the lower list.
TEST_F(LastschriftLaufTest, ListsMoveRowsKeepTheQueryOrderAndSum)
{
    LastschriftListen l = listen(proBlz());
    EXPECT_EQ(l.summe(), m("294,50"));
    // An invalid date holds nothing back.
    l.vorDemNachOben(QDate());
    EXPECT_EQ(l.anzahl(), 5);
    l.vorDemNachOben(QDate(2024, 3, 1));
    EXPECT_EQ(bnrs(l.oben()), std::vector<int>{d});
    // The indices count within the lower list, now a, c, b, e: 3 is e and 1 is c. Neither their
    // order nor the repeated 3 matters; e moves once, and the upper list is back in query order.
    l.nachOben({3, 1, 3});
    EXPECT_EQ(bnrs(l.oben()), (std::vector<int>{d, c, e}));
    // What is left below is a and b: 119.00 + 50.00.
    EXPECT_EQ(l.summe(), m("169,00"));
    // Here the index counts within the upper list d, c, e, so 2 brings e back down.
    l.nachUnten({2});
    EXPECT_EQ(bnrs(l.unten()), (std::vector<int>{a, b, e}));
    // Marks the rows that are in the lower list at this moment: a, b and e. d and c come down
    // after it and stay unmarked, so erstellteNachOben() takes the three marked rows up and leaves
    // these two.
    l.alsErstelltMarkieren();
    l.nachUnten({0, 1});
    l.erstellteNachOben();
    EXPECT_EQ(bnrs(l.unten()), (std::vector<int>{d, c}));
    EXPECT_TRUE(l.istUnten(1, QStringLiteral("B.002.00"), c));
    // c and e belong to the same debtor account, but e is in the upper list now: the lookup has to
    // compare the posting number too.
    EXPECT_FALSE(l.istUnten(1, QStringLiteral("B.002.00"), e));
}

// The prefix joins the house number and the middle part of the account without its leading zeros.
// The last part is added unless it is 00, so B.003.02 gives 3.02, and an account too short to have
// these parts gives an empty prefix.
TEST_F(LastschriftLaufTest, PrefixOfTheDebtorAccount)
{
    const std::pair<const char*, const char*> faelle[] = {
        {"B.001.00", "O12W1 "}, {"B.003.02", "O12W3.02 "}, {"E.010.00", "O12W10 "}, {"AB", ""}};
    for (const auto& [kstr, praefix] : faelle)
        EXPECT_EQ(LastschriftPraefix(12, QString::fromLatin1(kstr)), QString::fromLatin1(praefix)) << kstr;
}

// Compares the whole DTAUS file byte by byte, then what the run leaves in the books. The
// collective row is made per creditor account, and only where the account has more than one debit.
TEST_F(LastschriftLaufTest, DtausFileOfTwoAccountsWithItsCollectiveRow)
{
    LastschriftListen l = listen(proBlz());
    l.vorDemNachOben(QDate(2024, 3, 1)); // d is held back
    ASSERT_EQ(lauf->dtaus(l.unten(), einstellungen()), DtausFileResult::Created);

    EXPECT_EQ(files(), QStringList{kDtausFileName});
    const QByteArray expected = readBytes(paymentsData(QStringLiteral("lastschriften_dtaus.bin")));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(readBytes(ziel_.path() + u'/' + kDtausFileName), expected);

    // Account 1: one collective row of three debits of two houses; account 2: one debit, no row.
    EXPECT_EQ(column(QStringLiteral("SELECT BANKNR || ' ' || BETRAG || ' ' || OPBETRAG || ' ' || COALESCE(CAST(ONR AS VARCHAR(5)), '-') || ' ' || "
                                    "TEXT || ' ' || DATUM || ' ' || (OPNR - LBNR) FROM SLEVBUCH")),
              QStringList{QStringLiteral("1 199.00 199.00 - Soll Sammel-LEV 15.03.2024 2024-03-15 0")});
    // The collective row's number links it to its debits: a, b and c carry it, while e, alone on
    // its account, is flagged without one. Its amount is 119.00 + 30.00 + 50.00 = 199.00, and its
    // house stays NULL because b is in house 2.
    const QString lbnr = text(QStringLiteral("SELECT LBNR FROM SLEVBUCH"));
    for (int bnr : {a, b, c})
        EXPECT_EQ(flags(bnr), lbnr + QStringLiteral(" 1")) << bnr;
    EXPECT_EQ(flags(e), QStringLiteral("- 1"));
    EXPECT_EQ(flags(d), QStringLiteral("- 0"));
    EXPECT_TRUE(messages->saw(ziel_.path() + QStringLiteral("/DTAUS1 wurde erstellt.")));

    // Committed: a second run offers only the held-back debit.
    mainConn().rollback();
    // The rollback before this drops whatever the run had not committed, so the debits missing
    // here are missing because of committed flags.
    EXPECT_EQ(bnrs(lauf->laden(proBlz(), true, kHeute)), std::vector<int>{d});
    // Printed forms see the single debit as created; the collected ones belong to their collective row.
    EXPECT_EQ(bnrs(lauf->laden(proBlz(), false, kHeute)), (std::vector<int>{d, e}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(LastschriftLaufTest, ACollectiveRowOfOneHouseCarriesTheHouse)
{
    // Removes d and b from account 1. The two debits left are both in house 1, so the collective
    // row of 119.00 + 30.00 names that house instead of leaving it NULL.
    exec(QStringLiteral("UPDATE BEWOHNER SET BLASTJA = 'N' WHERE ONR = 2"));
    LastschriftListen l = listen(konto(1));
    ASSERT_EQ(bnrs(l.unten()), (std::vector<int>{a, c}));
    ASSERT_EQ(lauf->dtaus(l.unten(), einstellungen()), DtausFileResult::Created);
    EXPECT_EQ(column(QStringLiteral("SELECT BANKNR || ' ' || BETRAG || ' ' || ONR FROM SLEVBUCH")),
              QStringList{QStringLiteral("1 149.00 1")});
}

// Breaks the run when account 1 is already worked through and account 2 is about to start, so
// there is a half-done state to undo.
TEST_F(LastschriftLaufTest, AnErrorInTheSecondGroupLeavesNoFileNoFlagAndNoCollectiveRow)
{
    lauf->vorGruppe = [](int gruppe) {
        if (gruppe == 2)
            throw std::runtime_error("Schreibfehler");
    };
    const LastschriftListen l = listen(proBlz());
    EXPECT_THROW((void)lauf->dtaus(l.unten(), einstellungen()), std::runtime_error);
    EXPECT_EQ(files(), QStringList());
    // The test does no rollback of its own before these counts, and they read on the run's own
    // connection: the run itself has to undo the collective row and the flags of the first group
    // before the exception leaves it.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SLEVBUCH")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LASTERZEUGT = 1 OR LBNR IS NOT NULL")), 0);
    EXPECT_EQ(listen(proBlz()).anzahl(), 5);
}

// Covers the VAT line of the purpose and the text key, which the file and the printed forms treat
// differently for setting 2.
TEST_F(LastschriftLaufTest, TextKeyAndVatLine)
{
    Lastschrift l;
    l.betrag = m("119,00");
    LastschriftEinstellungen s = einstellungen();
    // At 19 %, 119.00 splits into 100.00 net and 19.00 tax. The line ends after 27 characters, in
    // the middle of the tax amount, which is why the expected text stops at its comma. Rate -1
    // gives a single dot.
    const std::tuple<int, QByteArray> faelle[] = {{-1, "."}, {1, " NETTO 100,00 19P UST.  19,"}};
    for (const auto& [satz, text] : faelle) {
        l.mwstSatz = satz;
        QByteArray shown = LastschriftVerwendung2(l, s);
        // The comparison is in upper case, so the case in which the line is returned is not
        // checked here.
        EXPECT_EQ(shown.toUpper(), text.left(27)) << satz;
    }
    EXPECT_EQ(LastschriftTextschluessel(0), QByteArray("04000"));
    EXPECT_EQ(LastschriftTextschluessel(1), QByteArray("05000"));
    EXPECT_EQ(LastschriftTextschluessel(2), QByteArray("05000"));

    // Setting 2 writes "05000" into the file (as setting 1: the fixture's file) and no key on forms.
    IniFile ini = kovaIni();
    // Written before einstellungen() is called below, since that reads the key from the settings
    // anew each time.
    ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("LASTSCHKEY"), 2);
    LastschriftListen liste = listen(proBlz());
    liste.vorDemNachOben(QDate(2024, 3, 1));
    ASSERT_EQ(lauf->dtaus(liste.unten(), einstellungen()), DtausFileResult::Created);
    EXPECT_EQ(readBytes(ziel_.path() + u'/' + kDtausFileName),
              readBytes(paymentsData(QStringLiteral("lastschriften_dtaus.bin"))));
    for (const auto& [key, label] : {std::pair{0, "04"}, {1, "05"}, {2, ""}}) {
        // The rows in liste are a copy in memory: they can still be printed although the run above
        // has flagged their postings. The key is passed in directly here and does not come from
        // the settings.
        const auto pages = LastFormSeiten(liste.unten(), key, 0, 0);
        ASSERT_TRUE(pages);
        const QStringList texte = pageTexts(*pages, 0);
        EXPECT_EQ(texte.contains(QStringLiteral("04")) || texte.contains(QStringLiteral("05")), key != 2) << key;
        if (key != 2) {
            EXPECT_TRUE(texte.contains(QString::fromLatin1(label))) << key;
        }
    }
}

// One file per creditor account, named after the account and the day of the run. Unlike DTAUS,
// this makes no collective row, so each debit is flagged with its LBNR still NULL.
TEST_F(LastschriftLaufTest, QifFilesPerAccountWithoutCollectiveRows)
{
    // Raises c from 30.00 to 1,030.00, so that the file of account 1234567 has to show an amount
    // of four digits before the comma.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 1030 WHERE BNR = %1").arg(c));
    // The folder does not exist yet, so the run has to create it. The returned names are this
    // string with the file name appended, which is why it ends in a slash.
    const QString ordner = ziel_.path() + QStringLiteral("/Export/");
    const LastschriftListen l = listen(proBlz());
    const QStringList dateien = lauf->qif(l.unten(), einstellungen(), ordner);
    ASSERT_EQ(dateien.size(), 2);
    for (const char* name : {"LOnl_Kto_1234567_vom_15_03_24.qif", "LOnl_Kto_7654321_vom_15_03_24.qif"}) {
        const QString n = QString::fromLatin1(name);
        EXPECT_TRUE(dateien.contains(ordner + n)) << name;
        EXPECT_EQ(readBytes(ordner + n), readBytes(paymentsData(n))) << name;
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SLEVBUCH")), 0);
    for (int bnr : {a, b, c, d, e})
        EXPECT_EQ(flags(bnr), QStringLiteral("- 1")) << bnr;
    mainConn().rollback();
    EXPECT_EQ(listen(proBlz()).anzahl(), 0);
}

// The counterpart of the DTAUS error test: a target that can't be written has to end the run with
// an exception and leave the debits open.
TEST_F(LastschriftLaufTest, AQifErrorLeavesNoFileAndNoFlag)
{
    // A folder that cannot take files: a file stands where it should be.
    QFile block(ziel_.path() + QStringLiteral("/Export"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    const LastschriftListen l = listen(proBlz());
    EXPECT_THROW((void)lauf->qif(l.unten(), einstellungen(), ziel_.path() + QStringLiteral("/Export/")), std::exception);
    // The list holds just the blocking file itself, so the run left no temporary file next to it
    // either.
    EXPECT_EQ(files(), QStringList{QStringLiteral("Export")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LASTERZEUGT = 1")), 0);
}

// Runs QIF and DTAUS through the same two breaks. An exception right after the commit leaves flags
// and records, from which the next run makes the files; an exception right before it leaves
// nothing at all. The hooks look at the state from outside while the run is still going on.
TEST_F(LastschriftLaufTest, FilesGetTheirNamesOnlyOnceTheFlagsAreCommittedAndNoneWhenTheCommitFails)
{
    const QString ordner = ziel_.path() + QStringLiteral("/");
    // A second connection sees only what the run has committed, while the run's own connection
    // would also see its uncommitted flags.
    auto andere = database().connectAgain();
    // Leaves out hidden files, unlike files(), so comparing the two later also brings a leftover
    // hidden file to light.
    const auto sichtbar = [&] { return QDir(ziel_.path()).entryList(QDir::Files); };
    for (const bool qif : {true, false}) {
        SCOPED_TRACE(qif ? "QIF" : "DTAUS");
        // The moments a program ends in when it is killed right before or right after the commit.
        QStringList vorher, nachher;
        // Starts at -1 so that a hook that is not called fails the checks below; the empty list of
        // names alone would look like a correct result.
        int64_t markiertVorher = -1, markiertNachher = -1, vorgemerktNachher = -1;
        lauf->vorDemFestschreiben = [&] {
            vorher = sichtbar();
            markiertVorher = queryInt(*andere, QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LASTERZEUGT = 1"));
            // Ends the second connection's transaction, so its next count starts in a new one and
            // sees what has been committed since.
            andere->commit();
        };
        lauf->nachDemFestschreiben = [&] {
            nachher = sichtbar();
            markiertNachher = queryInt(*andere, QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LASTERZEUGT = 1"));
            vorgemerktNachher = queryInt(*andere, QStringLiteral("SELECT COUNT(*) FROM LASTSCHRIFTDATEI"));
            andere->commit();
            // Stands in for the end of the program: the run gets no further than its commit, so
            // its files have records but no names yet.
            throw std::runtime_error("Ende");
        };
        messages->answer(mrNo); // no cover sheet
        const LastschriftListen l = listen(proBlz());
        if (qif) {
            EXPECT_THROW((void)lauf->qif(l.unten(), einstellungen(), ordner), std::runtime_error);
        } else {
            EXPECT_THROW((void)lauf->dtaus(l.unten(), einstellungen()), std::runtime_error);
        }
        // Before the commit no file a banking program reads, and no flag; after it the flags with
        // the files themselves, still without their names.
        EXPECT_EQ(vorher, QStringList());
        EXPECT_EQ(markiertVorher, 0);
        EXPECT_EQ(nachher, QStringList());
        EXPECT_EQ(markiertNachher, 5);
        // One record per file: QIF makes one for each of the two accounts, DTAUS a single one for
        // both.
        EXPECT_EQ(vorgemerktNachher, qif ? 2 : 1);
        // The next run puts them in place (and says so) before it looks at what is open.
        messages->clear();
        mainConn().rollback();
        messages->answer(mrNo);
        if (qif) {
            // The five debits are flagged, so the list handed over is empty and the run reports no
            // file of its own; the two files that appear come from the records. The hook that
            // throws is still set, so this also shows that such a run does not reach it.
            EXPECT_TRUE(lauf->qif(listen(proBlz()).unten(), einstellungen(), ordner).isEmpty());
        } else {
            EXPECT_EQ(lauf->dtaus(listen(proBlz()).unten(), einstellungen()), DtausFileResult::Cancelled);
        }
        EXPECT_EQ(sichtbar(), qif ? (QStringList{QStringLiteral("LOnl_Kto_1234567_vom_15_03_24.qif"),
                                                 QStringLiteral("LOnl_Kto_7654321_vom_15_03_24.qif")})
                                  : QStringList{kDtausFileName});
        EXPECT_EQ(files(), sichtbar()) << "no temporary file is left";
        EXPECT_EQ(messages->texts().size(), qif ? 2 : 1) << qPrintable(messages->texts().join(u'\n'));
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LASTSCHRIFTDATEI")), 0);
        if (qif) {
            EXPECT_EQ(readBytes(ordner + QStringLiteral("LOnl_Kto_7654321_vom_15_03_24.qif")),
                      readBytes(paymentsData(QStringLiteral("LOnl_Kto_7654321_vom_15_03_24.qif"))));
        }

        // A run that fails at its commit leaves neither files nor flags.
        for (const QString& f : files())
            QFile::remove(ziel_.filePath(f));
        // Takes the books back to the state before the run, so that the failing run below starts
        // with five open debits again.
        exec(QStringLiteral("UPDATE BUCHUNG SET LASTERZEUGT = 0, LBNR = NULL"));
        exec(QStringLiteral("DELETE FROM SLEVBUCH"));
        // Has to be committed: the failing run undoes its transaction, and would bring the old
        // flags back along with its own changes.
        mainConn().commitRetaining();
        // Both hooks hold references to locals of this pass, so they have to be replaced before
        // the pass ends.
        lauf->nachDemFestschreiben = {};
        lauf->vorDemFestschreiben = [] { throw std::runtime_error("Ende"); };
        messages->answer(mrNo);
        if (qif) {
            EXPECT_THROW((void)lauf->qif(listen(proBlz()).unten(), einstellungen(), ordner), std::runtime_error);
        } else {
            EXPECT_THROW((void)lauf->dtaus(listen(proBlz()).unten(), einstellungen()), std::runtime_error);
        }
        EXPECT_EQ(files(), QStringList());
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LASTERZEUGT = 1 OR LBNR IS NOT NULL")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SLEVBUCH")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LASTSCHRIFTDATEI")), 0);
        EXPECT_EQ(listen(proBlz()).anzahl(), 5);
        lauf->vorDemFestschreiben = {};
    }
}

// The connection breaks right after a file got its name, before its record ends: the run says the
// file stands in its folder, and the next start only ends the record, writing nothing.
TEST_F(LastschriftLaufTest, AFileWhoseRecordCannotEndStandsInItsFolderAndIsNotWrittenAgain)
{
    // The exception comes from the hook that follows the naming of a file, when the flags are
    // committed and the file is in its folder but its record still exists.
    const QString ordner = ziel_.path() + QStringLiteral("/");
    const QString name = QStringLiteral("LOnl_Kto_1234567_vom_15_03_24.qif");
    lauf->nachDemBenennen = [] { throw std::runtime_error("Die Verbindung zum Server ist unterbrochen."); };
    // The exception does not leave qif(): it becomes one message, and the second file still gets
    // its name.
    const QStringList dateien = lauf->qif(listen(proBlz()).unten(), einstellungen(), ordner);
    lauf->nachDemBenennen = {};
    EXPECT_EQ(dateien.size(), 2) << "both files have their names";
    ASSERT_EQ(messages->texts().size(), 1) << qPrintable(messages->texts().join(u'|'));
    const QString text = messages->texts()[0];
    EXPECT_TRUE(text.contains(QStringLiteral("Die Datei ") + ordner + name + QStringLiteral(" ist angelegt und steht in ihrem Ordner.")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Die Verbindung zum Server ist unterbrochen."))) << qPrintable(text);
    // The text must not promise a file at the next start, because this one is already there and
    // would be collected twice if it were made again.
    EXPECT_FALSE(text.contains(QStringLiteral("Die Datei wird beim nächsten"))) << qPrintable(text);
    mainConn().rollback();
    // Both records are still there, so the next start has two files to decide on.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LASTSCHRIFTDATEI")), 2);

    // The banking program takes one of them; the next start writes neither again, and says that the
    // one taken is no longer there.
    ASSERT_TRUE(QFile::remove(ordner + name));
    messages->clear();
    // For the file still in its folder the record ends without a message; the missing one is
    // reported and not made again, since its debits may already be with the bank.
    BankDateienNachholenUndMelden(mainConn());
    ASSERT_EQ(messages->texts().size(), 1) << qPrintable(messages->texts().join(u'|'));
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Die Lastschriftdatei ") + ordner + name +
                                                QStringLiteral(" eines Laufs, der vor seinem Ende abgebrochen wurde, hatte ihren "
                                                               "Namen schon erhalten und steht nicht mehr in ihrem Ordner.")))
        << qPrintable(messages->texts()[0]);
    mainConn().rollback();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LASTSCHRIFTDATEI")), 0);
    EXPECT_EQ(files(), QStringList{QStringLiteral("LOnl_Kto_7654321_vom_15_03_24.qif")});
}

// The flags are committed before the files get their names, so a file that fails to get its name
// must not be lost: its record keeps it until a later start can put it in place.
TEST_F(LastschriftLaufTest, AFileThatCannotGetItsNameWaitsForTheNextStart)
{
    const QString ordner = ziel_.path() + QStringLiteral("/");
    const QString name = QStringLiteral("LOnl_Kto_7654321_vom_15_03_24.qif");
    // A folder stands where the file should be: the file cannot take its name.
    ASSERT_TRUE(QDir(ziel_.path()).mkdir(name));
    messages->answer(mrYes); // replace what stands there
    const QStringList dateien = lauf->qif(listen(proBlz()).unten(), einstellungen(), ordner);
    // Only files that got their names are returned; the failure of one does not stop the other.
    EXPECT_EQ(dateien, QStringList{ordner + QStringLiteral("LOnl_Kto_1234567_vom_15_03_24.qif")});
    ASSERT_EQ(messages->texts().size(), 2);
    EXPECT_TRUE(messages->texts()[1].contains(QStringLiteral("Die Datei wird beim nächsten Programmstart oder Lastschriftlauf")))
        << qPrintable(messages->texts()[1]);
    mainConn().rollback();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LASTERZEUGT = 1")), 5) << "the flags are committed";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LASTSCHRIFTDATEI")), 1) << "with the file that waits";

    // The next start, once the folder is out of the way, makes it.
    ASSERT_TRUE(QDir(ziel_.path()).rmdir(name));
    messages->clear();
    // Makes the file from its record, without a new run: the debits are flagged and would not be
    // offered to one.
    BankDateienNachholenUndMelden(mainConn());
    EXPECT_EQ(readBytes(ordner + name), readBytes(paymentsData(name)));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(name));
    mainConn().rollback();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LASTSCHRIFTDATEI")), 0);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("LOnl_Kto_1234567_vom_15_03_24.qif"), name}));
}

// The file name holds only the account and the day, so a second run for the same account on the
// same day meets the first file.
TEST_F(LastschriftLaufTest, ASecondQifRunOfTheDayAsksBeforeItReplacesTheFirstFile)
{
    const QString ordner = ziel_.path() + QStringLiteral("/Export/");
    const QString datei = ordner + QStringLiteral("LOnl_Kto_7654321_vom_15_03_24.qif");
    ASSERT_EQ(lauf->qif(listen(konto(2)).unten(), einstellungen(), ordner), QStringList{datei});
    const QByteArray erste = readBytes(datei);
    // A debit of the same account made later that day.
    const int f = ziel(1, 100200, "12,00", "Nachzahlung");
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 2 WHERE BNR = %1").arg(f));
    mainConn().commitRetaining();
    const QString frage = QStringLiteral("Datei LOnl_Kto_7654321_vom_15_03_24.qif ist in %1 bereits vorhanden. Überschreiben?").arg(ordner);

    // No keeps the first file and makes nothing.
    messages->clear();
    messages->answer(mrNo);
    EXPECT_TRUE(lauf->qif(listen(konto(2)).unten(), einstellungen(), ordner).isEmpty());
    // An empty result does not tell a refusal from a run with nothing to do; this flag does. The
    // run after it has to reset it, as the check after the second answer shows.
    EXPECT_TRUE(lauf->abgebrochen());
    EXPECT_EQ(messages->texts(), (QStringList{frage, QStringLiteral("Vorgang abgebrochen. Es wurden keine Lastschriften erstellt.")}));
    EXPECT_EQ(readBytes(datei), erste);
    // The refusal comes before anything is flagged, so f stays open and the next run can take it.
    EXPECT_EQ(flags(f), QStringLiteral("- 0"));

    // Yes replaces it with the new debit.
    messages->clear();
    messages->answer(mrYes);
    EXPECT_EQ(lauf->qif(listen(konto(2)).unten(), einstellungen(), ordner), QStringList{datei});
    EXPECT_FALSE(lauf->abgebrochen());
    EXPECT_EQ(messages->texts(), QStringList{frage});
    EXPECT_TRUE(readBytes(datei).contains("Nachzahlung"));
    EXPECT_EQ(flags(f), QStringLiteral("- 1"));
}

// Marking for printed forms commits on its own, as the rollback after it shows. A flagged debit
// then comes back in the upper list when forms are printed again, but is no longer offered for a
// file.
TEST_F(LastschriftLaufTest, PrintedFormsFlagTheirDebitsButOfferThemAgainWithJa)
{
    LastschriftListen l = listen(konto(2), false);
    lauf->alsErzeugtMarkieren(l.unten());
    mainConn().rollback();
    EXPECT_EQ(flags(e), QStringLiteral("- 1"));
    l = listen(konto(2), false);
    ASSERT_EQ(bnrs(l.oben()), std::vector<int>{e});
    EXPECT_EQ(l.oben()[0].erstellt, QStringLiteral("Ja"));
    EXPECT_EQ(listen(konto(2), true).anzahl(), 0);
}

// A split item counts as one debit under the number of its head, with the open total kept in
// SPLITBUCH. Flagging it has to reach every part, or the parts would disagree about whether the
// item was collected.
TEST_F(LastschriftLaufTest, SplitItemsAreOneDebitFlaggedWithAllTheirParts)
{
    // Takes the fixture's own debits out, so the split is the only one left.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 0"));
    const int s = split(1, 100100, {"80,00", "20,00"});
    // A part paid in full does not matter; the head's open total does.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 0 WHERE SPLITNR = %1 AND BNR <> %1").arg(s));
    mainConn().commitRetaining();
    LastschriftListen l = listen(konto(1));
    ASSERT_EQ(l.anzahl(), 1);
    EXPECT_EQ(l.unten()[0].bnr, s);
    EXPECT_EQ(l.unten()[0].splitNr, s);
    EXPECT_EQ(l.unten()[0].betrag, m("100,00"));
    ASSERT_EQ(lauf->dtaus(l.unten(), einstellungen()), DtausFileResult::Created);
    // Both parts are flagged, also the one whose open amount was set to zero above.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE SPLITNR = %1 AND LASTERZEUGT = 1").arg(s)), 2);
    EXPECT_EQ(listen(konto(1)).anzahl(), 0);

    // Paid in full, the split is offered no more.
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTERZEUGT = 0 WHERE SPLITNR = %1").arg(s));
    // With the flags cleared just before, the open total of zero is the one reason left for the
    // split not to be offered.
    exec(QStringLiteral("UPDATE SPLITBUCH SET OPBETRAG = 0 WHERE BNR = %1").arg(s));
    EXPECT_EQ(listen(konto(1)).anzahl(), 0);
}

// An owner's house money is offered until the day before the letting contract starts and no longer
// from its first day on: with a start on 10.03.2024, a run on 01.03. finds it and a run on 10.03.
// does not.
TEST_F(LastschriftLaufTest, HouseMoneyPaidThroughALettingContractIsNotCollected)
{
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 0"));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EBLZ, EKONTO) VALUES (71, 'Berger', '10020030', '555')"));
    // Connects the owner to the address inserted above and gives the consent without which nothing
    // would be offered. The fixture's TearDown removes these rows, as they are committed.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 71, ELASTJA = 'J' WHERE ONR = 1 AND KNR = 200100"));
    exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, HGWEG) VALUES (1, 300100, 200100, 71, "
                        "'2024-03-10', 0)"));
    const int h = ziel(1, 200100, "200,00", "Hausgeld");
    mainConn().commitRetaining();
    EXPECT_EQ(bnrs(lauf->laden(konto(1), true, QDate(2024, 3, 1))), std::vector<int>{h});
    EXPECT_EQ(lauf->laden(konto(1), true, QDate(2024, 3, 10)).size(), 0u);
    const std::vector<Lastschrift> vorher = lauf->laden(konto(1), true, QDate(2024, 3, 1));
    // Name and account come from the owner's address in EIGADR, not from BEWOHNER as for tenants.
    EXPECT_EQ(vorher[0].empf, QStringLiteral("Berger"));
    EXPECT_EQ(vorher[0].empfKonto, QStringLiteral("555"));
}

// Checks page counts and chosen texts of the debit forms and the payment slips, and that both can
// be written as PDF. How the pages look is left to the eye.
TEST_F(LastschriftLaufTest, FormsAndSlipsRenderToPdf)
{
    const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT"); // to look at the pages
    QTemporaryDir pdfs;
    // Without the variable the files go into a temporary folder that disappears with the test.
    const QString out = keep.isEmpty() ? pdfs.path() : keep;
    LastschriftListen l = listen(proBlz());
    l.vorDemNachOben(QDate(2024, 3, 1));

    const auto formulare = LastFormSeiten(l.unten(), 1, 5, 3);
    ASSERT_TRUE(formulare);
    // One page per debit: d is held back, which leaves a, c, b and e.
    EXPECT_EQ(formulare->pageCount(), 4);
    EXPECT_TRUE(reports::PageRenderer::writePdf(*formulare, out + QStringLiteral("/lastform.pdf")));
    const QStringList texte = pageTexts(*formulare, 0);
    for (const char* t : {"Max Mustermann", "119,00", "O1W1 Miete März", "Hausverwaltung Müller", "1234567", "05"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t;
    // Positions snap to whole steps of 1/3.8 mm: 110 * 3.8 is 418 steps, which gives 110 mm again.
    EXPECT_DOUBLE_EQ(LastFormMillimeter(110), std::round(110 * 3.8) / 3.8);

    exec(QStringLiteral("UPDATE BANKEN SET KONTO = '321206', BLZ = '01-1852-7'"));
    // Account 1 has four debits, read with those already created; d comes first, so a is on page
    // 1, counted from 0.
    const std::vector<Lastschrift> schweiz = lauf->laden(konto(1), false, kHeute);
    EXPECT_EQ(BesrFormVerweigerung(schweiz), QString());
    // The two switches are independent, so all four combinations are tried: orange decides between
    // the reference number and the creditor's account in the code line, betrag whether the amount
    // is printed.
    for (auto [orange, betrag] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
        const auto seiten = BesrFormSeiten(schweiz, {orange, betrag, true});
        ASSERT_TRUE(seiten);
        EXPECT_EQ(seiten->pageCount(), 4);
        const QString name = QStringLiteral("/besr_%1_%2.pdf").arg(orange ? "orange" : "rot", betrag ? "betrag" : "ohne");
        EXPECT_TRUE(reports::PageRenderer::writePdf(*seiten, out + name));
        const QStringList t = pageTexts(*seiten, 1); // a: 119.00
        EXPECT_EQ(t.contains(QStringLiteral("32 12060 00000 00000 00000 00001")), orange);
        EXPECT_EQ(t.contains(QStringLiteral("119")), betrag);
        // Comes from the 01-1852-7 set above: its middle part is filled up with zeros to six
        // digits, 01 001852 7.
        EXPECT_EQ(t.contains(QStringLiteral("010018527>")), !orange);
        EXPECT_EQ(t.contains(orange ? QStringLiteral("609") : QStringLiteral("105")), true);
    }
    exec(QStringLiteral("UPDATE BANKEN SET KONTO = '32/1206'"));
    // An account number with a slash is refused with a text saying so; an empty text, as for
    // 321206 above, means the slips can be printed.
    EXPECT_FALSE(BesrFormVerweigerung(lauf->laden(konto(1), false, kHeute)).isEmpty());
}

} // namespace
} // namespace kovaro::test
