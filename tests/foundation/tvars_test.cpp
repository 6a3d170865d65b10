/*
 * Runs the global `Vars` state against real rows: a test puts STATUS or VERWALTER into a known
 * shape by SQL and commits, calls a load or save method, and then checks either the members or the
 * column text. Loading converts columns to members and also serves as the base for saving, since a
 * later save writes back what differs from what was loaded. The save tests therefore depend on the
 * order load, foreign change, own change, save. The last test needs no rows: it compares addresses
 * to show that the members of `TVars` are names for fields held in `VarsTeile`.
 */
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/vars_teile.h"
#include "support/app_fixture.h"

using namespace kovaro;
using kovaro::db::Query;

class TVarsTest : public kovaro::test::AppTest
{
protected:
    // Takes the whole SET list as SQL text, quotes included, so one call can change several
    // columns. Columns that are not named keep what an earlier call left in them.
    void setStatus(const QString& assignments)
    {
        Query(mainConn(), QStringLiteral("UPDATE STATUS SET ") + assignments + QStringLiteral(" WHERE NR = 1")).exec();
        // Commits so that a second connection, like the one in the save test, sees the row and is
        // not blocked by a pending update.
        mainConn().commitRetaining();
    }
    // Reads the column straight from the table, so a test sees what was stored and not what `Vars`
    // holds in memory. NULL comes back as the text "<null>", which keeps it apart from an empty
    // string.
    QString statusText(const QString& column)
    {
        Query q(mainConn(), QStringLiteral("SELECT ") + column + QStringLiteral(" FROM STATUS WHERE NR = 1"));
        q.execFirst();
        return q.isNull(column) ? QStringLiteral("<null>") : q.asString(column);
    }
};

TEST_F(TVarsTest, LoadStatusSettingsConvertsAsTheRowSays)
{
    // `set` is the SQL that shapes the row; the fields after it are the values expected in `Vars`.
    // The cases share one row and run in order: the fourth sets ISTBUCHHALTUNG to 1, the fifth
    // puts it back to NULL, and the sixth expects 255 only because of that NULL. Reordering the
    // cases changes their results.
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
        // The texts are decoded as UTF-8 because one case stores the '€' sign.
        setStatus(QString::fromUtf8(c.set));
        Vars->LoadStatusSettings();
        // The checks use EXPECT with the case name, so a failing case is identified and the
        // remaining ones still run.
        EXPECT_EQ(Vars->Land, c.land) << c.name;
        EXPECT_EQ(Vars->GeldSymbol, QString::fromUtf8(c.symbol)) << c.name;
        EXPECT_EQ(Vars->IstBuchhaltung, c.istBuchhaltung) << c.name;
        EXPECT_EQ(Vars->AlleObjekteZeigen, c.alleObjekte) << c.name;
    }
    // The rate is a fraction, 0.19 for 19 %, and index 1 belongs to the first rate. No case
    // touches the VAT columns, so the value comes from the row as the test database provides it.
    EXPECT_DOUBLE_EQ(Vars->MwstSatz[1], 0.19);
    EXPECT_TRUE(Vars->BDMVorein);
    // This has to be an ASSERT: the next line dereferences the list.
    ASSERT_TRUE(Vars->Anreden);
    EXPECT_TRUE(Vars->Anreden->contains(QStringLiteral("Frau")));
}

TEST_F(TVarsTest, CertificateTextsAreWrittenOnlyWhenNull)
{
    // One column is NULL and the other empty, which are the two states the load must tell apart.
    setStatus(QStringLiteral("HD_EINLTEXT = NULL, HD_ABSCHLTEXT = ''"));
    Vars->LoadStatusSettings();
    // The text is read from the table, so this shows that loading itself stored the default text
    // in the NULL column.
    EXPECT_TRUE(statusText(QStringLiteral("HD_EINLTEXT")).startsWith(QStringLiteral("Hiermit wird bescheinigt")));
    // An empty text counts as the user's choice and survives the load.
    EXPECT_EQ(statusText(QStringLiteral("HD_ABSCHLTEXT")), QString());
}

TEST_F(TVarsTest, StatusListsRoundTrip)
{
    setStatus(QStringLiteral("TERMBEAR = NULL"));
    // A NULL column reads as an empty list, so callers need no separate NULL case.
    EXPECT_TRUE(Vars->ReadStatusList(QStringLiteral("TERMBEAR")).isEmpty());
    Vars->WriteStatusList({}, QStringLiteral("TERMBEAR"));
    EXPECT_EQ(statusText(QStringLiteral("TERMBEAR")), QString()); // empty, not NULL
    Vars->WriteStatusList({QStringLiteral("Müller"), QStringLiteral("Schulz")}, QStringLiteral("TERMBEAR"));
    // Entries are joined with CR LF and there is no line break after the last one; reading splits
    // at the same place, which gives the two names back.
    EXPECT_EQ(statusText(QStringLiteral("TERMBEAR")), QStringLiteral("Müller\r\nSchulz"));
    EXPECT_EQ(Vars->ReadStatusList(QStringLiteral("TERMBEAR")), (QStringList{"Müller", "Schulz"}));
    // The column name becomes part of the SQL text, so a name that is not a plain column is
    // refused with an exception before anything is read.
    EXPECT_THROW((void)Vars->ReadStatusList(QStringLiteral("TERMBEAR FROM STATUS; --")), std::invalid_argument);
}

TEST_F(TVarsTest, QrdIdxPerSectionAndCaseInsensitive)
{
    // A section without an entry yields 0.
    EXPECT_EQ(Vars->ReadQRDIdx(QStringLiteral("TListenDlg")), 0);
    // Two sections get different numbers, so a value stored under the wrong section would show up
    // below.
    Vars->WriteQRDIdx(QStringLiteral("TListenDlg"), 3);
    Vars->WriteQRDIdx(QStringLiteral("TAndererDlg"), 5);
    EXPECT_EQ(Vars->ReadQRDIdx(QStringLiteral("TLISTENDLG")), 3);
    EXPECT_EQ(Vars->ReadQRDIdx(QStringLiteral("tandererdlg")), 5);
    EXPECT_FALSE(Vars->ReadMitVortrag());
}

TEST_F(TVarsTest, LoadVerwalterFallsBackToFirstHouseAndUnit)
{
    // Manager 1 remembers house 99 and unit 7, but the rows below create just house 5 with unit 3.
    // Both remembered numbers therefore miss, and the load has to pick replacements.
    Query(mainConn(), QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME, IAKTOBJ, IAKTEINH, MAILSERVER, FAXSERVER) "
                                     "VALUES (1, 'Meier', 'HM', 99, 7, 'smtp.example.org', 'fax.example.org')"))
        .exec();
    // Manager 2 has no remembered house and no servers, and house 5 belongs to manager 1, so
    // nothing is left to fall back to.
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
    // -1 stands for "no house". It also shows that house 5 does not linger from the manager loaded
    // before.
    EXPECT_EQ(Vars->AktObjekt, -1);
    // The flag follows the manager just loaded: without a mail server it goes back to false after
    // manager 1 had set it.
    EXPECT_FALSE(Vars->EMailMoeglich);
}

TEST_F(TVarsTest, SaveAktAuswahlWritesOnlyWhatThisRunChanged)
{
    Query(mainConn(), QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (10, 'A')")).exec();
    setStatus(QStringLiteral("LAND = 1, BANFENDE = 'N', LASTBACKUP = '2026-01-10'"));
    // This load fixes the base for the later comparison: LAND 1, BANFENDE 'N' and a backup date of
    // 10 January.
    Vars->LoadStatusSettings();

    // A second workstation loads the same row and changes the country.
    TVars other;
    other.OnCreate(database().folder());
    TMain_DM otherDm;
    otherDm.Connect(database().path());
    // The globals are exchanged for the second workstation's objects, so code that reaches for
    // `Vars` or `Main_DM` during its load and save works on the second connection.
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
    // The globals must be back before `other` and `otherDm` go out of scope, otherwise they would
    // point at destroyed objects.
    Vars = mine;
    Main_DM = myDm;

    // This workstation changed only the meter setting and has an older backup date in memory.
    Vars->ZaehlerAnfangEnde = true;
    // 1 February is later than the date that was loaded but earlier than the 1 March the other
    // workstation has stored meanwhile, so the save must keep the later date from the row.
    Vars->LastBackup = QDate(2026, 2, 1);
    Vars->AktVerwalter = 10;
    // The selected house is changed through the selection object; the save carries it into the
    // manager's row, which is read further down.
    Vars->Auswahl().Aendern({.objekt = 4});
    EXPECT_TRUE(Vars->SaveAktAuswahl(false));
    EXPECT_TRUE(Vars->Anreden != nullptr); // lists kept

    // `Vars->Land` is still 1 here. The 2 survives because an unchanged member is not written.
    EXPECT_EQ(statusText(QStringLiteral("LAND")), QStringLiteral("2"));
    // The boolean meter setting is stored as 'J' or 'N'.
    EXPECT_EQ(statusText(QStringLiteral("BANFENDE")), QStringLiteral("J"));
    EXPECT_EQ(statusText(QStringLiteral("LASTBACKUP")), QStringLiteral("01.03.2026"));
    Query v(mainConn(), QStringLiteral("SELECT IAKTOBJ FROM VERWALTER WHERE NR = 10"));
    ASSERT_TRUE(v.execFirst());
    EXPECT_EQ(v.asInt("IAKTOBJ"), 4);

    // Passing true also releases the lists after saving; with false, as above, they stay usable.
    EXPECT_TRUE(Vars->SaveAktAuswahl(true));
    EXPECT_EQ(Vars->Anreden, nullptr);
    EXPECT_EQ(Vars->HdTaetigkeiten, nullptr);
}

TEST_F(TVarsTest, CertificateListsGoBackOnlyWhenThisRunChangedThem)
{
    setStatus(QStringLiteral("HD_TAETIGKEIT = 'Fensterputzen', HD_DIENSTLEISTUNG = 'Winterdienst'"));
    Vars->LoadStatusSettings();
    // Another workstation changes the services meanwhile; this run changes only the activities.
    setStatus(QStringLiteral("HD_DIENSTLEISTUNG = 'Gartenpflege'"));
    // The list is edited in place, with no call that marks it as changed, so the save has to find
    // the difference by comparison.
    Vars->HdTaetigkeiten->append(QStringLiteral("Treppenreinigung"));
    EXPECT_TRUE(Vars->SaveAktAuswahl(false));
    EXPECT_EQ(statusText(QStringLiteral("HD_TAETIGKEIT")), QStringLiteral("Fensterputzen\r\nTreppenreinigung"));
    // In memory this list still says "Winterdienst". Writing it would have undone the other
    // workstation's change.
    EXPECT_EQ(statusText(QStringLiteral("HD_DIENSTLEISTUNG")), QStringLiteral("Gartenpflege"));

    // What was saved is the new base: a second save leaves a later change of another workstation.
    setStatus(QStringLiteral("HD_TAETIGKEIT = 'Hausmeister'"));
    EXPECT_TRUE(Vars->SaveAktAuswahl(false));
    // Memory still holds the two activities saved before, but they equal the new base, so the
    // foreign value stays.
    EXPECT_EQ(statusText(QStringLiteral("HD_TAETIGKEIT")), QStringLiteral("Hausmeister"));
}

TEST_F(TVarsTest, NamesAreThePartsOfTheGlobalObjects)
{
    VarsTeile& t = Vars->Teile();
    // Addresses are compared as `const void*` so that members of different types fit into one
    // table. Equal addresses prove that both names reach the same object, which equal values would
    // not. A new member bound to a part needs its own line here.
    const std::pair<const void*, const void*> bound[] = {
        {&Vars->SollTag, &t.status.SollTag},
        {&Vars->MahnTage1, &t.status.MahnTage1},
        {&Vars->MahnTage2, &t.status.MahnTage2},
        {&Vars->MahnTage3, &t.status.MahnTage3},
        {&Vars->MahnGeb1, &t.status.MahnGeb1},
        {&Vars->MahnGeb2, &t.status.MahnGeb2},
        {&Vars->MahnGeb3, &t.status.MahnGeb3},
        {&Vars->MahnenAb, &t.status.MahnenAb},
        {&Vars->IstBuchhaltung, &t.status.IstBuchhaltung},
        {&Vars->AlleObjekteZeigen, &t.status.AlleObjekteZeigen},
        {&Vars->ZaehlerAnfangEnde, &t.status.ZaehlerAnfangEnde},
        {&Vars->DMKonv, &t.status.DMKonv},
        {&Vars->EuroKonv, &t.status.EuroKonv},
        {&Vars->BDMVorein, &t.status.BDMVorein},
        {&Vars->GeldSymbol, &t.status.GeldSymbol},
        {&Vars->WarGeldSymbol, &t.status.WarGeldSymbol},
        {&Vars->Land, &t.status.Land},
        {&Vars->LastBackup, &t.status.LastBackup},
        {&Vars->MwstSatz, &t.status.MwstSatz},
        {&Vars->AbrNachkommastellen, &t.status.AbrNachkommastellen},
        {&Vars->Anreden, &t.listen.Anreden},
        {&Vars->BriefAnreden, &t.listen.BriefAnreden},
        {&Vars->Titel, &t.listen.Titel},
        {&Vars->ObjektArten, &t.listen.ObjektArten},
        {&Vars->EinheitArten, &t.listen.EinheitArten},
        {&Vars->Kategorien, &t.listen.Kategorien},
        {&Vars->AusgabeTexte, &t.listen.AusgabeTexte},
        {&Vars->EinnahmeTexte, &t.listen.EinnahmeTexte},
        {&Vars->UmbuchungsTexte, &t.listen.UmbuchungsTexte},
        {&Vars->HdTaetigkeiten, &t.listen.HdTaetigkeiten},
        {&Vars->HdDienstleistungen, &t.listen.HdDienstleistungen},
        {&Vars->VerwName, &t.profil.VerwName},
        {&Vars->VerwFirma, &t.profil.VerwFirma},
        {&Vars->VerwStr, &t.profil.VerwStr},
        {&Vars->VerwOrt, &t.profil.VerwOrt},
        {&Vars->VerwTel, &t.profil.VerwTel},
        {&Vars->VerwFax, &t.profil.VerwFax},
        {&Vars->VerwMail, &t.profil.VerwMail},
        {&Vars->MailOutlook, &t.profil.MailOutlook},
        {&Vars->MailLogin, &t.profil.MailLogin},
        {&Vars->MailServer, &t.profil.MailServer},
        {&Vars->MailBenutzer, &t.profil.MailBenutzer},
        {&Vars->FaxServer, &t.profil.FaxServer},
        {&Vars->LoginName, &t.profil.LoginName},
        {&Vars->MailPort, &t.profil.MailPort},
        {&Vars->EMailMoeglich, &t.profil.EMailMoeglich},
        {&Vars->FaxMoeglich, &t.profil.FaxMoeglich},
        {&Vars->MailKontoVerwalter, &t.profil.MailKontoVerwalter},
        {&Vars->MailPasswort, &t.profil.MailPasswort},
        {&Vars->OutlookEMailStart, &t.profil.OutlookEMailStart},
        {&Vars->Telefonie, &t.dienste.telefon.Telefonie},
        {&Vars->OpenUrl, &t.dienste.desktop.OpenUrl},
        {&Vars->PlatformOnline, &t.dienste.desktop.PlatformOnline},
        {&Vars->ChooseFolder, &t.dienste.desktop.ChooseFolder},
        {&Vars->MailClientVorhanden, &t.dienste.desktop.MailClientVorhanden},
        {&Vars->MailSender, &t.dienste.mail.MailSender},
        {&Vars->SerienbriefStatus, &t.dienste.mail.SerienbriefStatus},
        {&Vars->ReopenLetzteBuchungen, &t.dienste.module.ReopenLetzteBuchungen},
        {&Vars->SetMusterLand, &t.dienste.module.SetMusterLand},
        {&Vars->DescramblePortalId, &t.dienste.module.DescramblePortalId},
    };
    // The pairs carry no text, so the message gives the position in the table, counted from 0.
    for (size_t i = 0; i < std::size(bound); ++i)
        EXPECT_EQ(bound[i].first, bound[i].second) << "name " << i;

    // A state made standalone has parts of its own; one made over parts writes into them.
    TVars eigene;
    EXPECT_NE(&eigene.SollTag, &Vars->SollTag);
    eigene.SollTag = 15;
    EXPECT_EQ(eigene.Teile().status.SollTag, 15);
    // `teile` is declared before `ueber` because `ueber` refers to it and must be destroyed first.
    VarsTeile teile;
    TVars ueber(teile);
    ueber.OpenUrl = [](const QUrl&) { return true; };
    ueber.Land = 3;
    // This only asks whether a callable has been set; the function is not run.
    EXPECT_TRUE(teile.dienste.desktop.OpenUrl);
    EXPECT_EQ(teile.status.Land, 3);
}
