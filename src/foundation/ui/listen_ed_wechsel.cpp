// The switches of the preferences that act at once: currency, country, DATEV chart, telephony.
#include "foundation/ui/listen_ed_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/sip_konto.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"
#include "foundation/voreinstellungen_wechsel.h"
#include "foundation/wait_cursor.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/waehr_edit_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace kovaro {

// Lets the user confirm or edit the symbol suggested for the country, then converts the stored
// data before touching the values held in memory. Returns false on cancel or on a database error,
// with Vars, m_status and the label still at the old symbol; ChangeCountry relies on that to put
// its buttons back.
bool TListenEdDlg::ChangeCurrency(int land)
{
    TWaehrEditForm form(this);
    form.EnterEdit1->setText(land == 3 ? QStringLiteral("sFr") : QStringLiteral("EUR"));
    form.EnterEdit2->setText(Vars->GeldSymbol);
    form.EnterEdit2->setReadOnly(true);
    // Read-only alone leaves the field looking editable, so its base colour is set to that of the
    // window.
    QPalette grey = form.EnterEdit2->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    form.EnterEdit2->setPalette(grey);
    if (form.exec() != QDialog::Accepted)
        return false;
    const QString neu = form.EnterEdit1->text().trimmed();
    const QString vorher = form.EnterEdit2->text().trimmed();
    // With the symbol unchanged there is nothing to convert. The method still runs on and returns
    // true, so a change of country can go through without a change of currency.
    if (neu != Vars->GeldSymbol) {
        try {
            // Layouts and the row change together or not at all.
            VoreinstellungenWechsel::WaehrungUmstellen(*Vars, MainConnection(), Vars->mainDM->IBDatabaseBerichte,
                                                        Vars->GeldSymbol, neu, land, [](const QString&) { QCoreApplication::processEvents(); });
        } catch (const std::exception& e) {
            relockStatus();
            Vars->ShowDbError(QStringLiteral("Das Währungssymbol konnte nicht geändert werden."), e);
            return false;
        }
        relockStatus();
    }
    // Reached only once the conversion has succeeded or was not needed. The new symbol is stored
    // before SetMoneyDisplayFormats and the optional hook are called, so both run with it already
    // in place.
    WLabel->setText(neu);
    Vars->GeldSymbol = neu;
    Vars->WarGeldSymbol = vorher;
    m_status.geldSymbol = neu;
    m_status.warGeldSymbol = vorher;
    if (Vars->mainDM)
        Vars->mainDM->SetMoneyDisplayFormats();
    if (callSites().GeldFormateGeaendert)
        callSites().GeldFormateGeaendert();
    return true;
}

// Country 3 is the one with "sFr"; all others share "EUR". A change between two countries other
// than 3 therefore only sets the country and reminds the user of the tax rates, while a change to
// or from 3 goes through ChangeCurrency.
void TListenEdDlg::ChangeCountry(const QString& name, int land)
{
    // m_landNotiz is not updated on this path. It is only compared with 3, and it stays different
    // from 3 here, so the next change is still judged correctly.
    if (m_landNotiz != 3 && land != 3) {
        Vars->Land = land;
        if (Vars->SetMusterLand)
            Vars->SetMusterLand(land);
        MsgDlg(QStringLiteral("Hinweis: Klicken Sie in der linken Baumansicht auf \"Mwst.-Sätze\" und überprüfen Sie die "
                              "Mwst.-Sätze für ") +
                   name,
               mtInformation, 0, mbOK);
        updateLastschriftNode();
        return;
    }
    const QString neu = land == 3 ? QStringLiteral("sFr") : QStringLiteral("EUR");
    const QString frage = QStringLiteral("Die Umstellung auf \"%1\" ändert:\n\n- Das Währungssymbol in %2\n"
                                         "- Alle Währungssymbole in den Berichten von %3 in %2\n\nFortfahren?")
                              .arg(name, neu, Vars->GeldSymbol);
    // The currency form opens only after a yes. Whether the user declines the question, cancels
    // the form or the conversion fails, Vars->Land still holds the old country, and the buttons
    // are reset from it.
    if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) != mrYes || !ChangeCurrency(land)) {
        setLandButtons(Vars->Land);
        return;
    }
    m_landNotiz = land;
    Vars->Land = land;
    if (Vars->SetMusterLand)
        Vars->SetMusterLand(land);
    if (callSites().LandBefehle)
        callSites().LandBefehle(land);
    updateLastschriftNode();
}

// Switches the chart of accounts in the database, and takes over the new index only when that has
// worked. Until then m_datevIndex keeps the last valid choice, which is what the combo box falls
// back to.
void TListenEdDlg::DatevKRCBoxChange(int index)
{
    // m_filling marks changes made by the program, and index -1 means that nothing is selected;
    // neither may start a switch.
    if (m_filling || index < 0)
        return;
    const int previous = m_datevIndex;
    // Resets the box without starting another switch. If going from 0 to 1 fails, the box returns
    // to 0 while m_filling is set, so a change signal ends at the check above.
    const auto back = [this, previous] {
        m_filling = true;
        DatevKRCBox->setCurrentIndex(previous);
        m_filling = false;
    };
    db::Connection& c = MainConnection();
    try {
        bool aufheben = false;
        // The question comes up only when assignments exist. Without any, aufheben stays false and
        // the switch starts at once.
        if (VoreinstellungenWechsel::DatevZuordnungen(c) > 0) {
            if (MsgDlg(QStringLiteral("Sie haben den DATEV-Kontenrahmen geändert. Es wurden bereits Kovaro Konten "
                                      "zugeordnet. Wollen Sie wirklich die bestehenden Zuordnungen aufheben, den "
                                      "Kontenrahmen wechseln und die Zuordnung erneut vornehmen?"),
                       mtConfirmation, 0, mbYesNo) != mrYes) {
                back();
                return;
            }
            aufheben = true;
        }
        WaitCursor cursor;
        DatevImpLabel->show();
        // The switch blocks the event loop, so events are processed after each text to let the
        // label repaint.
        VoreinstellungenWechsel::DatevKontenrahmenWechseln(c, index == 1, aufheben, [this](const QString& text) {
            DatevImpLabel->setText(text);
            QCoreApplication::processEvents();
        });
        DatevImpLabel->hide();
    } catch (const std::exception& e) {
        DatevImpLabel->hide();
        back();
        relockStatus();
        Vars->ShowDbError(QStringLiteral("Der DATEV-Kontenrahmen konnte nicht gewechselt werden."), e);
        return;
    }
    m_datevIndex = index;
    relockStatus();
    MsgDlg(QStringLiteral("DATEV-Kontenrahmen gewechselt."), mtInformation, 0, mbOK);
}

// Turning telephony off empties the table of numbers, turning it on rebuilds it. The flag and the
// panel change first in both cases, and a database error does not turn them back.
void TListenEdDlg::cbTapiAktivClick(bool checked)
{
    db::Connection& c = MainConnection();
    if (!checked) {
        TapiPanel->hide();
        Vars->TapiTelefonie = false;
        Vars->InitTelefonie(true);
        try {
            VoreinstellungenWechsel::TapitelLeeren(c);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Telefonnummern konnten nicht gelöscht werden."), e);
        }
        relockStatus();
        if (callSites().LetzteAnrufeKnopf)
            callSites().LetzteAnrufeKnopf(false);
        return;
    }
    TapiPanel->show();
    Vars->TapiTelefonie = true;
    if (callSites().LetzteAnrufeKnopf)
        callSites().LetzteAnrufeKnopf(true);
    Vars->InitTelefonie(false);
    fillTelephony();
    try {
        WaitCursor cursor;
        VoreinstellungenWechsel::TapitelNeuAufbauen(c);
    } catch (const std::exception& e) {
        relockStatus();
        Vars->ShowDbError(QStringLiteral("Die Telefonnummern konnten nicht übernommen werden."), e);
        // Telephony stays on here, but the recent calls are not loaded, since the numbers were not
        // rebuilt.
        return;
    }
    relockStatus();
    if (callSites().LetzteAnrufeLaden)
        callSites().LetzteAnrufeLaden();
}

void TListenEdDlg::fillSip()
{
    // The previous value is restored at the end rather than false, so a caller that is itself
    // filling the dialog keeps its guard.
    const bool filling = m_filling;
    m_filling = true;
    const IniFile ini = kovaIni();
    const int index = cbTapiAnbieter->findData(tapiAnbieter(ini));
    // A stored provider missing from the list gives -1 and falls back to the first entry. The
    // visibility of the SIP group is then read from the entry actually selected.
    cbTapiAnbieter->setCurrentIndex(index < 0 ? 0 : index);
    SipGruppe->setVisible(cbTapiAnbieter->currentData().toString() == TapiProviderSip);
    const SipKonto konto = SipKonto::laden(ini);
    edSipAdresse->setText(konto.adresse);
    edSipBenutzer->setText(konto.benutzer);
    edSipRegistrar->setText(konto.registrar);
    edSipSteuerung->setText(konto.steuerung);
    (konto.eigenerAgent ? rbSipEigener : rbSipVorhanden)->setChecked(true);
    edSipSteuerung->setEnabled(!konto.eigenerAgent);
    // The password is never shown; the field only says whether one is kept.
    edSipPasswort->clear();
    const bool known = !konto.adresse.isEmpty() && DesktopSecrets::read(sipPasswortKey(konto.adresse)).has_value();
    edSipPasswort->setPlaceholderText(known ? QStringLiteral("(gespeichert)") : QString());
    m_filling = filling;
}

// Starts from the stored account and overwrites it with the fields. The password check comes
// before anything is saved, so a refused entry leaves the settings as they were.
void TListenEdDlg::sipUebernehmenClick()
{
    IniFile ini = kovaIni();
    SipKonto konto = SipKonto::laden(ini);
    konto.adresse = edSipAdresse->text().trimmed();
    konto.benutzer = edSipBenutzer->text().trimmed();
    konto.registrar = edSipRegistrar->text().trimmed();
    konto.eigenerAgent = rbSipEigener->isChecked();
    // An empty field keeps the stored value instead of erasing it.
    if (!edSipSteuerung->text().trimmed().isEmpty())
        konto.steuerung = edSipSteuerung->text().trimmed();
    // The program's own agent logs in with user and password: a user without one would make it ask
    // for the password in its log, where nobody answers.
    const bool sip = cbTapiAnbieter->currentData().toString() == TapiProviderSip;
    // An empty password field is accepted if a password is already kept for this address. The key
    // depends on the address, so with a new address the password usually has to be typed again.
    if (sip && konto.eigenerAgent && !konto.benutzer.isEmpty() && edSipPasswort->text().isEmpty() &&
        !(!konto.adresse.isEmpty() && DesktopSecrets::read(sipPasswortKey(konto.adresse)).has_value())) {
        MsgDlg(QStringLiteral("Zum SIP-Benutzer \"%1\" gehört ein Passwort. Geben Sie es bitte ein, oder lassen Sie den "
                              "Benutzer leer, wenn die Telefonanlage keine Anmeldung verlangt.")
                   .arg(konto.benutzer),
               mtInformation, 0, mbOK);
        edSipPasswort->setFocus();
        return;
    }
    try {
        setTapiAnbieter(ini, cbTapiAnbieter->currentData().toString());
        konto.speichern(ini);
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Die Telefonie-Einstellungen konnten nicht gespeichert werden: %1")
                   .arg(QString::fromLocal8Bit(e.what())),
               mtError, 0, mbOK);
        return;
    }
    // An empty field means "unchanged" and leaves a kept password alone. Without an address there
    // is no key to store one under.
    if (!edSipPasswort->text().isEmpty() && !konto.adresse.isEmpty()) {
        if (!DesktopSecrets::write(sipPasswortKey(konto.adresse), edSipPasswort->text()))
            MsgDlg(QStringLiteral("Es antwortet kein Schlüsselbund des Desktops. Das SIP-Passwort gilt nur, bis das "
                                  "Programm beendet wird."),
                   mtInformation, 0, mbOK);
    }
    if (Vars->TapiTelefonie) {
        // Runs after saving, so telephony is set up again with the new settings already written.
        Vars->InitTelefonie(false);
        fillTelephony();
    }
    // Reads everything back from the settings, which also clears the typed password and updates
    // the placeholder.
    fillSip();
}

void TListenEdDlg::AmtsvorwahlExit()
{
    if (m_filling)
        return;
    // A negative result stands for text that is not a usable number; 0 is a valid value.
    const int value = VoreinstellungenWechsel::AmtsvorwahlWert(AmtsvorwahlEdit->text());
    if (value >= 0) {
        Vars->TapiAmtsvorwahlNr = value;
        return;
    }
    // Value and field are both set to 0 before the message opens, so they agree while it is shown.
    Vars->TapiAmtsvorwahlNr = 0;
    AmtsvorwahlEdit->setText(QStringLiteral("0"));
    MsgDlg(QStringLiteral("Die eingegebene Amtskennziffer ist keine Zahl. Bitte Eingabe überprüfen!"), mtInformation, 0, mbOK);
    AmtsvorwahlEdit->setFocus();
}

} // namespace kovaro
