// The posting dialog in the online-banking module's run: one statement line after the other is
// posted directly or shown prefilled, and the module reads back what was posted.

#include "bookkeeping/ui/buchen_dlg.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/op_teile.h"
#include "bookkeeping/pay_open_item.h"
#include "bookkeeping/payment_context.h"
#include "bookkeeping/soll_liste.h"
#include "bookkeeping/ui/input_betrag_dlg.h"
#include "bookkeeping/ui/rueck_last_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

#include <cmath>

#include <QSignalBlocker>

namespace kovaro {

namespace {

// Reads the ini file anew on each call, so a changed setting counts from the next turnover on. A
// missing key gives def.
bool onlineVoreinstellung(const QString& key, bool def)
{
    return IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"), key, def);
}

} // namespace

// Resets both markers to -1, which stands for no house and no bank. The first turnover with a
// house then loads that house's data, and the first entry fills the house box, even if the dialog
// object was used before.
void TBuchenDlg::OnlineLaufBeginnen()
{
    m_onlineLetztesHaus = -1;
    m_hausBoxBank = -1;
}

// Moves the whole dialog to another house: voucher number, house data, account number of the bank
// and house box. The order matters, because the old house's number has to be written away before
// the new house's data is loaded.
void TBuchenDlg::onlineHausWechsel(int onr)
{
    // m_belegHaus is the house the current voucher number was counted for; a negative value means
    // there is nothing to save.
    if (m_belegHaus >= 0)
        SaveBelegNr(m_belegHaus);
    LoadHausDaten(onr);
    m_onlineLetztesHaus = onr;
    // The account number of a bank is looked up per house, so it has to be fetched again although
    // the bank itself stays the same.
    if (OnlineBankNr >= 0)
        m_bankKnr = DM_2->GetBankKontoNr(onr, OnlineBankNr);
    // The house box names the house whose items are listed and posted; a box that holds only the
    // houses of another bank gets every house again (and is filled anew for the next entry).
    if (!m_hausNummern.contains(onr)) {
        QStringList zeilen;
        int akt = onr;
        (void)DM_2->FillHausList(zeilen, akt, -1, &m_hausNummern);
        // Clearing and refilling would emit index changes while the box is only half filled.
        const QSignalBlocker b(HausListCBox);
        HausListCBox->clear();
        HausListCBox->addItems(zeilen);
        m_hausBoxBank = -1;
    }
    const QSignalBlocker b(HausListCBox);
    // indexOf gives -1 for a house that is not in the list, and the box then shows no selection.
    HausListCBox->setCurrentIndex(int(m_hausNummern.indexOf(onr)));
}

// A set hook takes the place of the modal exec(). Its return value has to be a dialog code,
// because the callers compare it with QDialog::Accepted.
int TBuchenDlg::onlineZeigen()
{
    return OnlineAnzeigen ? OnlineAnzeigen(*this) : exec();
}

// Entry point for one statement line. It copies the current dataset row into m_online, clears the
// results, changes house if needed and branches by the way that OnlineWegFuer picks. BookOnlineOP
// can call it a second time with OPModus off when it finds no open items, so everything set here
// must bear being set twice for the same line.
bool TBuchenDlg::BookOnlineUmsatz(bool direct, int status)
{
    m_online = OnlineUmsatzZeile::FromDataset(DM_2->MT940IBDataSet);
    // The caller's status replaces the one from the row; what follows goes by this value.
    m_online.Status = status;
    OnlineUmsatz = m_online.AlsUmsatz();
    // The strip above shows the turnover on both pages: the open-item page never fills the entry.
    bankingUmsatzZeigen();
    // The results of the previous turnover are cleared first. If this one is cancelled or fails,
    // the fields don't still hold the text, account or posting number of the line before.
    OnlineGebucht = false;
    OnlineText.clear();
    OnlineGegenkonto = 0;
    OnlineMwst = 0;
    OnlineSammelBelegNr = -1;
    LernenOffen = false;
    LetzteBnr = -1;

    // These are the values for a line without a house of its own; a house change below can replace
    // m_bankKnr with the number that house uses.
    m_bankNr = OnlineBankNr;
    m_bankKnr = OnlineBankKnr;
    if (HausAusUmsatz(status)) {
        OnlineHaus = m_online.Onr;
        // House 0 causes no change. For consecutive lines of one house the loaded data and the
        // running voucher number are kept.
        if (m_online.Onr != 0 && m_online.Onr != m_onlineLetztesHaus)
            onlineHausWechsel(m_online.Onr);
    }

    bool gebucht = false;
    switch (OnlineWegFuer(m_online, OPModus)) {
    // Both cash ways share one call, so the way is worked out again for the flag: true for
    // Abhebung, false for Einzahlung. Without the hook the line counts as not posted.
    case OnlineWeg::Abhebung:
    case OnlineWeg::Einzahlung:
        // The cash box's dialog posts the statement line itself; the pages stay closed.
        gebucht = KassenUmbuchung && KassenUmbuchung(*this, direct, OnlineWegFuer(m_online, OPModus) == OnlineWeg::Abhebung,
                                                     m_online.Onr);
        break;
    case OnlineWeg::Ruecklagen:
        gebucht = onlineRuecklagen();
        break;
    case OnlineWeg::OffenePosten: {
        // While this flag is set RefreshSollListe returns at once, so changing the date, bank and
        // tabs does not load the page's ordinary list. It is cleared again before BookOnlineOP
        // fills the list in its own way.
        m_opBeschaeftigt = true;
        ZahlDatumEdit->setText(m_online.Datum.toString(QStringLiteral("dd.MM.yyyy")));
        TabSet1->setTabText(0, QString());
        TabSet1->setTabText(1, QStringLiteral("Sollstellungen buchen (Zahlung)"));
        {
            // The box gets this one bank only, and m_opBankNummern gets the matching single entry.
            // SollBank() translates index 0 through that list, so the two must be set together.
            QSignalBlocker b(OPBankCBox);
            OPBankCBox->clear();
            OPBankCBox->addItem(OnlineBankText.isEmpty() ? QString::number(OnlineBankNr) : OnlineBankText);
            m_opBankNummern = {OnlineBankNr};
            OPBankCBox->setCurrentIndex(0);
        }
        Notebook1->setCurrentIndex(1);
        TabSet1->setCurrentIndex(1);
        setWindowTitle(QStringLiteral("Sollstellungen (OP) buchen"));
        SBankSaldoLabel->setText(FormatFloat(QStringLiteral("#,##0.00 "), OnlineBankStand.toDecimal()) + symbol());
        m_opBeschaeftigt = false;
        gebucht = BookOnlineOP(direct, status);
        break;
    }
    case OnlineWeg::Eintrag:
        gebucht = onlineEintrag(direct);
        break;
    }
    OnlineGebucht = gebucht;
    return gebucht;
}

// Fills a request from the statement line, lets the assistant do the posting and takes back its
// voucher number, text, posting number and contra account. Without the hook, or when the assistant
// returns nothing, the result is false and the voucher number is left alone.
bool TBuchenDlg::onlineRuecklagen()
{
    if (!RuecklagenAssistent)
        return false;
    RuecklagenVorgabe v;
    v.Onr = m_onr;
    v.Knr = m_online.Knr;
    // -1 stands for a statement line without such an account.
    v.RueckBKto = m_online.RueckBKto.value_or(-1);
    v.BelegNr = Beleg().wert();
    v.Betrag = m_online.Betrag;
    v.Datum = v.WDatum = m_online.Datum;
    v.Waehrung = symbol();
    v.Banken = {OnlineBankNr};
    v.BankNr = OnlineBankNr;
    v.BankKnr = m_bankKnr;
    v.MitKAuszugNr = false;
    v.Text = m_online.VZweck1;
    // The other side cannot be chosen.
    v.Vorwahl = RuecklagenSeiteDerUmsatzzeile(m_online.Soll());
    v.AndereGesperrt = true;
    const std::optional<RuecklagenErgebnis> e = RuecklagenAssistent(*this, v);
    if (!e)
        return false;
    // The dialog's own counter has to follow the number that the assistant ended with.
    Beleg().setzen(e->BelegNr);
    OnlineText = e->Text;
    LetzteBnr = e->Bnr;
    OnlineGegenkonto = e->Gegenkonto;
    OnlineMwst = 0;
    LernenOffen = false;
    return true;
}

// Prepares the entry page from the statement line, then either saves at once (direct) or shows the
// prefilled page and takes its acceptance as the result.
bool TBuchenDlg::onlineEintrag(bool direct)
{
    // The old value is remembered instead of simply setting true at the end, because a caller may
    // already have switched the events off.
    const bool vorher = m_comboEvents;
    m_comboEvents = false;
    TabSet1->setTabText(0, QStringLiteral("Buchen"));
    TabSet1->setTabText(1, QString());
    Notebook1->setCurrentIndex(0);
    TabSet1->setCurrentIndex(0);

    // Consecutive turnovers of one bank keep the box and only select their house.
    if (m_hausBoxBank != OnlineBankNr) {
        QStringList zeilen, nummern;
        // FillHausCombo can change akt. If it comes back with another house, the dialog moves to
        // that house below, so that the loaded data and the selected row belong together.
        int akt = m_onr;
        DM_2->FillHausCombo(OnlineBankNr, akt, &zeilen, &nummern);
        HausListCBox->clear();
        HausListCBox->addItems(zeilen);
        m_hausNummern.clear();
        // m_hausNummern runs parallel to the rows of the box; the index lookups here and in
        // onlineHausWechsel depend on the same order.
        for (const QString& n : nummern)
            m_hausNummern << n.toInt();
        m_hausBoxBank = OnlineBankNr;
        if (akt != m_onr && akt >= 0)
            onlineHausWechsel(akt);
    }
    HausListCBox->setCurrentIndex(int(m_hausNummern.indexOf(m_onr)));
    FillBankCombos();
    BankSaldoLabel->setText(FormatFloat(QStringLiteral("#,##0.00 "), OnlineBankStand.toDecimal()) + symbol());
    m_datum = m_wdatum = m_online.Datum;
    DatumBuchEdit->setText(m_datum.toString(QStringLiteral("dd.MM.yyyy")));
    belegNrZeigen();
    SplitCheck->setChecked(false);
    SetAnsicht(Ansicht());
    // Both parts are trimmed and joined with one blank: "Stadtwerke  " and "Rechnung 12 " become
    // "Stadtwerke Rechnung 12".
    BTextCBox->setEditText(m_online.NameKunde.trimmed() + u' ' + m_online.VZweck1.trimmed());
    MwstChanged();
    m_comboEvents = vorher;

    bool gebucht = false;
    if (direct) {
        gebucht = SaveNeueBuchung();
    } else {
        // Only a narrower dialog is resized: a width of 800 becomes 990, one of 1200 keeps its
        // size.
        if (width() < 990)
            resize(990, 724);
        gebucht = onlineZeigen() == QDialog::Accepted;
    }
    return gebucht;
}

// Posts the line against open items. Collective transfers and returned debits go to their own
// methods; otherwise the matching items are read, and an empty list leads to the SEV check before
// the line is given up or passed to the entry page. With items, direct posts the first one, and
// otherwise the page is shown for the user to choose.
bool TBuchenDlg::BookOnlineOP(bool direct, int status)
{
    OnlineHaus = m_online.Onr;
    OnlineGegenkonto = m_online.Knr;
    switch (OPWegFuer(status, m_online.Gvc)) {
    case OPWeg::Sammelueberweisung:
        return BookSammelUeberweisung(direct);
    case OPWeg::Ruecklastschrift:
        return BookOnlineRuecklast();
    case OPWeg::Liste:
        break;
    }

    // This dataset is shared: the open-item page displays it, and PostMatchedOP posts from it.
    QueryDataset& ds = DM_2->SollBuchIBQuery;
    try {
        OeffneOnlineOPListe(ds, OnlineOPParameter(MainConnection(), m_online, m_online.Onr, direct));
    } catch (const db::DbError& e) {
        ds.close();
        Vars->ShowDbError(QStringLiteral("Die Sollstellungen konnten nicht gelesen werden."), e);
        return false;
    }

    bool gebucht = false;
    if (ds.rowCount() == 0) {
        bool sev = false;
        try {
            // A line that already has a number is checked by the posting behind it, where no value
            // or one below 1 means it is not SEV. Only a line without a number is matched by its
            // amount.
            if (m_online.OpBnrGesetzt()) {
                sev = SevKnrVonBuchung(MainConnection(), *m_online.OpBnr).value_or(0) >= 1;
            } else if (const std::optional<int> lbnr = SevSammlerNachBetrag(MainConnection(), m_online.Betrag)) {
                db::UnitOfWork einheit(MainConnection());
                SetzeUmsatzOpBnr(MainConnection(), m_online.Nr, *lbnr);
                einheit.commit();
                // The row and m_online are changed after the commit, so a failed write leaves both
                // as they were. BookOnlineSEV below reads the number from m_online.
                DM_2->MT940IBDataSet.setValue(QStringLiteral("OPBNR"), db::DbValue(int64_t(*lbnr)));
                m_online.OpBnr = *lbnr;
                sev = true;
            }
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Der Umsatz konnte nicht zugeordnet werden."), e);
            return false;
        }
        if (sev) {
            gebucht = BookOnlineSEV(*m_online.OpBnr, m_online.BKontoC);
            if (gebucht)
                UpdateOtherUmsatzStatus();
            return gebucht;
        }
        // A direct run must not open the dialog, so the line stays unposted after the message.
        if (direct) {
            showInformation(OPNichtMehrDaText(m_online.VZweck1));
            return false;
        }
        // Nothing to pay: the turnover goes to the entry page.
        OPModus = false;
        return BookOnlineUmsatz(false, m_online.Status);
    }

    if (direct) {
        gebucht = PostMatchedOP(m_online.Datum);
    } else {
        ds.first();
        // The first row stands for the whole list: it decides the sign of the amount and the house
        // to switch to.
        const OffenerPosten erste = SollListeZeile(ds);
        const bool kreditor = erste.ISDEBITOR == 2;
        const bool debitor = erste.ISDEBITOR == 1;
        PaymentContext& ctx = zahlungsKontext();
        // The amount keeps its sign when the money moves the way the item expects, and is negated
        // otherwise. With an amount of 100.00, a credit on a debtor item (1) gives 100.00 and a
        // debit on it gives -100.00; for a creditor item (2) it is the other way round. Any other
        // ISDEBITOR gives the negated amount.
        ctx.OnlineBetrag = (kreditor && m_online.Soll()) || (debitor && !m_online.Soll()) ? m_online.Betrag : -m_online.Betrag;
        ctx.OnlineAnzahl = ds.rowCount();
        // Cleared before the dialog opens, so that the values copied back afterwards cannot come
        // from an earlier payment.
        ctx.OnlineBnr = -1;
        ctx.OnlineText.clear();
        // The items found may belong to another house than the one loaded. The change has to come
        // before the voucher number is shown in the next step.
        if (erste.ONR >= 1 && erste.ONR != m_onlineLetztesHaus)
            onlineHausWechsel(erste.ONR);
        OPBelegNrEdit->setText(QString::number(Beleg().wert()));
        sollListeAnzeigen(-1);
        if (width() < 716)
            resize(716, 540);
        gebucht = onlineZeigen() == QDialog::Accepted;
        // In banking mode sollManuell accepts the dialog after a successful posting; the results
        // come back through the payment context it posted with.
        if (gebucht) {
            OnlineText = ctx.OnlineText;
            OnlineGegenkonto = ctx.OnlineGegenkonto;
            OnlineMwst = ctx.OnlineMwst;
            LetzteBnr = ctx.OnlineBnr;
        }
    }
    if (gebucht)
        UpdateOtherUmsatzStatus();
    return gebucht;
}

// Posts only the first row of the open list, without showing anything. The list must have been
// opened by BookOnlineOP; a closed or empty one gives false. Payment and commit share one unit of
// work, and a database error ends with false before any result field is set.
bool TBuchenDlg::PostMatchedOP(const QDate& datum)
{
    QueryDataset& ds = DM_2->SollBuchIBQuery;
    if (!ds.isOpen() || ds.rowCount() == 0)
        return false;
    ds.first();
    const OffenerPosten row = SollListeZeile(ds);
    PaymentContext& ctx = zahlungsKontext();
    db::Connection& c = MainConnection();
    try {
        db::UnitOfWork einheit(c);
        // The context has to join the unit before PayOpenItem runs, so that the payment belongs to
        // the commit below.
        ctx.teilnehmen(einheit);
        if (row.LBNR == -1) {
            m_onr = row.ONR;
            OnlineHaus = row.ONR;
            // The parts of a split item are loaded into the shared OPTeile before PayOpenItem is
            // called.
            if (row.istSplit())
                LoadSplitParts(c, OPTeile, row.SPLITNR);
        }
        int bankKonto = m_bankKnr >= 0 ? m_bankKnr : DM_2->GetBankKontoNr(row.ONR, OnlineBankNr);
        SammlerZaehler sammler{0, 1};
        ctx.OnlineText.clear();
        // A turnover smaller than the open amount pays part of it: the bank moves what the
        // statement shows, not more.
        Money betrag = row.OPBETRAG;
        const bool negativ = row.OPBETRAG < Money();
        // Betrag of the turnover is compared without the sign of the item. With 500.00 open, a
        // turnover of 300.00 pays 300.00 and one of 600.00 pays 500.00; with -500.00 open, 300.00
        // becomes -300.00. Split and collective items keep their full amount.
        if (!row.istSplit() && !row.istSammler() && m_online.Betrag < (negativ ? -betrag : betrag))
            betrag = negativ ? -m_online.Betrag : m_online.Betrag;
        const int bnr = PayOpenItem(ctx, row, OnlineBankNr, 2, sammler, row.TEXT, betrag, datum, bankKonto);
        einheit.hausGeaendert(row.ONR);
        einheit.commit();
        LetzteBnr = bnr;
        OnlineText = ctx.OnlineText;
        OnlineGegenkonto = ctx.OnlineGegenkonto;
        OnlineMwst = ctx.OnlineMwst;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Sollstellung konnte nicht gebucht werden."), e);
        return false;
    }
    // The dialog was never shown here, so its result is set by hand to match a posting made by the
    // user.
    setResult(QDialog::Accepted);
    return true;
}

// Reads the rows of a collective transfer, checks them, asks for a voucher number if wanted and
// posts them all in one unit of work. Nothing is posted unless the check gives Ok; without any
// rows the line is tried as an SEV posting instead.
bool TBuchenDlg::BookSammelUeberweisung(bool direct)
{
    db::Connection& c = MainConnection();
    const int lbnr = m_online.OpBnr.value_or(0);
    QList<UebDTAZeile> zeilen;
    SammelPruefung pruefung = SammelPruefung::Ok;
    try {
        zeilen = LeseUebDTA(c, lbnr, OnlineBankNr);
        pruefung = PruefeSammelUeberweisung(c, zeilen);
        if (pruefung == SammelPruefung::OhneOP || pruefung == SammelPruefung::KontoFehlt) {
            // The module shows the line as one to post by hand.
            db::UnitOfWork einheit(c);
            SetzeUmsatzStatus(c, m_online.Nr, 8888);
            einheit.commit();
            // Set after the commit, so the row in memory does not run ahead of the database.
            DM_2->MT940IBDataSet.setValue(QStringLiteral("STATUS"), db::DbValue(int64_t(8888)));
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Sammelüberweisung konnte nicht gelesen werden."), e);
        return false;
    }
    if (pruefung == SammelPruefung::KeineZeilen)
        return BookOnlineSEV(lbnr, OnlineBankNr);
    // This also catches the two cases marked with 8888 above, so they get the message as well.
    if (pruefung != SammelPruefung::Ok) {
        showInformation(NichtAutomatischText(m_online.VZweck1, pruefung));
        return false;
    }

    const bool einBeleg = onlineVoreinstellung(QStringLiteral("CheckBoxBelegSUEB"), false);
    // In a direct run nobody is asked: einBeleg still goes to the posting, with the voucher number
    // as it stands.
    if (einBeleg && !direct) {
        TInputBetragDlg frage(this);
        frage.setWindowTitle(QStringLiteral("Beleg-Nr."));
        frage.BetragLabel->setText(QStringLiteral("Beleg-Nr.:"));
        frage.BetragEdit->SetEntryRequired(integervalue);
        frage.BetragEdit->SetDisplayFormat(QStringLiteral("0;-0"));
        double wert = Beleg().wert();
        const bool ok = BelegNrFrage ? BelegNrFrage(frage, wert) : frage.InputBetrag(wert, true);
        if (!ok)
            return false;
        // The input dialog works with a double, so the value is rounded and not cut off: 41.9999
        // becomes 42.
        Beleg().setzen(int(std::lround(wert)));
    }

    PaymentContext& ctx = zahlungsKontext();
    SammelErgebnis e;
    try {
        db::UnitOfWork einheit(c);
        ctx.teilnehmen(einheit);
        e = BucheSammelUeberweisung(ctx, zeilen, lbnr, OnlineBankNr, m_online.Datum, einBeleg);
        if (e.Haus >= 0)
            einheit.hausGeaendert(e.Haus);
        einheit.commit();
    } catch (const db::DbError& ex) {
        Vars->ShowDbError(QStringLiteral("Die Sammelüberweisung konnte nicht gebucht werden."), ex);
        return false;
    }
    OnlineSammelBelegNr = e.ErsterBeleg;
    OnlineText = e.Text;
    OnlineGegenkonto = 0;
    OnlineMwst = 0;
    LernenOffen = false;
    LetzteBnr = e.LetzteBnr;
    // The next house change saves the voucher number for m_belegHaus, so it must name the house
    // this transfer was posted in.
    if (e.Haus >= 0)
        m_belegHaus = e.Haus;
    setResult(QDialog::Accepted);
    return true;
}

// Fills the dialog for a returned debit and takes over its results when it is accepted. The return
// value depends on that acceptance alone.
bool TBuchenDlg::BookOnlineRuecklast()
{
    TRueckLastDlg dlg(this, &manSollB());
    dlg.BankText = OnlineBankName.isEmpty() ? OnlineBankText : OnlineBankName + QStringLiteral("  ") + OnlineBankText;
    dlg.Haus = m_online.Onr;
    try {
        dlg.HausText = OnlineHausText(MainConnection(), m_online.Onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Haus konnte nicht gelesen werden."), e);
        return false;
    }
    dlg.BankNr = OnlineBankNr;
    dlg.BankKnr = m_bankKnr >= 0 ? m_bankKnr : DM_2->GetBankKontoNr(m_online.Onr, OnlineBankNr);
    dlg.Datum = m_online.Datum;
    dlg.OnlineModus = true;
    dlg.BelegNr = Beleg().wert();
    dlg.OnlineBetrag = m_online.Betrag;
    dlg.Buchungstext = m_online.VZweck1;
    dlg.SetKonto(m_online.Knr, m_online.KnrStr + u' ' + m_online.KBez);
    // The parts are shared with other postings and used from index 1, so payments left from an
    // earlier item are cleared before the dialog prepares itself.
    for (int n = 1; n <= 8; ++n)
        OPTeile[n].Zahlung = Money();
    // Comes after all the assignments, since the preparation should find the complete set of
    // values.
    dlg.Vorbereiten();
    const int r = RuecklastDialog ? RuecklastDialog(dlg) : dlg.exec();
    if (r != QDialog::Accepted)
        return false;
    OnlineText = dlg.TextEdit->text();
    // The payment that took the amount back out of the bank is what the statement line records.
    LetzteBnr = dlg.ZahlungBnr;
    OnlineGegenkonto = m_online.Knr;
    OnlineMwst = 0;
    LernenOffen = false;
    return true;
}

// Leaves the posting to the hook and counts a missing hook as not posted. LetzteBnr is not set
// here, so it keeps the -1 from BookOnlineUmsatz. BookOnlineOP passes the turnover's own BKontoC
// as the bank, BookSammelUeberweisung passes OnlineBankNr.
bool TBuchenDlg::BookOnlineSEV(int lbnr, int bank)
{
    if (!SEVSollstellungBuchen || !SEVSollstellungBuchen(*this, lbnr, bank))
        return false;
    OnlineText = QStringLiteral("[SEV] ") + m_online.VZweck1;
    OnlineGegenkonto = 0;
    OnlineMwst = 0;
    LernenOffen = false;
    return true;
}

// Runs after a successful posting and can change other statement lines, so the dataset is read
// again. An error here is only shown: the posting is already committed and still counts as done.
void TBuchenDlg::UpdateOtherUmsatzStatus()
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    try {
        // The free function of the same name needs its full qualification below, because inside
        // the class the plain name finds this method.
        db::UnitOfWork einheit(MainConnection());
        ::kovaro::UpdateOtherUmsatzStatus(MainConnection(), m_online);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die übrigen Umsätze konnten nicht aktualisiert werden."), e);
        return;
    }
    if (!ds.isOpen())
        return;
    // The posted turnover stays current.
    try {
        ds.open();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Umsätze konnten nicht gelesen werden."), e);
        return;
    }
    // Opening again loses the position, so the line is looked up by its number.
    ds.locate(QStringLiteral("NR"), db::DbValue(int64_t(m_online.Nr)));
}

// Stores the chosen account for turnovers like this one, then shows it in the current row. Both
// sides must be filled. Class 20 marks the bank side: the simple view takes Soll unless that is
// the bank, the other view takes Haben unless that is the bank. With no bank on either side the
// two views therefore pick different accounts.
void TBuchenDlg::LernNeuBitBtnClick()
{
    if (!m_e.Soll.gesetzt() || !m_e.Haben.gesetzt()) {
        showInformation(QStringLiteral("Bitte ordnen Sie diesem Umsatz zuerst eine Kontonummer zu."));
        return;
    }
    // The simple view's account field is whichever side is not the bank.
    const BuchungsSeite& s = einfach() ? (m_e.Soll.Klasse == 20 ? m_e.Haben : m_e.Soll)
                                       : (m_e.Haben.Klasse != 20 ? m_e.Haben : m_e.Soll);
    try {
        db::UnitOfWork einheit(MainConnection());
        LerneUmsatzKonto(MainConnection(), m_online.Nr, m_onr, s.Knr, s.Text, s.Name);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Zuordnung konnte nicht gespeichert werden."), e);
        return;
    }
    QueryDataset& ds = DM_2->MT940IBDataSet;
    // The database already has the assignment; the current row only follows it, and only if there
    // is one.
    if (ds.isOpen() && ds.rowCount() > 0) {
        ds.setValue(QStringLiteral("ONR"), db::DbValue(int64_t(m_onr)));
        ds.setValue(QStringLiteral("KNR"), db::DbValue(int64_t(s.Knr)));
        ds.setValue(QStringLiteral("KNRSTR"), db::DbValue(s.Text));
        ds.setValue(QStringLiteral("KBEZ"), db::DbValue(s.Name));
    }
    // Stays true when the hook is missing or returns false, so learning counts as finished only
    // after the dialog confirms it.
    LernenOffen = !(LernDialog && LernDialog(*this, m_onr, s.Knr));
}

void TBuchenDlg::LernEdBitBtnClick()
{
    if (LernListe)
        LernListe(*this);
}

} // namespace kovaro
