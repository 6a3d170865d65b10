#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"

using namespace kovaro;
using kovaro::db::Query;

class TVarsTest : public kovaro::test::AppTest
{
protected:
    void setStatus(const QString& assignments)
    {
        Query(mainConn(), QStringLiteral("UPDATE STATUS SET ") + assignments + QStringLiteral(" WHERE NR = 1")).exec();
        mainConn().commitRetaining();
    }
    QString statusText(const QString& column)
    {
        Query q(mainConn(), QStringLiteral("SELECT ") + column + QStringLiteral(" FROM STATUS WHERE NR = 1"));
        q.execFirst();
        return q.isNull(column) ? QStringLiteral("<null>") : q.asString(column);
    }
};

TEST_F(TVarsTest, LoadStatusSettingsConvertsAsTheRowSays)
{
    struct Case
    {
        const char* name;
        const char* set;
        int land;
        const char* symbol;
        int istBuchhaltung;
        bool alleObjekte;
    } cases[] = {
        {"land 0 is Germany", "LAND = 0, GELDSYMBOL = NULL", 1, "EUR", 255, true},
        {"land 7 is Germany", "LAND = 7, GELDSYMBOL = ''", 1, "EUR", 255, true},
        {"Switzerland without symbol", "LAND = 3, GELDSYMBOL = NULL", 3, "sFr", 255, true},
        {"symbol kept", "LAND = 2, GELDSYMBOL = '€', ISTBUCHHALTUNG = 1, ALLEOBJEKTEZEIGEN = 0", 2, "€", 1, false},
        {"only 1 shows all", "ALLEOBJEKTEZEIGEN = 2, ISTBUCHHALTUNG = NULL, LAND = 1, GELDSYMBOL = NULL", 1, "EUR", 255, false},
        {"null shows all", "ALLEOBJEKTEZEIGEN = NULL, LAND = 1, GELDSYMBOL = NULL", 1, "EUR", 255, true},
    };
    for (const auto& c : cases) {
        setStatus(QString::fromUtf8(c.set));
        Vars->LoadStatusSettings();
        EXPECT_EQ(Vars->Land, c.land) << c.name;
        EXPECT_EQ(Vars->GeldSymbol, QString::fromUtf8(c.symbol)) << c.name;
        EXPECT_EQ(Vars->IstBuchhaltung, c.istBuchhaltung) << c.name;
        EXPECT_EQ(Vars->AlleObjekteZeigen, c.alleObjekte) << c.name;
    }
    EXPECT_DOUBLE_EQ(Vars->MwstSatz[1], 0.19);
    EXPECT_TRUE(Vars->BDMVorein);
    ASSERT_TRUE(Vars->Anreden);
    EXPECT_TRUE(Vars->Anreden->contains(QStringLiteral("Frau")));
}

TEST_F(TVarsTest, CertificateTextsAreWrittenOnlyWhenNull)
{
    setStatus(QStringLiteral("HD_EINLTEXT = NULL, HD_ABSCHLTEXT = ''"));
    Vars->LoadStatusSettings();
    EXPECT_TRUE(statusText(QStringLiteral("HD_EINLTEXT")).startsWith(QStringLiteral("Hiermit wird bescheinigt")));
    EXPECT_EQ(statusText(QStringLiteral("HD_ABSCHLTEXT")), QString());
}

TEST_F(TVarsTest, StatusListsRoundTrip)
{
    setStatus(QStringLiteral("TERMBEAR = NULL"));
    EXPECT_TRUE(Vars->ReadStatusList(QStringLiteral("TERMBEAR")).isEmpty());
    Vars->WriteStatusList({}, QStringLiteral("TERMBEAR"));
    EXPECT_EQ(statusText(QStringLiteral("TERMBEAR")), QString()); // empty, not NULL
    Vars->WriteStatusList({QStringLiteral("Müller"), QStringLiteral("Schulz")}, QStringLiteral("TERMBEAR"));
    EXPECT_EQ(statusText(QStringLiteral("TERMBEAR")), QStringLiteral("Müller\r\nSchulz"));
    EXPECT_EQ(Vars->ReadStatusList(QStringLiteral("TERMBEAR")), (QStringList{"Müller", "Schulz"}));
    EXPECT_THROW((void)Vars->ReadStatusList(QStringLiteral("TERMBEAR FROM STATUS; --")), std::invalid_argument);
}

TEST_F(TVarsTest, QrdIdxPerSectionAndCaseInsensitive)
{
    EXPECT_EQ(Vars->ReadQRDIdx(QStringLiteral("TListenDlg")), 0);
    Vars->WriteQRDIdx(QStringLiteral("TListenDlg"), 3);
    Vars->WriteQRDIdx(QStringLiteral("TAndererDlg"), 5);
    EXPECT_EQ(Vars->ReadQRDIdx(QStringLiteral("TLISTENDLG")), 3);
    EXPECT_EQ(Vars->ReadQRDIdx(QStringLiteral("tandererdlg")), 5);
    EXPECT_FALSE(Vars->ReadMitVortrag());
}

TEST_F(TVarsTest, LoadVerwalterFallsBackToFirstHouseAndUnit)
{
    Query(mainConn(), QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME, IAKTOBJ, IAKTEINH, MAILSERVER, FAXSERVER) "
                                     "VALUES (1, 'Meier', 'HM', 99, 7, 'smtp.example.org', 'fax.example.org')"))
        .exec();
    Query(mainConn(), QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME) VALUES (2, 'Ohne Haus', 'OH')")).exec();
    Query(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (5, 1)")).exec();
    Query(mainConn(), QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (5, 3)")).exec();
    mainConn().commitRetaining();

    QString login;
    Vars->AktVerwalter = 1;
    Vars->LoadVerwalter(1, login);
    EXPECT_EQ(login, QStringLiteral("HM"));
    EXPECT_EQ(Vars->AktObjekt, 5);  // house 99 was deleted
    EXPECT_EQ(Vars->AktEinheit, 3); // unit 7 is not in house 5
    EXPECT_TRUE(Vars->EMailMoeglich);
    EXPECT_TRUE(Vars->FaxMoeglich);

    Vars->AktVerwalter = 2;
    Vars->LoadVerwalter(2, login);
    EXPECT_EQ(Vars->AktObjekt, -1);
    EXPECT_FALSE(Vars->EMailMoeglich);
}

TEST_F(TVarsTest, SaveAktAuswahlWritesOnlyWhatThisRunChanged)
{
    Query(mainConn(), QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (10, 'A')")).exec();
    setStatus(QStringLiteral("LAND = 1, BANFENDE = 'N', LASTBACKUP = '2026-01-10'"));
    Vars->LoadStatusSettings();

    // A second workstation loads the same row and changes the country.
    TVars other;
    other.OnCreate(database().folder());
    TMain_DM otherDm;
    otherDm.Connect(database().path());
    TVars* mine = Vars;
    TMain_DM* myDm = Main_DM;
    Vars = &other;
    Main_DM = &otherDm;
    other.mainDM = &otherDm;
    other.LoadStatusSettings();
    other.Land = 2;
    other.LastBackup = QDate(2026, 3, 1);
    other.AktVerwalter = 10;
    EXPECT_TRUE(other.SaveAktAuswahl(false));
    Vars = mine;
    Main_DM = myDm;

    // This workstation changed only the meter setting and has an older backup date in memory.
    Vars->ZaehlerAnfangEnde = true;
    Vars->LastBackup = QDate(2026, 2, 1);
    Vars->AktVerwalter = 10;
    Vars->Auswahl().Aendern({.objekt = 4});
    EXPECT_TRUE(Vars->SaveAktAuswahl(false));
    EXPECT_TRUE(Vars->Anreden != nullptr); // lists kept

    EXPECT_EQ(statusText(QStringLiteral("LAND")), QStringLiteral("2"));
    EXPECT_EQ(statusText(QStringLiteral("BANFENDE")), QStringLiteral("J"));
    EXPECT_EQ(statusText(QStringLiteral("LASTBACKUP")), QStringLiteral("01.03.2026"));
    Query v(mainConn(), QStringLiteral("SELECT IAKTOBJ FROM VERWALTER WHERE NR = 10"));
    ASSERT_TRUE(v.execFirst());
    EXPECT_EQ(v.asInt("IAKTOBJ"), 4);

    EXPECT_TRUE(Vars->SaveAktAuswahl(true));
    EXPECT_EQ(Vars->Anreden, nullptr);
    EXPECT_EQ(Vars->HdTaetigkeiten, nullptr);
}
