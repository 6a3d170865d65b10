// The posting dialog's transfers between asset accounts and its posting templates.

#include "bookkeeping/ui/buchen_dlg.h"

#include "bookkeeping/bestandsumbuchung.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/buchungsvorlagen.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/bu_vorlag_dlg.h"
#include "bookkeeping/ui/umbuch_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace kovaro {

// Built on first use with this dialog as its Qt parent, which deletes it. Later calls return the
// same object, so state from the previous use stays in it until Vorbereiten is called again.
TUmbuchDlg& TBuchenDlg::UmbuchDlg()
{
    if (!m_umbuchDlg)
        m_umbuchDlg = new TUmbuchDlg(this);
    return *m_umbuchDlg;
}

TBuVorlagDlg& TBuchenDlg::BuVorlagDlg()
{
    if (!m_vorlagDlg)
        m_vorlagDlg = new TBuVorlagDlg(this);
    return *m_vorlagDlg;
}

void TBuchenDlg::UmbuchBitBtnClick()
{
    // Amount and date of the posting being entered are kept aside and put back once the transfer
    // is saved, so a transfer made in between does not cost the user that entry.
    const Money betrag = Betrag();
    const QDate datum = m_datum;
    TUmbuchDlg& d = UmbuchDlg();
    QStringList zeilen;
    for (int i = 0; i < BankCBox->count(); ++i)
        zeilen << BankCBox->itemText(i);
    d.Vorbereiten(zeilen, m_bankNummern, m_bankNr, m_datum, Beleg().wert());
    // UmbuchAnzeigen, when set, runs in place of the modal exec() and has to return a QDialog
    // result code; anything but Accepted leaves without writing.
    if ((UmbuchAnzeigen ? UmbuchAnzeigen(d) : d.exec()) != QDialog::Accepted)
        return;
    BestandsUmbuchung u = d.Umbuchung();
    u.Onr = m_onr;
    // When DM_2 keeps no statement numbers, both fields are forced to -1, whatever the transfer
    // dialog delivered.
    if (!DM_2->MitKAuszugNr)
        u.KAuszugNr = u.KAuszugBlatt = -1;
    try {
        // The transfer and the change mark for the house share one unit, so hausGeaendert has to
        // come before commit.
        db::UnitOfWork einheit(MainConnection());
        SchreibeBestandsUmbuchung(*DM_2, u);
        einheit.hausGeaendert(u.Onr);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Umbuchung konnte nicht gespeichert werden."), e);
        return;
    }
    // The receipt number advances only after a successful commit, so a failed transfer does not
    // use one up. The setting counts as on when the INI entry is absent.
    if (IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true))
        Beleg().weiter();
    SetBetrag(betrag);
    m_datum = datum;
    DatumBuchEdit->setText(m_datum.toString(QStringLiteral("dd.MM.yyyy")));
    belegNrZeigen();
    bankSaldoZeigen();
    if (!einfach()) {
        // The balances shown beside an asset account have changed.
        if (m_e.Soll.Klasse == 20 && !KtoSMaskEdit->text().trimmed().isEmpty())
            KtoSMaskEditOnExit();
        if (m_e.Haben.Klasse == 20 && !KtoHMaskEdit->text().trimmed().isEmpty())
            KtoHMaskEditExit();
    }
}

void TBuchenDlg::HinzBitBtnClick()
{
    const QString text = BTextCBox->currentText().trimmed();
    // A credit account is demanded only in double-entry mode; the amount is optional in both
    // modes.
    if (text.isEmpty() || !m_e.Soll.gesetzt() || (!einfach() && !m_e.Haben.gesetzt())) {
        MsgDlg(QStringLiteral("Diese Buchung kann nicht als Vorlage gespeichert werden. Bitte geben Sie zuerst Konto und Text ein."),
               mtInformation, 0, mbOK);
        return;
    }
    Buchungsvorlage v;
    v.Text = text;
    v.KontoStr = KtoSMaskEdit->text().trimmed();
    if (!einfach())
        v.KontoStrH = KtoHMaskEdit->text().trimmed();
    // The rate table is read one place past the combo index, so entry 0 takes MwstSatz[1]. The
    // factor 100 turns 0.19 into 19, the scale in which VorlagenBitBtnClick looks the rate up
    // again.
    if (Vars && BMwstCBox->currentIndex() >= 0)
        v.Mwst = Vars->MwstSatz[size_t(BMwstCBox->currentIndex() + 1)] * 100;
    // A zero amount is stored as no amount; applying the template turns that back into zero.
    if (const Money b = Betrag(); !b.isZero())
        v.Betrag = b;
    v.Einnahme = EinRButton->isChecked();
    v.Onr = m_onr;
    try {
        db::UnitOfWork einheit(MainConnection());
        NeueVorlage(MainConnection(), v);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Vorlage konnte nicht gespeichert werden."), e);
        return;
    }
    MsgDlg(QStringLiteral("Buchung wurde in die Liste der Vorlagen gespeichert.\n\nHinweis: Für regelmässige Buchungen verwenden Sie "
                          "bitte den Zahlungsplaner.\nHier können Sie auch §35a Beträge eingeben und Splitten."),
           mtInformation, 0, mbOK);
    DatumBuchEdit->setFocus();
}

void TBuchenDlg::VorlagenBitBtnClick()
{
    TBuVorlagDlg& d = BuVorlagDlg();
    // Mode, direction and house have to be set before Vorbereiten, which takes no arguments.
    d.Doppelt = !einfach();
    d.Einnahme = EinRButton->isChecked();
    d.Haus = m_onr;
    d.Vorbereiten();
    if ((VorlagenAnzeigen ? VorlagenAnzeigen(d) : d.exec()) != QDialog::Accepted)
        return;
    const std::optional<Buchungsvorlage> v = d.Aktuelle();
    if (!v)
        return;
    // In double-entry mode both account texts are in place before the first exit handler runs. VAT
    // rate and text follow after the handlers, so the template's values are the ones that remain.
    KtoSMaskEdit->setText(v->KontoStr);
    if (!einfach())
        KtoHMaskEdit->setText(v->KontoStrH);
    KtoSMaskEditOnExit();
    SetBetrag(v->Betrag.value_or(Money()));
    if (!einfach())
        KtoHMaskEditExit();
    // A rate no longer among the eight leaves the selection as it is.
    const int i = BMwstCBox->findText(FormatFloat(QStringLiteral("0.00"), v->Mwst));
    if (i >= 0) {
        BMwstCBox->setCurrentIndex(i);
        MwstChanged();
    }
    // The text is selected so that typing replaces it at once.
    BTextCBox->setEditText(v->Text.trimmed());
    if (BTextCBox->lineEdit())
        BTextCBox->lineEdit()->selectAll();
}

} // namespace kovaro
