// The heating-cost dialog driven headless: loading with its presets, the fuel and unit rules, the
// percent edits, saving at close (also when it fails), and the statement run through the front end.
#include "heating_fixture.h"

#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "heatingcosts/heizkost_einstellungen.h"
#include "heatingcosts/heizkosten_verteilung.h"
#include "heatingcosts/ui/heizkost_dlg.h"
#include "heatingcosts/ui/hxv_main_form.h"
#include "statements/abr_lauf.h"
#include "statements/ui/abr_ausgabe_anschluss.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "foundation/db/query.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kovaro::test {
namespace {

using namespace heating;

// The tests call the dialog's handlers directly and never start its event loop. Loading happens in
// FormShow and saving in done(), so what is stored can be checked right after closing.
class HeizkostDlgTest : public HeatingTest
{
protected:
    /// A house with two units, the fuel account 4000 (flagged), a second expense account 4100,
    /// heating ancillary costs (4200) and cold water (4300), and the keys 1, 5, 6 and 7.
    static void hausMitKosten(int onr, int art = 0)
    {
        haus(onr, art, 2);
        konto(onr, 4000, 0, true);
        konto(onr, 4100, 0);
        konto(onr, 4200, 1);
        konto(onr, 4300, 4);
        buchung(onr, 4000, 3000, d(2026, 3, 1), 3000.0, 19);
        buchung(onr, 4200, 500, d(2026, 5, 1), std::nullopt, 19);
        buchung(onr, 4300, 800, d(2026, 5, 1), std::nullopt, 7);
        // Owners' keys begin at 50, so a house of kind 1 gets the same four keys moved by 49: 1,
        // 5, 6 and 7 become 50, 54, 55 and 56.
        const int basis = art == 1 ? 49 : 0;
        schluessel(onr, basis + 1, 1, QStringLiteral("Wohnfläche"));
        schluessel(onr, basis + 5, 1, QStringLiteral("Personen"));
        schluessel(onr, basis + 6, 1, QStringLiteral("Kaltwasser"));
        schluessel(onr, basis + 7, 1, QStringLiteral("Nutzfläche"));
        // Later tests depend on this choice matching the flagged account 4000, since closing can
        // move both.
        exec(QStringLiteral("UPDATE OBJEKTE SET BRENNKOSTKTO = 4000 WHERE ONR = %1").arg(onr));
        mainConn().commitRetaining();
    }

    std::unique_ptr<THeizkostDlg> zeige(int onr)
    {
        // The dialog takes its house from this global, so it must be set before the dialog is
        // created and shown.
        Vars->AktObjekt = onr;
        auto dlg = std::make_unique<THeizkostDlg>();
        dlg->FormShow();
        return dlg;
    }

    static QString inthk(int onr)
    {
        // The default text tells a missing entry from one that was stored empty.
        return kovaIni().ReadString(QStringLiteral("INTHK"), QString::number(onr), QStringLiteral("<leer>"));
    }
    static QString text(const QString& sql) { return db::toString(queryValue(mainConn(), sql)).trimmed(); }
};

TEST_F(HeizkostDlgTest, ANewHouseGetsTheKeysOfItsSideAndThePresetPercentages)
{
    struct Fall
    {
        int onr, art;
        int b1, b2, w1, w2, kw;
        const char* suffix;
    };
    // A house of kind 2 (residents and owners) uses the residents' keys.
    for (const Fall& f : {Fall{940, 0, 1, 7, 1, 5, 6, "Bew."}, Fall{941, 2, 1, 7, 1, 5, 6, "Bew."},
                          Fall{942, 1, 50, 50, 50, 50, 55, "Eig."}}) {
        SCOPED_TRACE(f.onr);
        hausMitKosten(f.onr, f.art);
        auto dlg = zeige(f.onr);
        EXPECT_EQ(dlg->BewohnerSeite, f.art != 1);
        // Residents can choose among the numbers 1 to 49, owners among 50 to 99, hence the
        // different list lengths.
        ASSERT_EQ(dlg->BUSchlCBox->count(), f.art == 1 ? 50 : 49);
        EXPECT_TRUE(dlg->BUSchlCBox->currentText().endsWith(QString::fromLatin1(f.suffix)));
        // The number is padded to two places, so the first five characters identify a key on both
        // sides.
        EXPECT_EQ(dlg->BUSchlCBox->currentText().left(5), f.art == 1 ? QStringLiteral("50 - ") : QStringLiteral(" 1 - "));
        EXPECT_EQ(dlg->cbHeizExtBrenn->currentText(), QStringLiteral("Öl in Liter")) << "EXTHEIZART NULL";
        EXPECT_DOUBLE_EQ(dlg->DBEdit10->Value(), 18);
        EXPECT_DOUBLE_EQ(dlg->DBEdit11->Value(), 82);
        EXPECT_TRUE(dlg->Angezeigt);
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
        // Closing stores the proposals even though nothing was edited; the checks below read what
        // was shown as a preset.
        dlg->done(QDialog::Accepted);
        EXPECT_EQ(text(QStringLiteral("SELECT BUSCHL1 || ',' || BUSCHL2 || ',' || WUSCHL1 || ',' || WUSCHL2 || ',' || KWUSCHL "
                                      "FROM OBJEKTE WHERE ONR = %1")
                           .arg(f.onr)),
                  QStringLiteral("%1,%2,%3,%4,%5").arg(f.b1).arg(f.b2).arg(f.w1).arg(f.w2).arg(f.kw));
        // The fuel shown for a NULL code becomes a real code at closing.
        EXPECT_EQ(num(QStringLiteral("SELECT EXTHEIZART FROM OBJEKTE WHERE ONR = %1").arg(f.onr)), 11);
        EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT WWFEST FROM OBJEKTE WHERE ONR = %1").arg(f.onr)), 18);
        EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT HEIZBRENNKPROZ FROM OBJEKTE WHERE ONR = %1").arg(f.onr)), 82);
    }
}

TEST_F(HeizkostDlgTest, AnAssociationWithoutSettingsIsProposedItsHeatingAccountAndKeysNeverAReserve)
{
    // As a new owners' association has it: the reserve account first by number, the fuel and
    // warm-water accounts of its chart with their keys, no fuel account chosen yet.
    const int onr = 939;
    haus(onr, 1, 2);
    // The lowest account number in the house, so a proposal that simply took the first account
    // would choose this one.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, RLPOS) VALUES (%1, 30000, "
                        "'Zuführung Rücklagen', 1, 'N', 3, 1)").arg(onr));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, KUSCHLNR1, KUSCHLPROZ1) VALUES (%1, 50200, "
                        "'Wasserversorgung', 1, 'N', 1, 50, 10000)").arg(onr));
    // This account carries IHEIZEXT 10 and key 53, the warm-water account below 30 and key 55. The
    // expected proposals are taken from these, not from the water supply account with key 50.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, IHEIZK, IHEIZEXT, KUSCHLNR1, KUSCHLPROZ1) "
                        "VALUES (%1, 50400, 'Brennstoffkosten Heizung', 1, 'N', 2, 0, 10, 53, 10000)").arg(onr));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, IHEIZK, IHEIZEXT, KUSCHLNR1, KUSCHLPROZ1) "
                        "VALUES (%1, 50500, 'Warmwasserbereitung', 1, 'N', 2, 0, 30, 55, 10000)").arg(onr));
    exec(QStringLiteral("UPDATE OBJEKTE SET HEIZEXTERN = 'J' WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();

    auto dlg = zeige(onr);
    EXPECT_TRUE(dlg->KontenCBox->currentText().startsWith(QStringLiteral("50400    "))) << dlg->KontenCBox->currentText().toStdString();
    // Both heating keys come from the fuel account. For warm water the first key is also 53, as
    // the stored values at the end show, and only the second takes the 55 of the warm-water
    // account.
    EXPECT_EQ(dlg->BUSchlCBox->currentText().left(5), QStringLiteral("53 - "));
    EXPECT_EQ(dlg->BUschl2CBox->currentText().left(5), QStringLiteral("53 - "));
    EXPECT_EQ(dlg->WUschl2CBox->currentText().left(5), QStringLiteral("55 - "));
    dlg->resize(1024, 768);
    (void)checkWindow(dlg.get(), QStringLiteral("heizkost_vorschlag_weg"));

    // Switching to the own statement: the note that asks for "Weiter" finds it open.
    bool weiterOffen = false;
    // The callback runs while the message is being shown. That is the moment that matters:
    // checking the button after the click would not prove that it was enabled when the user was
    // told to press it.
    messages->onMessage = [&](const MessageRequest& m) {
        if (m.text.contains(QStringLiteral("Klicken Sie bitte auf \"Weiter\"")))
            weiterOffen = dlg->btnWeiter->isEnabled();
    };
    // setChecked does not emit clicked(), so the handler has to be called by hand.
    dlg->HeizKOVARButton->setChecked(true);
    dlg->HeizKOVARButtonClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Klicken Sie bitte auf \"Weiter\"")));
    EXPECT_TRUE(weiterOffen);
    // The callback holds references to locals of this test and must not be called again once they
    // are gone.
    messages->onMessage = nullptr;
    dlg->done(QDialog::Accepted);
    EXPECT_EQ(num(QStringLiteral("SELECT BRENNKOSTKTO FROM OBJEKTE WHERE ONR = %1").arg(onr)), 50400);
    EXPECT_EQ(text(QStringLiteral("SELECT BUSCHL1 || ',' || BUSCHL2 || ',' || WUSCHL1 || ',' || WUSCHL2 FROM OBJEKTE WHERE ONR = %1")
                       .arg(onr)),
              QStringLiteral("53,53,53,55"));
}

TEST_F(HeizkostDlgTest, FuelCalorificPresetsAndUnits)
{
    const int onr = 943;
    hausMitKosten(onr);
    // Own fuel with a unit that fits only metered heat, and a calorific value of 0: loading has to
    // correct both.
    exec(QStringLiteral("UPDATE OBJEKTE SET FERNWAERME = 'N', HEIZEINH = 'MWh', HEIZWERT = 0 WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();
    auto dlg = zeige(onr);
    EXPECT_EQ(dlg->FernWEinhCBox->currentText(), QStringLiteral("Liter")) << "MWh is no unit of a fuel with tank";
    EXPECT_EQ(dlg->FernWEinhCBox->findText(QStringLiteral("kWh")), -1);
    EXPECT_DOUBLE_EQ(dlg->DBEdit8->Value(), 10) << "heating oil's preset at the first show";

    struct Fall
    {
        const char* brennstoff;
        double heizwertVorher, heizwertNachher;
    };
    // A calorific value of 0 asks for the fuel's preset: Pellets get 4.9, while "Erdwärme" has
    // none and stays at 0. For "Strom" the 0.5 becomes 1.
    for (const Fall& f : {Fall{"Pellets", 0, 4.9}, Fall{"Pellets", 10, 10}, Fall{"Erdwärme", 0, 0}, Fall{"Strom", 0.5, 1}}) {
        SCOPED_TRACE(f.brennstoff);
        dlg->DBEdit8->SetValue(f.heizwertVorher);
        dlg->BrennstoffCBox->setCurrentText(QString::fromUtf8(f.brennstoff));
        EXPECT_DOUBLE_EQ(dlg->DBEdit8->Value(), f.heizwertNachher);
        // The two lists run in the same order, so the calorific entry has the index of the fuel;
        // without a value nothing is selected.
        EXPECT_EQ(dlg->cbHeizwert->currentIndex(), f.heizwertNachher == 0 ? -1 : dlg->BrennstoffCBox->currentIndex());
    }

    // kWh or MWh with a tank is refused for every fuel but "Erdwärme".
    dlg->BrennstoffCBox->setCurrentText(QStringLiteral("Heizöl"));
    // Selecting the unit triggers the check at once. The message appears and HeizEinheit goes back
    // to the last permitted unit.
    dlg->FernWEinhCBox->setCurrentText(QStringLiteral("MWh"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte geben Sie die Brennstoffmenge und nicht den Heizwert an. Die Einheit "
                                             "wurde zurückgesetzt")));
    EXPECT_EQ(dlg->HeizEinheit, QStringLiteral("Liter"));
    messages->clear();
    // The fuel has to change first, since the unit is judged against the fuel selected at that
    // moment.
    dlg->BrennstoffCBox->setCurrentText(QStringLiteral("Erdwärme"));
    dlg->FernWEinhCBox->setCurrentText(QStringLiteral("MWh"));
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(dlg->HeizEinheit, QStringLiteral("MWh"));

    // District heating offers kWh and hides the stock and the calorific controls.
    dlg->FernwaermeRButton->click();
    EXPECT_NE(dlg->FernWEinhCBox->findText(QStringLiteral("kWh")), -1);
    // isHidden is used because the dialog is never shown: isVisible would be false for its
    // controls in any case.
    EXPECT_TRUE(dlg->AnfangPanel->isHidden());
    EXPECT_TRUE(dlg->cbHeizwert->isHidden());
}

TEST_F(HeizkostDlgTest, PercentEditsAndUpDowns)
{
    const int onr = 944;
    hausMitKosten(onr);
    auto dlg = zeige(onr);
    dlg->HeizProzRButton->click();

    dlg->DBEdit10->SetValue(150);
    // Without a focus change the exit handler does not run by itself, so each edit is followed by
    // its call.
    dlg->DBEdit10Exit();
    EXPECT_TRUE(messages->saw(QStringLiteral("Wert muss zwischen 0 und 100 liegen")));
    EXPECT_DOUBLE_EQ(dlg->DBEdit10->Value(), 18) << "nothing changed";
    dlg->DBEdit11->SetValue(75);
    dlg->DBEdit11Exit();
    // The two fields are complements to 100, so 75 in one puts 25 in the other.
    EXPECT_DOUBLE_EQ(dlg->DBEdit10->Value(), 25);

    messages->clear();
    struct Fall
    {
        int nr;
        double wert;
        bool angenommen;
    };
    for (const Fall& f : {Fall{1, 120, false}, Fall{2, -1, false}, Fall{3, 60, true}, Fall{4, 100.4, true}, Fall{4, 100.6, false}}) {
        SCOPED_TRACE(f.nr * 1000 + f.wert);
        messages->clear();
        // The fields form two pairs, 12 with 13 and 14 with 15; the numbers 1 to 4 run through
        // them in order, and the partner is the other field of the pair.
        TNumberEdit* ed = f.nr == 1 ? dlg->DBEdit12 : f.nr == 2 ? dlg->DBEdit13 : f.nr == 3 ? dlg->DBEdit14 : dlg->DBEdit15;
        TNumberEdit* partner = f.nr == 1 ? dlg->DBEdit13 : f.nr == 2 ? dlg->DBEdit12 : f.nr == 3 ? dlg->DBEdit15 : dlg->DBEdit14;
        ed->SetValue(f.wert);
        dlg->ProzentExit(f.nr);
        // The message has to appear exactly when the value is refused, so both directions are
        // checked in one line.
        EXPECT_EQ(messages->saw(QStringLiteral("Geben Sie einen Wert zwischen 0 und 100 ein.")), !f.angenommen);
        if (f.angenommen) {
            EXPECT_DOUBLE_EQ(partner->Value(), 100 - f.wert);
        }
    }

    dlg->DBEdit12->SetValue(99);
    dlg->DBEdit13->SetValue(1);
    // Raising one field lowers its partner by the same step, from 99 and 1 to 100 and 0.
    dlg->UpDownClick(1, true);
    EXPECT_DOUBLE_EQ(dlg->DBEdit12->Value(), 100);
    EXPECT_DOUBLE_EQ(dlg->DBEdit13->Value(), 0);
    dlg->UpDownClick(1, true);
    EXPECT_DOUBLE_EQ(dlg->DBEdit12->Value(), 100) << "not above 100";
    // Stepping up the second field is the way back from the limit: it takes the step from the
    // first one.
    dlg->UpDownClick(2, true);
    EXPECT_DOUBLE_EQ(dlg->DBEdit12->Value(), 99);
    EXPECT_DOUBLE_EQ(dlg->DBEdit13->Value(), 1);
}

TEST_F(HeizkostDlgTest, ClosingMovesTheFuelFlagAndWritesTheVatTextReadByTheStatements)
{
    const int onr = 945;
    hausMitKosten(onr);
    // An account number that the house does not have, as after an account was deleted.
    exec(QStringLiteral("UPDATE OBJEKTE SET BRENNKOSTKTO = 9999 WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();
    auto dlg = zeige(onr);
    EXPECT_EQ(dlg->KontenCBox->currentIndex(), 0) << "an account not in the list preselects the first";
    EXPECT_TRUE(dlg->KontenCBox->currentText().startsWith(QStringLiteral("04000    ")));
    // Entries begin with the account number padded to five digits, so 4100 has to be searched as
    // 04100.
    dlg->KontenCBox->setCurrentIndex(dlg->KontenCBox->findText(QStringLiteral("04100"), Qt::MatchStartsWith));
    dlg->MwstCBox->setCurrentText(QStringLiteral("7,00"));
    // The VAT text goes to the ini file when it changes and does not wait for closing. The next
    // line reads it with the statements' own parser, which has to accept the decimal comma.
    EXPECT_EQ(inthk(onr), QStringLiteral("7,00")) << "written at once after loading";
    EXPECT_DOUBLE_EQ(HeizUstSatzAusText(inthk(onr)), 7.0);
    dlg->done(QDialog::Accepted);

    // Only one account may carry the fuel flag, so choosing 4100 takes it away from 4000.
    EXPECT_EQ(text(QStringLiteral("SELECT BHEIZ FROM KONTEN WHERE ONR = %1 AND KNR = 4000").arg(onr)), QStringLiteral("N"));
    // The text joins five columns: flag J, KKSTNR 3, IHEIZK 0 and twice -1 for the keys. The
    // account was created with KKSTNR 2, so closing also moves it to another cost type and clears
    // its keys.
    EXPECT_EQ(text(QStringLiteral("SELECT BHEIZ || KKSTNR || IHEIZK || KUSCHLNR1 || KUSCHLNR2 FROM KONTEN "
                                  "WHERE ONR = %1 AND KNR = 4100")
                       .arg(onr)),
              QStringLiteral("J30-1-1"));
    EXPECT_EQ(num(QStringLiteral("SELECT BRENNKOSTKTO FROM OBJEKTE WHERE ONR = %1").arg(onr)), 4100);
    EXPECT_EQ(text(QStringLiteral("SELECT HEIZEXTERN FROM OBJEKTE WHERE ONR = %1").arg(onr)), QStringLiteral("N"));
}

TEST_F(HeizkostDlgTest, ABillingFirmCloseStoresTheFirmsUnitOnly)
{
    struct Fall
    {
        int onr, code;
        const char* einheit;
    };
    for (const Fall& f : {Fall{946, 97, "Ster"}, Fall{947, 100, "Liter"}}) {
        SCOPED_TRACE(f.einheit);
        hausMitKosten(f.onr);
        exec(QStringLiteral("UPDATE OBJEKTE SET HEIZEXTERN = 'J', EXTHEIZART = %2 WHERE ONR = %1").arg(f.onr).arg(f.code));
        mainConn().commitRetaining();
        auto dlg = zeige(f.onr);
        EXPECT_TRUE(dlg->HeizExternRButton->isChecked());
        // With a billing firm the pages of the own statement are out of reach, so both navigation
        // buttons are disabled.
        EXPECT_FALSE(dlg->btnWeiter->isEnabled());
        EXPECT_FALSE(dlg->btnZurueck->isEnabled());
        EXPECT_TRUE(dlg->btnKOVAHK->isEnabled()) << "the exchange window of the billing firm";
        // Another account is chosen on purpose: the checks after closing expect account 4000 and
        // its flag unchanged.
        dlg->KontenCBox->setCurrentIndex(1);
        dlg->done(QDialog::Accepted);
        EXPECT_EQ(text(QStringLiteral("SELECT HEIZEINH FROM OBJEKTE WHERE ONR = %1").arg(f.onr)), QString::fromLatin1(f.einheit));
        EXPECT_EQ(num(QStringLiteral("SELECT BRENNKOSTKTO FROM OBJEKTE WHERE ONR = %1").arg(f.onr)), 4000);
        EXPECT_EQ(text(QStringLiteral("SELECT BHEIZ FROM KONTEN WHERE ONR = %1 AND KNR = 4000").arg(f.onr)), QStringLiteral("J"));
        // The VAT text belongs to the own statement, so this kind of closing writes no entry.
        EXPECT_EQ(inthk(f.onr), QStringLiteral("<leer>"));
    }
}

TEST_F(HeizkostDlgTest, TheExchangeWindowNeedsACurrencyAndSeesTheChosenFuel)
{
    hausMitKosten(958);
    exec(QStringLiteral("UPDATE OBJEKTE SET HEIZEXTERN = 'J', EXTHEIZART = 11 WHERE ONR = 958"));
    mainConn().commitRetaining();
    auto dlg = zeige(958);
    // The symbol is global and shared with other tests, so it is kept here and put back at the
    // end.
    const QString symbol = Vars->GeldSymbol;
    Vars->GeldSymbol.clear();
    ModalDriver modals;
    dlg->btnKOVAHK->click();
    EXPECT_EQ(messages->texts().value(0), heating::keinWaehrungssymbolMeldung());
    Vars->GeldSymbol = QStringLiteral("€");

    dlg->cbHeizExtBrenn->setCurrentIndex(ExtBrennstoffIndex(33));
    bool offen = false;
    // The step has to be registered before the click, because the click returns only after the
    // modal window has closed.
    modals.then<heating::TMainForm>([&](heating::TMainForm& f) {
        offen = true;
        // The button is locked while the window is open, so it cannot be opened twice, and it has
        // to be free again afterwards.
        EXPECT_FALSE(dlg->btnKOVAHK->isEnabled());
        f.btnBeenden->click();
    });
    dlg->btnKOVAHK->click();
    EXPECT_TRUE(offen);
    EXPECT_TRUE(modals.unexpected().isEmpty());
    EXPECT_TRUE(dlg->btnKOVAHK->isEnabled());
    // Read before the dialog closes, so the value cannot come from the save in done().
    EXPECT_EQ(num(QStringLiteral("SELECT EXTHEIZART FROM OBJEKTE WHERE ONR = 958")), 33) << "stored before the window opens";
    dlg->done(QDialog::Accepted);
    Vars->GeldSymbol = symbol;
}

TEST_F(HeizkostDlgTest, ASaveFailureIsRolledBackAndShownAndLeavesTheVatText)
{
    const int onr = 948;
    hausMitKosten(onr);
    auto dlg = zeige(onr);
    // Choosing another account gives the save a flag to move, which makes the rollback visible in
    // KONTEN as well.
    dlg->KontenCBox->setCurrentIndex(1);
    // Firebird makes schema changes effective at commit, so the exception is committed before the
    // trigger that refers to it is created.
    exec(QStringLiteral("CREATE EXCEPTION E_HEIZ_TEST 'Heizung gesperrt'"));
    mainConn().commitRetaining();
    exec(QStringLiteral("CREATE TRIGGER T_HEIZ_TEST FOR OBJEKTE BEFORE UPDATE AS BEGIN IF (NEW.ONR = %1) THEN "
                        "EXCEPTION E_HEIZ_TEST; END")
             .arg(onr));
    mainConn().commitRetaining();

    dlg->done(QDialog::Accepted);
    // The trigger goes first because it depends on the exception. Both are removed before the
    // checks, so that a failing check leaves nothing behind in the database.
    exec(QStringLiteral("DROP TRIGGER T_HEIZ_TEST"));
    mainConn().commitRetaining();
    exec(QStringLiteral("DROP EXCEPTION E_HEIZ_TEST"));
    mainConn().commitRetaining();

    EXPECT_TRUE(messages->saw(QStringLiteral("Die Einstellungen der Heizkostenabrechnung konnten nicht gespeichert werden.")));
    EXPECT_EQ(text(QStringLiteral("SELECT BHEIZ FROM KONTEN WHERE ONR = %1 AND KNR = 4000").arg(onr)), QStringLiteral("J"))
        << "the fuel flag stays where it was";
    // The proposed keys were shown in the dialog, but BUSCHL1 is still NULL: house and accounts
    // are saved in one transaction or not at all.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = %1 AND BUSCHL1 IS NULL").arg(onr)), 1);
    EXPECT_EQ(inthk(onr), QStringLiteral("<leer>"));
}

TEST_F(HeizkostDlgTest, NavigationFollowsThePage)
{
    const int onr = 949;
    hausMitKosten(onr);
    auto dlg = zeige(onr);
    EXPECT_FALSE(dlg->btnZurueck->isEnabled());
    EXPECT_TRUE(dlg->btnWeiter->isEnabled());
    // One click more than there are page changes: from page 0 four clicks reach page 4, and the
    // fifth must have no effect.
    for (int i = 0; i < 5; ++i)
        dlg->WeiterClick();
    EXPECT_EQ(dlg->Notebook->currentIndex(), 4);
    EXPECT_FALSE(dlg->btnWeiter->isEnabled());
    dlg->ZurueckClick();
    EXPECT_EQ(dlg->Notebook->currentIndex(), 3);
    EXPECT_TRUE(dlg->btnWeiter->isEnabled() && dlg->btnZurueck->isEnabled());
    // The heading contains the heating period of the house, so it also shows that the dates were
    // loaded.
    EXPECT_TRUE(dlg->Seite1Kopf->text() == QStringLiteral("2. Gesamtheizkosten (01.01.2026 bis 31.12.2026)"));

    // The five pages at 1024x768, for a look.
    dlg->resize(1024, 768);
    dlg->show();
    const QString ordner = QStringLiteral(KOVARO_TEST_WORK_DIR) + QStringLiteral("/heizkost_seiten");
    // Saving an image does not create missing folders, so the path has to exist first.
    QDir().mkpath(ordner);
    for (int seite = 0; seite < 5; ++seite) {
        dlg->Notebook->setCurrentIndex(seite);
        EXPECT_TRUE(dlg->grab().save(ordner + QStringLiteral("/seite%1.png").arg(seite)));
    }
    dlg->hide();
}

class HeizkostLaufTest : public HeizkostDlgTest
{
protected:
    /// The occupants: 100100 the whole year, 100200 from July; shares of keys 1, 5, 6 and 7.
    static void bewohnt(int onr)
    {
        belegt(onr, 100100, d(2020, 1, 1), QDate());
        // Unit 2 stands empty until July. This gap makes the front end ask whether to continue, so
        // the tests that go through with a run queue a Yes.
        belegt(onr, 100200, d(2026, 7, 1), QDate());
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Mieter' || KNR WHERE ONR = %1").arg(onr));
        anteile(onr, 100100, QStringLiteral("S1 = 60, S5 = 2, S6 = 1, S7 = 60"));
        anteile(onr, 100200, QStringLiteral("S1 = 40, S5 = 1, S6 = 1, S7 = 40"));
        mainConn().commitRetaining();
    }
};

TEST_F(HeizkostLaufTest, ARunDistributesSendsToTheRecipientsAndRemovesItsShareRows)
{
    const int onr = 950;
    hausMitKosten(onr);
    bewohnt(onr);
    auto dlg = zeige(onr);
    int runId = 0;
    QStringList zeilen;
    std::vector<int> konten;
    // The callback takes the place of the real output. It runs in the middle of the run, so it
    // copies what the later checks need.
    dlg->Versand = [&](const HeizkostenVersand& v) {
        zeilen = v.zeilen;
        // The house has two units, so 100300 does not exist and must not turn up among the
        // recipients.
        for (int knr : {100100, 100200, 100300})
            if (v.empfaenger->empfaenger(knr))
                konten.push_back(knr);
        runId = int(num(QStringLiteral("SELECT MAX(ID) FROM ABRANTEILE WHERE ONR = %1").arg(onr)));
        EXPECT_GT(runId, 0) << "the share rows are still there while the statements go out";
    };
    // The answer is queued in advance, since the question comes up while the print handler is
    // still running.
    messages->answer(mrYes);
    ModalDriver fahrer;
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& front) {
        front.IncAllBtn->click(); // a unit let from July only: continue despite the gap
        front.OKBtn->click();
    });
    dlg->btnDruckHKAbrClick();
    // Zero pending steps prove that the selection window really opened; otherwise the checks below
    // could be judging a run that never started.
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_EQ(zeilen.size(), 2);
    EXPECT_EQ(konten, (std::vector<int>{100100, 100200}));
    // 800 is the posting on the cold-water account 4300. Both occupants have one share, and no
    // time factor reduces it.
    EXPECT_NEAR(dbl(QStringLiteral("SELECT SUM(H5) FROM ANTEILE WHERE ONR = %1").arg(onr)), 800, 0.005)
        << "the cold water goes out in full";
    EXPECT_LT(dbl(QStringLiteral("SELECT ZF1 FROM ANTEILE WHERE ONR = %1 AND KNR = 100200").arg(onr)), 1)
        << "the later occupant pays the heating of its months only";
    EXPECT_GT(dbl(QStringLiteral("SELECT HEIZK FROM ANTEILE WHERE ONR = %1 AND KNR = 100100").arg(onr)), 0);
    // The share rows serve the sending only and are gone when the handler returns, while the
    // results stay in ANTEILE.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ABRANTEILE WHERE ONR = %1").arg(onr)), 0);
}

TEST_F(HeizkostLaufTest, ACostWhoseKeyTotalsZeroIsNamedBeforeTheStatementsGoOut)
{
    // The second warm-water key is one nobody has a value of: its 30 % go to nobody.
    const int onr = 953;
    hausMitKosten(onr);
    bewohnt(onr);
    // Both occupants get 0 for key 7, so its total is 0, while key 1 keeps 60 + 40 and can still
    // be distributed.
    anteile(onr, 100100, QStringLiteral("S7 = 0"));
    anteile(onr, 100200, QStringLiteral("S7 = 0"));
    exec(QStringLiteral("UPDATE OBJEKTE SET WUSCHLPROZ1 = 70, WUSCHLPROZ2 = 30 WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();
    auto dlg = zeige(onr);
    dlg->WUschl2CBox->setCurrentIndex(SchluesselIndex(7, true));
    // If the first warm-water key were also 7, both parts would be lost and the last check of this
    // test would mean nothing.
    ASSERT_NE(dlg->WUschlCBox->currentIndex(), SchluesselIndex(7, true));
    bool vorDemVersand = false;
    double warmwasser2 = 0;
    dlg->Versand = [&](const HeizkostenVersand&) {
        // Looking for the message inside the callback proves the order: the user is told before
        // the statements go out and not after.
        vorDemVersand = messages->saw(QStringLiteral("Diese Kosten der Heizkostenabrechnung werden nicht verteilt"));
        warmwasser2 = dbl(QStringLiteral("SELECT SUM(H4) FROM ANTEILE WHERE ONR = %1").arg(onr));
    };
    messages->answer(mrYes);
    ModalDriver fahrer;
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& front) {
        front.IncAllBtn->click();
        front.OKBtn->click();
    });
    dlg->btnDruckHKAbrClick();
    EXPECT_EQ(fahrer.pending(), 0);
    const QString alle = messages->texts().join(u'\n');
    EXPECT_TRUE(vorDemVersand) << alle.toStdString();
    EXPECT_EQ(warmwasser2, 0.0);
    // Index 4 is the second warm-water part, matching column H4. The expected message is built
    // from the dialog's own figures, so the test does not depend on a fixed amount.
    const double teil = HeizKostenteile(dlg->haus(), dlg->rechnung())[4];
    EXPECT_GT(teil, 0);
    EXPECT_TRUE(alle.contains(QStringLiteral("Warmwasser 2: %1 € (der Umlageschlüssel 7 Nutzfläche hat die Summe 0 qm)")
                                  .arg(FormatFloat(QStringLiteral("#,##0.00"), teil))))
        << alle.toStdString();
    EXPECT_FALSE(alle.contains(QStringLiteral("Warmwasser 1:")));
}

TEST_F(HeizkostLaufTest, ACancelledRunAndAMissingKeySendNothing)
{
    const int onr = 951;
    hausMitKosten(onr);
    bewohnt(onr);
    auto dlg = zeige(onr);
    int gesendet = 0;
    dlg->Versand = [&](const HeizkostenVersand&) { ++gesendet; };
    {
        // Each run has a driver of its own in its own block, so the steps of the cancelled run
        // cannot reach the next one.
        ModalDriver fahrer;
        fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& front) { front.BtnCancel->click(); });
        dlg->btnDruckHKAbrClick();
    }
    EXPECT_EQ(gesendet, 0);
    // HEIZK is still NULL for everyone: cancelling takes effect before anything is distributed.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ANTEILE WHERE ONR = %1 AND HEIZK IS NOT NULL").arg(onr)), 0);

    // The window is confirmed this time, so the refusal comes from the distribution itself, which
    // needs a valid key in every slot.
    dlg->KaltWasserCBox->setCurrentIndex(-1); // no cold-water key
    {
        messages->answer(mrYes);
        ModalDriver fahrer;
        fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& front) {
            front.IncAllBtn->click(); // a unit let from July only: continue despite the gap
            front.OKBtn->click();
        });
        dlg->btnDruckHKAbrClick();
    }
    EXPECT_EQ(gesendet, 0);
    EXPECT_TRUE(messages->saw(QStringLiteral("müssen gültige Umlageschlüssel angegeben werden")));
    // The run had already written its share rows when the key was refused, so they have to be
    // removed on this path too.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ABRANTEILE WHERE ONR = %1").arg(onr)), 0);
}

TEST_F(HeizkostLaufTest, TheRecipientsOfEachSideWithEveryKeyColumnOnce)
{
    const int onr = 952;
    hausMitKosten(onr);
    HeizHaus h = heizHaus(onr);
    h.buschl1 = 1;
    h.buschl2 = 7;
    h.wuschl1 = 1;
    h.wuschl2 = 5;
    h.kwuschl = 6;
    EXPECT_EQ(HeizEmpfaengerSpalten(h), QStringLiteral("abranteile.S1, abranteile.S7, abranteile.S5, abranteile.S6"));
    h.kwuschl = 0;
    // A key of 0 means none and is left out, as a column S0 must not get into the query.
    EXPECT_EQ(HeizEmpfaengerSpalten(h), QStringLiteral("abranteile.S1, abranteile.S7, abranteile.S5"));
    h.kwuschl = 6;

    // Mark 2 stands for a recipient. Both a resident and an owner carry it, so the lists below
    // have to separate them by the kind of the house.
    exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 2 WHERE ONR = %1 AND KNR IN (100100, 200100)").arg(onr));
    exec(QStringLiteral("INSERT INTO ABRANTEILE (ID, ONR, KNR, S1) VALUES (77, %1, 100100, 60)").arg(onr));
    // The owner has its value in S50, a column of the owners' keys, under the same run id as the
    // resident.
    exec(QStringLiteral("INSERT INTO ABRANTEILE (ID, ONR, KNR, S50) VALUES (77, %1, 200100, 100)").arg(onr));
    // The owner's name is stored in the address table and reached through EIGNR; the house number
    // times ten gives an id that differs per house.
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (%1, 'Eigner', 'Eva')").arg(onr * 10));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1 WHERE ONR = %2 AND ENR = 1").arg(onr * 10).arg(onr));
    mainConn().commitRetaining();

    const HeizEmpfaengerListe bewohner(mainConn(), h, 77);
    ASSERT_EQ(bewohner.zeilen().size(), 1u);
    EXPECT_EQ(bewohner.zeilen()[0].knr, 100100);

    // Only the loaded structure is changed, not the stored row: the list goes by the structure it
    // is given, so kind 1 now returns the owner of the same run.
    h.hausArt = 1;
    h.buschl1 = h.wuschl1 = 50;
    h.buschl2 = 56;
    h.wuschl2 = 57;
    h.kwuschl = 55;
    const HeizEmpfaengerListe eigentuemer(mainConn(), h, 77);
    ASSERT_EQ(eigentuemer.zeilen().size(), 1u);
    EXPECT_EQ(eigentuemer.zeilen()[0].knr, 200100);
    EXPECT_EQ(eigentuemer.zeilen()[0].name, QStringLiteral("Eigner"));
    EXPECT_FALSE(HeizEmpfaengerListe(mainConn(), h, 78).zeilen().size()) << "the run id is bound";
}

} // namespace
} // namespace kovaro::test
