// The year-end on a book of several houses: what is deleted, what is carried forward, what is
// refused, and that a failed run leaves the books as they were.

#include "books_fixture.h"

#include "bookkeeping/jahresabschluss.h"
#include "foundation/messages.h"
#include "foundation/progress.h"

#include <QStringList>

namespace kovaro::test {
namespace {

class RecordingProgress : public ProgressReporter
{
public:
    void setText(const QString& text) override { texts << text; }
    void setStep(double) override {}
    void StepIt() override {}
    QStringList texts;
};

class YearEndTest : public ClosableBooksTest
{
protected:
    /// The run commits, so every test leaves the database empty again.
    void TearDown() override
    {
        mainConn().rollback();
        mainConn().clearStatementCache();
        for (const char* ddl : {"DROP TRIGGER KOVARO_TEST_EBFEHLER", "DROP EXCEPTION KOVARO_TEST_FEHLER"}) {
            try {
                exec(QString::fromLatin1(ddl));
                mainConn().commit();
            } catch (const std::exception&) {
                mainConn().rollback();
            }
        }
        for (const char* sql : {"DELETE FROM SOLLGEST", "DELETE FROM BUCHZAHL", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH",
                                "DELETE FROM BUCHUNG", "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER",
                                "DELETE FROM LIEFERAN", "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        BooksTest::TearDown();
    }

    static int buche(int onr, int kSoll, int klSoll, int kHaben, int klHaben, const char* betrag, QDate datum, int art = 1,
                     int* opNr = nullptr, int bankSoll = -1, int bankHaben = -1, int lbnr = -1)
    {
        TBuchungDaten b;
        b.Onr = onr;
        b.KSoll = kSoll;
        b.KlasseSoll = klSoll;
        b.KHaben = kHaben;
        b.KlasseHaben = klHaben;
        b.BankSoll = bankSoll;
        b.BankHaben = bankHaben;
        b.Datum = b.WDatum = datum;
        b.Mwst = 0;
        b.Betrag = m(betrag);
        b.Text = QStringLiteral("Buchung");
        b.LastBank = 1;
        b.Art = art;
        b.LBNR = lbnr;
        int none = -1;
        return dm2().WriteBuchung(b, opNr ? *opNr : none);
    }

    /// The two houses' year 2023 and the first days of 2024, committed.
    void bucheZweiJahre()
    {
        // An item of December paid in January, an item settled in November, an unpaid item.
        buche(1, 100100, 60, 60000, 10, "500", QDate(2023, 12, 1), 7, &m_dezember);
        buche(1, 1200, 20, 100100, 60, "500", QDate(2024, 1, 5), 5, &m_dezember, 1);
        buche(1, 100200, 60, 60000, 10, "300", QDate(2023, 11, 1), 7, &m_november);
        buche(1, 1200, 20, 100200, 60, "300", QDate(2023, 11, 5), 5, &m_november, 1);
        buche(1, 100200, 60, 60000, 10, "200", QDate(2023, 10, 1), 7, &m_offen);
        // Costs of both houses from the shared bank, and one in the new year.
        buche(1, 4000, 1, 1200, 20, "100", QDate(2023, 6, 1), 1, nullptr, -1, 1);
        buche(2, 4000, 1, 1200, 20, "50", QDate(2023, 7, 1), 1, nullptr, -1, 1);
        buche(1, 4000, 1, 1200, 20, "40", QDate(2024, 2, 1), 1, nullptr, -1, 1);
        // A loan of 1,000.00 paid onto the reserve bank.
        buche(1, 1210, 20, 840, 27, "1000", QDate(2023, 5, 1), 1, nullptr, 2);
        // An old opening value of the liability that the run replaces.
        buche(1, 840, 27, 98000, 30, "-200", QDate(2022, 12, 31));
        buche(1, 1210, 20, 98000, 30, "200", QDate(2022, 12, 31), 1, nullptr, 2);
        // Two collectors of target postings: one of 2023, one reaching into January.
        exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, DATUM, ONR, BETRAG) VALUES (1, '2023-03-01', 1, 10)"));
        exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, DATUM, ONR, BETRAG) VALUES (2, '2024-01-03', 1, 25)"));
        int op = -1;
        buche(1, 100100, 60, 60000, 10, "10", QDate(2023, 3, 1), 7, &op, -1, -1, 1);
        op = -1;
        buche(1, 100100, 60, 60000, 10, "20", QDate(2023, 12, 28), 7, &op, -1, -1, 2);
        op = -1;
        buche(1, 100200, 60, 60000, 10, "5", QDate(2024, 1, 3), 7, &op, -1, -1, 2);
        for (const char* jahr : {"2022", "2023", "2024"})
            exec(QStringLiteral("INSERT INTO SOLLGEST (ONR, JAHR, SMONAT) VALUES (1, %1, '111111111111')").arg(QLatin1String(jahr)));
        mainConn().commit();
    }

    /// Everything the run may change, as text.
    static QStringList stand()
    {
        return column(QStringLiteral("SELECT BNR || ' ' || ONRSOLL || '/' || KSOLL || ' ' || ONRHABEN || '/' || KHABEN || ' ' || "
                                     "BETRAG || ' ' || DATUM || ' ' || COALESCE(OPBETRAG, '-') FROM BUCHUNG ORDER BY BNR")) +
               column(QStringLiteral("SELECT ONR || '/' || KNR || ' ' || COALESCE(KBRUTTO, 0) || ' ' || KBRUTTOWJ || ' ' || OPBETRAG "
                                     "FROM KONTEN ORDER BY ONR, KNR")) +
               column(QStringLiteral("SELECT NR || ' ' || COALESCE(KSTAND, 0) || ' ' || COALESCE(ONLUMSVON, 0) FROM BANKEN ORDER BY NR")) +
               column(QStringLiteral("SELECT 'L' || LBNR FROM SLEVBUCH ORDER BY LBNR")) +
               column(QStringLiteral("SELECT 'S' || ONR || '/' || JAHR FROM SOLLGEST ORDER BY ONR, JAHR"));
    }

    bool weiter(int jahr, int* markiert = nullptr)
    {
        TJahresabschluss lauf(mainConn());
        int haus = 0;
        const bool ok = lauf.Weiter(jahr, m_progress, haus);
        if (markiert)
            *markiert = haus;
        return ok;
    }

    static QString kontext()
    {
        return text(QStringLiteral("SELECT COALESCE(RDB$GET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_BUCHUNG_AD'), 'aus') FROM RDB$DATABASE"));
    }

    int m_dezember = -1, m_november = -1, m_offen = -1;
    RecordingProgress m_progress;
};

TEST_F(YearEndTest, ClosesTheYearOfAllHousesAndCarriesTheBalancesForward)
{
    bucheZweiJahre();
    const QString bankVorher = text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 1"));
    const QString ruecklageVorher = text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 2"));

    ASSERT_TRUE(weiter(2023));
    EXPECT_EQ(messages->texts(), QStringList({TJahresabschluss::MeldungKontostaende(), TJahresabschluss::MeldungGeloescht(2023)}));
    EXPECT_TRUE(m_progress.texts.contains(QStringLiteral("Buche EB-Werte")));
    EXPECT_EQ(kontext(), QStringLiteral("aus"));

    // The December item keeps its January payment; the November item is gone; the open one stays.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE OPNR = %1").arg(m_dezember)), 2);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE OPNR = %1").arg(m_november)), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE OPNR = %1").arg(m_offen)), 1);
    // The collector of 2023 went with its postings; the one reaching into January stayed whole.
    EXPECT_EQ(column(QStringLiteral("SELECT LBNR FROM SLEVBUCH")), QStringList({QStringLiteral("2")}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LBNR = 2")), 2);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LBNR = 1")), 0);
    // No plain posting of 2023 is left but the opening values.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE DATUM <= '2023-12-31' AND OPNR IS NULL AND LBNR IS NULL "
                                 "AND TEXT <> 'EB-Wert'")),
              0);

    // The shared bank carries 300 - 100 - 50 once, on the lower house; the liability -1,200.00.
    EXPECT_EQ(column(QStringLiteral("SELECT ONRSOLL || '/' || KSOLL || ' ' || ONRHABEN || '/' || KHABEN || ' ' || BETRAG || ' ' || "
                                    "COALESCE(BANKNRSOLL, 0) || ' ' || DATUM || ' ' || WDATUM FROM BUCHUNG WHERE TEXT = 'EB-Wert' "
                                    "ORDER BY ONRSOLL, KSOLL")),
              QStringList({QStringLiteral("1/840 0/98000 -1200.00 0 2023-12-31 2023-12-31"),
                           QStringLiteral("1/1200 0/98000 150.00 1 2023-12-31 2023-12-31"),
                           QStringLiteral("1/1210 0/98000 1200.00 2 2023-12-31 2023-12-31")}));
    EXPECT_EQ(text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 1")), bankVorher);
    EXPECT_EQ(text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 2")), ruecklageVorher);
    EXPECT_EQ(text(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = 1 AND KNR = 840")), QStringLiteral("1200.00"));
    EXPECT_EQ(column(QStringLiteral("SELECT JAHR FROM SOLLGEST")), QStringList({QStringLiteral("2024")}));
    EXPECT_BALANCES_RIGHT();

    // Closing the same year again carries the same values and changes nothing else.
    messages->clear();
    const QStringList danach = stand();
    ASSERT_TRUE(weiter(2023));
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG FROM BUCHUNG WHERE TEXT = 'EB-Wert' ORDER BY ONRSOLL, KSOLL")),
              QStringList({QStringLiteral("-1200.00"), QStringLiteral("150.00"), QStringLiteral("1200.00")}));
    EXPECT_EQ(stand().size(), danach.size());
    EXPECT_BALANCES_RIGHT();
}

TEST_F(YearEndTest, AKeptCollectorKeepsItsPlainPostingsOfTheOldYear)
{
    // A collective transfer of December whose last transfer is dated January: the collector stays,
    // and with it every posting carrying its number, plain ones included.
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, DATUM, ONR, BETRAG) VALUES (3, '2023-12-20', 1, -90)"));
    buche(1, 4000, 1, 1200, 20, "60", QDate(2023, 12, 20), 1, nullptr, -1, 1, 3);
    buche(1, 1800, 22, 1200, 20, "10", QDate(2023, 12, 20), 1, nullptr, -1, 1, 3);
    buche(1, 4000, 1, 1200, 20, "20", QDate(2024, 1, 2), 1, nullptr, -1, 1, 3);
    mainConn().commit();
    const QStringList alteBuchungen =
        column(QStringLiteral("SELECT BNR || ' ' || KSOLL || ' ' || BETRAG FROM BUCHUNG WHERE DATUM <= '2023-12-31' ORDER BY BNR"));
    ASSERT_EQ(alteBuchungen.size(), 2);

    ASSERT_TRUE(weiter(2023));
    EXPECT_EQ(column(QStringLiteral("SELECT LBNR FROM SLEVBUCH")), QStringList({QStringLiteral("3")}));
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || KSOLL || ' ' || BETRAG FROM BUCHUNG WHERE DATUM <= '2023-12-31' "
                                    "AND TEXT <> 'EB-Wert' ORDER BY BNR")),
              alteBuchungen);
    // Nothing was taken away, so nothing is carried forward twice.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE TEXT = 'EB-Wert'")), 0);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(YearEndTest, RefusalsNameTheCauseAndChangeNothing)
{
    bucheZweiJahre();
    const QStringList vorher = stand();
    struct Fall
    {
        const char* name;
        const char* sql;   ///< makes the book refuse (committed, then undone)
        const char* undo;
        int haus;          ///< the house the grid is to stand on
        const char* text;  ///< the start of the message
    };
    const Fall faelle[] = {
        {"operating-cost period of house 2", "UPDATE OBJEKTE SET BKVON = '2023-06-01' WHERE ONR = 2",
         "UPDATE OBJEKTE SET BKVON = '2024-01-01' WHERE ONR = 2", 2,
         "Buchungen für das Jahr 2023 können nicht gelöscht werden, da der Betriebskosten-Abrechnungszeitraum noch in diesem "
         "Zeitraum liegt.\n\nStellen Sie für das unten markierte Haus im Register Verwaltung -> Gruppe Haus -> Schalter Daten "
         "zuerst einen neuen Abrechnungszeitraum nach 2023 ein."},
        {"heating period of a rental house", "UPDATE OBJEKTE SET HKVON = '2023-12-31' WHERE ONR = 2",
         "UPDATE OBJEKTE SET HKVON = '2024-01-01' WHERE ONR = 2", 2,
         "Buchungen für das Jahr 2023 können nicht gelöscht werden, da der Heizkosten-Abrechnungszeitraum"},
        {"house without a period", "UPDATE OBJEKTE SET BKVON = NULL WHERE ONR = 1",
         "UPDATE OBJEKTE SET BKVON = '2024-01-01' WHERE ONR = 1", 1, "Buchungen für das Jahr 2023"},
        {"value date in the billing period", "UPDATE BUCHUNG SET WDATUM = '2024-03-01' WHERE KSOLL = 4000 AND DATUM = '2023-07-01'",
         "UPDATE BUCHUNG SET WDATUM = '2023-07-01' WHERE KSOLL = 4000 AND DATUM = '2023-07-01'", 0,
         "Buchungen bis einschliesslich 2023 können noch nicht abgeschlossen werden, da noch Buchungen mit Wertstellungsdatum "
         "im Abrechnungszeitraum vorhanden sind (Siehe Haus 2 Register Listen -> Bereich Journal -> W-Datum-Zeitraum 01.01.2024 "
         "bis 31.12.2024)"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        messages->clear();
        exec(QString::fromUtf8(f.sql));
        mainConn().commit();
        int markiert = -1;
        EXPECT_FALSE(weiter(2023, &markiert));
        EXPECT_EQ(markiert, f.haus);
        ASSERT_EQ(messages->texts().size(), 1);
        EXPECT_TRUE(messages->texts().first().startsWith(QString::fromUtf8(f.text))) << messages->texts().first().toStdString();
        exec(QString::fromUtf8(f.undo));
        mainConn().commit();
        EXPECT_EQ(stand(), vorher);
    }

    // The heating period of an owners' association is not its own to bill: that house passes.
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 1, HKVON = '2023-01-01' WHERE ONR = 2"));
    EXPECT_FALSE(TJahresabschluss::PeriodenPruefung(2023, TJahresabschluss(mainConn()).Haeuser()).has_value());
    mainConn().rollback();

    // Without the carry-forward account the dialog is not offered.
    TJahresabschluss lauf(mainConn());
    EXPECT_TRUE(lauf.SaldovortragskontoVorhanden());
    exec(QStringLiteral("DELETE FROM KONTEN WHERE ONR = 0 AND KNR = 98000"));
    EXPECT_FALSE(lauf.SaldovortragskontoVorhanden());
    mainConn().rollback();
    EXPECT_EQ(TJahresabschluss::Jahre(2026).first(), 2016);
    EXPECT_EQ(TJahresabschluss::Jahre(2026).last(), 2036);
}

TEST_F(YearEndTest, AnErrorWhileCarryingForwardLeavesTheBooksAsTheyWere)
{
    bucheZweiJahre();
    exec(QStringLiteral("CREATE EXCEPTION KOVARO_TEST_FEHLER 'Testfehler'"));
    mainConn().commit();
    // The liability's opening value comes last, after every deletion.
    exec(QStringLiteral("CREATE TRIGGER KOVARO_TEST_EBFEHLER FOR BUCHUNG BEFORE INSERT AS BEGIN "
                        "IF (NEW.KSOLL = 840 AND NEW.TEXT = 'EB-Wert') THEN EXCEPTION KOVARO_TEST_FEHLER; END"));
    mainConn().commit();
    mainConn().clearStatementCache();
    const QStringList vorher = stand();

    EXPECT_FALSE(weiter(2023));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("Testfehler")));
    EXPECT_EQ(kontext(), QStringLiteral("aus"));
    mainConn().rollback();
    EXPECT_EQ(stand(), vorher);
    // The balance upkeep works again at once.
    buche(1, 4000, 1, 1200, 20, "1", QDate(2024, 3, 1), 1, nullptr, -1, 1);
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BETRAG = 1"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(YearEndTest, TheNextReaderFindsNoDeletedVersionsLeftToClearAway)
{
    bucheZweiJahre();
    // What this connection's readers cleared away of other transactions' leftovers so far; the
    // monitoring tables show a new figure in each transaction.
    const auto geraeumt = [] {
        mainConn().commit();
        const int64_t n = num(QStringLiteral(
            "SELECT R.MON$RECORD_EXPUNGES + R.MON$RECORD_PURGES + R.MON$RECORD_BACKOUTS FROM MON$ATTACHMENTS A "
            "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        mainConn().commit();
        return n;
    };

    ASSERT_TRUE(weiter(2023));
    const int64_t nachDemLauf = geraeumt();
    for (const char* tabelle : {"BUCHUNG", "SPLITBUCH", "SLEVBUCH", "SOLLGEST", "KONTEN", "BANKEN"})
        (void)num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabelle)));
    EXPECT_EQ(geraeumt(), nachDemLauf) << "the first reading after the run still had deleted rows to clear away";
}

TEST_F(YearEndTest, AnotherWorkstationRefusesTheRun)
{
    bucheZweiJahre();
    const QStringList vorher = stand();
    {
        const auto zweiter = database().connectAgain();
        EXPECT_FALSE(weiter(2023));
    }
    EXPECT_EQ(messages->texts(), QStringList({TJahresabschluss::MeldungAndererBenutzer()}));
    EXPECT_EQ(stand(), vorher);
}

} // namespace
} // namespace kovaro::test
