/*
 * Exercises the parts of Vars that reach beyond its own data: phone numbers, transfer orders and
 * owners in the database, file names and folders, the version page on the network, report layouts
 * and mail status. User and platform are replaced by callbacks such as ChooseFolder and
 * PlatformOnline, and message boxes are read back through messages. Callbacks and globals belong
 * to objects that outlive a single test, so each test puts back the ones it set; some callbacks
 * refer to local variables and must not outlast them.
 */
#include "support/qt_printers.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/version_check.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kovaro;
using kovaro::test::queryColumn;
using kovaro::test::queryInt;

namespace {

class TVarsServicesTest : public kovaro::test::AppTest
{
protected:
    static void exec(const QString& sql) { kovaro::test::execSql(mainConn(), sql); }
    static int64_t num(const QString& sql) { return queryInt(mainConn(), sql, -999); }
};

} // namespace

// The pair of key column and number identifies a row: the second BID call with 11 updates the
// first row, while LIEFID with 11 makes a new one.
TEST_F(TVarsServicesTest, SaveTapiTelInsertsOnceAndUpdatesAfterwards)
{
    Vars->SaveTapiTel(11, QStringLiteral("BID"), QStringLiteral("+49 89 1"), QString(), QStringLiteral("---"));
    Vars->SaveTapiTel(11, QStringLiteral("BID"), QStringLiteral("0171 / 55 66"), QStringLiteral("089 2"), QString());
    Vars->SaveTapiTel(11, QStringLiteral("LIEFID"), QStringLiteral("1"), QString(), QString());
    // The casts only work on plain digits, so blanks, slashes and the plus sign must have been
    // removed on saving: "0171 / 55 66" comes out as 1715566, and an empty number as 0. COALESCE
    // is needed because one null key column would turn the whole joined text into null.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT COALESCE(BID, 0) || ':' || COALESCE(LIEFID, 0) || ':' || "
                                                     "CAST(TEL1 AS BIGINT) || ':' || CAST(TEL2 AS BIGINT) || ':' || "
                                                     "CAST(TEL3 AS BIGINT) FROM TAPITEL ORDER BY TID")),
              (QStringList{QStringLiteral("11:0:1715566:892:0"), QStringLiteral("0:11:1:0:0")}));
    EXPECT_GT(num(QStringLiteral("SELECT MIN(TID) FROM TAPITEL")), 0) << "the key comes from the generator";
    // The key column is spliced into the statement: only the three known ones are taken.
    EXPECT_THROW(Vars->SaveTapiTel(1, QStringLiteral("BID=1 OR 1"), QString(), QString(), QString()),
                 std::invalid_argument);
}

TEST_F(TVarsServicesTest, CreateUeberweisungStoresOnlyCompletePayees)
{
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES "
                        "(5, 0, 'Stadtbank', '100 200 30', '111', 'WEG Lindenweg')"));
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES "
                        "(6, 0, 'Landbank', '100 200 40', '222', 'Eigentümer Lindenweg')"));
    // Links the house to both bank accounts: transfers to residents are expected from bank 5
    // (LEVBANKNR), those to owners from bank 6 (LEVBANKNR2).
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, BSONST, LEVBANKNR, LEVBANKNR2) VALUES (1, 2, 5, 6)"));
    // The unit has to come before the updates below: they count on resident 100100 and owner
    // 200100 being there, and no statement in this test inserts those rows.
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 1)"));
    // Stored with each order as WSYMBOL.
    Vars->GeldSymbol = QStringLiteral("EUR");

    // A resident without bank data: nothing is stored.
    EXPECT_FALSE(Vars->CreateUeberweisung(1, 100100, Money::fromCents(1000), QStringLiteral("Guthaben"), 0));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 0);

    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Meier', BVNAME = 'Hans', BBANK = 'Volksbank', "
                        "BBLZ = '700 100 00', BKONTO = '4711' WHERE ONR = 1 AND KNR = 100100"));
    // The purpose is longer than VZWECK1 takes: the first 27 characters, "Guthaben aus der
    // Abrechnung", are what the column holds. The last argument goes to OP, where 0 is stored as
    // null, as the -1 for the second order shows.
    EXPECT_TRUE(Vars->CreateUeberweisung(1, 100100, Money::fromCents(12340), QStringLiteral("Guthaben aus der Abrechnung 2011 Whg 1"), 77));
    // Account holder and owner differ here, and the order has to name the holder, "Erika Schulz",
    // as payee.
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EKONTOINH, EBANK, EBLZ, EKONTO) VALUES "
                        "(7, 'Schulz', 'Erika Schulz', 'Sparkasse', '300 500 00', '99')"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 7 WHERE ONR = 1 AND KNR = 200100"));
    EXPECT_TRUE(Vars->CreateUeberweisung(1, 200100, Money::fromCents(500), QStringLiteral("Rückzahlung"), 0));

    // Sorting by ANR puts the orders in the sequence they were created. The money is given in
    // cents, so 12340 appears as 123.40.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral(
                                          "SELECT BANKNR || '|' || AGEBER || '|' || AGEBERKONTO || '|' || EMPF || '|' || "
                                          "EMPFBANK || '|' || EMPFBLZ || '|' || EMPFKONTO || '|' || BETRAG || '|' || "
                                          "VZWECK1 || '|' || AART || '|' || KNR || '|' || COALESCE(OP, -1) || '|' || "
                                          "DRUCKEN || '|' || WSYMBOL FROM AUFTRAG ORDER BY ANR")),
              (QStringList{QStringLiteral("5|WEG Lindenweg|111|Meier Hans|Volksbank|700 100 00|4711|123.40|"
                                          "Guthaben aus der Abrechnung|1|100100|77|J|EUR"),
                           QStringLiteral("6|Eigentümer Lindenweg|222|Erika Schulz|Sparkasse|300 500 00|99|5.00|"
                                          "Rückzahlung|1|200100|-1|J|EUR")}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG WHERE DATUM = CURRENT_DATE AND ANR > 0")), 2);
}

TEST_F(TVarsServicesTest, FileNameHelpers)
{
    // The counter goes before the first dot, not before the extension: "Akte.2011.doc" becomes
    // "Akte(1).2011.doc". A number in brackets is raised, also across a digit, 9 to 10. Brackets
    // with anything else in them are no counter, so a new one is put in front of them.
    const struct
    {
        const char* name;
        const char* next;
    } names[] = {
        {"", "(1)"},
        {"Brief.doc", "Brief(1).doc"},
        {"Brief(1).doc", "Brief(2).doc"},
        {"Brief(9).doc", "Brief(10).doc"},
        {"Brief(x).doc", "Brief(1)(x).doc"},
        {"Akte.2011.doc", "Akte(1).2011.doc"},
        {"Brief", "Brief(1)"},
        {"Brief(123).doc", "Brief(124).doc"},
        {"A(b2).doc", "A(1)(b2).doc"},
    };
    for (const auto& n : names)
        EXPECT_EQ(TVars::NextNumberedFileName(QString::fromUtf8(n.name)), QString::fromUtf8(n.next)) << n.name;

    // NachweisPfad is global, so its value is kept and put back after the path checks.
    const QString saved = NachweisPfad;
    NachweisPfad = QStringLiteral("/daten/nachweise/");
    // Only a file directly in the folder gets the placeholder. A path through a subfolder and one
    // that differs in upper and lower case stay as they are.
    EXPECT_EQ(TVars::ToNachweisPfad(QStringLiteral("/daten/nachweise/Vertrag.pdf")),
              QStringLiteral("[Nachweispfad]") + QDir::separator() + QStringLiteral("Vertrag.pdf"));
    EXPECT_EQ(TVars::ToNachweisPfad(QStringLiteral("/daten/nachweise/2011/Vertrag.pdf")),
              QStringLiteral("/daten/nachweise/2011/Vertrag.pdf"));
    EXPECT_EQ(TVars::ToNachweisPfad(QStringLiteral("/daten/Nachweise/Vertrag.pdf")),
              QStringLiteral("/daten/Nachweise/Vertrag.pdf"));
    NachweisPfad = saved;

    // The whole base name has to be a number; folder and extension do not matter.
    EXPECT_EQ(TVars::FileNameToNumber(QStringLiteral("/x/1234.qr2")), std::optional<int>(1234));
    EXPECT_FALSE(TVars::FileNameToNumber(QStringLiteral("notiz.qr2")));

    // The section is the argument of LoadLetzte20 and the key is the slot. Slots without an entry
    // are -1, so numbers left from an earlier load cannot remain.
    IniFile(iniPath(ini::Letzte20Ini)).WriteInteger(QStringLiteral("3"), QStringLiteral("2"), 4711);
    Vars->LoadLetzte20(3);
    EXPECT_EQ(Vars->Letzte20[1], -1);
    EXPECT_EQ(Vars->Letzte20[2], 4711);
    EXPECT_EQ(Vars->Letzte20[20], -1);
}

TEST_F(TVarsServicesTest, BrowseFolderTestsWriteAccess)
{
    QTemporaryDir dir;
    QString chosen;
    // Returns the variable by reference, so each step below sets the user's answer by changing
    // chosen. Empty means the dialog was cancelled: the result is false and folder keeps its text.
    Vars->ChooseFolder = [&](const QString&, const QString&) { return chosen; };
    QString folder = QStringLiteral("unverändert");
    EXPECT_FALSE(Vars->BrowseFolder(QStringLiteral("Ordner"), dir.path(), true, folder));
    EXPECT_EQ(folder, QStringLiteral("unverändert"));

    chosen = dir.path();
    EXPECT_TRUE(Vars->BrowseFolder(QStringLiteral("Ordner"), QString(), true, folder));
    // The folder comes back with a slash at the end, so a file name can be appended directly.
    EXPECT_EQ(folder, dir.path() + u'/');
    // The write test must not leave its trial file in the chosen folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("TEST.INI"))));

    // /dev/null is no directory, so nothing can be created below it, whatever rights the test runs
    // with.
    chosen = QStringLiteral("/dev/null/kein-ordner");
    EXPECT_FALSE(Vars->BrowseFolder(QStringLiteral("Ordner"), QString(), true, folder));
    EXPECT_TRUE(messages->saw(QStringLiteral("Sie haben keine Schreibrechte für den Datenordner:\n/dev/null/kein-ordner/\n")));
    Vars->ChooseFolder = nullptr;
}

TEST_F(TVarsServicesTest, VersionCheckReadsOnlyHttpsAndTheMarkerDate)
{
    // The first marker counts, even if a later one has a newer date, and the date ends where its
    // digits end, so "1.2.2013x" is 1 February 2013. A marker with no date or an impossible one is
    // still reported as found, but without a date. Another year in the product name is no marker.
    const struct
    {
        const char* page;
        bool marker;
        const char* date;
    } pages[] = {
        {"<p>Kovaro 2009 Programmversion 15.03.2012</p>", true, "2012-03-15"},
        {"a\nKovaro 2009 Programmversion 1.2.2013x\nKovaro 2009 Programmversion 1.1.2020", true, "2013-02-01"},
        {"Kovaro 2009 Programmversion ", true, ""},
        {"Kovaro 2009 Programmversion 31.02.2012", true, ""},
        {"Kovaro 2010 Programmversion 1.1.2012", false, ""},
    };
    for (const auto& p : pages) {
        const ServicePageInfo info = readServicePage(QByteArray(p.page));
        EXPECT_EQ(info.markerFound, p.marker) << p.page;
        // An empty expected text gives an invalid QDate, which equals the QDate() used for a
        // missing date.
        EXPECT_EQ(info.date.value_or(QDate()), QDate::fromString(QString::fromLatin1(p.date), Qt::ISODate)) << p.page;
    }

    Vars->ServiceAdresse.clear();
    EXPECT_EQ(Vars->CheckNewVersion(), 255) << "no address: the page is not read";

    // A plain HTTP server that would report a newer version is never asked.
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname reads it back for the
    // address used below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
    ::listen(server, 1);
    bool asked = false;
    // Serves a single connection. It runs beside the test because accept blocks until someone
    // connects or the socket is shut down.
    std::thread serve([&] {
        const int client = ::accept(server, nullptr, nullptr);
        if (client < 0)
            return;
        asked = true;
        // A date in 2099 is newer than the ProgrammDatum of 2012 set below, so reading this page
        // would change the result from 255.
        const char reply[] = "HTTP/1.0 200 OK\r\n\r\nKovaro 2009 Programmversion 1.1.2099\n";
        // Leaves out the zero byte at the end of the array.
        [[maybe_unused]] const auto n = ::write(client, reply, sizeof reply - 1);
        ::close(client);
    });
    const QString address = QStringLiteral("127.0.0.1:%1/service.html").arg(ntohs(addr.sin_port));
    Vars->ProgrammDatum = QDate(2012, 1, 1);
    Vars->ServiceAdresse = QStringLiteral("http://") + address;
    EXPECT_EQ(Vars->CheckNewVersion(), 255);
    // The scheme is refused in capitals as well, and here the page is requested directly, without
    // CheckNewVersion around it.
    EXPECT_FALSE(fetchHttpsPage(QStringLiteral("HTTP://") + address));
    // Over HTTPS the plain server fails the handshake.
    Vars->ServiceAdresse = QStringLiteral("https://") + address;
    EXPECT_EQ(Vars->CheckNewVersion(), 255);
    ::shutdown(server, SHUT_RDWR);
    ::close(server);
    // The socket must be shut down before this: on Linux that wakes a thread still waiting in
    // accept, and joining earlier could wait forever.
    serve.join();
    // None of the attempts may leave a date behind.
    EXPECT_FALSE(Vars->ServiceDatum.isValid());
    Vars->ServiceAdresse.clear();
}

TEST_F(TVarsServicesTest, CheckOnlineTellsWhenThePlatformSaysOffline)
{
    Vars->PlatformOnline = [] { return true; };
    EXPECT_TRUE(Vars->CheckOnline());
    Vars->PlatformOnline = [] { return false; };
    EXPECT_FALSE(Vars->CheckOnline());
    // Exactly one message in the list also shows that the online case before it said nothing.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Ihr PC ist nicht online. Stellen Sie zuerst eine Verbindung "
                                                            "zum Internet her und wiederholen Sie den Vorgang.")});
    Vars->PlatformOnline = nullptr;
}

TEST_F(TVarsServicesTest, UpdateReportCurrencyRewritesEveryLayout)
{
    // The layouts are in a database of their own, with its own connection, so these rows are
    // written, read and committed through r and not through mainConn().
    db::Connection& r = dm().IBDatabaseBerichte;
    // The old currency is found in either case: both "DM" and "dm" after "#,##0.00" become the new
    // sign.
    kovaro::test::execSql(r, QStringLiteral("INSERT INTO QRREPORT (NR, NAME, TYP, REPORT) VALUES "
                                            "(9001, 'Journal', 'X', '{\"f\":\"#,##0.00 DM\",\"g\":\"#,##0.00 dm\"}')"));
    // A format with one decimal place is not matched, so this layout has to come back unchanged.
    kovaro::test::execSql(r, QStringLiteral("INSERT INTO QRREPORT (NR, NAME, TYP, REPORT) VALUES "
                                            "(9002, 'Liste', 'X', '{\"f\":\"#,##0.0 DM\"}')"));
    QStringList progress;
    Vars->UpdateReportCurrency(QStringLiteral("DM"), QStringLiteral("€"),
                               [&](const QString& text) { progress << text; });
    EXPECT_EQ(queryColumn(r, QStringLiteral("SELECT REPORT FROM QRREPORT WHERE NR IN (9001, 9002) ORDER BY NR")),
              (QStringList{QStringLiteral("{\"f\":\"#,##0.00 €\",\"g\":\"#,##0.00 €\"}"),
                           QStringLiteral("{\"f\":\"#,##0.0 DM\"}")}));
    // Looks for one text among the collected ones, since progress is also told for other steps.
    EXPECT_TRUE(progress.contains(QStringLiteral("Aktualisiere Währung € in Bericht:\n\nJournal")));
    EXPECT_EQ(progress.last(), QString()) << "the progress label is hidden at the end";
    // Removes the two test reports and commits, so they do not stay in the report database.
    kovaro::test::execSql(r, QStringLiteral("DELETE FROM QRREPORT WHERE NR IN (9001, 9002)"));
    r.commitRetaining();
}

TEST_F(TVarsServicesTest, RepairEigentuemerNullAndSmtpStatus)
{
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, BSONST) VALUES (2, 1)"));
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (2, 1)"));
    // Makes the state to be repaired; the owner row itself appears with the unit inserted above.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = NULL WHERE ONR = 2"));
    Vars->RepairEigentuemerNull();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGENTUEMER WHERE EIGNR IS NULL")), 0);
    // The repair writes -1 in place of null.
    EXPECT_EQ(num(QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = 2")), -1);

    QStringList shown;
    // Both status texts reach the callback, but only the one with the error is kept in
    // SmtpStatusListe, with "SMTP-Status: " in front.
    Vars->SerienbriefStatus = [&](const QString& t) { shown << t; };
    Vars->SMTPStatus(QStringLiteral("Connected"));
    Vars->SMTPStatus(QStringLiteral("Error: 535 authentication failed"));
    // Has to be reset before shown goes out of scope, as the callback refers to it.
    Vars->SerienbriefStatus = nullptr;
    EXPECT_EQ(Vars->SmtpStatusListe, QStringList{QStringLiteral("SMTP-Status: Error: 535 authentication failed")});
    EXPECT_EQ(shown.size(), 2);
    // The list belongs to Vars and would otherwise carry this error into later tests.
    Vars->SmtpStatusListe.clear();
}
