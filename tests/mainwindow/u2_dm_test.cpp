/*
 * Checks the rows and lists from which the main window shows houses, units, residents and owners.
 * The first tests fill row objects by hand and compare their texts; the others ask U2_DM, which
 * reads the fixture's houses from the database. OpenLists loads the houses and selects one, which
 * loads its units, and AuswahlChanged reports each of the two levels. The house kind runs through
 * both halves: 0 is a rental house, 1 an owners' association, 2 a mixed house, and it decides
 * whether resident, owner or both are shown. Expected lists rest on the fixture's rows, so a house
 * added there changes them.
 */
#include "mainwindow_fixture.h"

#include "foundation/db/query.h"
#include "foundation/tvars.h"

namespace kovaro::test {

// --- Display texts (no database) -----------------------------------------------------------------------

TEST(WhgListZeileTest, NameAndPhonesByHouseKind)
{
    struct Case
    {
        const char* name;
        int bsonst;
        QString bname, bvname, bname2, ename, evname;
        std::optional<int> eignr;
        QString expected;
    };
    // Each expected text starts with a blank. Kind 0 shows the resident, kind 1 the owner, kind 2
    // both with a slash between them, and an empty side reads "Unbelegt". In the case without an
    // owner number the name 'Huber' is filled in and still not shown: the missing number outweighs
    // the name. The last case has a number, but empty names lead to the same text.
    const Case cases[] = {
        {"rental resident", 0, "Mustermann", "Max", "", "Huber", "", 5, " Mustermann"},
        {"rental first name only", 0, "", "Max", "", "", "", 5, " Max"},
        {"rental second name", 0, "Mustermann", "", "Meier", "", "", 5, " Mustermann, Meier"},
        {"rental empty", 0, "", "", "", "", "", 5, " Unbelegt"},
        {"association owner", 1, "Mustermann", "", "", "Huber", "", 5, " Huber"},
        {"mixed both", 2, "Mustermann", "", "", "Huber", "", 5, " Mustermann / Huber"},
        {"mixed owner address missing", 2, "Mustermann", "", "", "Huber", "", std::nullopt, " Mustermann / Unbelegt"},
        {"mixed owner names empty", 2, "Mustermann", "", "", "", "", -1, " Mustermann / Unbelegt"},
    };
    for (const Case& c : cases) {
        WhgListZeile z;
        z.bsonst = c.bsonst;
        z.bname = c.bname;
        z.bvname = c.bvname;
        z.bname2 = c.bname2;
        z.ename = c.ename;
        z.evname = c.evname;
        z.eignr = c.eignr;
        EXPECT_EQ(z.name(), c.expected) << c.name;
    }

    // A fresh row counts as a rental house until bsonst is set below. At most two numbers are
    // shown, joined by " o. ", and a number that stands alone gets no joining text.
    WhgListZeile t;
    t.btel = QStringLiteral("030 1");
    t.bhandy = QStringLiteral("0170 2");
    t.btel2 = QStringLiteral("030 3");
    EXPECT_EQ(t.telBew(), QStringLiteral("030 1 o. 0170 2")); // the mobile number wins over the second line
    t.bhandy.clear();
    EXPECT_EQ(t.telBew(), QStringLiteral("030 1 o. 030 3"));
    t.btel.clear();
    EXPECT_EQ(t.telBew(), QStringLiteral("030 3"));
    EXPECT_EQ(t.telEig(), QString()); // a rental house shows no owner phone
    // From here on the row belongs to an association: the resident's second line is still filled
    // but no longer shown, and the owner's number takes over.
    t.bsonst = 1;
    t.etel1 = QStringLiteral("040 1");
    EXPECT_EQ(t.telBew(), QString());
    EXPECT_EQ(t.telEig(), QStringLiteral("040 1"));
}

TEST(WhgListZeileTest, TreeTextsHideTheSideTheHouseKindLacks)
{
    EinheitZeile e;
    e.bname = QStringLiteral("Becker");
    // A second name of blanks only counts as empty; otherwise the text would end in a comma with
    // nothing after it.
    e.bname2 = QStringLiteral("  ");
    e.ename = QStringLiteral("Huber");
    e.ename2 = QStringLiteral("Huberin");
    e.btel = QStringLiteral("030 1");
    e.bhandy = QStringLiteral("0170 1");
    e.etel1 = QStringLiteral("040 1");
    // These texts take the house kind as an argument, since the unit row is not given one here.
    // The side that the kind lacks comes back empty, although its names and numbers are filled.
    EXPECT_EQ(e.bnameText(0), QStringLiteral("Becker"));
    EXPECT_EQ(e.bnameText(1), QString());
    EXPECT_EQ(e.enameText(0), QString());
    EXPECT_EQ(e.enameText(2), QStringLiteral("Huber, Huberin"));
    // The tree joins numbers with a semicolon, unlike the " o. " of the unit list.
    EXPECT_EQ(e.btelText(2), QStringLiteral("030 1; 0170 1"));
    EXPECT_EQ(e.etelText(1), QStringLiteral("040 1"));
    EXPECT_EQ(e.etelText(0), QString());
}

TEST(WhgListZeileTest, NumbersArePaddedToThreeDigitsButNeverCut)
{
    EXPECT_EQ(Nr3(7), QStringLiteral("007"));
    EXPECT_EQ(Nr3(42), QStringLiteral("042"));
    EXPECT_EQ(Nr3(1234), QStringLiteral("1234"));
}

// --- Lists on the database ------------------------------------------------------------------------------

using U2DmTest = MainWindowTest;

TEST_F(U2DmTest, HouseListKeepsToTheManagerRangeAndReportsHouseThenUnit)
{
    QStringList reports;
    // The callback notes every selection in the order it arrives: H with the house number, E with
    // the unit number, and E-1 when no unit is selected.
    U2_DM->AuswahlChanged = [&](bool houseLevel) {
        const EinheitZeile* e = U2_DM->AktEinheitZeile();
        reports << (houseLevel ? QStringLiteral("H%1").arg(U2_DM->AktObjektZeile()->onr)
                               : QStringLiteral("E%1").arg(e ? e->enr : -1));
    };
    // The first two arguments are the lowest and highest manager number, the third is the house to
    // select.
    U2_DM->OpenLists(1, 1, 7);
    QStringList onrs;
    for (const ObjektZeile& z : U2_DM->Objekte())
        onrs << QString::number(z.onr);
    EXPECT_EQ(onrs, QStringList({"1", "2", "4", "7"})); // not house 9 of manager 2, never row 0
    EXPECT_EQ(reports, QStringList({"H7", "E3"}));         // the lowest unit first

    reports.clear();
    // House 4 has no units. The unit level is still reported, with a null row, so that a listener
    // can clear what it showed for the house before.
    U2_DM->SetObjektRow(U2_DM->FindObjekt(4));
    EXPECT_EQ(reports, QStringList({"H4", "E-1"}));
    EXPECT_TRUE(U2_DM->Einheiten().empty());

    reports.clear();
    U2_DM->OpenLists(0, 100000, 55); // a house that is not listed: the first one
    EXPECT_EQ(U2_DM->AktObjektZeile()->onr, 1);
    // The wide range takes in manager 2 as well, so house 9 joins the four houses listed above.
    EXPECT_EQ(U2_DM->Objekte().size(), 5u);
    // The callback refers to the local list reports. Left in place, the next selection in another
    // test would write into a list that no longer exists.
    U2_DM->AuswahlChanged = nullptr;
}

TEST_F(U2DmTest, UnitsOfAllHousesInOneReadAreThoseOfEachHouse)
{
    // Unit 5 is added before unit 4, and the comparison keeps the order of the rows, so both ways
    // of reading must agree on the order as well as on the content.
    addUnit(2, 5, QStringLiteral("Whg 5"), QStringLiteral("Aaron"), QStringLiteral("Zeller"));
    addUnit(2, 4, QStringLiteral("Whg 4"), QStringLiteral("Özdemir"), QStringLiteral("Ämter"));
    // Turns each row into one line of text, so that a difference shows up readably. Only the
    // fields named here are compared; a new field of EinheitZeile has to be added to be covered.
    const auto text = [](const std::vector<EinheitZeile>& zeilen) {
        QStringList out;
        for (const EinheitZeile& e : zeilen)
            out << QStringList{QString::number(e.onr), QString::number(e.enr), e.ebez, e.art, e.bname, e.ename, e.btel, e.etel1,
                               e.bname2, e.ename2, e.btel2, e.etel2, e.bhandy, e.ehandy}
                       .join(QLatin1Char('|'));
        return out;
    };
    const std::map<int, std::vector<EinheitZeile>> alle = U2_DM->EinheitenAllerHaeuser();
    int einheiten = 0;
    db::Query q(mainConn(), QStringLiteral("SELECT ONR FROM OBJEKTE ORDER BY ONR"));
    for (q.exec(); q.next();) {
        const int onr = int(q.asInt(QStringLiteral("ONR")));
        const auto eigene = alle.find(onr);
        // A house that has no entry in the map is taken as a house without units, which must match
        // an empty list from EinheitenVon.
        const QStringList gelesen = eigene == alle.end() ? QStringList() : text(eigene->second);
        EXPECT_EQ(gelesen, text(U2_DM->EinheitenVon(onr))) << "house " << onr;
        einheiten += int(gelesen.size());
    }
    // Without this check the loop would also pass if both reads returned nothing at all.
    EXPECT_GE(einheiten, 3);
}

TEST_F(U2DmTest, PickerListsSortAsChosen)
{
    auto names = [](const std::vector<HausListZeile>& rows) {
        QStringList list;
        for (const HausListZeile& z : rows)
            list << z.obez;
        return list;
    };
    EXPECT_EQ(names(U2_DM->HausListMainForm(false, 1, 1)),
              QStringList({"Leerbau", "Mühlenweg", "Parkblick", "Sonnenhof"}));
    // With the flag set, the manager number no longer limits the list, so all five houses appear.
    EXPECT_EQ(names(U2_DM->HausListMainForm(true, 1, 0)).size(), 5);
    EXPECT_EQ(U2_DM->HausListZeileVon(7)->langText(), QStringLiteral("007  Mühlenweg, Mühlenweg 7, 12345 Musterstadt"));
    EXPECT_FALSE(U2_DM->HausListZeileVon(0).has_value());

    auto units = [](const std::vector<WhgListZeile>& rows) {
        QStringList list;
        for (const WhgListZeile& z : rows)
            list << QString::number(z.enr);
        return list;
    };
    addUnit(2, 3, QStringLiteral("Whg 3"), QStringLiteral("Aaron"), QStringLiteral("Zeller"));
    // "By name" is the owner in an owners' association, the resident elsewhere.
    EXPECT_EQ(units(U2_DM->WhgListMainForm(2, 2, 1)), QStringList({"2", "3", "1"})); // Adler, Zeller, Zimmermann
    // The third argument is the house kind. Sorted as a rental house, house 2 goes by its
    // residents, and units without one come before 'Aaron' of unit 3.
    EXPECT_EQ(units(U2_DM->WhgListMainForm(2, 2, 0)).last(), QStringLiteral("3")); // residents: only unit 3 has one
    EXPECT_EQ(units(U2_DM->WhgListMainForm(7, 0, 2)), QStringList({"3", "5"}));
    EXPECT_EQ(U2_DM->WhgListZeileVon(7, 5)->name(), QStringLiteral(" Klein / Unbelegt"));
}

TEST_F(U2DmTest, PersonIdOfResidentsAndOwners)
{
    // The account number is looked up among the residents as well as the owners of the house. The
    // expected ID is read from the table rather than written out, and an account without a person
    // gives -1.
    EXPECT_EQ(U2_DM->GetPersonId(1, 100100), num("SELECT ID FROM BEWOHNER WHERE ONR = 1 AND KNR = 100100"));
    EXPECT_EQ(U2_DM->GetPersonId(2, 200200), num("SELECT ID FROM EIGENTUEMER WHERE ONR = 2 AND KNR = 200200"));
    EXPECT_EQ(U2_DM->GetPersonId(1, 100900), -1);
}

TEST_F(U2DmTest, PortalDocumentsBlockDeletionOfHouseAccountOrUnit)
{
    // Only record 1 is published (IMWEB 1): house 1, account 100200, unit 2. Record 2 belongs to
    // the same house but must never block anything. The arguments below are house, unit and
    // account, with -1 for no restriction.
    exec("INSERT INTO NACHWEIS (NR, OBJEKT, KNR, ENR, IMWEB) VALUES (1, 1, 100200, 2, 1)");
    exec("INSERT INTO NACHWEIS (NR, OBJEKT, KNR, ENR, IMWEB) VALUES (2, 1, 100100, 1, 0)");
    EXPECT_FALSE(U2_DM->CheckPortalDokumente(2, -1, -1));
    EXPECT_FALSE(U2_DM->CheckPortalDokumente(1, -1, 100100)); // only the unpublished record
    // Account 100200 alone would find record 1. Since unit 1 is given too, only that unit counts,
    // and it has just the unpublished record.
    EXPECT_FALSE(U2_DM->CheckPortalDokumente(1, 1, 100200));  // with a unit the account is ignored
    EXPECT_TRUE(messages->messages().isEmpty());

    // House, account and unit each lead to the same record 1, so each call answers true and shows
    // one message with the count 1.
    EXPECT_TRUE(U2_DM->CheckPortalDokumente(1, -1, -1));
    EXPECT_TRUE(U2_DM->CheckPortalDokumente(1, -1, 100200));
    EXPECT_TRUE(U2_DM->CheckPortalDokumente(1, 2, -1));
    ASSERT_EQ(messages->messages().size(), 3);
    EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Es sind noch Dokumente (Anz: 1) im Internetportal vorhanden.")));
}

TEST_F(U2DmTest, DocumentTemplatesOfAFolderRange)
{
    exec("INSERT INTO DOKUMENTVORLAGEN (NR, BEZEICHNUNG, TREE_IDX) VALUES (3, 'Mahnung', 20)");
    exec("INSERT INTO DOKUMENTVORLAGEN (NR, BEZEICHNUNG, TREE_IDX) VALUES (1, 'Brief', 10)");
    exec("INSERT INTO DOKUMENTVORLAGEN (NR, BEZEICHNUNG, TREE_IDX) VALUES (2, 'Anderes', 99)");
    // Both ends of the range belong to it, so folders 10 and 20 are read and 99 is not. 'Brief'
    // comes first although 'Mahnung' was inserted before it.
    U2_DM->OpenDokumentVorlagen(10, 20);
    ASSERT_EQ(U2_DM->DokumentVorlagen.rowCount(), 2);
    EXPECT_EQ(db::toString(U2_DM->DokumentVorlagen.value(0, QStringLiteral("BEZEICHNUNG"))), QStringLiteral("Brief"));
}

} // namespace kovaro::test
