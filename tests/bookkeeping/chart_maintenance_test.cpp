// The chart commands of the account picker: new, change and delete refused or done, a template
// imported into a house and a house's chart saved as a template.

#include "chart_fixture.h"

#include "bookkeeping/ui/datev_be_dlg.h"
#include "bookkeeping/ui/konten_pflege_befehle.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/kto_ed_form.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace kovaro::test {
namespace {

// Clicks the buttons of the account picker and checks the message texts and the table rows that
// result. SetUp replaces the template list and the name prompt by callbacks that hand back muster
// and name as they stand at the click, so a test sets these first. Message boxes take their
// replies from messages, while other dialogs are handled by a ModalDriver; both must be prepared
// before the click. oeffnen moves the one picker to a house or a template, and waehle then puts it
// on the account the button works on.
class ChartMaintenanceTest : public ChartTest
{
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        // Written before the picker is built, so the tests do not depend on what the ini file
        // held.
        IniFile(iniPath(ini::KovaIni)).WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("LiefObj"), false);
        dm2().KontenInfo.Vergessen();
        picker = std::make_unique<TKtoAuswDlg>();
        KontenPflegeAufrufe aufrufe;
        // Reads the member at the moment of the call, which lets one picker meet several outcomes
        // in a row.
        aufrufe.MusterWaehlen = [this](QWidget*) { return muster; };
        aufrufe.NameEingeben = [this](QWidget*) { return name; };
        InstallKontenPflege(*picker, aufrufe);
        oeffnen(1, false, 0);
    }
    void TearDown() override
    {
        // Destroyed by hand because a member would otherwise live until the fixture's destructor,
        // after the base class has torn down what the dialog works on.
        picker.reset();
        ChartTest::TearDown();
    }

    /// The picker in management mode on house (or template) `haus`.
    void oeffnen(int haus, bool vorlage, int hausArt)
    {
        picker->Haus = haus;
        picker->VorlagenModus = vorlage;
        picker->AuswahlArt = 0;
        picker->KontoNr = 0;
        picker->AuswahlBtn->setText(QStringLiteral("&Zurück"));
        picker->SetBaumAnsicht(true);
        // Has to come last: house, template mode and selection kind reach the picker through the
        // fields set above, only the kind of house as an argument. The tests pass 0 for the rental
        // house and 2 for the mixed one.
        picker->Vorbereiten(hausArt);
    }
    // Returns false if the node's list has no such account. Callers assert on it, since a click
    // would otherwise act on whatever row is current.
    bool waehle(const QString& knoten, int knr)
    {
        picker->WaehleKnoten(knoten);
        return picker->grid()->locate(QStringLiteral("KNR"), QVariant::fromValue(qlonglong(knr)));
    }
    /// The template 7 "Muster" with accounts 4000 (key 1) and `weitere` (knr, key) of class 1.
    void vorlage(std::initializer_list<std::pair<int, int>> weitere)
    {
        // The number 7 is MKRNR here and ONR in the STAMMKTO rows below: in that table ONR names
        // the template, not a house.
        exec(QStringLiteral("INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (7, 'Muster', 1)"));
        exec(QStringLiteral("INSERT INTO STAMMKTO (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, KUSCHLNR1) VALUES (7, 4000, 'Hausmeister', 1, 'J', 1, 1)"));
        // The balance of 55 lets the import test tell an account that was reset to 0.00 from one
        // copied as it was.
        for (const auto& [knr, key] : weitere)
            exec(QStringLiteral("INSERT INTO STAMMKTO (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, KUSCHLNR1, KBRUTTOWJ) "
                                "VALUES (7, %1, 'Konto %1', 1, 'J', 1, %2, 55)")
                     .arg(knr)
                     .arg(key));
        // Keys of a template have house 0 and the template's number. Their names differ from those
        // of both houses, so a name read later shows where the key came from.
        for (int nr : {1, 2, 3})
            schluessel(0, 7, nr, QStringLiteral("Vorlage %1").arg(nr));
        mainConn().commit();
    }

    std::unique_ptr<TKtoAuswDlg> picker;
    // Three cases matter: no value is a cancelled choice, -1 is OK without a template, and 7 is
    // the template made by vorlage().
    std::optional<int> muster;
    // An optional that holds an empty text is a name left blank, which is not the same as no
    // value.
    std::optional<QString> name;
};

TEST_F(ChartMaintenanceTest, DeletionIsRefusedByClassAndPostings)
{
    ASSERT_TRUE(waehle(QStringLiteral("Rücklagen (P) /Sonst."), 98000));
    picker->LoeschenBtn->click();
    // The list must hold exactly this one text: the refusal comes without a question, so no answer
    // is queued.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Das Saldovortragskonto/Verrechnungskonto kann nicht gelöscht werden!")});

    post(1, 4000, 1, 1200, 20, "10.00");
    mainConn().commit();
    messages->clear();
    ASSERT_TRUE(waehle(QStringLiteral("Betriebsausgaben"), 4000));
    picker->LoeschenBtn->click();
    // The message pads the account number to five digits, 4000 becoming 04000.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Das Konto \"04000 Hausmeister\" kann nicht gelöscht werden, da noch Buchungen "
                                                            "auf diesem Konto vorhanden sind.")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 1);

    // Without postings the question comes; Yes deletes.
    messages->clear();
    ASSERT_TRUE(waehle(QStringLiteral("Einnahmen"), 8000));
    messages->answer(mrYes);
    picker->LoeschenBtn->click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Konto \"Sonstige Einnahmen\" wirklich löschen?")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 1 AND KNR = 8000")), 0);

    // The same expense account in a template has no postings to keep.
    vorlage({});
    // The picker now works on STAMMKTO, where the same number 4000 exists for template 7.
    oeffnen(7, true, 2);
    messages->clear();
    ASSERT_TRUE(waehle(QStringLiteral("Betriebsausgaben"), 4000));
    messages->answer(mrYes);
    picker->LoeschenBtn->click();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO WHERE ONR = 7 AND KNR = 4000")), 0);
    // The account of house 1 with the same number must survive, which shows that the delete went
    // to the template's table alone.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 1 AND KNR = 4000")), 1);
}

TEST_F(ChartMaintenanceTest, NewAccountsByTreeNode)
{
    const QString refused = QStringLiteral("Bewohner/Eigentümer können hier nicht neu angelegt werden. Sie werden automatisch bei "
                                           "Neuanlage einer Wohnung angelegt.");
    for (const char* knoten : {"Eigentümer", "Debitoren"}) {
        SCOPED_TRACE(knoten);
        messages->clear();
        picker->WaehleKnoten(QString::fromUtf8(knoten));
        picker->NeuBtn->click();
        EXPECT_EQ(messages->texts(), QStringList{refused});
    }
    // Debitoren was the last node asked for, yet the picker stands on Bewohner, so that request
    // ends at the resident node.
    EXPECT_EQ(picker->AktKnoten(), QStringLiteral("Bewohner"));

    // An income account of the rental house through the editor.
    picker->WaehleKnoten(QStringLiteral("Einnahmen"));
    {
        ModalDriver driver;
        // Queued before the click, because click() returns only after the modal editor has closed.
        driver.then<TKtoEdForm>([](TKtoEdForm& ed) {
            ed.KnrEdit->setText(QStringLiteral("8200"));
            ed.BezEdit->setText(QStringLiteral("Stellplätze"));
            ed.SpeichernClick();
        });
        picker->NeuBtn->click();
        EXPECT_EQ(driver.pending(), 0);
    }
    // Only number and name were typed. Class 19, KBEW, EA and KKSTNR follow from the node on which
    // the account was created.
    EXPECT_EQ(text(QStringLiteral("SELECT KKLASSE || ' ' || KBEW || ' ' || EA || ' ' || KKSTNR FROM KONTEN WHERE ONR = 1 AND KNR = 8200")),
              QStringLiteral("19 J 2 3"));
    EXPECT_EQ(picker->grid()->currentValue(QStringLiteral("KNR")).toLongLong(), 8200);

    // In a mixed house the side is asked first; Abbruch creates nothing.
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    // Opened again with kind 2, as SetUp prepared the picker with 0 and would not lead to the
    // question.
    oeffnen(1, false, 2);
    picker->WaehleKnoten(QStringLiteral("Betriebsausgaben"));
    ModalDriver seite;
    seite.then<TKtoEinAusDlg>([](TKtoEinAusDlg& dlg) {
        EXPECT_TRUE(dlg.Bewohner());
        EXPECT_TRUE(cutTexts(&dlg).isEmpty()) << cutTexts(&dlg).join(u'\n').toStdString();
        dlg.grab().save(screenshotDir() + QStringLiteral("/kto_ein_aus_dlg.png"));
        dlg.reject();
    });
    picker->NeuBtn->click();
    EXPECT_EQ(seite.pending(), 0);
    EXPECT_TRUE(seite.unexpected().isEmpty());
    // Still the number of expense accounts the house had before, so the rejected dialog left no
    // row.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 1 AND KKLASSE = 1")), 2);
}

TEST_F(ChartMaintenanceTest, ChangingAResidentAccountOffersTheDatevAssignment)
{
    ASSERT_TRUE(waehle(QStringLiteral("Bewohner"), 100100));
    messages->answer(mrYes);
    ModalDriver driver;
    // Stays false if the dialog never appears, so the check at the end covers that case too.
    bool fuerAlle = false;
    driver.then<TDatevBEDlg>([&](TDatevBEDlg& dlg) {
        fuerAlle = !dlg.AlleCheck->isHidden() && dlg.AlleCheck->text().contains(QStringLiteral("allen Bewohnern"));
        dlg.reject();
    });
    picker->AendernBtn->click();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().first().endsWith(
        QStringLiteral("und können hier nicht geändert werden.\n\nMöchten Sie anschliessend dem Konto ein DATEV-Konto zuordnen?")));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(fuerAlle);
}

TEST_F(ChartMaintenanceTest, ImportTakesMissingAccountsAndFreeKeysOfTheHouseImportedInto)
{
    // All accounts present: nothing imported.
    vorlage({});
    muster = 7;
    messages->answer(mrYes);
    picker->ImportierenBtn->click();
    // Only the last text is compared, since messages is not cleared between the three runs and
    // collects their texts.
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Es wurden 0 Konten importiert."));
    // The list closed with OK but without a template.
    muster = -1;
    messages->answer(mrYes);
    picker->ImportierenBtn->click();
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Es wurden 0 Konten importiert."));
    // Cancelled.
    muster = std::nullopt;
    messages->answer(mrYes);
    picker->ImportierenBtn->click();
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Es wurden keine Konten importiert."));
}

TEST_F(ChartMaintenanceTest, ImportIntoAnotherHouseLeavesItsKeysInUse)
{
    // 4500 uses key 3: free in the current house 1, in use in house 2. 4600 uses key 2, free in
    // house 2.
    vorlage({{4500, 3}, {4600, 2}});
    // Gives house 2 an amount, so the balance check after the import has something to compare.
    post(2, 4000, 1, 1200, 20, "25.00");
    mainConn().commit();
    // Only the picker moves to house 2; the shared key table in Vars still belongs to house 1.
    // Deciding by that table would take key 3 for free.
    picker->WechsleHaus(2);
    muster = 7;
    messages->answer(mrYes);
    picker->ImportierenBtn->click();
    // Two and not three: the template's account 4000 exists in house 2 already and is skipped.
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Es wurden 2 Konten importiert."));
    // Key 2 was "Frei" and takes the template's name. Keys 1 and 3 are in use and keep theirs,
    // although accounts of the template refer to them as well.
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ' ' || BEZ FROM BUSCHLU WHERE ONR = 2 AND NR <= 3 ORDER BY NR")),
              QStringList({QStringLiteral("1 Einheiten"), QStringLiteral("2 Vorlage 2"), QStringLiteral("3 Fläche")}));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || KBRUTTOWJ FROM KONTEN WHERE ONR = 2 AND KNR IN (4500, 4600) ORDER BY KNR")),
              QStringList({QStringLiteral("4500 0.00"), QStringLiteral("4600 0.00")}));
    EXPECT_BALANCES_RIGHT();
    // The shared table belongs to the current house again.
    EXPECT_EQ(Vars->Schluessel[1].Bez, QStringLiteral("Wohnfläche"));
    EXPECT_EQ(Vars->Schluessel[3].Bez, QStringLiteral("Frei"));
}

TEST_F(ChartMaintenanceTest, SavingAsTemplateIsOneUnitOfWork)
{
    name = QString();
    messages->answer(mrOk);
    picker->SpeichernBtn->click();
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Der neue Musterkontenrahmen kann nicht angelegt werden. Sie haben keinen Namen angegeben."));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM MUSTERKR")), 0);

    // A failure while the accounts are copied leaves no template behind.
    exec(QStringLiteral("CREATE TRIGGER TEST_STAMMKTO_FEHLER FOR STAMMKTO BEFORE INSERT AS BEGIN "
                        "IF (NEW.KNR = 8000) THEN NEW.KUST = 1 / 0; END"));
    // Firebird puts the trigger into effect with the commit. It then divides by zero when account
    // 8000 is inserted, so the save breaks off among the accounts and not at the name.
    mainConn().commit();
    name = QStringLiteral("Mein Rahmen");
    messages->clear();
    messages->answer(mrOk);
    picker->SpeichernBtn->click();
    // Removed before the checks, so that the second save below can succeed.
    exec(QStringLiteral("DROP TRIGGER TEST_STAMMKTO_FEHLER"));
    mainConn().commit();
    EXPECT_EQ(messages->messages().last().kind, mtError);
    // Template head, accounts and keys sit in three tables, and each must be without a trace of
    // the failed save.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM MUSTERKR")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUSCHLU WHERE MKRNR IS NOT NULL")), 0);

    // Saved: the expense, income and balance accounts with zero balances and the house's keys.
    messages->clear();
    messages->answer(mrOk);
    picker->SpeichernBtn->click();
    EXPECT_TRUE(messages->texts().last().startsWith(QStringLiteral("Der Kontenrahmen wurde als Musterkontenrahmen \"Mein Rahmen\" gespeichert.")));
    EXPECT_EQ(text(QStringLiteral("SELECT NAME || ' ' || LAND FROM MUSTERKR")), QStringLiteral("Mein Rahmen 1"));
    // Accounts such as 1200 and 100100 are absent: bank and resident accounts belong to the house
    // and do not go into a template.
    EXPECT_EQ(column(QStringLiteral("SELECT S.KNR || ' ' || S.KBRUTTOWJ FROM STAMMKTO S ORDER BY S.KNR")),
              QStringList({QStringLiteral("840 0.00"), QStringLiteral("4000 0.00"), QStringLiteral("4100 0.00"), QStringLiteral("8000 0.00")}));
    // The join keeps the house's own keys out of the count, as these have no MKRNR.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUSCHLU B JOIN MUSTERKR M ON M.MKRNR = B.MKRNR")), 49);
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ FROM BUSCHLU B JOIN MUSTERKR M ON M.MKRNR = B.MKRNR WHERE B.NR = 1")), QStringLiteral("Wohnfläche"));
}

} // namespace
} // namespace kovaro::test
