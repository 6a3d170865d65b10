// The care form: the record written only when the form is left with "&Zurück", the defaults,
// the contacts (doctors with their business telephone, the first choice on the role's category,
// removal storing 0), and the record following its personal account.
#include "lief_fixture.h"

#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "masterdata/betreut.h"
#include "masterdata/ui/betreut_form.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "support/layout_check.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Runs the care form against a database, with the question boxes answered in advance and the
// contact list replaced by a callback, so that no dialog waits for a user. The form tests open it
// through form(), act on it as the user would and then check its labels or read BETREUT by SQL.
// SetUp supplies the resident the form needs; TearDown clears the records again.
class CareTest : public ContactTest
{
protected:
    void SetUp() override
    {
        ContactTest::SetUp();
        // The account and its resident are committed here and may still exist from an earlier
        // test; the count keeps a later SetUp from inserting the same keys twice.
        if (num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 1 AND KNR = 100100")) == 0) {
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 100100, 'Bewohner 1', 10)"));
            exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, BNAME, BVNAME) VALUES (1, 100100, 1, 'Kunz', 'Karl')"));
            mainConn().commitRetaining();
        }
        // The stored category counts from 1, with 0 for all: Apotheke is 1 and Handwerker 2, so a
        // role added behind them becomes 3, the number the contact test expects.
        Vars->Kategorien = std::make_unique<QStringList>(QStringList{"Apotheke", "Handwerker"});
        m_liste = std::make_unique<TLiefListDlg>();
        LiefListDlg = m_liste.get();
    }
    void TearDown() override
    {
        m_liste.reset();
        // Clears every record, whatever its house, and commits, because a record left by one test
        // would open in edit state in the next.
        exec(QStringLiteral("DELETE FROM BETREUT"));
        mainConn().commitRetaining();
        ContactTest::TearDown();
    }
    std::unique_ptr<TBetreutForm> form(int knr = 100100)
    {
        auto f = std::make_unique<TBetreutForm>();
        f->ONR = 1;
        f->KNR = knr;
        f->show();
        return f;
    }
    static int64_t zeilen() { return num(QStringLiteral("SELECT COUNT(*) FROM BETREUT WHERE ONR = 1")); }

    std::unique_ptr<TLiefListDlg> m_liste;
};

TEST_F(CareTest, OnlyZurueckWritesTheNewRecordWithItsDefaults)
{
    auto f = form();
    EXPECT_EQ(f->personLabel()->text(), QStringLiteral("Kunz Karl"));
    EXPECT_EQ(f->nameLabel(QStringLiteral("HAUSAID"))->text(), QStringLiteral(" ")) << "an unassigned contact";
    f->AbbruchClick();
    EXPECT_EQ(zeilen(), 0) << "Abbruch creates nothing";

    f = form();
    f->edit(QStringLiteral("GEBURTSNAME"))->setText(QStringLiteral("Kunze"));
    f->ZurueckClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    // In SQL a NULL in any part makes the whole || result NULL, so this one comparison also proves
    // that each default was really stored. The three flags joined give NNN.
    EXPECT_EQ(text(QStringLiteral("SELECT PVER || BVER || VV || '|' || FAMILIENSTAND || '|' || KONFESSION || '|' || "
                                  "PFLEGESTUFE || '|' || GEBURTSNAME FROM BETREUT WHERE ONR = 1 AND KNR = 100100")),
              QStringLiteral("NNN|ledig|römisch katholisch|1|Kunze"));

    f = form();
    EXPECT_EQ(f->edit(QStringLiteral("GEBURTSNAME"))->text(), QStringLiteral("Kunze")) << "opened in edit state";
    f->edit(QStringLiteral("GEBURTSNAME"))->setText(QStringLiteral("Verworfen"));
    // The answer has to be in place before close(), because the question is asked during that
    // call.
    messages->answer(mrNo);
    f->close();
    EXPECT_TRUE(messages->saw(QStringLiteral("Änderungen speichern?")));
    EXPECT_EQ(text(QStringLiteral("SELECT GEBURTSNAME FROM BETREUT WHERE KNR = 100100")), QStringLiteral("Kunze"));
}

TEST_F(CareTest, ContactsAreChosenShownWithTheBusinessPhoneAndRemovedAsZero)
{
    auto f = form();
    int geoeffnetMitKategorie = -1;
    int wahl = 3;
    // Stands in for showing the contact list. The form has prepared the shared dialog and the
    // stored category by the time it calls this, which is why both are checked inside. True means
    // a choice was made, and the form then takes the contact number from the dialog's KNR.
    f->KontaktlisteZeigen = [&] {
        geoeffnetMitKategorie = kovaIni().ReadInteger(QStringLiteral("Kontakte"), QStringLiteral("Kategorie"), -1);
        EXPECT_EQ(LiefListDlg()->VorgabeHaus, 1);
        EXPECT_FALSE(LiefListDlg()->Lieferanten);
        LiefListDlg()->KNR = wahl;
        return true;
    };
    f->PickKontakt(QStringLiteral("Arzt"), QStringLiteral("HAUSAID"));
    EXPECT_EQ(Vars->Kategorien->last(), QStringLiteral("Arzt")) << "the role joins the pick list";
    EXPECT_EQ(geoeffnetMitKategorie, 3) << "the list opens on the role's category";
    EXPECT_EQ(f->nameLabel(QStringLiteral("HAUSAID"))->text(), QStringLiteral("Dr. Sommer Eva"));
    EXPECT_EQ(f->adresseLabel(QStringLiteral("HAUSAID"))->text(), QStringLiteral("Praxisweg 3,  50668 Köln"));
    EXPECT_EQ(f->telLabel(QStringLiteral("HAUSAID"))->text(), QStringLiteral("0221 222")) << "TEL2, not TEL1";
    EXPECT_EQ(f->faxLabel(QStringLiteral("HAUSAID"))->text(), QStringLiteral("0221 333"));

    wahl = 1;
    f->KontaktlisteZeigen = [&] {
        geoeffnetMitKategorie = kovaIni().ReadInteger(QStringLiteral("Kontakte"), QStringLiteral("Kategorie"), -1);
        EXPECT_EQ(LiefListDlg()->KNR, 3) << "stands on the assigned doctor";
        return false;
    };
    f->PickKontakt(QStringLiteral("Arzt"), QStringLiteral("HAUSAID"));
    EXPECT_EQ(geoeffnetMitKategorie, 0) << "all categories once a doctor is assigned";
    EXPECT_EQ(f->nameLabel(QStringLiteral("HAUSAID"))->text(), QStringLiteral("Dr. Sommer Eva")) << "cancelled: unchanged";

    f->KontaktlisteZeigen = [&] {
        LiefListDlg()->KNR = 2;
        return true;
    };
    f->PickKontakt(QStringLiteral("Ansprechpartner"), QStringLiteral("TODID"));
    // The percent sign in the name must come through unchanged, in the label here and in the
    // question below, where the name is put into a message text.
    EXPECT_EQ(f->nameLabel(QStringLiteral("TODID"))->text(), QStringLiteral("Meier 100% Max"));
    EXPECT_EQ(f->telLabel(QStringLiteral("TODID")), nullptr) << "the responsible persons show their name only";

    messages->answer(mrYes);
    f->RemoveKontakt(QStringLiteral("TODID"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Wollen Sie Meier 100% Max wirklich löschen ?")));
    EXPECT_EQ(f->nameLabel(QStringLiteral("TODID"))->text(), QString());
    f->ZurueckClick();
    // 3/0 needs a stored 0: with NULL in TODID the whole expression would be NULL.
    EXPECT_EQ(text(QStringLiteral("SELECT HAUSAID || '/' || TODID FROM BETREUT WHERE KNR = 100100")), QStringLiteral("3/0"));
}

TEST_F(CareTest, TheRecordFollowsItsAccount)
{
    // Written without the form and committed, so that the rollback at the end of the test returns
    // to exactly this state.
    BetreutSatz::Neu(1, 100100).Speichern(mainConn(), true);
    mainConn().commitRetaining();
    // A resident change moves the leaving person to a sub-account of the unit.
    exec(QStringLiteral("UPDATE KONTEN SET KNR = 100101 WHERE ONR = 1 AND KNR = 100100"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BETREUT WHERE ONR = 1 AND KNR = 100101")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BETREUT WHERE ONR = 1 AND KNR = 100100")), 0)
        << "a new resident starts without the former one's record";
    exec(QStringLiteral("DELETE FROM KONTEN WHERE ONR = 1 AND KNR = 100101"));
    EXPECT_EQ(zeilen(), 0) << "goes with a deleted account";
    // Undoes the renumbering and the deletion. TearDown commits, and without this line it would
    // make the loss of account 100100 permanent.
    mainConn().rollbackRetaining();
}

TEST_F(CareTest, TheFormFitsItsTexts)
{
    exec(QStringLiteral("INSERT INTO BETREUT (ONR, KNR, HAUSAID, ANG1ID, GESCHAEFTID) VALUES (1, 100100, 3, 2, 1)"));
    auto f = form();
    // Each page is made the current one before it is measured, and is checked under its own name:
    // betreut_0, betreut_1 and so on.
    for (int seite = 0; seite < f->tabs()->count(); ++seite) {
        f->tabs()->setCurrentIndex(seite);
        EXPECT_TRUE(textsFit(f.get(), QStringLiteral("betreut_%1").arg(seite)));
    }
    f->AbbruchClick();
}

} // namespace
} // namespace kovaro::test
