// A database of an earlier release with books in it, opened by today's program: it gets the
// structure of a new database, keeps its data, and the year-end, the open items and posting work.

#include "books_fixture.h"

#include "bookkeeping/jahresabschluss.h"
#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/progress.h"
#include "foundation/schema_migrations.h"
#include "foundation/strukturabgleich.h"
#include "support/schema_catalogue.h"

#include <QFile>

#include <array>

namespace kovaro::test {
namespace {

class NoProgress : public ProgressReporter
{
public:
    void setText(const QString&) override {}
    void setStep(double) override {}
    void StepIt() override {}
};

/// Ends the upgrade as a killed program would, at the first step after which the banks' open items
/// and months exist as tables: what was committed stays, nothing after it runs.
class EndsWhenBankTablesExist : public ProgressReporter
{
public:
    explicit EndsWhenBankTablesExist(db::Connection& c) : m_c(c) {}
    void setText(const QString&) override {}
    void setStep(double) override {}
    void StepIt() override
    {
        if (schemaHasTable(m_c, QStringLiteral("BANKOP")) && schemaHasTable(m_c, QStringLiteral("BANKMONAT")))
            throw std::runtime_error("ended");
    }

private:
    db::Connection& m_c;
};

class StructureUpgradeTest : public ClosableBooksTest
{
protected:
    static int buche(int onr, int kSoll, int klSoll, int kHaben, int klHaben, const char* betrag, QDate datum, int art = 1,
                     int* opNr = nullptr, int bankSoll = -1, int bankHaben = -1)
    {
        return post(onr, kSoll, klSoll, kHaben, klHaben, betrag, art, opNr, bankSoll, bankHaben, datum);
    }

    /// The stored data the upgrade must leave alone, as text.
    static QStringList stand()
    {
        return column(QStringLiteral("SELECT BNR || ' ' || ONRSOLL || '/' || KSOLL || ' ' || ONRHABEN || '/' || KHABEN || ' ' || "
                                     "BETRAG || ' ' || DATUM || ' ' || COALESCE(OPBETRAG, '-') || ' ' || COALESCE(OPNR, '-') "
                                     "FROM BUCHUNG ORDER BY BNR")) +
               column(QStringLiteral("SELECT ONR || '/' || KNR || ' ' || COALESCE(KBRUTTO, 0) || ' ' || KBRUTTOWJ || ' ' || OPBETRAG "
                                     "|| ' ' || KBEZ FROM KONTEN ORDER BY ONR, KNR")) +
               column(QStringLiteral("SELECT NR || ' ' || COALESCE(KSTAND, 0) || ' ' || KURZBEZ FROM BANKEN ORDER BY NR")) +
               column(QStringLiteral("SELECT ONR || ' ' || OBEZ || ' ' || BKVON FROM OBJEKTE ORDER BY ONR")) +
               column(QStringLiteral("SELECT ONR || '/' || ENR || ' ' || COALESCE(BNAME, '') FROM BEWOHNER ORDER BY ONR, ENR"));
    }
};

TEST_F(StructureUpgradeTest, AnOlderDatabaseWithBooksGetsTheNewStructureAndKeepsItsData)
{
    int offen = -1, bezahlt = -1;
    buche(1, 100200, 60, 60000, 10, "200", QDate(2023, 10, 1), 7, &offen);
    buche(1, 100100, 60, 60000, 10, "500", QDate(2023, 11, 1), 7, &bezahlt);
    buche(1, 1200, 20, 100100, 60, "500", QDate(2023, 11, 5), 5, &bezahlt, 1);
    buche(1, 4000, 1, 1200, 20, "100", QDate(2023, 6, 1), 1, nullptr, -1, 1);
    mainConn().commit();

    QFile f(testDataPath(QStringLiteral("bookkeeping/data/older_books_schema.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto older = db::ScriptRunner::run(mainConn(), QString::fromUtf8(f.readAll()));
    ASSERT_TRUE(older.ok()) << older.errors.join(u'\n').toStdString();
    mainConn().commit();
    const QStringList before = stand();

    // What an older database lacks, named as the waiting message would name it.
    const QStringList pending = Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main);
    for (const char* change : {"Tabelle SOLLGEST", "Tabelle SET_A", "Tabelle HK_KOSTEN", "Spalte KOVALOCK.VERBINDUNG",
                               "Spalte ANTBACK.HEIZK", "Index IX_BUCHUNG_KNROP", "Generator DATEVMAN_NR_GEN",
                               "Trigger MUSTERKR_AD (neu)", "Prozedur OFFENE_SOLLSTELLUNGEN (neu)", "Tabelle BANKMONAT", "Tabelle BANKOP",
                               "Prozedur OFFENE_SOLLSTELLUNGEN_DIREKT (geändert)",
                               "Prozedur ONL_OFFENE_SOLLSTELLUNGEN (geändert)", "Prozedur OFFENE_SOLLSTELLUNGEN_KONTO (geändert)",
                               "Prozedur KONTOSTAENDE_AKTUALISIERENOBJ (geändert)", "Tabelle STRUKTURSTAND"})
        EXPECT_TRUE(pending.contains(QString::fromUtf8(change))) << change;

    dm().UpgradeSchemaA();
    EXPECT_TRUE(messages->messages().isEmpty());

    FreshDatabase fresh;
    db::Connection reference;
    reference.attach(fresh.params());
    EXPECT_EQ(catalogueDifferences(schemaCatalogue(mainConn()), schemaCatalogue(reference)), "");
    reference.detach();
    EXPECT_EQ(stand(), before);
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).isEmpty());
    // The months of the asset accounts from the postings written before the table.
    EXPECT_EQ(column(QStringLiteral("SELECT BANKNR || ' ' || MONAT || ' ' || BETRAG FROM BANKMONAT ORDER BY BANKNR, MONAT")),
              (QStringList{QStringLiteral("1 2023-06-01 -100.00"), QStringLiteral("1 2023-11-01 500.00")}));
    EXPECT_BALANCES_RIGHT();

    // A second open reads the recorded structure and does nothing else.
    EXPECT_EQ(Strukturabgleich::bringUpToDate(mainConn(), Schema::Database::Main), Strukturabgleich::Result::UpToDate);

    // The open items through the procedures in their new shape.
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || OPBETRAG FROM OFFENE_SOLLSTELLUNGEN_DIREKT(%1)").arg(offen)),
              QStringList{QStringLiteral("%1 200.00").arg(offen)});
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || OPBETRAG || ' ' || BEMERKUNG FROM OFFENE_SOLLSTELLUNGEN_KONTO(1, 100200, 'J', 1)")),
              QStringList{QStringLiteral("%1 200.00 OP").arg(offen)});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OFFENE_SOLLSTELLUNGEN(1, '2023-01-01', '2024-12-31') WHERE BNR = %1")
                      .arg(offen)),
              1);
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || OPBETRAG FROM ONL_OFFENE_SOLLSTELLUNGEN(%1, 1, 100200, 1, 1, 0, 200, "
                                    "1, 'S')")
                         .arg(offen)),
              QStringList{QStringLiteral("%1 200.00").arg(offen)});

    // A year-end, which keeps its target month flags in SOLLGEST, and a posting afterwards.
    exec(QStringLiteral("INSERT INTO SOLLGEST (ONR, JAHR, SMONAT) VALUES (1, 2023, '111111111111')"));
    mainConn().commit();
    NoProgress progress;
    TJahresabschluss lauf(mainConn());
    int haus = 0;
    ASSERT_TRUE(lauf.Weiter(2023, progress, haus)) << messages->texts().join(u'\n').toStdString();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SOLLGEST WHERE JAHR = 2023")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE OPNR = %1").arg(offen)), 1);
    buche(1, 4000, 1, 1200, 20, "40", QDate(2024, 2, 1), 1, nullptr, -1, 1);
    mainConn().commit();
    EXPECT_BALANCES_RIGHT();
}

/// A suite of its own: the upgrade commits the fixture's rows, which the first suite's test also does.
/// A suite of its own: the upgrade it runs is recorded in its database.
class BankOpenItemsPerPartTest : public StructureUpgradeTest
{
};

TEST_F(BankOpenItemsPerPartTest, ABanksOpenItemsKeptPerPartAreKeptPerDateAfterwardsAndListTheSame)
{
    // Two splits with three open parts each, one of them with a part dated apart, and a single item.
    std::array<Money, 9> teile;
    teile[1] = m("500"), teile[2] = m("100"), teile[3] = m("50");
    const int split = dm2().WriteSollstellung(1, 100200, kHeute, QStringLiteral("N"), 0, m("650"), QStringLiteral("N"),
                                              QStringLiteral("Miete"), 1, residentKinds(), teile, false, 0, 7);
    const int zweiter = dm2().WriteSollstellung(1, 100100, kHeute, QStringLiteral("N"), 0, m("650"), QStringLiteral("N"),
                                                QStringLiteral("Miete"), 1, residentKinds(), teile, false, 0, 7);
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = '2023-06-30' WHERE SPLITNR = %1 AND BNR > %1").arg(zweiter));
    int einzeln = -1;
    buche(1, 100100, 60, 60000, 10, "80", QDate(2024, 1, 1), 7, &einzeln);
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 1 WHERE BNR IN (%1, %2) OR SPLITNR IN (%1, %2)").arg(split).arg(einzeln));
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 1 WHERE SPLITNR = %1").arg(zweiter));
    mainConn().commit();
    const QString liste = QStringLiteral("SELECT BNR || ' ' || DATUM || ' ' || OPBETRAG || ' ' || BEZ FROM OFFENE_SOLLSTELLUNGEN(1, :VON, :BIS) "
                                         "ORDER BY BNR");
    const auto gelistet = [&](const char* von, const char* bis) {
        return column(QString(liste).replace(QStringLiteral(":VON"), QLatin1String(von)).replace(QStringLiteral(":BIS"), QLatin1String(bis)));
    };
    const QStringList alle = gelistet("NULL", "NULL"), spaeter = gelistet("'2024-01-01'", "NULL"), frueher = gelistet("NULL", "'2023-12-31'");
    ASSERT_EQ(alle.size(), 3);
    ASSERT_EQ(frueher.size(), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BANKOP")), 4);

    // As an earlier release kept them: a row for every open part.
    exec(QStringLiteral("INSERT INTO BANKOP SELECT T.BNR, O.NR, O.BANK, O.TEILDATUM, O.KOPFLBNR, O.SPLITNR, O.ONRSOLL, O.KSOLL, "
                        "O.ARTSOLL, O.KSTRSOLL, O.ONRHABEN, O.KHABEN, O.ARTHABEN, O.KSTRHABEN, O.DATUM, O.TEXT, O.MWST, "
                        "O.LASTERZEUGT, O.BANKNRSOLL, O.BANKNRHABEN, O.LASTBANK, O.BETRAG, O.OPBETRAG "
                        "FROM BANKOP O JOIN BUCHUNG T ON T.SPLITNR = O.NR AND T.DATUM = O.TEILDATUM AND T.BNR <> O.BNR"));
    exec(QStringLiteral("DELETE FROM STRUKTURSTAND WHERE NAME IN ('BANKOP je Datum', 'STRUKTUR')"));
    mainConn().commit();
    ASSERT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BANKOP")), 7);
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).contains(QStringLiteral("Datenumstellung BANKOP je Datum")));
    EXPECT_EQ(gelistet("NULL", "NULL"), alle);

    EXPECT_EQ(Strukturabgleich::bringUpToDate(mainConn(), Schema::Database::Main), Strukturabgleich::Result::Changed);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BANKOP")), 4);
    EXPECT_BALANCES_RIGHT();
    EXPECT_EQ(gelistet("NULL", "NULL"), alle);
    EXPECT_EQ(gelistet("'2024-01-01'", "NULL"), spaeter);
    EXPECT_EQ(gelistet("NULL", "'2023-12-31'"), frueher);
    // Done once: a database kept per date has nothing to do.
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).isEmpty());
}

class InterruptedUpgradeTest : public StructureUpgradeTest
{
};

TEST_F(InterruptedUpgradeTest, AnUpgradeEndedBetweenCreatingTheBankTablesAndFillingThemFillsThemAtTheNextStart)
{
    int offen = -1;
    buche(1, 100200, 60, 60000, 10, "200", QDate(2023, 10, 1), 7, &offen);
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 1 WHERE BNR = %1").arg(offen));
    buche(1, 4000, 1, 1200, 20, "100", QDate(2023, 6, 1), 1, nullptr, -1, 1);
    mainConn().commit();
    QFile f(testDataPath(QStringLiteral("bookkeeping/data/older_books_schema.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(db::ScriptRunner::run(mainConn(), QString::fromUtf8(f.readAll())).ok());
    mainConn().commit();

    EndsWhenBankTablesExist ende(mainConn());
    EXPECT_THROW((void)Strukturabgleich::bringUpToDate(mainConn(), Schema::Database::Main, &ende), std::runtime_error);
    mainConn().rollback();
    ASSERT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BANKMONAT")), 0);

    // The next start: the tables are there, their rows are not.
    EXPECT_EQ(Strukturabgleich::bringUpToDate(mainConn(), Schema::Database::Main), Strukturabgleich::Result::Changed);
    EXPECT_EQ(column(QStringLiteral("SELECT BANKNR || ' ' || MONAT || ' ' || BETRAG FROM BANKMONAT ORDER BY BANKNR, MONAT")),
              QStringList{QStringLiteral("1 2023-06-01 -100.00")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BANKOP")), 1);
    EXPECT_BALANCES_RIGHT();
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).isEmpty());
}

} // namespace
} // namespace kovaro::test
