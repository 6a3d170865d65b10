// The posting dialog's change mode (loading a stored posting, its sub-modes and "?" dialogs, the
// change save) and the assistants of its state panel: returned direct debits and re-posting, with
// the fuel-quantity question they share with new postings.
#include "bookkeeping/ui/buchen_dlg.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/konto_klassen.h"
#include "bookkeeping/pay_open_item.h"
#include "bookkeeping/payment_context.h"
#include "bookkeeping/payment_receipt.h"
#include "bookkeeping/ui/aus_umbu_dlg.h"
#include "bookkeeping/ui/buchen_befehle.h"
#include "bookkeeping/ui/ba_soll_einz_dlg.h"
#include "bookkeeping/ui/brenn_m_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "bookkeeping/ui/rueck_last_dlg.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kovaro {

namespace {

constexpr int kAenderungBreite = 660;
constexpr int kAenderungHoehe = 536;

// The ini file is opened and read on each call, so a changed setting takes effect without
// restarting the dialog; a missing key yields def.
bool aendernVoreinstellung(const QString& key, bool def)
{
    return IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"), key, def);
}

QString aendernGeld(const Money& m)
{
    return FormatFloat(QStringLiteral("#,##0.00 "), m.toDecimal()) + (Vars ? Vars->GeldSymbol : QStringLiteral("€"));
}

// Adds slots 1 to 8, which the per-type arrays use for the payment types. Slot 0 is left out, so
// an amount stored there would not reach the total.
Money summe(const SlotBetraege& s)
{
    Money m;
    for (int k = 1; k <= 8; ++k)
        m += s[size_t(k)];
    return m;
}

// Turns a rate from the split grid back into a number and expects German notation: the dot is
// dropped as a thousands separator and the comma becomes the decimal point. "7,5%" gives 7.5,
// while "7.5" would give 75. Text that is not a number gives 0.
double aendernProzent(const QString& text)
{
    QString t = text.trimmed();
    t.remove(u'%');
    t.remove(u'.');
    t.replace(u',', u'.');
    return t.toDouble();
}

} // namespace

// --- Wiring ----------------------------------------------------------------------------------------

void TBuchenDlg::assistentenVerbinden()
{
    Ruecklastschrift = [](TBuchenDlg& d) { d.RueckLastClick(); };
    KontoUmbuchen = [](TBuchenDlg& d) { d.KontoUmbuchenAusfuehren(); };
    UeberweisungDialog = BuchenUeberweisungDialog();

    // The hint of a locked open item and its target and paid amounts, above the entry.
    AenderungsPanel = new QWidget(this);
    auto* v = new QVBoxLayout(AenderungsPanel);
    v->setContentsMargins(4, 0, 4, 0);
    AenderungsHinweisLabel = new QLabel(AenderungsPanel);
    AenderungsHinweisLabel->setObjectName(QStringLiteral("AenderungsHinweisLabel"));
    AenderungsHinweisLabel->setWordWrap(true);
    AenderungsHinweisLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* zeile = new QHBoxLayout;
    AenderungsOPLabel = new QLabel(AenderungsPanel);
    AenderungsSollLabel = new QLabel(AenderungsPanel);
    zeile->addWidget(AenderungsOPLabel);
    zeile->addSpacing(20);
    zeile->addWidget(AenderungsSollLabel);
    zeile->addStretch();
    v->addWidget(AenderungsHinweisLabel);
    v->addLayout(zeile);
    AenderungsPanel->hide();
    // The panel is placed in front of Notebook1, and this works as long as the dialog's top layout
    // is a QVBoxLayout. With another layout type the panel stays a child of the dialog without
    // being laid out.
    if (auto* root = qobject_cast<QVBoxLayout*>(layout()))
        root->insertWidget(root->indexOf(Notebook1), AenderungsPanel);
    connect(FrageBtn, &QPushButton::clicked, this, &TBuchenDlg::SplitBetragSButtonClick);
}

// --- Fuel quantity -------------------------------------------------------------------------------------

TBrennMDlg& TBuchenDlg::BrennMDlg()
{
    // Created on first use and then kept for the life of the posting dialog, which owns it as Qt
    // parent.
    if (!m_brennM)
        m_brennM = new TBrennMDlg(this);
    return *m_brennM;
}

BrennstoffmengeFrage TBuchenDlg::AskBrennstoffmenge(double vorgabe)
{
    return BrennMDlg().Frage(vorgabe);
}

// --- Change mode --------------------------------------------------------------------------------------

int TBuchenDlg::EditBuchung(int bnr)
{
    AenderungsVorlage v;
    try {
        v = PruefeAenderung(MainConnection(), bnr, BankingModus);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht gelesen werden."), e);
        return -1;
    }
    if (v.Sammler) {
        // A collector's part is looked at in the collector's viewer; it is not changed here.
        TSLEVZeigForm f(this);
        f.Lbnr = v.Zeile->Lbnr;
        f.ShowModal();
        return -1;
    }
    if (!v.Ablehnung.isEmpty()) {
        showInformation(v.Ablehnung);
        return -1;
    }
    // m_aend is what the loading, the "?" dialogs and the save work from, so it has to be set
    // before the three calls below. Their order matters too: aenderungsModusZeigen needs the
    // m_umlagefaehig found by aenderungLaden and replaces amounts and locks set there.
    m_aend = v;
    m_aenderung = true;
    AenderungsBnr = bnr;
    m_aendErgebnis = -1;
    aenderungsLayout();
    aenderungLaden();
    aenderungsModusZeigen();
    return exec() == QDialog::Accepted ? m_aendErgebnis : -1;
}

void TBuchenDlg::aenderungsLayout()
{
    setMinimumSize(kAenderungBreite, kAenderungHoehe);
    resize(kAenderungBreite, kAenderungHoehe);
    GroupBoxHaus->hide();
    TabSet1->hide();
    Notebook1->setCurrentIndex(0);
    NotebookRO->parentWidget()->hide();
    VorlagenBitBtn->hide();
    HinzBitBtn->hide();
    m_vorlageLabel->hide();
    AusgRButton->hide();
    EinRButton->hide();
    BuchEinfDoppCBox->hide();
    OKBtn->setText(QStringLiteral("&Speichern"));
    AbbruchBtn->setProperty("schliesstMitOK", false);
    PanelHistory->setFixedHeight(28);
    NotebookHistory->setCurrentIndex(2);
    BuchGroupBox->setTitle(m_aend.Titel);
    // With banking on, date and amount stay fixed. The read-only flags also steer the save: it
    // skips the date check and reports the amount as not editable.
    if (BankingModus) {
        DatumBuchEdit->setReadOnly(true);
        BetragNumberEdit->setReadOnly(true);
    }
}

void TBuchenDlg::aenderungLaden()
{
    const AenderungsZeile& z = *m_aend.Zeile;
    // Filling the combo boxes below would otherwise count as user input; the flag is set back at
    // the very end, once all fields hold the stored values.
    m_comboEvents = false;
    LoadHausDaten(z.Haus());
    {
        QStringList zeilen;
        int aktHaus = m_onr;
        const int index = DM_2->FillHausList(zeilen, aktHaus, -1, &m_hausNummern);
        HausListCBox->clear();
        HausListCBox->addItems(zeilen);
        // The posting's own house is selected by its position in m_hausNummern, which runs
        // parallel to the list entries. If it is not in there, the index proposed by FillHausList
        // is used.
        HausListCBox->setCurrentIndex(m_hausNummern.indexOf(m_onr) >= 0 ? m_hausNummern.indexOf(m_onr) : index);
        BuchEdLabel->setText(QStringLiteral("  ") + HausListCBox->currentText());
    }
    FillBankCombos();
    SetAnsicht(m_aend.EinfacheAnsicht ? 0 : 1);

    m_datum = z.Datum;
    // A posting stored without a valid value date takes its posting date instead.
    m_wdatum = z.WDatum.isValid() ? z.WDatum : z.Datum;
    DatumBuchEdit->setText(m_datum.toString(QStringLiteral("dd.MM.yyyy")));
    Beleg().setzen(z.BelegNr);
    // Number 0 is shown as an empty field, and the save turns the empty field back into 0, so a
    // posting without a receipt number keeps that state.
    BelegNrNumberEdit->setText(z.BelegNr > 0 ? QString::number(z.BelegNr) : QString());
    // A negative statement number or sheet means none is stored; the current value then stays and
    // is what the save passes on.
    if (z.KAuszugNr >= 0)
        AktKAuszugNr = z.KAuszugNr;
    if (z.KAuszugBlatt >= 0)
        AktKAuszugBlatt = z.KAuszugBlatt;

    // Both sides as stored; the simple view shows the account that is not the bank.
    const auto zeile = [this](int knr, int klasse, int bank) {
        KontoEingabe::KontoZeile k = KontoEingabe::LeseKonto(m_onr, knr).value_or(KontoEingabe::KontoZeile{});
        k.Knr = knr;
        k.Klasse = klasse;
        if (klasse == 20 && bank >= 0)
            k.BankNr = bank;
        return k;
    };
    const KontoEingabe::KontoZeile soll = zeile(z.KSoll, z.ArtSoll, z.BankSoll);
    const KontoEingabe::KontoZeile haben = zeile(z.KHaben, z.ArtHaben, z.BankHaben);
    if (m_aend.EinfacheAnsicht) {
        // In the simple view the KtoS fields hold the account that is not the bank, whichever side
        // it is on. If the bank is on the debit side, the fields show the credit account; m_e
        // keeps the true sides.
        const bool bankSoll = m_aend.BankSeite == SeiteSoll;
        const KontoEingabe::KontoZeile& bank = bankSoll ? soll : haben;
        const KontoEingabe::KontoZeile& konto = bankSoll ? haben : soll;
        kontoUebernehmen(bankSoll ? SeiteSoll : SeiteHaben, bank);
        kontoUebernehmen(bankSoll ? SeiteHaben : SeiteSoll, konto);
        const int i = BuchenFormular::BankIndex(m_bankNummern, bank.BankNr);
        if (i >= 0) {
            // Selecting the bank must not set off the combo's own change handling; the bank data
            // is loaded explicitly below with bankLaden.
            QSignalBlocker b(BankCBox);
            BankCBox->setCurrentIndex(i);
        }
        m_bankKnr = bank.Knr;
        bankLaden(bank.BankNr);
        radioOhneWirkung(m_aend.Ausgabe);
        const BuchungsSeite& s = m_e.seite(bankSoll ? SeiteHaben : SeiteSoll);
        KtoSMaskEdit->setText(s.Text);
        KtoSNameLabel->setText(s.Name);
        KtoSSaldoLabel->setText(s.Saldo);
    } else {
        kontoUebernehmen(SeiteSoll, soll);
        kontoUebernehmen(SeiteHaben, haben);
    }
    // The flag counts for a side of class 1 and is ignored for other classes; one such side is
    // enough. It later decides whether HDBitBtn can be enabled.
    m_umlagefaehig = (z.ArtSoll == 1 && soll.Umlagefaehig) || (z.ArtHaben == 1 && haben.Umlagefaehig);
    m_e.Art = 1;
    m_e.Aenderung = true;

    BTextCBox->clear();
    BTextCBox->setEditText(z.Text);
    if (Vars) {
        const int i = KontoEingabe::MwstIndex(Vars->MwstSatz, z.Mwst);
        // If the stored rate is not among the configured ones, the index is negative and the first
        // entry is selected instead.
        BMwstCBox->setCurrentIndex(std::max(0, i));
    }
    MwstPanel->setVisible(true);
    // A class from 10 to 19 on either side makes the tax label read "Umsatzsteuer"; otherwise it
    // reads "Vorsteuer".
    const auto einnahme = [](int k) { return k >= 10 && k <= 19; };
    MwstArtLabel->setText(einnahme(z.ArtSoll) || einnahme(z.ArtHaben) ? QStringLiteral("Umsatzsteuer") : QStringLiteral("Vorsteuer"));
    SetBetrag(z.Betrag);
    for (QLineEdit* f : {KtoSMaskEdit, KtoHMaskEdit})
        f->setReadOnly(true);
    SplitCheck->hide();
    SplitPanel->hide();
    kAuszugZeigen();
    mwstBetragZeigen();
    m_comboEvents = true;
}

// Sets the controls for the sub-mode found by PruefeAenderung. It first clears m_aendSlots, so
// sub-modes without a breakdown by payment type hand zeros to the save. The lock of the open item
// is applied last, over whatever the sub-mode has enabled.
void TBuchenDlg::aenderungsModusZeigen()
{
    const AenderungsVorlage& v = m_aend;
    const AenderungsZeile& z = *v.Zeile;
    m_aendSlots = {};
    // Needs an apportionable account, two different classes and a debit class outside 60 to 64. A
    // posting with debit class 62 therefore keeps the button disabled, even if the credit account
    // is apportionable.
    HDBitBtn->setEnabled(m_umlagefaehig && z.ArtSoll != z.ArtHaben && !(z.ArtSoll >= 60 && z.ArtSoll <= 64));
    FrageBtn->hide();
    WaehrungLabel->show();

    if (v.Modus == AenderungsModus::SplitTeil || v.Modus == AenderungsModus::SplitOffen) {
        if (v.TeilNachArten) {
            FrageBtn->show();
            HDBitBtn->setEnabled(false);
            BetragNumberEdit->setReadOnly(true);
            WaehrungLabel->hide();
            // The slots and the amount can differ here. For SplitOffen the slots hold what is
            // still open per type, while the amount shows the full target. With a target of 800
            // and 300 open, the field shows 800 and the "?" dialog starts from 300.
            m_aendSlots = v.Modus == AenderungsModus::SplitOffen ? v.OffenJeArt : v.SollJeArt;
            SetBetrag(summe(v.SollJeArt));
            KtoHBtn->setEnabled(false);
            KtoHMaskEdit->setEnabled(false);
            KtoHNameLabel->setText(QStringLiteral("Miete + Nebenkosten siehe \"?\""));
        } else {
            KtoSNameLabel->setText(QStringLiteral("Weitere Konten s. Split"));
            KtoSMaskEdit->setEnabled(false);
            KtoSBtn->setEnabled(false);
            // The list is rebuilt from the open item's stored parts. If reading fails, the error
            // is shown and the list stays empty, with no parts of an earlier posting left in it.
            m_splitTeile.clear();
            try {
                for (const SplitGridZeile& g : FillSplitGridFromOpenItem(MainConnection(), *Vars, z.OpNr)) {
                    SplitTeil t;
                    t.Onr = g.Haus.toInt();
                    t.Knr = g.Konto;
                    t.KontoBez = g.KontoBez;
                    t.BelegNr = g.BelegNr;
                    t.Text = g.Text;
                    t.Mwst = aendernProzent(g.Mwst);
                    t.Betrag = g.betrag;
                    m_splitTeile << t;
                }
            } catch (const db::DbError& e) {
                Vars->ShowDbError(QStringLiteral("Die Teile der Sollstellung konnten nicht gelesen werden."), e);
            }
            SplitCheck->setChecked(true);
            SplitCheck->setEnabled(false);
            SplitCheck->show();
            SplitPanel->show();
            splitGridZeigen();
            // The amount is now the sum of the parts and replaces the one aenderungLaden took from
            // the single posting row.
            SetBetrag(splitSumme());
            setMinimumSize(kAenderungBreite, 540);
            resize(kAenderungBreite, 540);
            MwstPanel->hide();
            BelegNrNumberEdit->setEnabled(false);
            BTextCBox->setEnabled(false);
            KtoHBtn->setEnabled(true);
        }
    } else if (v.Modus == AenderungsModus::Zahlung) {
        FrageBtn->show();
        HDBitBtn->setEnabled(false);
        BetragNumberEdit->setReadOnly(true);
        WaehrungLabel->hide();
        m_aendSlots = v.ZahlungJeArt;
    } else if (v.Modus == AenderungsModus::OPNull || v.Modus == AenderungsModus::OPOffen) {
        BetragNumberEdit->setReadOnly(BankingModus);
    }

    const bool gesperrt = v.Gesperrt;
    AenderungsPanel->setVisible(gesperrt);
    AenderungsHinweisLabel->setText(v.Hinweis);
    // The open amount is target minus paid: with 500 due and 200 paid, it shows 300. The labels
    // are filled in any case but are seen just when the item is locked.
    AenderungsOPLabel->setText(QStringLiteral("OP-Betrag: ") + aendernGeld(v.Summen.soll - v.Summen.bezahlt));
    AenderungsSollLabel->setText(QStringLiteral("Soll: ") + FormatFloat(QStringLiteral("#,##0.00 "), v.Summen.soll.toDecimal()) +
                                 QStringLiteral("  Bezahlt: ") + FormatFloat(QStringLiteral("#,##0.00 "), v.Summen.bezahlt.toDecimal()));
    // Has to come after the sub-mode branches, because some of them enable KtoHBtn or make the
    // amount editable again. For a locked item these controls must end up closed.
    if (gesperrt) {
        for (QWidget* w : std::initializer_list<QWidget*>{KtoSBtn, KtoHBtn, BankCBox})
            w->setEnabled(false);
        BetragNumberEdit->setReadOnly(true);
    }
}

// Takes back the panels, enabled states and split parts that aenderungsModusZeigen changed. With
// the template emptied, the "?" handler and the change save find no posting row and return at
// once.
void TBuchenDlg::aenderungZuruecksetzen()
{
    m_aend = AenderungsVorlage{};
    m_aendSlots = {};
    AenderungsPanel->hide();
    NotebookRO->parentWidget()->show();
    WaehrungLabel->show();
    for (QWidget* w : std::initializer_list<QWidget*>{KtoSMaskEdit, KtoHMaskEdit, KtoSBtn, KtoHBtn, BankCBox, SplitCheck,
                                                      BelegNrNumberEdit, BTextCBox})
        w->setEnabled(true);
    MwstPanel->show();
    m_splitTeile.clear();
    SplitPanel->hide();
}

// Opens the breakdown behind the amount: the payment dialog for a payment, the target dialog for
// an item split by type. In other sub-modes it does nothing. Cancelling either dialog leaves
// m_aendSlots and the amount as they were.
void TBuchenDlg::SplitBetragSButtonClick()
{
    const AenderungsVorlage& v = m_aend;
    if (!v.Zeile)
        return;
    const AenderungsZeile& z = *v.Zeile;
    if (v.Modus == AenderungsModus::Zahlung) {
        // The person's account is looked for on the credit side first; if that is neither debtor
        // nor creditor, the debit account is used.
        const int knr = KontoKlasse::Debitor(z.ArtHaben) || KontoKlasse::Kreditor(z.ArtHaben) ? z.KHaben : z.KSoll;
        VZArten_Typ bewArten, eigArten;
        LadeVZArten(MainConnection(), m_onr, bewArten, eigArten);
        PaymentReceipt pr(MainConnection(), *DM_2, *Vars, OPTeile, knr > 199999 ? eigArten : bewArten);
        LoadSplitParts(MainConnection(), OPTeile, z.OpNr);
        // Must follow LoadSplitParts: the stored parts are loaded first, then the payments are
        // replaced by m_aendSlots, so amounts changed in an earlier "?" dialog show up again.
        OPTeile.SetZahlungen(m_aendSlots);
        pr.Onr = m_onr;
        pr.Knr = knr;
        pr.OffenerPostenBnr = z.OpNr;
        const std::optional<OffenerPosten> posten = LeseOffenenPosten(MainConnection(), z.OpNr);
        pr.Split = posten && posten->istSplit();
        pr.OPBetrag = v.OPSumme;
        pr.Zahlung = Betrag();
        pr.Aktion = 0;
        pr.Beleg = &Beleg();
        pr.Bank = m_bankNr;
        pr.BankKonto = m_bankKnr;
        pr.Text = BTextCBox->currentText();
        pr.Beschreibung = QStringLiteral(", Konto ") + KontoNrText(knr);
        pr.Vorbereiten();
        TBASollEinzDlg d(this);
        if (!d.Ausfuehren(pr))
            return;
        m_aendSlots = OPTeile.Zahlungen();
        SetBetrag(pr.ErgebnisBetrag);
        return;
    }
    if (!v.TeilNachArten)
        return;
    TManSollBDlg& d = manSollB();
    d.MitArtPanel = false;
    d.KopfLabel->setText(KtoSMaskEdit->text() + QStringLiteral(" ") + KtoSNameLabel->text());
    d.Haus = m_onr;
    d.Konto = z.KSoll;
    d.NeuLaden = true;
    d.BewohnerSeite = z.KSoll < 200000;
    d.RegulaerRadio->setChecked(true);
    d.NullErlaubt = v.Modus == AenderungsModus::SplitOffen;
    OPTeile.Clear();
    OPTeile.SetZahlungen(m_aendSlots);
    const bool offen = v.Modus == AenderungsModus::SplitOffen;
    d.setWindowTitle(offen ? QStringLiteral("Sollstellung enthält noch folgende nicht bezahlte Beträge (OP):")
                           : QStringLiteral("Betrag enthält folgende Zahlungsarten"));
    // Both captions are matched because an earlier call may already have swapped them; testing
    // just one would leave the label wrong after a change of sub-mode. ZeileLabel[1] is a row
    // label and keeps its text.
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l != d.ZeileLabel[1] && (l->text() == u"Betrag:" || l->text() == u"OP:"))
            l->setText(offen ? QStringLiteral("OP:") : QStringLiteral("Betrag:"));
    d.Vorbereiten();
    for (int k = 1; k <= 8; ++k) {
        if (!d.BetragEdit[size_t(k)])
            continue;
        // For open amounts, a type can be edited if the target contains it, even when its open
        // amount is now zero. Otherwise all types are editable unless the item is locked.
        const bool frei = offen ? !v.SollJeArt[size_t(k)].isZero() : !v.Gesperrt;
        d.BetragEdit[size_t(k)]->setEnabled(frei);
    }
    // Taken before the dialog runs, since m_aendSlots is overwritten afterwards and the old sum is
    // needed for the difference.
    const Money vorher = summe(m_aendSlots);
    if (d.exec() != QDialog::Accepted)
        return;
    m_aendSlots = OPTeile.Zahlungen();
    // The dialog edits the open part, but the field shows the full target, so just the difference
    // is carried over. With a target of 800 and the open part lowered from 300 to 250, the amount
    // becomes 800 - (300 - 250) = 750.
    if (offen)
        SetBetrag(Betrag() - (vorher - d.Summe));
    else
        SetBetrag(d.Summe);
}

// Checks the entries, collects them with the original template into a GeaenderteBuchung and writes
// it in one unit of work. Any failed check, cancelled question or error returns with the dialog
// still open and the entries kept; accept() is reached after a successful commit.
void TBuchenDlg::SaveGeaenderteBuchung()
{
    if (!m_aend.Zeile)
        return;
    const AenderungsZeile& z = *m_aend.Zeile;
    if (!DatumBuchEdit->isReadOnly() && !DatumBuchEditExit())
        return;
    BetragExit();
    // isHidden() asks whether the panel itself was hidden, regardless of its parents' state. A
    // visible split panel lifts the need for a posting text, because each part carries its own and
    // the text field is disabled.
    const bool split = !SplitPanel->isHidden();
    if (BTextCBox->currentText().trimmed().isEmpty() && !split) {
        showInformation(QStringLiteral("Bitte geben Sie einen Buchungstext ein."));
        BTextCBox->setFocus();
        return;
    }
    if (Betrag().isZero()) {
        showInformation(BetragNumberEdit->isEnabled() ? QStringLiteral("Bitte geben Sie einen Buchungsbetrag ein.")
                                             : QStringLiteral("Bitte fügen Sie eine Splitbuchung hinzu."));
        if (BetragNumberEdit->isEnabled())
            BetragNumberEdit->setFocus();
        return;
    }

    GeaenderteBuchung g;
    g.Vorlage = m_aend;
    g.Datum = m_datum;
    g.WDatum = m_wdatum;
    g.Text = BTextCBox->currentText().trimmed();
    g.BelegNr = BelegNrNumberEdit->text().trimmed().toInt();
    // The rates count from 1 while the combo counts from 0, so entry 0 is MwstSatz[1]. They are
    // stored as fractions and passed on as percent: 0.19 becomes 19. With the tax panel hidden,
    // the stored rate is kept.
    const bool mwstSichtbar = !MwstPanel->isHidden() && Vars && BMwstCBox->currentIndex() >= 0;
    g.Mwst = mwstSichtbar ? Vars->MwstSatz[size_t(BMwstCBox->currentIndex() + 1)] * 100 : z.Mwst;
    g.MwstText = BMwstCBox->currentText();
    g.KAuszugSetzen = DM_2->MitKAuszugNr && !KAuszugPanel->isHidden();
    g.KAuszugNr = AktKAuszugNr;
    g.KAuszugBlatt = AktKAuszugBlatt;
    g.Soll = {m_e.Soll.Knr, m_e.Soll.Klasse, m_e.Soll.Klasse == 20 ? m_e.Soll.BankNr : -1};
    g.Haben = {m_e.Haben.Knr, m_e.Haben.Klasse, m_e.Haben.Klasse == 20 ? m_e.Haben.BankNr : -1};
    g.Betrag = Betrag();
    g.BetragEditierbar = !BetragNumberEdit->isReadOnly() && BetragNumberEdit->isEnabled();
    g.Banking = BankingModus;
    g.HD = m_hdEingegeben;
    g.FrageBrennstoffmenge = AskBrennstoffmenge(z.BrennstMenge);
    // The same slots go into all three fields. Which meaning applies depends on the sub-mode that
    // filled them: open amounts, target amounts or payments.
    g.NeuOffenJeArt = m_aendSlots;
    g.SollNeu = m_aendSlots;
    g.ZahlungNeu = m_aendSlots;
    // The bank is taken from the debit side if that is class 20, then from the credit side, and
    // last from the bank chosen in the dialog.
    g.ZahlungsBank = m_e.Soll.Klasse == 20 ? m_e.Soll.BankNr : m_e.Haben.Klasse == 20 ? m_e.Haben.BankNr : m_bankNr;
    g.Teile = m_splitTeile;
    g.AutoBelegNr = aendernVoreinstellung(QStringLiteral("Buch-Auto-BEL"), true);

    PaymentContext& ctx = zahlungsKontext();
    ctx.Aendern = true;
    AenderungsErgebnis r;
    try {
        db::UnitOfWork einheit(MainConnection());
        // The context has to join the unit before SchreibeAenderung, so that its writes belong to
        // the same transaction. An exception leaves the block before commit() is reached.
        ctx.teilnehmen(einheit);
        r = SchreibeAenderung(ctx, g);
        einheit.hausGeaendert(z.Haus());
        einheit.commit();
    } catch (const BuchungAbgebrochen&) {
        return;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Änderung der Buchung konnte nicht gespeichert werden."), e);
        return;
    } catch (const std::exception& e) {
        showInformation(QStringLiteral("Die Änderung der Buchung konnte nicht gespeichert werden.\r") + QString::fromUtf8(e.what()));
        return;
    }

    if (r.Neu && r.Bnr > 0) {
        // The rewritten posting keeps its place in the recent postings under its new number.
        LetzteBuchungen l;
        l.Laden(z.Haus());
        l.Ersetzen(z.Bnr, r.Bnr);
        LetzteBuchungen::Speichern(z.Haus(), l.Haus);
        // The list is saved twice, under the house and under 0 for all houses. m_letzte is the
        // copy this dialog displays and needs the same replacement.
        LetzteBuchungen::Speichern(0, l.Alle);
        m_letzte.Ersetzen(z.Bnr, r.Bnr);
    }
    Beleg().setzen(g.BelegNr);
    LetzteBnr = r.Bnr;
    if (BankingModus) {
        OnlineText = g.Text;
        OnlineGegenkonto = r.OnlineGegenkonto;
    }
    // Set before accept(), because EditBuchung returns this value as soon as exec() ends.
    m_aendErgebnis = r.Bnr;
    accept();
}

// --- Assistants -----------------------------------------------------------------------------------------

void TBuchenDlg::RueckLastClick()
{
    TRueckLastDlg d(this, &manSollB());
    d.Haus = m_onr;
    d.HausText = HausListCBox->currentText();
    d.Datum = m_datum;
    d.BelegNr = Beleg().wert();
    int bank = m_bankNr;
    int bankKnr = m_bankKnr;
    // Outside the simple view no single bank is set in the dialog, so the user picks the bank
    // account first; cancelling that choice ends the assistant before anything is posted.
    if (!einfach() && KtoAuswDlg) {
        KtoAuswDlg->Haus = m_onr;
        KtoAuswDlg->KontoNr = 0;
        KtoAuswDlg->AuswahlArt = 12;
        if (!KtoAuswDlg->ShowKontenAuswahl(m_haus.hausArt()))
            return;
        bank = KtoAuswDlg->Ergebnis.BankNr;
        bankKnr = KtoAuswDlg->Ergebnis.KontoNr;
    }
    d.BankNr = bank;
    d.BankKnr = bankKnr;
    const int i = BuchenFormular::BankIndex(m_bankNummern, bank);
    // A bank missing from the combo is named by its account number instead.
    d.BankText = i >= 0 ? BankCBox->itemText(i) : KontoNrText(bankKnr);
    if (d.exec() != QDialog::Accepted)
        return;
    // The receipt number moves on after the dialog was accepted, and just when automatic numbering
    // is on, which is the default.
    if (aendernVoreinstellung(QStringLiteral("Buch-Auto-BEL"), true))
        Beleg().weiter();
    belegNrZeigen();
    if (d.ZahlungBnr > 0)
        m_letzte.Vorne(d.ZahlungBnr);
    RefreshLetzte20();
    bankSaldoZeigen();
}

void TBuchenDlg::KontoUmbuchenAusfuehren()
{
    // The account to re-post is the debit side if its class is 1 or 19; in all other cases the
    // credit side is taken without a further check.
    const BuchungsSeite& s = m_e.Soll.Klasse == 1 || m_e.Soll.Klasse == 19 ? m_e.Soll : m_e.Haben;
    TAusUmbuDlg d(this);
    d.Haus = m_onr;
    d.VonKnr = s.Knr;
    d.VonText = s.Text + QStringLiteral(" ") + s.Name;
    d.Einnahme = s.Klasse == 19 || (einfach() && EinRButton->isChecked());
    d.Mwst = Vars && BMwstCBox->currentIndex() >= 0 ? Vars->MwstSatz[size_t(BMwstCBox->currentIndex() + 1)] * 100 : 0;
    d.Text = BTextCBox->currentText();
    d.Datum = m_datum;
    d.FrageBrennstoffmenge = AskBrennstoffmenge();
    d.Beleg = Beleg();
    if (!d.Execute())
        return;
    // The receipt number that the assistant used comes back here after a successful run, so the
    // next posting continues from it.
    Beleg() = d.Beleg;
    belegNrZeigen();
    RefreshLetzte20();
}

} // namespace kovaro
