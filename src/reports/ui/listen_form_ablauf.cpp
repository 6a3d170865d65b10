// The lists page at work: the first show, the set-up of a list, the refresh through the list
// builders, the house and class changes and the option handlers.
#include "reports/ui/listen_form.h"

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/db/db_error.h"
#include "foundation/haus_kontext.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/haus_aenderungen.h"
#include "foundation/ui/look.h"
#include "foundation/ui/period_edits.h"
#include "reports/bericht_kopf.h"
#include "reports/buchungslisten.h"
#include "reports/buchungslisten2.h"
#include "reports/listen_daten.h"
#include "reports/listen_spalten.h"
#include "reports/u1_dm.h"
#include "reports/ui/listen_widgets.h"
#include "reports/ui/zeitraum_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

namespace kovaro {

namespace {

/// Clears a flag for the length of a scope and sets it again afterwards.
class FlagAus
{
public:
    // The value found at construction is what the destructor puts back, so guards nest: Anzeigen
    // runs with Bereit false when applySettings adds its own guard, and the flag is still false
    // after that guard ends.
    explicit FlagAus(bool& flag) : m_flag(flag), m_alt(flag) { m_flag = false; }
    ~FlagAus() { m_flag = m_alt; }
    // A copy would write the old value back a second time, at the end of its own scope, so copying
    // is ruled out.
    FlagAus(const FlagAus&) = delete;
    FlagAus& operator=(const FlagAus&) = delete;

private:
    bool& m_flag;
    bool m_alt;
};

QDate datumVon(const QDateTime& d)
{
    return d.date();
}

// Refills a combo without sending signals, so no change handler sees the half-filled state. The
// index is pulled into range: with three items, 7 becomes 2 and -1 becomes 0. An empty list gives
// -1, no selection.
void setComboItems(QComboBox* c, const QStringList& items, int index)
{
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(items.isEmpty() ? -1 : std::clamp(index, 0, int(items.size()) - 1));
}

QString geldMitVorzeichen(const Money& m)
{
    return BetragMitVorzeichen(m).text;
}

} // namespace

// --- Show --------------------------------------------------------------------------------------------

void TListenForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // While AnzeigeAufgeschoben is set, a show event starts nothing. ShowListenDialog clears it
    // after handing over group, list, house and account, so the first fill works with those
    // values.
    if (!AnzeigeAufgeschoben && !m_angezeigt)
        Anzeigen();
}

// First fill of the page, run once per form. It works from the general to the particular: house
// type, saved settings, period, combos, options, navigation. Both readiness flags stay down until
// the end, so the many value changes on the way start no refresh; SetupListe then builds the first
// list.
void TListenForm::Anzeigen()
{
    if (m_angezeigt)
        return;
    // Set before the work begins, so a further show event during the fill finds the job taken and
    // does not start a second one.
    m_angezeigt = true;
    Bereit = false;
    ZeitraumBereit = false;
    setEreignisse(false);
    // Has to come before the combos are filled: it sets HausArt, which fillKlassenCombo and
    // fillKonten pass on, and HausText, which is the title over the journal's account ranges.
    UpdateHausInfo();

    const ListenEinstellungen e = ListenEinstellungen::Lesen(iniPath(ini::KovaIni));
    if (Eingebettet) {
        Gruppe = ListenGruppe::Buchhaltung;
        ListIndex = e.listenIndex;
    }
    VorgabeBank = -1;
    // Three positions of the period combo have a fixed meaning here: 4 is the billing period of
    // the house, 7 is freely entered dates and 8 is the whole period. GesamterZeitraum mirrors
    // position 8 and must be renewed wherever the position changes.
    GesamterZeitraum = m_items.zeit && m_items.zeit->currentIndex() == 8;
    if (!Eingebettet && m_items.zeit) {
        const QSignalBlocker b1(m_items.zeit), b2(m_items.dtVon), b3(m_items.dtBis);
        // Called from the master data, the page takes the reminder dates as a free period.
        // Otherwise it starts with the stored kind of period, and SetZeitraumBarEdit works out the
        // dates for it.
        if (Vars->ListenAusStammdaten) {
            m_items.zeit->setCurrentIndex(7);
            m_items.dtVon->setDate(Vars->ErinnerungVon);
            m_items.dtBis->setDate(Vars->ErinnerungBis);
            ShowZeitraumBarEdits(7, m_items.dtVon, m_items.dtBis);
        } else {
            const int art = Vars->ReadZeitraumArt(QStringLiteral("1"));
            m_items.zeit->setCurrentIndex(art);
            ShowZeitraumBarEdits(art, m_items.dtVon, m_items.dtBis);
            // The two date fields go in as end before start, the reverse of ShowZeitraumBarEdits
            // just above. Both have the same type, so the compiler would not notice a swap.
            SetZeitraumBarEdit(*Vars, art, Haus, 8, m_items.dtBis, m_items.dtVon);
        }
        GesamterZeitraum = m_items.zeit->currentIndex() == 8;
    }
    fillBankCombo();
    fillKlassenCombo(e.kontenklasse, e.kontenklasseHausTyp);
    fillHausCombo();
    applySettings(e);
    // Repeated although UpdateHausInfo may have set the position already: the embedded page has
    // since taken its group and list from the settings, and the navigation must show that choice.
    SetListe(Gruppe, ListIndex);
    layoutSalden();

    setEreignisse(true);
    Bereit = true;
    ZeitraumBereit = true;
    // Does the first refresh as its last step, so the settings and combos must all be in place by
    // now.
    SetupListe();
    m_meDatum->setDate(QDate::currentDate());
}

// Moves only the position and its mark in the navigation. Nothing is set up or read, so a caller
// that wants the list on screen has to go on to SetupListe.
void TListenForm::SetListe(int gruppe, int listIndex)
{
    Gruppe = gruppe;
    ListIndex = listIndex;
    m_nav->setActiveGroup(gruppe);
    m_nav->selectLink(gruppe, listIndex);
}

// Switches the event handling of the ribbon items through an optional hook. It goes along with
// Bereit: connectItems leaves the ribbon items of the embedded page unconnected, so for them the
// flag checks in its lambdas do not apply.
void TListenForm::setEreignisse(bool on)
{
    if (m_items.setEreignisse)
        m_items.setEreignisse(on);
}

void TListenForm::zeige(QWidget* item, bool visible)
{
    if (!item)
        return;
    // An item may sit in a container of its own, and then the container is shown or hidden, not
    // just the item. Without the hook, or when it returns null, the item itself is switched.
    QWidget* w = m_items.behaelter ? m_items.behaelter(item) : item;
    (w ? w : item)->setVisible(visible);
}

// --- Combos --------------------------------------------------------------------------------------------

void TListenForm::fillBankCombo()
{
    // Fills the bank combo and, in step with it, BankNummern: entry i of the combo is bank
    // BankNummern[i], and auswahl and Auswaehlen look banks up by that position. After a database
    // error the index stays -1, and the combo takes whatever entries had arrived by then.
    if (!m_items.bank || !ListenCallSites().FillBankList)
        return;
    QStringList items;
    QList<int> nummern;
    int index = -1;
    try {
        index = ListenCallSites().FillBankList(items, Haus, nummern);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bankkonten konnten nicht gelesen werden."), e);
    }
    BankNummern = nummern;
    setComboItems(m_items.bank, items, index);
}

// Restores the saved class filter. The position is passed on together with the house type it was
// saved under, since HausArt may differ from that type now.
void TListenForm::fillKlassenCombo(int gespeichert, int gespeicherterTyp)
{
    if (!m_items.klassen)
        return;
    QStringList items;
    int index = Vars->FillKlassenFilter(HausArt, gespeicherterTyp, KontoNr, Haus, gespeichert, items);
    // In the special mode the class is fixed unless an account was handed in; with an account, the
    // position found by FillKlassenFilter stands.
    if (Sondermodus && KontoNr <= 0)
        index = 2; // "Umlagefähige Konten"
    setComboItems(m_items.klassen, items, index);
}

void TListenForm::fillHausCombo()
{
    if (!m_items.haus || !ListenCallSites().FillHausList)
        return;
    QStringList items;
    // The callback gets a local variable, so whatever it does with it, the page's own house number
    // does not change here.
    int akt = Haus;
    int index = -1;
    try {
        index = ListenCallSites().FillHausList(items, akt);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Objekte konnten nicht gelesen werden."), e);
    }
    setComboItems(m_items.haus, items, index);
}

// Fills both account combos with the same entries and m_kontoNummern with the numbers behind them,
// position by position; kontoAus and auswahl depend on that match. The setup decides how the
// accounts are chosen. Where kontoVon exists, kontoBis must exist too, as must klassen and ansicht
// for the lists that ask for them, because they are used without a check.
void TListenForm::fillKonten(const ListenSetup& s)
{
    const ListenAufrufe& c = ListenCallSites();
    if (!m_items.kontoVon || !c.FillKontenCombo || !c.FillKontenListByFilter || s.konten == KontenFuellung::Keine)
        return;
    // Selects the third entry from the end: with 7 classes that is position 4. The signal is held
    // back because the class handler would call fillKonten again from within.
    if (s.klasseDrittletzte && m_items.klassen->count() >= 3) {
        const QSignalBlocker block(m_items.klassen);
        m_items.klassen->setCurrentIndex(m_items.klassen->count() - 3);
    }
    QStringList items;
    QList<int> knrs;
    int index = 0;
    try {
        if (s.konten == KontenFuellung::KontenCombo) {
            // The class position goes in as it stands, so the class combo must already hold its
            // final choice; the step above may just have moved it.
            index = c.FillKontenCombo(items, m_items.klassen->currentIndex(), KontoNr, Haus, HausArt, &knrs);
        } else if (Gruppe == 0 && ListIndex == 5) {
            // The view decides whose accounts appear: the liabilities view asks with house 0 in
            // place of the current house. The view combo must therefore have its entries and
            // position before this method runs.
            const bool verbindlichkeiten = m_items.ansicht->currentIndex() == 1;
            index = c.FillKontenListByFilter(verbindlichkeiten ? 9 : 2, KontoNr, verbindlichkeiten ? 0 : Haus, items,
                                                 &knrs);
        } else {
            // The single account statement looks for the current account only if it was handed in.
            // Otherwise -1 is passed, and an account number left over from another list has no
            // say.
            const int konto = Gruppe == 0 && ListIndex == 11 && !KontoVorgegeben ? -1 : KontoNr;
            index = c.FillKontenListByFilter(s.kontenFilter, konto, Haus, items, &knrs);
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Konten konnten nicht gelesen werden."), e);
    }
    m_kontoNummern = knrs;
    // Here a given account narrows the range to itself. With 12 entries and the account at
    // position 4, both combos stand at 4; without an account the range is 0 to 11, whatever index
    // the fill returned.
    if (s.bisWieVon) {
        setComboItems(m_items.kontoBis, items, int(items.size()) - 1);
        // This change of kontoBis is made without a signal blocker, unlike those in setComboItems.
        // Callers with an account set must have Bereit cleared and the ribbon events off, or a
        // refresh starts while kontoVon still holds its old entries.
        if (KontoNr > 0)
            m_items.kontoBis->setCurrentIndex(index);
        else
            index = 0;
    } else {
        setComboItems(m_items.kontoBis, items, int(items.size()) - 1);
    }
    setComboItems(m_items.kontoVon, items, index);
}

// Fills the income and expense ranges of the journal and opens each to its full width, so a
// narrower range chosen before is lost. HausText must be up to date, as it becomes the title of
// the box. m_eKonten and m_aKonten match their combos by position.
void TListenForm::fillEAKontenCombos()
{
    const ListenAufrufe& c = ListenCallSites();
    if (!c.FillKontenListByFilter)
        return;
    FlagAus aus(EAKontenBereit);
    m_journalIstBox->setTitle(HausText);
    QStringList ein, aus_;
    try {
        c.FillKontenListByFilter(7, -1, Haus, ein, &m_eKonten);
        c.FillKontenListByFilter(3, -1, Haus, aus_, &m_aKonten);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Konten konnten nicht gelesen werden."), e);
    }
    setComboItems(m_eVon, ein, 0);
    setComboItems(m_eBis, ein, int(ein.size()) - 1);
    setComboItems(m_aVon, aus_, 0);
    setComboItems(m_aBis, aus_, int(aus_.size()) - 1);
}

// Gives the account number behind the current entry, or -1 if the combo is missing, nothing is
// selected or no number belongs to the position.
int TListenForm::kontoAus(QComboBox* c) const
{
    const int i = c ? c->currentIndex() : -1;
    if (i >= 0 && i < m_kontoNummern.size())
        return m_kontoNummern[i];
    return -1;
}

// --- House and class -----------------------------------------------------------------------------------

void TListenForm::UpdateHausInfo()
{
    HausArt = Vars->GetHausArt(Haus);
    for (int g = 1; g <= 2; ++g)
        m_nav->setGroupVisible(g, ListenGruppeSichtbar(g, HausArt));
    // A list that the new house type does not offer is replaced by another position. The
    // comparison avoids touching the navigation when the position stays.
    const ListenPosition neu = ListenPositionNachHauswechsel({Gruppe, ListIndex}, HausArt);
    if (!(neu == ListenPosition{Gruppe, ListIndex}))
        SetListe(neu.gruppe, neu.listIndex);
    Vars->HausCaption(Haus, false, HausText);
    fillEAKontenCombos();
    LadeVZArten(MainConnection(), Haus, HausArt, VZArtenBew, VZArtenEig);
    // Type 0 keeps the first tab, type 1 the second and type 2 both. Hiding the current tab makes
    // the tab widget switch and report it, which would refresh the list if the callers had not
    // cleared Bereit.
    m_einnahmenTabs->setTabVisible(0, HausArt != 1);
    m_einnahmenTabs->setTabVisible(1, HausArt != 0);
    // Only type 2 leaves the choice of view open, and it starts again at 0 on each house change.
    // Otherwise the view follows the type: type 1 gives position 1, which RefreshListe reads as
    // the owners' view.
    m_saldenAnsicht->setEnabled(HausArt == 2);
    {
        const QSignalBlocker block(m_saldenAnsicht);
        m_saldenAnsicht->setCurrentIndex(HausArt == 2 ? 0 : HausArt);
    }
}

// Takes over a house already stored in Haus. The dependent ribbon items are adjusted with events
// off, and one SetupListe at the end reads the list, so several changes cost a single refresh.
void TListenForm::HausChanged()
{
    // The chosen accounts of the balance list belong to the previous house and would select
    // wrongly in the new one.
    SaldenAuswahl.clear();
    {
        FlagAus aus(Bereit);
        setEreignisse(false);
        // Kept because UpdateHausInfo overwrites HausArt. FillKlassenFilter needs to know the type
        // under which the current class position was chosen, as fillKlassenCombo passes the saved
        // type.
        const int alteArt = HausArt;
        if (m_items.zeit && m_items.zeit->currentIndex() == 4) {
            // The billing period belongs to the house.
            FlagAus zeitAus(ZeitraumBereit);
            SetZeitraumBarEdit(*Vars, 4, Haus, 8, m_items.dtBis, m_items.dtVon);
        }
        UpdateHausInfo();
        if (m_items.klassen) {
            // The list goes in holding the present entries, not empty as in fillKlassenCombo. If
            // FillKlassenFilter left it untouched, the combo would get its old entries back.
            QStringList items;
            for (int i = 0; i < m_items.klassen->count(); ++i)
                items << m_items.klassen->itemText(i);
            const int index =
                Vars->FillKlassenFilter(HausArt, alteArt, KontoNr, Haus, m_items.klassen->currentIndex(), items);
            setComboItems(m_items.klassen, items, index);
        }
        // The bank entries do not change with the house, just the selection. If the bank of the
        // new house is not among them, the combo keeps its bank.
        if (m_items.bank) {
            try {
                VorgabeBank = LastschriftBankDesHauses(MainConnection(), Haus);
            } catch (const db::DbError& e) {
                Vars->ShowDbError(QStringLiteral("Das Objekt konnte nicht gelesen werden."), e);
            }
            const int pos = BankPosition(BankNummern, VorgabeBank);
            if (pos >= 0) {
                const QSignalBlocker block(m_items.bank);
                m_items.bank->setCurrentIndex(pos);
            }
        }
    }
    // Raised here regardless of what the guard put back, so the page is ready after a house change
    // even if it was not before.
    Bereit = true;
    setEreignisse(true);
    SetupListe();
}

// Reloads the accounts for the newly chosen class and then refreshes. It does not go through
// SetupListe, because a setup with klasseDrittletzte would set the class combo back to its own
// choice.
void TListenForm::KontenklasseChanged()
{
    {
        FlagAus aus(Bereit);
        setEreignisse(false);
        // The supplier class is not tied to one house, as far as the ribbon goes: the house bar
        // disappears while it is chosen and returns with another class.
        zeige(m_items.hausBar, !IstLieferantenKlasse(m_items.klassen->currentText()));
        ListenSetup s;
        s.konten = KontenFuellung::KontenCombo;
        fillKonten(s);
        const QSignalBlocker block(m_items.kontoBis);
        // The range ends at the last account whatever end fillKonten picked. With no accounts this
        // is -1, which clears the selection.
        m_items.kontoBis->setCurrentIndex(m_items.kontoBis->count() - 1);
    }
    setEreignisse(true);
    RefreshListe();
}

// The open items list has different accounts in its two views, so they are reloaded first; other
// lists are just refreshed. SetupListe is avoided here because OPAnsichtFuerKonto could turn the
// view back to the one that suits the account.
void TListenForm::AnsichtChanged()
{
    if (Gruppe == 0 && ListIndex == 5) {
        FlagAus aus(Bereit);
        ListenSetup s = ListenSetupFuer(0, 5, {});
        // The account is put aside for the fill, since it belongs to the view just left. The range
        // then opens over all accounts, and the number is available again for the other lists.
        const int merk = KontoNr;
        KontoNr = -1;
        fillKonten(s);
        KontoNr = merk;
    }
    RefreshListe();
}

// --- Set-up --------------------------------------------------------------------------------------------

void TListenForm::SetupListe()
{
    Bereit = false;
    setEreignisse(false);
    ListenSetupKontext k;
    k.hausArt = HausArt;
    k.klasse = m_items.klassen ? m_items.klassen->currentText() : QString();
    if (Gruppe == 0 && ListIndex == 11) {
        m_einzelBewEig->setVisible(HausArt == 2);
        if (HausArt != 0 && m_einzelBewEig->currentIndex() != 1) {
            const QSignalBlocker block(m_einzelBewEig);
            m_einzelBewEig->setCurrentIndex(1);
        }
        k.einzelEigentuemer = m_einzelBewEig->currentIndex() == 1;
    }
    if (Gruppe == 0 && ListIndex == 5) {
        // Without a value the view stays as the user left it; a value means the current account
        // calls for a certain view.
        if (const std::optional<int> ansicht = OPAnsichtFuerKonto(KontoNr, Eingebettet)) {
            const QSignalBlocker block(m_items.ansicht);
            m_items.ansicht->setCurrentIndex(*ansicht);
        }
    }
    const ListenSetup s = ListenSetupFuer(Gruppe, ListIndex, k);

    // Common start.
    m_listenName->setText(m_nav->linkCaption(Gruppe, ListIndex));
    m_negZeitraum->setVisible(s.negZeitraum);
    {
        const QSignalBlocker block(m_saldoAltCBox);
        // A list without this box gets it unchecked, so the two lines below show the opening
        // balance by s.saldoAlt alone, even while SaldoAltNichtAuswerten is set. With signals held
        // back, the toggle handler cannot change the labels in between.
        m_saldoAltCBox->setChecked(s.saldoAltCBox && SaldoAltNichtAuswerten);
    }
    m_saldoAltCBox->setVisible(s.saldoAltCBox);
    m_labelSaldoAlt->setVisible(s.saldoAlt && !m_saldoAltCBox->isChecked());
    m_saldoAltLabel->setVisible(s.saldoAlt && !m_saldoAltCBox->isChecked());
    m_optionenTop->setVisible(s.optionenTop);
    m_opNachKonten->setVisible(s.opNachKonten);
    m_einAuszug->setVisible(s.einAuszug);
    m_aufklappen->setVisible(s.aufklappen);
    m_wDatumPanel->setVisible(s.wDatumPanel);
    m_panelBuchung->setVisible(s.buchungsPanel);
    // A negative page number means that the list has no options. The book is then hidden and keeps
    // its last page; the balance book below follows the same rule.
    m_optionenBook->setVisible(s.optionenSeite >= 0);
    if (s.optionenSeite >= 0)
        m_optionenBook->setCurrentIndex(s.optionenSeite);
    m_saldoBook->setVisible(s.saldoSeite >= 0);
    if (s.saldoSeite >= 0)
        m_saldoBook->setCurrentIndex(s.saldoSeite);
    m_labelUmsaetze->setVisible(s.umsaetze);
    m_umsBetrag->setVisible(s.umsaetze);
    m_summeSaldo->setVisible(s.summeSaldo);
    m_summeSaldoCaption->setVisible(s.summeSaldo);
    // An empty caption means no change, so the text of the list before stays in the label.
    if (!s.summeSaldoCaption.isEmpty())
        m_summeSaldoCaption->setText(s.summeSaldoCaption);
    m_notebook->setCurrentIndex(s.seite);
    // Both outlive the set-up: m_gridView tells RefreshListe which columns to build and the
    // selection handler which list is showing, and m_hilfe is the topic for F1.
    m_gridView = s.gridView;
    m_hilfe = s.hilfe;

    // Ribbon items.
    zeige(m_items.kontoBar, s.kontoBar);
    if (m_items.setKontoBarCaption)
        m_items.setKontoBarCaption(s.kontoBarCaption);
    zeige(m_items.klassen, s.klassenCombo);
    zeige(m_items.ansicht, s.ansichtCombo);
    // The entries are exchanged only if the first one differs, so returning to a list with the
    // same views keeps the selection. Two sets of views that begin with the same text would count
    // as equal here.
    if (s.ansichtCombo && m_items.ansicht->itemText(0) != s.ansichtEintraege.value(0)) {
        const QSignalBlocker block(m_items.ansicht);
        const int merk = m_items.ansicht->currentIndex();
        m_items.ansicht->clear();
        m_items.ansicht->addItems(s.ansichtEintraege);
        m_items.ansicht->setCurrentIndex(std::max(0, merk));
    }
    zeige(m_items.kontoVon, s.kontoVon);
    zeige(m_items.kontoBis, s.kontoBis);
    zeige(m_items.bank, s.bankCombo);
    zeige(m_items.auswaehlen, s.auswaehlen);
    zeige(m_items.zeitBar, s.zeitBar);
    zeige(m_items.hausBar, s.hausBar);
    zeige(m_items.alle, s.alleObjekte);
    // Must follow the class and view combos, whose positions it reads, and come before the
    // refresh, which takes the accounts from the combos.
    fillKonten(s);
    if (Gruppe == 0 && ListIndex == 4)
        fillEAKontenCombos();

    // The selection pages belong to the groups other than accounting. They are filled here because
    // their choices depend on group, list and house.
    if (Gruppe != ListenGruppe::Buchhaltung) {
        // A call from the master data presets the reminder dates, all houses and the third move-in
        // or move-out choice. The signals are held back, since DatumChanged would record each date
        // as one entered by the user.
        if (Vars->ListenAusStammdaten && !s.gridView.isEmpty() && m_items.dtVon) {
            const QSignalBlocker b1(m_items.dtVon), b2(m_items.dtBis), b3(m_items.alle), b4(m_einAuszug);
            m_items.dtVon->setDate(Vars->ErinnerungVon);
            m_items.dtBis->setDate(Vars->ErinnerungBis);
            m_items.alle->setChecked(true);
            m_einAuszug->setCurrentIndex(2);
        }
        switch (s.seite) {
        case ListenSeite::EURQM:
            setupSchluessel(s.schluessel);
            break;
        case ListenSeite::BEListe:
            setupBEListe();
            break;
        case ListenSeite::PxT:
            setupPxT();
            break;
        default:
            break;
        }
    }
    // Raised before the refresh, so handlers react again from here on. A guard would not do,
    // because the method is also called while Bereit is still false and must leave the page ready.
    Bereit = true;
    setEreignisse(true);
    RefreshListe();
}

// --- Refresh -------------------------------------------------------------------------------------------

ListenAuswahl TListenForm::auswahl() const
{
    ListenAuswahl a;
    a.haus = Haus;
    a.hausArt = HausArt;
    a.von = datumVon(Vars->ZeitraumVon);
    a.bis = datumVon(Vars->ZeitraumBis);
    a.gesamterZeitraum = GesamterZeitraum;
    const int bankPos = m_items.bank ? m_items.bank->currentIndex() : -1;
    a.bankNr = bankPos >= 0 && bankPos < BankNummern.size() ? BankNummern[bankPos] : -1;
    a.konto = kontoAus(m_items.kontoVon);
    a.kontoVon = a.konto;
    a.kontoBis = kontoAus(m_items.kontoBis);
    if (m_items.kontoVon && m_items.kontoBis) {
        const int von = m_items.kontoVon->currentIndex();
        const int bis = m_items.kontoBis->currentIndex();
        // Takes the accounts from start to end, both included: positions 2 and 4 give three
        // numbers. A missing start counts as 0; a missing end, or an end before the start, gives
        // an empty list.
        for (int i = std::max(0, von); i <= bis && i < m_kontoNummern.size(); ++i)
            a.konten << m_kontoNummern[i];
    }
    a.klasse = m_items.klassen ? m_items.klassen->currentText() : QString();
    a.klassenPosition = m_items.klassen ? m_items.klassen->currentIndex() : -1;
    // Position 1 of the view combo means double entry here; a page without that combo counts as
    // double entry as well.
    a.doppelteBuchfuehrung = !m_items.ansicht || m_items.ansicht->currentIndex() == 1;
    a.positionBNR = PositionBNR;
    a.nachWDatum = m_wDatum->isChecked();
    a.nurWDatumUngleich = m_wDatum->isChecked() && m_wbDatum->isChecked();
    a.mitSollstellungen = m_sollstAnzeigen->isChecked();
    a.saldoAltNichtAuswerten = SaldoAltNichtAuswerten;
    a.zahlungChronologisch = m_zahlZahlung->isChecked();
    // isHidden asks whether the box itself was hidden. isVisible would also be false while a
    // parent is not on screen, and the option would be lost then.
    a.seitSaldoNegativ = !m_negZeitraum->isHidden() && m_negZeitraum->isChecked();
    // These ranges fall back to 0, not to -1 as in kontoAus. Whether there are any accounts at all
    // is told to the builder by the two flags below.
    auto konto = [](const QList<int>& knrs, QComboBox* c) {
        const int i = c->currentIndex();
        return i >= 0 && i < knrs.size() ? knrs[i] : 0;
    };
    a.eKontoVon = konto(m_eKonten, m_eVon);
    a.eKontoBis = konto(m_eKonten, m_eBis);
    a.aKontoVon = konto(m_aKonten, m_aVon);
    a.aKontoBis = konto(m_aKonten, m_aBis);
    a.hatEinnahmekonten = !m_eKonten.isEmpty();
    a.hatAusgabekonten = !m_aKonten.isEmpty();
    a.einAusArt = m_einAusArt->checkedId();
    a.nachKonten = m_journalArt->currentIndex() == 1;
    a.sortierung = m_journalSort->currentIndex();
    return a;
}

void TListenForm::zeigeBetrag(QLabel* label, const Betragsanzeige& b)
{
    label->setText(b.text);
    QPalette p = label->palette();
    // A label that is not red gets the text colour of the page back. Its own palette cannot serve
    // as the source, since it may still be red from the list before.
    p.setColor(QPalette::WindowText, b.rot ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    label->setPalette(p);
}

// Rebuilds the main grid for a view: captions, fields and name first, then the rows, then the
// widths measured from them. All columns of the view become visible and the grouping is dropped,
// so callers hide columns and group only after this call.
void TListenForm::showGrid(const QString& view, ReportDataset& dataset)
{
    QStringList felder;
    m_model->clear();
    for (const ListenSpalte& sp : ListenSpalten(view)) {
        felder << sp.feld;
        m_model->setCaption(sp.feld, sp.caption);
    }
    const ListenSetup s = ListenSetupFuer(Gruppe, ListIndex, {});
    // Exactly three captions rename the person and the two date columns for the current list. This
    // has to follow the loop above, which writes the general captions into the same columns.
    if (s.spaltenCaptions.size() == 3) {
        m_model->setCaption(QStringLiteral("BESTR"), s.spaltenCaptions[0]);
        m_model->setCaption(QStringLiteral("EINDATUM"), s.spaltenCaptions[1]);
        m_model->setCaption(QStringLiteral("AUSDATUM"), s.spaltenCaptions[2]);
    }
    m_model->setFields(felder);
    // The new view may not have the field the last one was grouped by, so the grouping goes before
    // the view and its rows change.
    m_grid->ungroupAll();
    m_grid->setViewName(view);
    // Only the financial status sums and prints several chosen rows.
    m_grid->view()->setSelectionMode(view == QLatin1String("cxGridListenTableViewFinanzstatus")
                                         ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
    m_model->load(dataset);
    // The grid carries the last view's column settings over; each view starts from its own
    // columns, every caption readable.
    // A column is designed as wide as its caption (with room for the sort and filter marks) and
    // its first rows need, so that the grid shares its width out without cutting them.
    const QFontMetrics fm(m_grid->font());
    // Only the first 200 rows are measured, which limits the work on long lists; a longer text
    // further down does not widen its column.
    const int zeilen = std::min(m_model->rowCount(), 200);
    for (const ListenSpalte& sp : ListenSpalten(view)) {
        // Taking the scaled margins as 60 and 34, a caption 20 wide gives 60, the minimum, and one
        // 80 wide gives 114. A cell text 150 wide raises that to 162 with its margin of 12.
        int breite = std::max(Pixel96(m_grid, 60), fm.horizontalAdvance(sp.caption) + Pixel96(m_grid, 34));
        const int spalte = m_model->columnIndex(sp.feld);
        // A field that the model does not have gives a negative column, and then the caption alone
        // sets the width.
        for (int r = 0; spalte >= 0 && r < zeilen; ++r)
            breite = std::max(breite, fm.horizontalAdvance(m_model->index(r, spalte).data().toString()) + Pixel96(m_grid, 12));
        m_grid->setColumnVisible(sp.feld, true);
        m_grid->setColumnWidth(sp.feld, breite);
    }
    if (view == QLatin1String("cxGridListenDBTableViewUebersichtBankkonto")) {
        // Statement and sheet numbers show only with their preference, which has no switch yet.
        m_grid->setColumnVisible(QStringLiteral("KAUSZ"), false);
        m_grid->setColumnVisible(QStringLiteral("BLATTNR"), false);
    }
}

// Reads the current list anew: the state from auswahl goes to the builder for group and list,
// which fills a dataset and returns totals for the labels. It relies on SetupListe having fitted
// the page to that list. Without the data module nothing happens, and no signal is sent.
void TListenForm::RefreshListe()
{
    // The list is about to be read again, which settles the changes waiting to be shown.
    if (m_aenderungen)
        m_aenderungen->erledigt();
    if (!U1_DM)
        return;
    // The cursor is restored after the try block, which a database error also reaches. A case must
    // leave by break, since a return would keep the wait cursor on the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TU1_DM& dm = *U1_DM;
    try {
        ListenAuswahl a = auswahl();
        switch (ListenBuilderFuer(Gruppe, ListIndex)) {
        case ListenBuilder::UebersichtBankkonto: {
            const BankUebersicht r = FillUebersichtBankkonto(dm, a);
            zeigeBetrag(m_saldoAltLabel, r.saldoAlt);
            zeigeBetrag(m_umsBetrag, r.umsatz);
            zeigeBetrag(m_summeSaldo, r.neuerSaldo);
            showGrid(m_gridView, dm.UebersichtBankkontoProcIBQuery);
            break;
        }
        case ListenBuilder::Kontoauszug:
            // One builder kind serves two lists: position 1 is the account statement, the other is
            // the payments overview with its own totals.
            if (ListIndex == 1) {
                const Kontoauszug r = FillKontoauszug(dm, a);
                zeigeBetrag(m_saldoAltLabel, r.saldoAlt);
                zeigeBetrag(m_umsBetrag, r.umsatz);
                zeigeBetrag(m_summeSaldo, r.neuerKontostand);
                showGrid(m_gridView, dm.KAuszugIBQuery);
                // These two lines must stay behind showGrid, which makes every column of the view
                // visible again.
                m_grid->setColumnVisible(QStringLiteral("WDATUM"), m_wDatum->isChecked());
                m_grid->setColumnVisible(QStringLiteral("OPBETRAG"), r.sollstellungenSichtbar);
            } else {
                const Zahlungsuebersichtsliste r = FillZahlungsuebersicht(dm, a);
                zeigeBetrag(m_saldoAltLabel, r.saldoAlt);
                zeigeBetrag(m_zahlSollSumme, r.summeSollLabel);
                zeigeBetrag(m_zahlHabenSumme, r.summeZahlungLabel);
                zeigeBetrag(m_zahlSaldo, r.neuerSaldo);
                // The new dates are read back from Vars and set as a free period. No second
                // refresh is needed, because the rows shown next already belong to the moved
                // period; the guard and blockers keep the date handlers from starting one.
                if (r.zeitraumVerschoben && m_items.dtVon) {
                    // The period moved to the current debt: the period items show where it went.
                    FlagAus aus(ZeitraumBereit);
                    setEreignisse(false);
                    const QSignalBlocker b1(m_items.zeit), b2(m_items.dtVon), b3(m_items.dtBis);
                    m_items.zeit->setCurrentIndex(7);
                    ShowZeitraumBarEdits(7, m_items.dtVon, m_items.dtBis);
                    m_items.dtVon->setDate(Vars->ZeitraumVon.date());
                    m_items.dtBis->setDate(Vars->ZeitraumBis.date());
                    GesamterZeitraum = false;
                    setEreignisse(true);
                }
                showGrid(m_gridView, dm.ZahlUebersichtIBQuery);
                if (m_zahlMonate->isChecked())
                    m_grid->groupBy(QStringLiteral("DATUMSORT"));
            }
            break;
        case ListenBuilder::Journal: {
            const bool nachKonten = ListIndex == 3;
            const Journalsummen r = FillJournal(dm, a, nachKonten);
            // The view name depends on the list alone, while the dataset depends on the result:
            // the full view and the simple one come from different queries. The casts give both
            // the base type that showGrid takes.
            const QString view = nachKonten ? QStringLiteral("cxGridListenDBTableViewJournalKonten")
                                            : QStringLiteral("cxGridListenDBTableViewJournal");
            showGrid(view, r.volleAnsicht ? static_cast<ReportDataset&>(dm.JournalIBQuery)
                                          : static_cast<ReportDataset&>(dm.JournalEinfachIBQuery));
            if (nachKonten)
                m_grid->groupBy(QStringLiteral("GROUPKNR"));
            // Overrides what SetupListe decided for the totals: they are not shown when the
            // journal covers all classes.
            m_saldoBook->setVisible(!r.alleKlassen);
            m_journalSoll->setText(geldMitVorzeichen(r.soll));
            m_journalHaben->setText(geldMitVorzeichen(r.haben));
            m_journalSaldo->setText(geldMitVorzeichen(r.saldoBrutto));
            break;
        }
        case ListenBuilder::JournalEinAus: {
            const EinAusSummen r = FillJournalEinAus(dm, a);
            if (!r.meldung.isEmpty())
                MsgDlg(r.meldung, mtInformation, 0, mbOK);
            m_einAusStatus->setText(
                QStringLiteral("Einnahmen: %1   Ausgaben: %2   Saldo: %3\nDie Liste wird über „Drucken“ ausgegeben.")
                    .arg(geldMitVorzeichen(r.einBrutto), geldMitVorzeichen(r.ausBrutto), geldMitVorzeichen(r.saldoBrutto)));
            break;
        }
        case ListenBuilder::OPListe: {
            OPListeOptionen o;
            o.alleObjekte = AlleObjekte;
            o.verbindlichkeiten = m_items.ansicht->currentIndex() == 1;
            o.kleinerAktiv = m_opKleiner->isChecked();
            o.kleinerBetrag = m_opKleinerBetrag->text();
            o.gruppierenNachKonten = m_opNachKonten->isChecked();
            o.kontoVon = m_items.kontoVon->count() ? a.kontoVon : -1;
            o.kontoBis = m_items.kontoBis->count() ? a.kontoBis : -1;
            const OPListe r = FillOPListe(dm, a, o);
            m_opGesamt->setText(r.sumOPLabel);
            m_opZahlung->setText(r.sumZahlungLabel);
            m_opOffen->setText(r.sumRestOPLabel);
            showGrid(m_gridView, dm.OPListeIBQuery);
            if (r.nachKontenGruppiert)
                m_grid->groupBy(QStringLiteral("KNRSTR"));
            break;
        }
        case ListenBuilder::Finanzstatus: {
            FinanzstatusAuswahl f;
            f.haus = Haus;
            f.alleObjekte = AlleObjekte;
            f.gruppierung = FinanzGruppierung(m_finGruppiert->currentIndex());
            f.datum = m_finDatum->date();
            f.verwalter = Vars->AktVerwalter;
            f.alleObjekteZeigen = Vars->AlleObjekteZeigen;
            // The result is kept in the form because finanzstatusAuswahlGeaendert adds up chosen
            // rows from it later, long after this refresh.
            m_finanzstatus = std::make_unique<Finanzstatus>(FillFinanzstatus(MainConnection(), f));
            const Finanzstatus& r = *m_finanzstatus;
            m_finanzZeilen.clearRows();
            // The rows go in in the order of r.zeilen, so a source row number of the grid is also
            // an index into the result. The selection total depends on this; sorting here would
            // make it add the wrong rows.
            for (const FinanzstatusZeile& z : r.zeilen)
                m_finanzZeilen.appendRow({z.bezeichnung, z.bKonto, z.blz, z.konto, z.inhaber, z.objekte, z.kontostand});
            {
                // Refilling the grid clears its selection: the label shows the total until rows are chosen.
                const QSignalBlocker still(m_grid->view()->selectionModel());
                showGrid(m_gridView, m_finanzZeilen);
                if (!r.gruppiertNach.isEmpty())
                    m_grid->groupBy(r.gruppiertNach);
                m_grid->view()->selectionModel()->clearSelection();
            }
            m_labelUmsaetze->setText(r.labelUmsaetze);
            m_umsBetrag->setText(r.umsBetragLabel);
            break;
        }
        case ListenBuilder::Kontenblatt: {
            const Kontenblatt r = FillKontenblatt(MainConnection(), Haus, a.konto, m_kblattJahr->currentText().toInt(),
                                                  m_kblattWDatum->isChecked(), m_kblattKeinSaldo->isChecked());
            // Twelve months with three amounts each, written from the second column on; the first
            // is left as it is. The table owns its items and deletes the old one when a new one is
            // set, so refreshing does not pile them up.
            for (int m = 0; m < 12; ++m)
                for (int c = 0; c < 3; ++c)
                    m_kblatt->setItem(m, c + 1, new QTableWidgetItem(r.zellen[m][c]));
            m_kblattSummen->setText(QStringLiteral("%1   Gesamt: Soll %2   Bezahlt %3   Saldo %4")
                                        .arg(r.bewEigLabel, r.bewSollLabel, r.bewZahlLabel, r.bewGesLabel));
            break;
        }
        case ListenBuilder::Einnahmen: {
            EinnahmenOptionen o;
            o.eigentuemer = m_einnahmenTabs->currentIndex() == 1;
            o.mwst = MwstWahl(m_mwst->checkedId());
            o.sollBuchhaltung = m_sollBuchhaltung->isChecked();
            const Einnahmen r = FillEinnahmen(dm, a, o, o.eigentuemer ? VZArtenEig : VZArtenBew);
            QStringList bew;
            // The labels are counted from 1 to 8. A kind without a label is not in use and gets no
            // line, while the fixed kinds below are listed in any case.
            for (int i = 1; i <= 8; ++i)
                if (!r.vzLabel[i].isEmpty())
                    bew << r.vzLabel[i] + QStringLiteral(": ") + r.vzSumLabel[i];
            bew << QStringLiteral("Miete: ") + r.mieteSumLabel << QStringLiteral("BK: ") + r.bkSumLabel
                << QStringLiteral("HK: ") + r.hkSumLabel << QStringLiteral("GN: ") + r.gnSumLabel
                << QStringLiteral("Gesamt brutto: ") + r.gesamtBrutto << QStringLiteral("Gesamt netto: ") + r.gesamtNetto
                << QStringLiteral("Offen: ") + r.gesamtOffen;
            m_einnahmenBew->setText(r.bewLabel + u'\n' + bew.join(u'\n'));
            m_einnahmenEig->setText(r.eigLabel + QStringLiteral("\nHausgeld: ") + r.sHausGeldLabel +
                                    QStringLiteral("\nEinnahmen gesamt: ") + r.sEGHLabel);
            break;
        }
        case ListenBuilder::Saldenliste: {
            SaldenlisteOptionen o;
            o.eigentuemer = m_saldenAnsicht->currentIndex() == 1;
            o.nachWDatum = m_saldenWDatum->isChecked();
            o.mieteNetto = m_mieteNetto->isChecked();
            o.keineNullwerte = m_keineNullwerte->isChecked();
            o.keinVortrag = m_keinVortrag->isChecked();
            // The chosen accounts are kept as text: "12, 15" becomes the numbers 12 and 15. An
            // empty text gives an empty selection and not a single 0, because empty parts are
            // skipped.
            for (const QString& k : SaldenAuswahl.split(QStringLiteral(", "), Qt::SkipEmptyParts))
                o.auswahl << k.toInt();
            o.positionKonto = KontoNr;
            FillSaldenliste(dm, a, o);
            m_salden->load(dm.SaldenlisteIBQuery, !o.eigentuemer, m_keineSplits->isChecked());
            break;
        }
        case ListenBuilder::Einzelkontoauszug: {
            EinzelkontoOptionen o;
            o.konto = a.konto;
            o.kontoText = m_items.kontoVon->currentText();
            o.nachWDatum = m_einzelWDatum->isChecked();
            o.keinVortrag = m_einzelKeinVortrag->isChecked();
            o.keineSollstellungen = m_keineSollstellungen->isChecked();
            // This list has a model and a grid of its own and does not pass through showGrid. Its
            // date caption comes from the result, the other captions from the column table.
            const Einzelkontoauszug r = FillEinzelkontoauszug(dm, a, o);
            m_einzelModel->clear();
            QStringList felder;
            for (const ListenSpalte& sp : ListenSpalten(QStringLiteral("cxGridEinzelkontoauszug"))) {
                felder << sp.feld;
                m_einzelModel->setCaption(sp.feld, sp.feld == QLatin1String("DATUM") ? r.datumCaption : sp.caption);
            }
            m_einzelModel->setFields(felder);
            m_einzelModel->load(dm.EinzKausIBQuery);
            // Owners have one column for their monthly charge, tenants three for rent and the two
            // kinds of costs. The other set is hidden in each case.
            m_einzelGrid->setColumnVisible(QStringLiteral("HAUSGELD"), r.eigentuemer);
            for (const char* f : {"MIETE", "BK", "HK"})
                m_einzelGrid->setColumnVisible(QString::fromLatin1(f), !r.eigentuemer);
            const char* zeilen[] = {"Soll:", "Bezahlt:", "Saldo:"};
            QStringList text;
            for (int z = 0; z < 3; ++z)
                text << QString::fromLatin1(zeilen[z]) + u' ' +
                            QStringList(r.summeText[z].begin(), r.summeText[z].end()).join(QStringLiteral("   "));
            m_einzelSummen->setText(text.join(u'\n'));
            break;
        }
        case ListenBuilder::StaffelmietListe: {
            const PersonenlistenZeitraum z =
                ResolvePersonenlistenZeitraum(Haus, AlleObjekte, Vars->ListenAusStammdaten, GesamterZeitraum, a.von, a.bis,
                                              Vars->ErinnerungVon, Vars->ErinnerungBis);
            OpenStaffMietListe(dm, z.onr, z.von, z.bis);
            // The reminder dates count for one reading: the flag is cleared and the dates go to
            // Vars as the current period, where auswahl finds them at the next refresh. Without
            // this, a period chosen afterwards would be passed over again.
            if (z.ausStammdaten) {
                Vars->ListenAusStammdaten = false;
                Vars->ZeitraumVon = z.von.startOfDay();
                Vars->ZeitraumBis = z.bis.startOfDay();
            }
            showGrid(m_gridView, dm.StaffMietIBQuery);
            break;
        }
        case ListenBuilder::EinAuszugListe: {
            const bool bewohner = Gruppe == ListenGruppe::Bewohner;
            // Terminated flats have their own rule for the period, which takes no reminder dates;
            // the lists in the other branch do use them.
            if (bewohner && ListIndex == 11) {
                const PersonenlistenZeitraum z = ResolveGekuendigtZeitraum(Haus, AlleObjekte, Vars->ListenAusStammdaten,
                                                                           GesamterZeitraum, a.von, a.bis);
                OpenGekuendigteWohnungen(dm, z.onr, z.von, z.bis);
            } else {
                const PersonenlistenZeitraum z =
                    ResolvePersonenlistenZeitraum(Haus, AlleObjekte, Vars->ListenAusStammdaten, GesamterZeitraum, a.von,
                                                  a.bis, Vars->ErinnerungVon, Vars->ErinnerungBis);
                OpenEinAuszugListe(dm, z.onr, z.von, z.bis, bewohner, m_einAuszug->currentIndex());
                if (z.ausStammdaten) {
                    Vars->ListenAusStammdaten = false;
                    Vars->ZeitraumVon = z.von.startOfDay();
                    Vars->ZeitraumBis = z.bis.startOfDay();
                }
            }
            showGrid(m_gridView, dm.BEAusEinzugQuery);
            break;
        }
        case ListenBuilder::Keiner:
            break;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Liste konnte nicht erstellt werden."), e);
    }
    QApplication::restoreOverrideCursor();
    // Also sent when the list could not be read, so a listener must not take it as proof of new
    // rows.
    Q_EMIT listeAktualisiert();
}

// --- Navigation and period -----------------------------------------------------------------------------

bool TListenForm::GruppeWaehlen(int gruppe)
{
    if (!Bereit)
        return false;
    const QString verweigert = ListenGruppeVerweigert(gruppe, HausArt);
    if (!verweigert.isEmpty()) {
        MsgDlg(verweigert, mtWarning, 0, mbOK);
        return false;
    }
    Gruppe = gruppe;
    m_nav->setActiveGroup(gruppe);
    ListIndex = m_nav->selectedLink(gruppe);
    if (ListIndex < 0) {
        ListIndex = 0;
        m_nav->selectLink(gruppe, 0);
    }
    SetupListe();
    return true;
}

void TListenForm::LinkWaehlen(int index)
{
    if (!Bereit)
        return;
    ListIndex = index;
    m_nav->selectLink(Gruppe, index);
    SetupListe();
}

// Turns the chosen kind of period into dates and refreshes.
void TListenForm::ZeitraumChanged()
{
    if (!ZeitraumBereit)
        return;
    const int art = m_items.zeit->currentIndex();
    {
        // Writing the dates triggers DatumChanged. With the flag up, it would set the combo to 7
        // at once and so undo the choice just made.
        FlagAus aus(ZeitraumBereit);
        ShowZeitraumBarEdits(art, m_items.dtVon, m_items.dtBis);
        SetZeitraumBarEdit(*Vars, art, Haus, 8, m_items.dtBis, m_items.dtVon);
    }
    GesamterZeitraum = art == 8;
    RefreshListe();
}

// A date entered by hand makes the period a free one. Only the side that changed is written, both
// as the current period and as the free period, and the write comes before the refresh because
// auswahl reads Vars.
void TListenForm::DatumChanged(bool von)
{
    if (!ZeitraumBereit)
        return;
    {
        const QSignalBlocker block(m_items.zeit);
        m_items.zeit->setCurrentIndex(7);
    }
    GesamterZeitraum = false;
    const QDateTime d = (von ? m_items.dtVon : m_items.dtBis)->date().startOfDay();
    (von ? Vars->ZeitraumVon : Vars->ZeitraumBis) = d;
    (von ? Vars->FreiVon : Vars->FreiBis) = d;
    RefreshListe();
}

void TListenForm::HausComboChanged()
{
    if (!Bereit || m_items.haus->currentIndex() < 0)
        return;
    // The house number is taken from the text of the entry. A negative result means that the entry
    // names no house, and then the current one stays.
    const int onr = HausAusEintrag(m_items.haus->currentText());
    if (onr < 0)
        return;
    Haus = onr;
    HausChanged();
}

void TListenForm::AlleObjekteChanged()
{
    if (!Bereit)
        return;
    AlleObjekte = m_items.alle->isChecked();
    // The selection pages depend on this choice, for example in their sort entries, and need a new
    // set-up. In accounting it matters to the reading alone, so a refresh is enough.
    if (Gruppe != 0)
        SetupListe();
    else
        RefreshListe();
}

// --- Auswählen, account steps, F5 ------------------------------------------------------------------

void TListenForm::Auswaehlen()
{
    const ListenAufrufe& c = ListenCallSites();
    if (Gruppe != 0)
        return;
    if (ListIndex == 0) {
        if (!c.BankAuswaehlen)
            return;
        const int pos = m_items.bank->currentIndex();
        const int preset = pos >= 0 && pos < BankNummern.size() ? BankNummern[pos] : -1;
        const std::optional<int> bank = c.BankAuswaehlen(preset);
        if (!bank)
            return;
        const int found = BankPosition(BankNummern, *bank);
        // Only a bank that is already in the combo can be set, because the refresh finds it
        // through its position there.
        if (found < 0) {
            MsgDlg(QStringLiteral("Die ausgewählte Bank ist noch keinem Haus zugeordnet und kann nicht eingestellt werden."),
                   mtWarning, 0, mbOK);
            return;
        }
        {
            const QSignalBlocker block(m_items.bank);
            m_items.bank->setCurrentIndex(found);
        }
        RefreshListe();
    } else if (ListIndex == 1 || ListIndex == 7) {
        if (!c.KontoAuswaehlen)
            return;
        const int art = ListIndex == 1 ? TVars::KlassenFilterCode(m_items.klassen->currentText()) : 9;
        const std::optional<int> konto = c.KontoAuswaehlen(Haus, KontoNr, art);
        if (!konto)
            return;
        KontoNr = *konto;
        // The entries show the accounts in their display form ("B.001.00"), which no number
        // prefix matches: the account numbers the combo was filled with decide first.
        int pos = int(m_kontoNummern.indexOf(KontoNr));
        if (pos < 0) {
            QStringList eintraege;
            for (int i = 0; i < m_items.kontoVon->count(); ++i)
                eintraege << m_items.kontoVon->itemText(i);
            pos = KontoEintragPosition(eintraege, KontoNr);
        }
        // The combo is set with its signal held back and the list is refreshed once by hand, so a
        // choice of the account already shown also reads the list again.
        if (pos >= 0) {
            const QSignalBlocker block(m_items.kontoVon);
            m_items.kontoVon->setCurrentIndex(pos);
        }
        RefreshListe();
    }
}

void TListenForm::KontoSchrittKlick(int richtung)
{
    QString meldung;
    // KontoSchritt works out the neighbouring position from the present one, the number of entries
    // and the direction. If there is no such step it returns nothing, and its message is shown.
    const std::optional<int> neu =
        KontoSchritt(m_items.kontoVon->currentIndex(), m_items.kontoVon->count(), richtung, meldung);
    if (!neu) {
        MsgDlg(meldung, mtWarning, 0, mbOK);
        return;
    }
    // The combo's change refreshes the list (through the main window on the embedded page).
    m_items.kontoVon->setCurrentIndex(*neu);
}

// Income of several houses as a report, reached with F5 on the income list. House choice and
// report are hooks; a cancelled dialog or a choice without a readable house number ends it early.
void TListenForm::EinnahmenMehrererHaeuser()
{
    const ListenAufrufe& c = ListenCallSites();
    if (!c.HausExtAuswahl || !U1_DM)
        return;
    const auto wahl = c.HausExtAuswahl();
    if (!wahl)
        return;
    const QList<int> haeuser = HaeuserAusEintraegen(wahl->first);
    if (haeuser.isEmpty())
        return;
    try {
        reports::BerichtKopf kopf;
        kopf.haus = HausText;
        kopf.zeitraum = OeffneEinnahmenObj(*U1_DM, haeuser, wahl->second, auswahl());
        if (c.EinnahmenObjBericht)
            c.EinnahmenObjBericht(*this, kopf);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Einnahmen konnten nicht gelesen werden."), e);
    }
    // Closed after the report hook, which may still be reading, and also after a database error.
    U1_DM->ListenIBQuery.close();
}

bool TListenForm::event(QEvent* event)
{
    // F1 is the page's help, before the main window's shortcut for its own.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            // Accepting this event makes Qt deliver the key as an ordinary key press, and so it
            // arrives in keyPressEvent and not at a shortcut.
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void TListenForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 && Gruppe == 0 && ListIndex == 9) {
        EinnahmenMehrererHaeuser();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        showHelpTopic(m_hilfe);
        return;
    }
    // QDialog would close itself on Escape, and the embedded page would disappear from its window.
    if (Eingebettet && event->key() == Qt::Key_Escape)
        return; // the embedded page is no dialog to close
    QDialog::keyPressEvent(event);
}

// --- Selection pages -----------------------------------------------------------------------------------

void TListenForm::setupSchluessel(SchluesselSeite art)
{
    // Remembered for the handler of m_uschl, which uses it to decide where a new choice is stored.
    m_schluesselArt = art;
    const bool bewohner = Gruppe == ListenGruppe::Bewohner;
    // Without the blocker, clear would report position -1 and the handler would store that over
    // the remembered choice before it is read below.
    const QSignalBlocker block(m_uschl);
    m_uschl->clear();
    int index = 0;
    switch (art) {
    case SchluesselSeite::EURQM:
        m_uschl->addItems(USchlEintraege(USchlListe::EURQM, true));
        index = UschlEURQM;
        m_uschlHint->setText(QStringLiteral("In der Liste sollen folgende m²-Anteile verwenden:"));
        break;
    case SchluesselSeite::Unterschrift:
        m_uschl->addItems(USchlEintraege(USchlListe::Unterschrift, bewohner));
        index = bewohner ? UschlUnterschriftBew : UschlEig;
        m_uschlHint->setText(QStringLiteral("In der Liste sollen folgende Anteile ausgewiesen verwenden:"));
        break;
    default:
        m_uschl->addItems(USchlEintraege(USchlListe::FestAnt, bewohner));
        index = bewohner ? UschlUnterschriftBew : UschlEig;
        m_uschlHint->setText(QStringLiteral("In der Liste sollen folgende Anteile ausgewiesen verwenden:"));
        break;
    }
    // A remembered position beyond the entries is shown as the last one: 6 with 4 entries becomes
    // 3. The remembered value itself is not corrected, as no signal goes out.
    m_uschl->setCurrentIndex(m_uschl->count() ? std::clamp(index, 0, m_uschl->count() - 1) : -1);
    m_altPers->setVisible(art == SchluesselSeite::FestAnt);
    m_vzAlle->setVisible(art == SchluesselSeite::EURQM);
    m_uschlSort->setVisible(art == SchluesselSeite::Unterschrift);
    // A key whose Art is 1 forces the box on and locks it; another key leaves it free and, unlike
    // in the change handler, unchecked. Number 0 never matches a slot, so an entry without a key
    // number counts as free.
    if (art == SchluesselSeite::FestAnt) {
        const int nr = SchluesselNrAusEintrag(m_uschl->currentText());
        bool art1 = false;
        for (const AllocationKeySlot& k : Vars->Schluessel)
            if (k.Nr == nr && nr > 0)
                art1 = k.Art == 1;
        m_altPers->setChecked(art1);
        m_altPers->setEnabled(!art1);
    }
}

// Loads the billing periods and keys for the current house. If the periods cannot be read, m_pxt
// keeps its earlier content and the combo is filled from that.
void TListenForm::setupPxT()
{
    const bool bewohner = Gruppe == ListenGruppe::Bewohner;
    try {
        m_pxt = PxTZeitraeumeLesen(MainConnection(), Haus, bewohner);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Abrechnungszeiträume konnten nicht gelesen werden."), e);
    }
    setComboItems(m_pxtZeitraum, m_pxt.texte, 0);
    setComboItems(m_pxtSchluessel, PxTSchluesselEintraege(bewohner), 0);
}

// Prepares the print selection in two stages. The choices, labels and dunning marks are rebuilt
// only while m_beRebuild is set; the handlers of those choices clear it, so that a choice is not
// reset by the very set-up it started. The entries are read in both cases.
void TListenForm::setupBEListe()
{
    const bool bewohner = Gruppe == ListenGruppe::Bewohner;
    const BEListe liste = BEListeAnPosition(bewohner, ListIndex);
    if (m_beRebuild) {
        if (m_items.alle)
            AlleObjekte = m_items.alle->isChecked();
        m_mahnFlags.clear();
        const QSignalBlocker b1(m_beAuswahl), b2(m_beSort);
        m_beAuswahl->clear();
        m_beAuswahl->addItems(BEAuswahlEintraege(liste));
        m_beSort->clear();
        m_beSort->addItems(BESortEintraege(bewohner, AlleObjekte));
        // Four sort positions are remembered, for tenants and owners, each for one house and for
        // all, since the sort entries differ between them. The clamp needs at least one entry in
        // the combo.
        const int sort = bewohner ? (AlleObjekte ? SortBewAlle : SortBew) : (AlleObjekte ? SortEigAlle : SortEig);
        m_beSort->setCurrentIndex(std::clamp(sort, 0, m_beSort->count() - 1));
        const bool zwei = BEZweiListen(liste);
        m_srcLabel->setText(zwei ? QStringLiteral("Diese Einträge nicht drucken:")
                                 : m_nav->linkCaption(Gruppe, ListIndex) + QStringLiteral(" für:"));
        m_beQuelle->setVisible(zwei);
        m_dstLabel->setVisible(zwei);
        m_moveButtons->setVisible(zwei);
        // Offered just for the owners' occupancy list, and there only in a house of type 2.
        m_mitBewohner->setVisible(!bewohner && liste == BEListe::Belegung && HausArt == 2);
    }
    m_lblZeitraum->setVisible(liste == BEListe::Belegung && m_beAuswahl->currentText() == BEAuswahl::WohnhaftImZeitraum);
    fillBEListe();
}

void TListenForm::fillBEListe()
{
    BEListenOptionen o;
    o.bewohner = Gruppe == ListenGruppe::Bewohner;
    o.liste = BEListeAnPosition(o.bewohner, ListIndex);
    o.alleObjekte = AlleObjekte;
    o.haus = Haus;
    o.sortierung = m_beSort->currentIndex();
    o.auswahl = m_beAuswahl->currentText();
    o.alleObjekteZeigen = Vars->AlleObjekteZeigen;
    o.verwalter = Vars->AktVerwalter;
    o.zeitraumVon = m_beVon;
    o.zeitraumBis = m_beBis;
    try {
        // The callback lets FillBEListe have the dunning list calculated for a level if it needs
        // it; without the main data module that step is left out. m_mahnFlags is passed along from
        // call to call until a rebuild clears it.
        const BEListenInhalt inhalt = FillBEListe(MainConnection(), o, m_mahnFlags, [this](int stufe) {
            if (Main_DM)
                BerechneMahnliste(*Main_DM, stufe, AlleObjekte, Haus, Vars->MahnTage1);
        });
        // The lists are emptied after the reading has succeeded, so a database error leaves the
        // former entries in place.
        m_beQuelle->clear();
        m_beQuelle->addItems(inhalt.nichtDrucken);
        m_beDruck->clear();
        m_beDruck->addItems(inhalt.drucken);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Liste konnte nicht erstellt werden."), e);
    }
    updateBEButtons();
}

// Moves the selected entries, or all of them, between the two lists. The direction decides which
// list is the source.
void TListenForm::moveBE(bool alle, bool zumDruck)
{
    QListWidget* von = zumDruck ? m_beQuelle : m_beDruck;
    QListWidget* nach = zumDruck ? m_beDruck : m_beQuelle;
    int erste = -1;
    // Runs from the bottom up, because takeItem moves the later rows up and a forward loop would
    // skip entries. The entries therefore arrive in reverse: from A, B, C, D with B and D
    // selected, D is added first. takeItem hands over the item, and addItem gives it to the other
    // list.
    for (int i = von->count() - 1; i >= 0; --i) {
        if (alle || von->item(i)->isSelected()) {
            nach->addItem(von->takeItem(i));
            erste = i;
        }
    }
    // The cursor goes to where the topmost moved entry was, so that the next one can be moved at
    // once. In the example B was row 1; A and C remain, and row 1 is now C. At the end of the list
    // the last row is taken.
    if (!alle && von->count() > 0 && erste >= 0) {
        von->setFocus();
        von->setCurrentRow(std::min(erste, von->count() - 1));
    }
    updateBEButtons();
}

void TListenForm::updateBEButtons()
{
    // The first two buttons take from the left-out entries, the other two from those to be
    // printed, and each pair is enabled while its source has entries.
    m_move[0]->setEnabled(m_beQuelle->count() > 0);
    m_move[1]->setEnabled(m_beQuelle->count() > 0);
    m_move[2]->setEnabled(m_beDruck->count() > 0);
    m_move[3]->setEnabled(m_beDruck->count() > 0);
}

// --- Options and settings ------------------------------------------------------------------------------

void TListenForm::connectItems()
{
    // Bereit is checked when the signal arrives, not when it is connected. This one test keeps the
    // option widgets quiet during set-up and settings.
    auto refresh = [this] {
        if (Bereit)
            RefreshListe();
    };
    // On the embedded page the ribbon items get no handler here. Connecting them in both places
    // would read the list twice for each change.
    if (!Eingebettet) {
        connect(m_items.klassen, &QComboBox::currentIndexChanged, this, [this] {
            if (Bereit)
                KontenklasseChanged();
        });
        connect(m_items.ansicht, &QComboBox::currentIndexChanged, this, [this] {
            if (Bereit)
                AnsichtChanged();
        });
        for (QComboBox* c : {m_items.kontoVon, m_items.kontoBis, m_items.bank})
            connect(c, &QComboBox::currentIndexChanged, this, refresh);
        connect(m_items.zeit, &QComboBox::currentIndexChanged, this, &TListenForm::ZeitraumChanged);
        connect(m_items.dtVon, &QDateEdit::dateChanged, this, [this] { DatumChanged(true); });
        connect(m_items.dtBis, &QDateEdit::dateChanged, this, [this] { DatumChanged(false); });
        connect(m_items.haus, &QComboBox::currentIndexChanged, this, &TListenForm::HausComboChanged);
        connect(m_items.alle, &QCheckBox::toggled, this, &TListenForm::AlleObjekteChanged);
    }
    for (QCheckBox* c : {m_negZeitraum, m_sollstAnzeigen, m_wbDatum, m_opNachKonten, m_opKleiner, m_kblattKeinSaldo,
                         m_kblattWDatum, m_keineNullwerte, m_keinVortrag, m_mieteNetto, m_saldenWDatum, m_einzelKeinVortrag,
                         m_einzelWDatum, m_keineSollstellungen, m_zahlMonate})
        connect(c, &QCheckBox::toggled, this, refresh);
    for (QComboBox* c : {m_finGruppiert, m_kblattJahr, m_saldenAnsicht, m_einzelBewEig, m_einAuszug, m_journalSort})
        connect(c, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_finDatum, &QDateEdit::dateChanged, this, refresh);
    // Reacts when the input is finished and not to each key, so a half-typed amount does not read
    // the list.
    connect(m_opKleinerBetrag, &QLineEdit::editingFinished, this, refresh);
    connect(m_mwst, &QButtonGroup::idClicked, this, refresh);
    connect(m_sollBuchhaltung, &QRadioButton::toggled, this, refresh);
    connect(m_einnahmenTabs, &QTabWidget::currentChanged, this, refresh);
    connect(m_einAusArt, &QButtonGroup::idClicked, this, refresh);
    connect(m_einzelBewEig, &QComboBox::currentIndexChanged, this, [this] {
        if (Bereit)
            SetupListe();
    });
    for (QComboBox* c : {m_eVon, m_eBis, m_aVon, m_aBis})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // These combos have a flag of their own in addition, since fillEAKontenCombos can
            // refill them independently of the rest.
            if (EAKontenBereit && Bereit)
                RefreshListe();
        });
    // The sort order applies to the journal alone, so it is hidden for the other kind. This
    // happens even while the page is not ready, which is how applySettings gets the right display.
    connect(m_journalArt, &QComboBox::currentIndexChanged, this, [this, refresh] {
        const bool journal = m_journalArt->currentIndex() == 0;
        m_journalSortLabel->setVisible(journal);
        m_journalSort->setVisible(journal);
        refresh();
    });
    connect(m_saldoAltCBox, &QCheckBox::toggled, this, [this, refresh](bool on) {
        // The labels follow the box in any case, but the option is stored only once the page is
        // ready. Changes made during set-up do not count as the user's choice.
        m_labelSaldoAlt->setVisible(!on);
        m_saldoAltLabel->setVisible(!on);
        if (!Bereit)
            return;
        SaldoAltNichtAuswerten = on;
        refresh();
    });
    connect(m_wDatum, &QCheckBox::toggled, this, [this, refresh](bool on) {
        // The option belongs to lists 1 to 3 of accounting. Elsewhere a change is ignored, which
        // is why applySettings sets the dependent box itself.
        if (!(Gruppe == 0 && ListIndex >= 1 && ListIndex <= 3))
            return;
        m_wbDatum->setEnabled(on);
        refresh();
    });
    connect(m_zahlZahlung, &QRadioButton::toggled, this, [this, refresh](bool zahlung) {
        {
            // Clearing m_negZeitraum would send its own signal and refresh the list; with Bereit
            // down, the whole change ends in the single refresh below.
            FlagAus aus(Bereit);
            if (!zahlung)
                m_negZeitraum->setChecked(false);
            m_negZeitraum->setVisible(zahlung && Gruppe == 0 && ListIndex == 7);
        }
        refresh();
    });
    connect(m_keineSplits, &QCheckBox::toggled, this, [this] {
        layoutSalden();
        // The split columns are just a matter of display, so the open query is loaded again into
        // the widget without a new reading.
        if (Gruppe == 0 && ListIndex == 10 && U1_DM && U1_DM->SaldenlisteIBQuery.isOpen())
            m_salden->load(U1_DM->SaldenlisteIBQuery, m_saldenAnsicht->currentIndex() == 0, m_keineSplits->isChecked());
    });
    connect(m_beSort, &QComboBox::currentIndexChanged, this, [this] {
        if (!Bereit)
            return;
        const bool bewohner = Gruppe == ListenGruppe::Bewohner;
        (bewohner ? (AlleObjekte ? SortBewAlle : SortBew) : (AlleObjekte ? SortEigAlle : SortEig)) =
            m_beSort->currentIndex();
        // Keeps the combo whose signal is being handled from being cleared and refilled, and the
        // dunning marks from being lost. It must be raised again afterwards, or the next list
        // would keep these entries.
        m_beRebuild = false;
        SetupListe();
        m_beRebuild = true;
    });
    connect(m_beAuswahl, &QComboBox::currentIndexChanged, this, [this] {
        if (!Bereit)
            return;
        // This choice needs a period and asks for one. The dates go to Vars only if the dialog is
        // accepted; after a cancel the list is read with the period already there.
        if (m_beAuswahl->currentText() == BEAuswahl::WohnhaftImZeitraum) {
            TZeitraumDlg dlg(this);
            dlg.ONR = Haus;
            if (dlg.exec() == QDialog::Accepted) {
                Vars->ZeitraumVon = dlg.Von().startOfDay();
                Vars->ZeitraumBis = dlg.Bis().startOfDay();
            }
            m_beVon = Vars->ZeitraumVon.date();
            m_beBis = Vars->ZeitraumBis.date();
            m_lblZeitraum->setText(BEZeitraumText(dlg.Art(), dlg.ArtText(), dlg.Von(), dlg.Bis()));
        }
        m_beRebuild = false;
        SetupListe();
        m_beRebuild = true;
    });
    connect(m_mitBewohner, &QCheckBox::toggled, this, [this] {
        if (!Bereit)
            return;
        m_beRebuild = false;
        SetupListe();
        m_beRebuild = true;
    });
    connect(m_uschl, &QComboBox::currentIndexChanged, this, [this] {
        const int i = m_uschl->currentIndex();
        const bool bewohner = Gruppe == ListenGruppe::Bewohner;
        switch (m_schluesselArt) {
        case SchluesselSeite::EURQM:
            // Stored by kind of page. Two kinds share a value, so a tenants' choice on the
            // signature page also applies to their fixed shares, and likewise for the owners.
            UschlEURQM = i;
            break;
        case SchluesselSeite::Unterschrift:
        case SchluesselSeite::FestAnt:
            (bewohner ? UschlUnterschriftBew : UschlEig) = i;
            break;
        default:
            break;
        }
        if (m_schluesselArt == SchluesselSeite::FestAnt) {
            const int nr = SchluesselNrAusEintrag(m_uschl->currentText());
            bool art1 = false;
            for (const AllocationKeySlot& k : Vars->Schluessel)
                if (k.Nr == nr && nr > 0)
                    art1 = k.Art == 1;
            // Only sets the mark and does not take it away: after a change to a free key the box
            // stays checked but can be changed.
            if (art1)
                m_altPers->setChecked(true);
            m_altPers->setEnabled(!art1);
        }
    });
}

// Puts the saved options into the widgets. The signals are not blocked, so handlers still adjust
// what is visible, but with Bereit down nothing is read or stored. Values a handler would store
// are therefore set directly here.
void TListenForm::applySettings(const ListenEinstellungen& e)
{
    const FlagAus aus(Bereit);
    SaldoAltNichtAuswerten = e.saldoAltNichtAuswerten;
    m_saldoAltCBox->setChecked(e.saldoAltNichtAuswerten);
    m_kblattKeinSaldo->setChecked(e.kblattKeinSaldo);
    m_kblattWDatum->setChecked(e.kblattWDatum);
    m_keineSollstellungen->setChecked(e.keineSollstellungen);
    m_opKleiner->setChecked(e.opKleinerAktiv);
    // Written in German form, so 12.5 appears as "12,50", and Einstellungen reads it back with the
    // same locale. The two have to match.
    m_opKleinerBetrag->setText(QLocale(QLocale::German).toString(e.opKleinerBetrag, 'f', 2));
    // The numbers come from a settings file and may be out of range; they are brought back to
    // positions the combos have.
    m_journalSort->setCurrentIndex(std::clamp(e.journalSortierung, 0, 2));
    m_journalArt->setCurrentIndex(std::clamp(e.journalEinAus, 0, 1));
    m_keinVortrag->setChecked(!e.mitVortrag);
    m_einzelKeinVortrag->setChecked(Vars->ReadMitVortrag());
    m_keineNullwerte->setChecked(e.keineNullwerte);
    m_wDatum->setChecked(e.wDatum);
    m_wbDatum->setEnabled(e.wDatum);
    m_keineSplits->setChecked(e.keineSplits);
    m_uschlNachName->setChecked(e.unterschriftNachName);
    UschlUnterschriftBew = e.uschlUnterschriftBew;
    UschlEig = e.uschlEig;
    UschlEURQM = e.uschlEURQM;
    SortBew = e.sortBew;
    SortEig = e.sortEig;
    SortBewAlle = e.sortBewAlle;
    SortEigAlle = e.sortEigAlle;
    (e.zahlSollSort ? m_zahlSoll : m_zahlZahlung)->setChecked(true);
    m_zahlMonate->setChecked(e.zahlGruppiert);
}

// The counterpart of applySettings: collects the present options and writes nothing itself. An
// option added to one of them needs its line in the other, or it is lost between two sessions.
ListenEinstellungen TListenForm::Einstellungen() const
{
    ListenEinstellungen e;
    e.saldoAltNichtAuswerten = SaldoAltNichtAuswerten;
    // Asks for the list chosen in accounting even if another group is open, because the embedded
    // page starts in that group.
    const int index = m_nav->selectedLink(0);
    e.listenIndex = index >= 0 ? index : 0;
    e.kblattKeinSaldo = m_kblattKeinSaldo->isChecked();
    e.kblattWDatum = m_kblattWDatum->isChecked();
    e.keineSollstellungen = m_keineSollstellungen->isChecked();
    e.opKleinerAktiv = m_opKleiner->isChecked();
    bool ok = false;
    const double betrag = QLocale(QLocale::German).toDouble(m_opKleinerBetrag->text(), &ok);
    // An amount that cannot be read, such as an empty field, is saved as 10.
    e.opKleinerBetrag = ok ? betrag : 10.0;
    e.kontenklasse = m_items.klassen ? std::max(0, m_items.klassen->currentIndex()) : 0;
    // Saved along with the class position, since that position is chosen under a certain house
    // type.
    e.kontenklasseHausTyp = HausArt;
    e.journalSortierung = m_journalSort->currentIndex();
    e.journalEinAus = m_journalArt->currentIndex();
    e.mitVortrag = !m_keinVortrag->isChecked();
    e.keineNullwerte = m_keineNullwerte->isChecked();
    e.wDatum = m_wDatum->isChecked();
    e.keineSplits = m_keineSplits->isChecked();
    e.unterschriftNachName = m_uschlNachName->isChecked();
    e.uschlUnterschriftBew = UschlUnterschriftBew;
    e.uschlEig = UschlEig;
    e.uschlEURQM = UschlEURQM;
    e.sortBew = SortBew;
    e.sortEig = SortEig;
    e.sortBewAlle = SortBewAlle;
    e.sortEigAlle = SortEigAlle;
    e.zahlSollSort = m_zahlSoll->isChecked();
    e.zahlGruppiert = m_zahlMonate->isChecked();
    return e;
}

// Shows the sum of the chosen rows. The result stays in memory after a change to another list, so
// the view name is checked as well; otherwise a selection there would overwrite that list's
// turnover.
void TListenForm::finanzstatusAuswahlGeaendert()
{
    if (!m_finanzstatus || m_gridView != QLatin1String("cxGridListenTableViewFinanzstatus"))
        return;
    // Group rows carry no amount; each data row counts once.
    QList<int> gewaehlt;
    for (const QModelIndex& i : m_grid->view()->selectionModel()->selectedRows()) {
        // Grouping and sorting shift the rows on screen, so the row is translated to its source
        // row, which is the index into the kept result.
        const int r = m_grid->rows()->sourceRow(i.row());
        if (r >= 0 && !gewaehlt.contains(r))
            gewaehlt << r;
    }
    m_umsBetrag->setText(FinanzstatusAuswahlText(*m_finanzstatus, gewaehlt));
}

void TListenForm::layoutSalden()
{
    // The panel needs a different height with and without splits. It is set again on every resize
    // as well as when the option changes.
    m_salden->setMinimumHeight(Pixel96(m_salden, SaldenPanelHoehe(m_keineSplits->isChecked())));
}

void TListenForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutSalden();
}

// --- Closing -------------------------------------------------------------------------------------------

void TListenForm::closeEvent(QCloseEvent* event)
{
    closeDatasets();
    QDialog::closeEvent(event);
}

// Releases what the lists have read: the queries are closed, and the two datasets held in memory
// are emptied. anyDatasetOpen goes through the same queries, so a new one must be added to both.
void TListenForm::closeDatasets()
{
    if (!U1_DM)
        return;
    TU1_DM& dm = *U1_DM;
    for (QueryDataset* q : {&dm.UebersichtBankkontoProcIBQuery, &dm.BankSaldoAltProcIBQuery, &dm.KAuszugIBQuery,
                            &dm.ZahlUebersichtIBQuery, &dm.JournalIBQuery, &dm.JournalEinfachIBQuery, &dm.OPListeIBQuery,
                            &dm.ListenIBQuery, &dm.EinnIBQuery, &dm.SaldenlisteIBQuery, &dm.EinzKausIBQuery,
                            &dm.EinzkausVortragIBQuery, &dm.StaffMietIBQuery, &dm.BEAusEinzugQuery, &dm.UnterschIBQuery})
        q->close();
    dm.PTIBDataSet.clearRows();
    dm.FinanzStatusIBDataSet.clearRows();
}

bool TListenForm::anyDatasetOpen() const
{
    if (!U1_DM)
        return false;
    TU1_DM& dm = *U1_DM;
    for (const QueryDataset* q :
         {&dm.UebersichtBankkontoProcIBQuery, &dm.BankSaldoAltProcIBQuery, &dm.KAuszugIBQuery, &dm.ZahlUebersichtIBQuery,
          &dm.JournalIBQuery, &dm.JournalEinfachIBQuery, &dm.OPListeIBQuery, &dm.ListenIBQuery, &dm.EinnIBQuery,
          &dm.SaldenlisteIBQuery, &dm.EinzKausIBQuery, &dm.EinzkausVortragIBQuery, &dm.StaffMietIBQuery,
          &dm.BEAusEinzugQuery, &dm.UnterschIBQuery})
        if (q->isOpen())
            return true;
    // The datasets in memory count as open while they hold rows, which matches how closeDatasets
    // clears them.
    return dm.PTIBDataSet.rowCount() > 0 || dm.FinanzStatusIBDataSet.rowCount() > 0;
}

// --- The stand-alone window ----------------------------------------------------------------------------

void TListenForm::ShowListenDialog(QWidget* owner, int gruppe, int listIndex, int haus, int kontoNr, int bankNr)
{
    TListenForm form(owner);
    form.Gruppe = gruppe == 3 || gruppe == 4 ? 0 : gruppe;
    form.Sondermodus = gruppe == 3;
    form.ListIndex = listIndex;
    form.Haus = haus;
    form.KontoNr = kontoNr;
    form.VorgabeBank = bankNr;
    if (gruppe == 4) {
        // The box is preset without a signal, as the page is not filled yet. applySettings does
        // not touch it, so the choice survives the first show.
        const QSignalBlocker block(form.m_opNachKonten);
        form.m_opNachKonten->setChecked(true);
    }
    // Must come after the values above and before exec, whose show event starts Anzeigen and reads
    // them.
    form.AnzeigeAufgeschoben = false;
    form.resize(Pixel96(&form, 1024), Pixel96(&form, 716));
    form.exec();
}

} // namespace kovaro
