// Resident and owner changes: the sub-account rule, the renumbering with what moves along, shares
// and meters carried, the waiting contact, the letting contract, failures that leave nothing behind,
// and the change as the unit dialog runs it.
#include "unit_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/record_dataset.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/person_wechsel.h"
#include "masterdata/personen_details.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/wechs_inf_dlg.h"
#include "support/layout_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Fixture for changes of resident or owner. Some tests call PersonenWechsel() directly with a
// WechselAuftrag, others go through TEStammDlg; both kinds then read the tables. A unit's current
// person sits on a base account, 100100 for the resident and 200100 for the owner of unit 1, and a
// change moves the leaving person to base + n.
class PersonWechselTest : public UnitTest
{
protected:
    void SetUp() override
    {
        UnitTest::SetUp();
        m_dm2 = std::make_unique<TDM_2>(dm());
        // DM_2 is a global pointer without ownership; m_dm2 owns the object, which is built on the
        // base fixture's dm().
        DM_2 = m_dm2.get();
    }
    void TearDown() override
    {
        // The global is cleared before the object is freed so that it never dangles, and the
        // object goes before the base fixture it was built on.
        DM_2 = nullptr;
        m_dm2.reset();
        UnitTest::TearDown();
    }

    /// House `onr` of kind `art` with unit 1 whose resident moved in on 1.3.2020 and out on
    /// 31.7.2024, keys 1 (share), 2 (share × days), 3 (fixed amount) and a meter key 5 over meter 5.
    void bewohnteEinheit(int onr, int art = 0)
    {
        haus(onr, art);
        einheit(onr, 1, QStringLiteral("EG links"));
        // The second argument is the key number and selects the column, the third is the kind. Key
        // 3 of kind 2 therefore uses S3, and key 4 of kind 3 uses S4.
        schluessel(onr, 1, 1, QStringLiteral("Wohnfläche"));
        schluessel(onr, 3, 2, QStringLiteral("Tage"));
        schluessel(onr, 4, 3, QStringLiteral("Festbetrag"));
        // Bit n - 1 stands for meter n, so 1 << 4 links the key to meter 5 and the columns ending
        // in 5.
        schluessel(onr, 5, 4, QStringLiteral("Wasser"), 1 << 4);
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Alt', BVNAME = 'Anna', BSTR = 'Hauptstraße 9', BPLZORT = '12345 Ort', "
                            "VBEGINN = '2020-03-01', VENDE = '2024-07-31' WHERE ONR = %1 AND KNR = 100100")
                 .arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 72.5, S3 = 2, S4 = 150 WHERE ONR = %1 AND KNR = 100100").arg(onr));
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF5 = 1000, ZENDE5 = 1234.5, ZUMRECH5 = 1.25 WHERE ONR = %1 AND KNR = 100100").arg(onr));
        // Committed so that a rollback, in the tested change or in a test, returns to this state
        // and not to an empty house.
        mainConn().commitRetaining();
        aktuell(onr, art);
    }

    // The order that fits bewohnteEinheit(): dates and address repeat what that helper stores for
    // the resident. The side is not set, since the default is a resident change; the owner test
    // sets bewohner to false.
    WechselAuftrag bewohnerAuftrag(int onr) const
    {
        WechselAuftrag a;
        a.onr = onr;
        a.enr = 1;
        a.beginn = QDate(2020, 3, 1);
        a.ende = QDate(2024, 7, 31);
        a.strasse = QStringLiteral("Hauptstraße 9");
        a.plzOrt = QStringLiteral("12345 Ort");
        return a;
    }

    /// A former resident on base + n made as a change leaves it.
    static void frueherer(int onr, int enr, int n, const QString& name)
    {
        // Unit 1 and n = 3 give 100103. The name is put into the SQL text as it is, so it must not
        // contain a single quote.
        const int knr = BewohnerKonto(enr) + n;
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KBEW) VALUES (%1, %2, %3, 60, '%4', 'J')").arg(onr).arg(knr).arg(enr).arg(name));
        exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, BNAME) VALUES (%1, %2, %3, '%4')").arg(onr).arg(knr).arg(enr).arg(name));
    }

    /// Opens unit 1 of the current house in the dialog and runs `schritt` in it; `danach` adds the
    /// steps for the dialogs that `schritt` opens.
    bool bearbeiten(int art, const std::function<void(TEStammDlg&)>& schritt, const std::function<void(ModalDriver&)>& danach = {})
    {
        return UnitTest::bearbeiten(1, art, schritt, danach);
    }

    /// The change's information window is confirmed.
    static void wechselInfo(ModalDriver& driver)
    {
        driver.then<TWechsInfDlg>([](TWechsInfDlg& d) { d.accept(); });
    }

    std::unique_ptr<TDM_2> m_dm2;
};

TEST_F(PersonWechselTest, SubAccountFollowsTheHighestFormerAndRefusesWhenAllAreTaken)
{
    haus(30, 0);
    einheit(30, 1, QStringLiteral("A"));
    einheit(30, 2, QStringLiteral("B"));
    EXPECT_EQ(NaechstesUnterkonto(mainConn(), true, 30, 1), 100101) << "first change";
    frueherer(30, 1, 1, QStringLiteral("Eins"));
    frueherer(30, 1, 3, QStringLiteral("Drei"));
    // The highest former account counts, not the first gap: with + 1 and + 3 in use the next is +
    // 4, and + 2 stays empty.
    EXPECT_EQ(NaechstesUnterkonto(mainConn(), true, 30, 1), 100104) << "base + 2 was reverted";
    EXPECT_EQ(NaechstesUnterkonto(mainConn(), false, 30, 1), 200101) << "the owner side counts for itself";
    // These fill 100201 to 100299. One more step would reach 100300, the base account of unit 3,
    // so the result has to be empty.
    for (int n = 1; n <= 99; ++n)
        frueherer(30, 2, n, QStringLiteral("P%1").arg(n));
    EXPECT_EQ(NaechstesUnterkonto(mainConn(), true, 30, 2), std::nullopt);
    mainConn().commitRetaining();
    aktuell(30, 0);

    WechselAuftrag a = bewohnerAuftrag(30);
    a.enr = 2;
    try {
        (void)PersonenWechsel(mainConn(), Vars->Schluessel, a, {});
        // Reached only if no exception came. The refusal must be a WechselNichtMoeglich, whose
        // meldung() holds the text for the user; another exception type would fail the test.
        FAIL() << "all 99 taken";
    } catch (const WechselNichtMoeglich& e) {
        EXPECT_TRUE(e.meldung().contains(QStringLiteral("alle 99"))) << e.meldung().toStdString();
    }
    // The base account and 99 former ones make 100. A change that wrote before it checked would
    // alter this count or the base row below.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 30 AND KNR BETWEEN 100200 AND 100299")), 100) << "nothing written";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BEWOHNER WHERE ONR = 30 AND KNR = 100200")), 1);
}

TEST_F(PersonWechselTest, ResidentChangeMovesEverythingAndCarriesSharesAndMeters)
{
    bewohnteEinheit(31);
    // This posting and the PERSONEN and NKGUTNA rows below refer to the resident by account
    // number, so each has to follow her to the new one.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, DATUM) VALUES (31001, 31, 100100, 31, 8000, 400, "
                        "'2024-06-01')"));
    exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, PTNR, ANZ, AB) VALUES (31, 100100, 1, 2, '2020-03-01')"));
    exec(QStringLiteral("INSERT INTO NKGUTNA (ONR, KNR, GESERG) VALUES (31, 100100, 12.5)"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, VORNAME, TEL1, BANK, KONTO, NOTIZ) VALUES (3101, 'Neu', 'Nina', '0301', "
                        "'Sparkasse mit einem sehr langen Namen über alles', '999', 'kommt mit Hund')"));

    WechselAuftrag a = bewohnerAuftrag(31);
    a.warteKontakt = true;
    a.warteKontaktNr = 3101;
    QString gefragt;
    // The callback decides whether the waiting contact moves in. It gets the contact's data, and
    // true accepts it, which the result reports as kontaktUebernommen.
    const WechselErgebnis e = PersonenWechsel(mainConn(), Vars->Schluessel, a, [&](const WarteKontakt& k) {
        gefragt = k.name + u' ' + k.vorname;
        return true;
    });
    EXPECT_EQ(e.altKonto, 100101);
    // The new contract starts the day after the old one ends: 31.7.2024 gives 1.8.2024.
    EXPECT_EQ(e.neuBeginn, QDate(2024, 8, 1));
    EXPECT_TRUE(e.kontaktUebernommen);
    EXPECT_EQ(gefragt, QStringLiteral("Neu Nina"));

    // The leaving resident with everything of her time on base + 1.
    EXPECT_EQ(text(QStringLiteral("SELECT BNAME FROM BEWOHNER WHERE ONR = 31 AND KNR = 100101")), QStringLiteral("Alt"));
    EXPECT_EQ(num(QStringLiteral("SELECT KSOLL FROM BUCHUNG WHERE BNR = 31001")), 100101);
    EXPECT_EQ(num(QStringLiteral("SELECT KNR FROM PERSONEN WHERE ONR = 31")), 100101);
    EXPECT_EQ(num(QStringLiteral("SELECT KNR FROM NKGUTNA WHERE ONR = 31")), 100101);
    // The setup leaves the meter dates unset. The change fills the leaving resident's meter period
    // from the contract dates in the order.
    EXPECT_EQ(text(QStringLiteral("SELECT ZDANF5 || '/' || ZDENDE5 FROM WZAEHLER WHERE ONR = 31 AND KNR = 100101")),
              QStringLiteral("2020-03-01/2024-07-31"));

    // A fresh base account and person row.
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ || KKLASSE || KBEW FROM KONTEN WHERE ONR = 31 AND KNR = 100100")), QStringLiteral("Unbelegt60J"));
    // Name and telephone come from the contact, the street from the order because the contact has
    // none. COALESCE is needed since one NULL would make the whole joined string NULL, and the new
    // contract has no end yet.
    EXPECT_EQ(text(QStringLiteral("SELECT BNAME || '|' || BVNAME || '|' || BTEL || '|' || BSTR || '|' || BEWWARTE || '|' || VBEGINN || '|' "
                                  "|| COALESCE(VENDE, '-') || '|' || BEWSTATUS FROM BEWOHNER WHERE ONR = 31 AND KNR = 100100")),
              QStringLiteral("Neu|Nina|0301|Hauptstraße 9|N|2024-08-01|-|0"));
    // The contact's bank name is longer than the 27 characters that fit here, so it has to be
    // shortened before the write.
    EXPECT_EQ(text(QStringLiteral("SELECT BBANK FROM BEWOHNER WHERE ONR = 31 AND KNR = 100100")).size(), 27) << "cut to the column";
    EXPECT_EQ(text(QStringLiteral("SELECT VNOTIZ FROM BEWOHNER WHERE ONR = 31 AND KNR = 100100")), QStringLiteral("kommt mit Hund"));

    // Shares: kind 1 kept, kinds 2 and 3 start at 0.
    EXPECT_EQ(text(QStringLiteral("SELECT S1 || '/' || S3 || '/' || S4 FROM ANTEILE WHERE ONR = 31 AND KNR = 100100")),
              QStringLiteral("72.5000/0.0000/0.0000"));
    // Meter 5: the end reading is the new start, the factor kept, the period starts the day after.
    EXPECT_EQ(text(QStringLiteral("SELECT ZANF5 || '/' || ZUMRECH5 || '/' || ZDANF5 FROM WZAEHLER WHERE ONR = 31 AND KNR = 100100")),
              text(QStringLiteral("SELECT ZENDE5 || '/' || ZUMRECH5 || '/' || '2024-08-01' FROM WZAEHLER WHERE ONR = 31 AND KNR = 100101")));
    // The check above only compares the two rows with each other. This one ties the new start to
    // the reading 1234.5 from the setup.
    EXPECT_TRUE(text(QStringLiteral("SELECT ZANF5 FROM WZAEHLER WHERE ONR = 31 AND KNR = 100100")).startsWith(QStringLiteral("1234.5")));
}

TEST_F(PersonWechselTest, OwnerChangeMovesTheLettingContractAndKeepsTheHouseMoney)
{
    haus(32, 1);
    einheit(32, 1, QStringLiteral("Whg"));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME) VALUES (3201, 'Verkäufer')"));
    // EIGENNUTZER is set to 'J' and the house money to 210.55 so that the test can tell what the
    // new owner row resets and what it keeps.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 3201, EZBEGINN = '2010-01-01', EZENDE = '2024-12-31', Z1 = 210.55, "
                        "EIGENNUTZER = 'J' WHERE ONR = 32 AND KNR = 200100"));
    exec(QStringLiteral("UPDATE KONTEN SET SEVKNR = 300100 WHERE ONR = 32 AND KNR = 200100"));
    exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, HGWEG) "
                        "VALUES (32, 300100, 200100, 3201, '2015-01-01', '5000-12-31', 0)"));
    // The posting names both the owner account and the letting contract, so the contract's new
    // number has to reach it too.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, DATUM, SEVKNR) VALUES (32001, 32, 200100, 32, "
                        "8000, 90, '2024-05-01', 300100)"));
    mainConn().commitRetaining();
    aktuell(32, 1);

    WechselAuftrag a;
    a.bewohner = false;
    a.onr = 32;
    a.enr = 1;
    a.beginn = QDate(2010, 1, 1);
    a.ende = QDate(2024, 12, 31);
    // The house money travels in the order and is given as a decimal string, so the amount stays
    // exact.
    a.z1 = db::Decimal::fromString(QStringLiteral("210.55"));
    // The order names no waiting contact, so an empty callback is enough.
    const WechselErgebnis e = PersonenWechsel(mainConn(), Vars->Schluessel, a, {});
    EXPECT_EQ(e.altKonto, 200101);
    ASSERT_TRUE(e.sevKnrNeu);
    // The contract number moves by the same step as the account: 200100 to 200101 and 300100 to
    // 300101.
    EXPECT_EQ(*e.sevKnrNeu, 300101);
    EXPECT_EQ(num(QStringLiteral("SELECT SEVKNR FROM KONTEN WHERE ONR = 32 AND KNR = 200101")), 300101);
    EXPECT_EQ(num(QStringLiteral("SELECT SEVKNR FROM SEVERTRAG WHERE ONR = 32")), 300101);
    EXPECT_EQ(num(QStringLiteral("SELECT EIGKNR FROM SEVERTRAG WHERE ONR = 32")), 200101) << "follows by its foreign key";
    EXPECT_EQ(num(QStringLiteral("SELECT SEVKNR FROM BUCHUNG WHERE BNR = 32001")), 300101);
    // The fresh row has the placeholder owner -1, keeps the house money, drops the owner-occupier
    // mark and starts on 1.1.2025 with no end.
    EXPECT_EQ(text(QStringLiteral("SELECT EIGNR || '|' || Z1 || '|' || EIGENNUTZER || '|' || EZBEGINN || '|' || COALESCE(EZENDE, '-') || '|' "
                                  "|| RECHNR FROM EIGENTUEMER WHERE ONR = 32 AND KNR = 200100")),
              QStringLiteral("-1|210.55|N|2025-01-01|-|0"));
    EXPECT_EQ(text(QStringLiteral("SELECT KKLASSE || KBEW FROM KONTEN WHERE ONR = 32 AND KNR = 200100")), QStringLiteral("62N"));
}

TEST_F(PersonWechselTest, AFailingMeterCarryLeavesNothingChanged)
{
    bewohnteEinheit(33);
    mainConn().executeImmediate(QStringLiteral("CREATE EXCEPTION E_TEST_ZAEHLER 'Zählerstand gesperrt'"));
    // The trigger lets the meter step of the change fail by refusing a new start date. IS DISTINCT
    // FROM also fires when the old date is NULL, where a plain <> would yield NULL and let the
    // update pass.
    mainConn().executeImmediate(QStringLiteral("CREATE TRIGGER TEST_WZAEHLER_SPERRE FOR WZAEHLER BEFORE UPDATE AS BEGIN IF (NEW.ZDANF5 IS "
                                               "DISTINCT FROM OLD.ZDANF5) THEN EXCEPTION E_TEST_ZAEHLER; END"));
    // The trigger is committed before the change runs, so the change meets it and its own rollback
    // cannot remove it.
    mainConn().commitRetaining();
    EXPECT_THROW((void)PersonenWechsel(mainConn(), Vars->Schluessel, bewohnerAuftrag(33), {}), std::exception);
    // Dropped at once, because the trigger would block meter updates in later tests on the same
    // database.
    mainConn().executeImmediate(QStringLiteral("DROP TRIGGER TEST_WZAEHLER_SPERRE"));
    mainConn().commitRetaining();
    // A single number in the list shows two things: no 100101 was left behind, and the base
    // account has its old number back.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(KNR) FROM KONTEN WHERE ONR = 33 AND KNR BETWEEN 100100 AND 100199")), QStringLiteral("100100"));
    EXPECT_EQ(text(QStringLiteral("SELECT BNAME FROM BEWOHNER WHERE ONR = 33 AND KNR = 100100")), QStringLiteral("Alt"));
    // The change would have set this share to 0, so 2.0000 shows that the share step was undone as
    // well.
    EXPECT_EQ(text(QStringLiteral("SELECT S3 FROM ANTEILE WHERE ONR = 33 AND KNR = 100100")), QStringLiteral("2.0000"));
}

TEST_F(PersonWechselTest, UnitDialogRunsTheResidentChange)
{
    bewohnteEinheit(34);
    const bool ergebnis = bearbeiten(
        0,
        [this](TEStammDlg& dlg) {
            // Runs the whole change inside the open dialog. The information window it brings up is
            // confirmed by wechselInfo, passed as the last argument.
            dlg.NeuMieterBtnClick();
            const QStringList texte = messages->texts();
            ASSERT_EQ(texte.size(), 2) << texte.join(u'|').toStdString();
            EXPECT_EQ(texte[0], QStringLiteral("Hausanteile wurden aktualisiert."));
            EXPECT_TRUE(texte[1].startsWith(QStringLiteral("Bewohnerwechsel wurde durchgeführt.")));
            EXPECT_TRUE(dlg.Gewechselt);
            // The form now has to show the new resident's row: start on the day after the old end,
            // no end, and the address carried over.
            EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("VBEGINN")))->text(), QStringLiteral("01.08.2024"));
            EXPECT_TRUE(qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("VENDE")))->text().isEmpty());
            EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BSTR")))->text(), QStringLiteral("Hauptstraße 9"));
            EXPECT_EQ(dlg.StatusCBox->currentText(), QStringLiteral("Vermietet"));
            // The old postings went along to 100101, so the new base account starts at zero and
            // the dunning panel is hidden.
            EXPECT_EQ(dlg.BSaldoLabel->text(), QStringLiteral("0,00 €"));
            EXPECT_TRUE(dlg.BMahnPanel->isHidden());
            dlg.resize(1024, 768);
            dlg.grab().save(bilderOrdner() + QStringLiteral("/einheit_nach_bewohnerwechsel.png"));
            // The new resident is still nameless. Saving the name also renames the account, built
            // from the name and the unit's label: "Neumann EG links".
            qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BNAME")))->setText(QStringLiteral("Neumann"));
            dlg.OKBtnClick();
        },
        wechselInfo);
    EXPECT_TRUE(ergebnis);
    // Rolling back first means that the reads below see only what the dialog really committed.
    mainConn().rollbackRetaining();
    EXPECT_EQ(text(QStringLiteral("SELECT BNAME FROM BEWOHNER WHERE ONR = 34 AND KNR = 100101")), QStringLiteral("Alt")) << "committed";
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 34 AND KNR = 100100")), QStringLiteral("Neumann EG links"));
}

TEST_F(PersonWechselTest, YesToTheMeterQuestionStopsTheChangeWithNothingWritten)
{
    bewohnteEinheit(35);
    // With start and end both 0 the meter counts as not yet recorded, which brings up the
    // question.
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF5 = 0, ZENDE5 = 0 WHERE ONR = 35"));
    mainConn().commitRetaining();
    // The question is phrased the other way round: Yes cancels the change so that the readings can
    // be entered.
    messages->answer(mrYes);
    bearbeiten(
        0,
        [this](TEStammDlg& dlg) {
            dlg.NeuMieterBtnClick();
            const QStringList texte = messages->texts();
            ASSERT_EQ(texte.size(), 2);
            // The entry names the key with two digits, its title and the meter: key 5, "Wasser",
            // meter 5.
            EXPECT_TRUE(texte[0].startsWith(QStringLiteral("Folgende Zählerstände sind noch nicht erfasst: \n\n05 Wasser (Z5)")))
                << texte[0].toStdString();
            EXPECT_TRUE(texte[0].endsWith(QStringLiteral("Möchten Sie den Bewohnerwechsel abbrechen und die Zählerstände eingeben?")));
            EXPECT_TRUE(texte[1].startsWith(QStringLiteral("Bewohnerwechsel abgebrochen.")));
            // After the abort the dialog turns to another page by itself, and Gewechselt stays
            // false.
            EXPECT_EQ(dlg.BewNotebook->currentIndex(), 6);
            EXPECT_FALSE(dlg.Gewechselt);
        },
        wechselInfo);
    mainConn().rollbackRetaining();
    // The range starts at 100101 to leave out the base account; a former account here would mean
    // that the change had begun to write.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 35 AND KNR BETWEEN 100101 AND 100199")), 0);
}

TEST_F(PersonWechselTest, VacancyNamesAreSetAndClearedWithTheLettingStatus)
{
    bewohnteEinheit(36);
    bearbeiten(0, [this](TEStammDlg& dlg) {
        auto name = [&dlg](const char* spalte) { return qobject_cast<QLineEdit*>(dlg.feld('B', QString::fromLatin1(spalte)))->text(); };
        // Answers are used up in the order they are queued, so both have to be there before the
        // index changes.
        messages->answer(mrYes); // "Wichtiger Hinweis"
        messages->answer(mrYes); // names reset
        // Setting the index already runs the dialog's handler; the messages are there when the
        // call returns.
        dlg.StatusCBox->setCurrentIndex(1);
        ASSERT_EQ(messages->texts().size(), 2);
        EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Wichtiger Hinweis: Der aktuelle Bewohner ist: Alt Anna")));
        EXPECT_TRUE(messages->texts()[1].startsWith(QStringLiteral("Sie haben den Status \"Leerstand\" ausgewählt.")));
        EXPECT_EQ(name("BNAME"), QStringLiteral("Leerstand"));
        EXPECT_EQ(name("BVNAME"), QString());

        messages->clear();
        messages->answer(mrYes);
        dlg.StatusCBox->setCurrentIndex(0);
        EXPECT_EQ(messages->texts().size(), 1);
        EXPECT_EQ(name("BNAME"), QString()) << "Vermietet clears the vacancy name";

        // A name that already marks a vacancy is left alone.
        qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BNAME")))->setText(QStringLiteral("Leerstand seit 1.8."));
        messages->clear();
        messages->answer(mrYes);
        dlg.StatusCBox->setCurrentIndex(1);
        // Only the first question comes. The name starts with "Leerstand", so nothing needs to be
        // reset and the second question is left out.
        EXPECT_EQ(messages->texts().size(), 1);
        EXPECT_EQ(name("BNAME"), QStringLiteral("Leerstand seit 1.8."));

        // No to the first question puts the status back.
        messages->clear();
        messages->answer(mrNo);
        dlg.StatusCBox->setCurrentIndex(0);
        // The box had already moved to 0 when the question came, so No has to put it back to 1.
        EXPECT_EQ(dlg.StatusCBox->currentIndex(), 1);
    });
}

TEST_F(PersonWechselTest, OwnerOccupierCopiesTheOwnerAddressAndRefusesThePlaceholder)
{
    haus(37, 2);
    einheit(37, 1, QStringLiteral("OG"));
    // The owner exists in EIGADR but is not assigned to the unit, which still has the placeholder.
    // That is the first case below.
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT, EBANK) VALUES (3701, 'Selbst', 'Sven', 'Weg 1', "
                        "'99999 Dorf', 'Bank X')"));
    mainConn().commitRetaining();
    aktuell(37, 2);
    bearbeiten(2, [this](TEStammDlg& dlg) {
        auto feld = [&dlg](const char* spalte) { return qobject_cast<QLineEdit*>(dlg.feld('B', QString::fromLatin1(spalte))); };
        messages->answer(mrYes);
        dlg.EigennutzerCBox->setChecked(true);
        ASSERT_EQ(messages->texts().size(), 2);
        EXPECT_TRUE(messages->texts()[1].startsWith(QStringLiteral("Hinweis: Kontrollieren Sie bitte ob der Wohnung ein Eigentümer")));
        EXPECT_EQ(feld("BNAME")->text(), QString()) << "no owner, no copy";

        // Assigns the owner directly in the dataset behind the dialog, without going through the
        // owner list.
        Main_DM->EigentuemerIBDataSet.setInt(QStringLiteral("EIGNR"), 3701);
        messages->clear();
        // The box has to be cleared first: setting a checked box to checked again changes nothing
        // and would not start the copy. Clearing it also unlocks the name field.
        dlg.EigennutzerCBox->setChecked(false);
        EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Hinweis: Der Eigentümer ist nicht mehr Eigennutzer.")));
        EXPECT_FALSE(feld("BNAME")->isReadOnly());
        messages->answer(mrYes);
        dlg.EigennutzerCBox->setChecked(true);
        EXPECT_EQ(feld("BNAME")->text(), QStringLiteral("Selbst"));
        EXPECT_EQ(feld("BVNAME")->text(), QStringLiteral("Sven"));
        EXPECT_EQ(feld("BPLZORT")->text(), QStringLiteral("99999 Dorf"));
        // The owner has 'Bank X', so an empty field shows that the bank is left out on purpose; it
        // also stays editable below while name and street are locked.
        EXPECT_EQ(feld("BBANK")->text(), QString()) << "bank data stay";
        EXPECT_TRUE(feld("BNAME")->isReadOnly());
        EXPECT_TRUE(feld("BSTR")->isReadOnly());
        EXPECT_FALSE(feld("BBANK")->isReadOnly());
        // The pictures are for looking at and are not compared. A fixed size keeps them alike from
        // run to run.
        dlg.resize(1024, 768);
        dlg.grab().save(bilderOrdner() + QStringLiteral("/einheit_eigennutzer.png"));
        dlg.PageControlStammDlg->setCurrentIndex(1);
        dlg.grab().save(bilderOrdner() + QStringLiteral("/einheit_eigentuemer.png"));
        dlg.PageControlStammDlg->setCurrentIndex(0);
        dlg.BewNotebook->setCurrentIndex(3);
        dlg.grab().save(bilderOrdner() + QStringLiteral("/einheit_vertrag.png"));
    });
}

TEST_F(PersonWechselTest, BalanceShowsDebtRedWithTheDunningLevelAndCreditGreen)
{
    bewohnteEinheit(38);
    einheit(38, 2, QStringLiteral("OG"));
    // A debit of 400 on the resident account is shown as -400,00. The next posting credits 75 to
    // unit 2 and appears there as 75,00.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, DATUM) VALUES (38001, 38, 100100, 38, 8000, 400, "
                        "'2024-06-01')"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, DATUM) VALUES (38002, 38, 1200, 38, 100200, 75, "
                        "'2024-06-01')"));
    exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 2, MAHNDATUM = '2024-07-15' WHERE ONR = 38 AND KNR = 100100"));
    mainConn().commitRetaining();
    bearbeiten(0, [this](TEStammDlg& dlg) {
        EXPECT_EQ(dlg.BSaldoLabel->text(), QStringLiteral("-400,00 €"));
        EXPECT_TRUE(dlg.BSaldoLabel->styleSheet().contains(QStringLiteral("red")));
        EXPECT_FALSE(dlg.BMahnPanel->isHidden());
        EXPECT_EQ(dlg.BMahnCBox->currentText(), QStringLiteral("2"));
        EXPECT_EQ(dlg.BMahnDatumLabel->text(), QStringLiteral("Zul. gemahnt: 15.07.24"));

        // Index 4 asks for confirmation, and No has to restore both the box and the stored level
        // 2.
        messages->answer(mrNo);
        dlg.BMahnCBox->setCurrentIndex(4);
        // The handler is called directly after the index is set, as it would run after a user's
        // choice.
        dlg.MahnstufeGeaendert(true);
        EXPECT_TRUE(messages->texts().value(0).contains(QStringLiteral("\"RA = beim Rechtsanwalt\"")));
        EXPECT_EQ(dlg.BMahnCBox->currentText(), QStringLiteral("2"));
        EXPECT_EQ(num(QStringLiteral("SELECT KMAHNSTUFE FROM KONTEN WHERE ONR = 38 AND KNR = 100100")), 2) << "No writes nothing";
        // Level 3 needs no confirmation, so no answer is queued, and the row changes while the
        // dialog is still open.
        dlg.BMahnCBox->setCurrentIndex(3);
        dlg.MahnstufeGeaendert(true);
        EXPECT_EQ(num(QStringLiteral("SELECT KMAHNSTUFE FROM KONTEN WHERE ONR = 38 AND KNR = 100100")), 3) << "written at once";
    });
    mainConn().rollbackRetaining();

    // Built by hand because bearbeiten() in this fixture always opens unit 1, and the credit is on
    // unit 2.
    TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText);
    ModalDriver driver;
    driver.then<TEStammDlg>([](TEStammDlg& d) {
        EXPECT_EQ(d.BSaldoLabel->text(), QStringLiteral("75,00 €"));
        EXPECT_TRUE(d.BSaldoLabel->styleSheet().contains(QStringLiteral("green")));
        EXPECT_TRUE(d.BMahnPanel->isHidden());
        d.AbbruchBtnClick();
    });
    // House kind, unit and both account numbers have to be set before EditWohnung() loads the
    // unit; for unit 2 the resident account is 100200.
    dlg.HausArt = 0;
    dlg.EinheitNr = 2;
    dlg.BewKNR = BewohnerKonto(2);
    dlg.EigKNR = EigentuemerKonto(2);
    dlg.EditWohnung(Vars->AktHausText);
    EXPECT_EQ(driver.pending(), 0);
}

// Eight digits are complete, with or without the blanks after the third and sixth. Nothing but
// blanks, or an empty text, counts as not entered and is not reported. The four incomplete cases
// have seven digits each, such as "123 4 6 78" with a blank in place of the 5.
TEST_F(PersonWechselTest, GermanSortCodeWithABlankIsIncomplete)
{
    const struct
    {
        const char* text;
        bool unvollstaendig;
    } faelle[] = {{"123 456 78", false}, {"12345678", false}, {"          ", false}, {"", false},
                  {"123 4 6 78", true},  {"1234567", true},   {"12 456 78", true},   {"123 456 7 ", true}};
    for (const auto& f : faelle)
        EXPECT_EQ(BlzUnvollstaendig(QString::fromLatin1(f.text)), f.unvollstaendig) << f.text;

    bewohnteEinheit(39);
    // The country is set here because the check applies to German sort codes.
    Vars->Land = 1;
    bearbeiten(0, [this](TEStammDlg& dlg) {
        auto* blz = qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BBLZ")));
        blz->setText(QStringLiteral("123 4 6 78"));
        // False tells the caller that the field must not be left yet.
        EXPECT_FALSE(dlg.BlzVerlassen());
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Die Bankleitzahl ist unvollständig.")});
    });
}

TEST_F(PersonWechselTest, ChoosingTheOwnerRenamesTheOwnerAccountAtOnce)
{
    haus(40, 1);
    einheit(40, 1, QStringLiteral("DG"));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (4001, 'Käufer', 'Karl')"));
    mainConn().commitRetaining();
    aktuell(40, 1);
    bearbeiten(
        1,
        [this](TEStammDlg& dlg) {
            // Opens the owner list, a modal dialog; the driver step at the end of this test picks
            // owner 4001 in it.
            dlg.EListBtnClick();
            EXPECT_TRUE(messages->texts().isEmpty()) << "the placeholder before: no question";
        EXPECT_EQ(Main_DM->EigentuemerIBDataSet.integer(QStringLiteral("EIGNR")), 4001);
        // The account is read while the unit dialog is still open and OK has not been clicked, so
        // the new name must already be written.
        EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 40 AND KNR = 200100")), dlg.EigKontoText);
        EXPECT_TRUE(dlg.EigKontoText.startsWith(QStringLiteral("Käufer"))) << dlg.EigKontoText.toStdString();
        // The account text is the owner's name followed by the unit's label, here "DG".
        EXPECT_TRUE(dlg.EigKontoText.endsWith(QStringLiteral(" DG")));
        },
        [](ModalDriver& driver) {
            driver.then<TEigListDlg>([](TEigListDlg& d) {
                // The row has to be selected first, since AuswahlClick() takes over the current
                // one.
                d.LocateEigNr(4001);
                d.AuswahlClick();
            });
        });
}

} // namespace
} // namespace kovaro::test
