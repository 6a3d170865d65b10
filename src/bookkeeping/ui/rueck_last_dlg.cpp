/*
 * Books a returned direct debit for a resident's or owner's account and has the amount demanded
 * again. The caller fills the public fields and the account, and showing the dialog copies them
 * into the controls. The returned amount comes either from the split dialog, which works on the
 * shared OPTeile, or from a single back-payment field; the fee is added to it. BuchenClick checks
 * the entries, gathers them in a Ruecklastschrift and posts it within one unit of work. In online
 * mode the total must match the bank's amount, and the fee account is looked up on showing and
 * again on posting.
 */
#include "bookkeeping/ui/rueck_last_dlg.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/payment_context.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/haus_kontext.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/number_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Used for writing and for reading the date fields, and matches their input mask. A partly filled
// mask does not parse and gives an invalid date.
const QString kRueckLastDatum = QStringLiteral("dd.MM.yyyy");
const QString kFestbetragText = QStringLiteral("Bewohner/&Eigentümer mit der Rücklastschriftgebühr als Festbetrag belasten");

// The blank at the end of the mask separates number and currency symbol. The euro sign stands in
// when Vars does not exist.
QString ruecklastGeld(const Money& m)
{
    return FormatFloat(QStringLiteral("#,##0.00 "), m.toDecimal()) + (Vars ? Vars->GeldSymbol : QStringLiteral("€"));
}

QLineEdit* datumsFeld(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    SetEditMask(e, QStringLiteral("99.99.9999;_"));
    e->setFixedWidth(100);
    return e;
}

QLabel* rechtsLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

// The split dialog may be left null; manSollB() then creates one on first use.
TRueckLastDlg::TRueckLastDlg(QWidget* parent, TManSollBDlg* manSollB) : QDialog(parent), m_manSollB(manSollB)
{
    setObjectName(QStringLiteral("RueckLastDlg"));
    setWindowTitle(QStringLiteral("Rücklastschrift verbuchen und erneut sollstellen"));
    IniFile ini(iniPath(ini::KovaIni));
    // The constructor reads both settings once, so a later change in the ini file does not reach a
    // dialog that already exists. They feed the fixed-amount rule and travel with the posting.
    Einstellungen.NichtBewUmlage = ini.ReadBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTBEWUMLAGE"), false);
    Einstellungen.NichtEigUmlage = ini.ReadBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTEIGUMLAGE"), false);

    auto* root = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    kopf->addWidget(new QLabel(QStringLiteral("B-Konto:"), this), 0, 0);
    BankLabel = new QLabel(this);
    kopf->addWidget(BankLabel, 0, 1, 1, 2);
    kopf->addWidget(new QLabel(QStringLiteral("Haus:"), this), 1, 0);
    HausLabel = new QLabel(this);
    kopf->addWidget(HausLabel, 1, 1, 1, 2);
    kopf->addWidget(new QLabel(QStringLiteral("Konto:"), this), 2, 0);
    KontoLabel = new QLabel(this);
    KontoLabel->setObjectName(QStringLiteral("KontoLabel"));
    kopf->addWidget(KontoLabel, 2, 1);
    KontoBtn = new QPushButton(QStringLiteral("&K"), this);
    KontoBtn->setFixedWidth(32);
    KontoBtn->setToolTip(QStringLiteral("Konto des Bewohners/Eigentümers auswählen"));
    kopf->addWidget(KontoBtn, 2, 2);
    kopf->setColumnStretch(1, 1);
    root->addLayout(kopf);

    SollGroup = new QGroupBox(QStringLiteral("Erneute Sollstellung"), this);
    auto* g = new QGridLayout(SollGroup);
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Betrag Sollstellung:"), SollGroup), r, 0);
    BetragLabel = rechtsLabel(SollGroup);
    BetragLabel->setObjectName(QStringLiteral("BetragLabel"));
    // Shares the row with BetragLabel and the "?" button. The check box below swaps them, so the
    // amount is either typed here or taken from the split dialog.
    NachzahlungEdit = new TNumberEdit(SollGroup);
    NachzahlungEdit->setFixedWidth(110);
    NachzahlungEdit->hide();
    FrageBtn = new QPushButton(QStringLiteral("&?"), SollGroup);
    FrageBtn->setFixedWidth(32);
    auto* betragZeile = new QHBoxLayout;
    betragZeile->addWidget(BetragLabel);
    betragZeile->addWidget(NachzahlungEdit);
    betragZeile->addWidget(FrageBtn);
    betragZeile->addStretch();
    g->addLayout(betragZeile, r++, 1);
    NachzahlungCheck = new QCheckBox(QStringLiteral("Rücklastschrift war eine Nachzahlung"), SollGroup);
    g->addWidget(NachzahlungCheck, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Rücklastschriftgebühr:"), SollGroup), r, 0);
    GebuehrEdit = new TNumberEdit(SollGroup);
    GebuehrEdit->setObjectName(QStringLiteral("GebuehrEdit"));
    GebuehrEdit->setFixedWidth(110);
    g->addWidget(GebuehrEdit, r++, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Summe Rücklastschrift:"), SollGroup), r, 0);
    SummeLabel = rechtsLabel(SollGroup);
    SummeLabel->setObjectName(QStringLiteral("SummeLabel"));
    g->addWidget(SummeLabel, r++, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Rücklastschriftgebührkonto:"), SollGroup), r, 0);
    GebKontoLabel = new QLabel(SollGroup);
    GebKontoLabel->setObjectName(QStringLiteral("GebKontoLabel"));
    g->addWidget(GebKontoLabel, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Datum der Sollstellung:"), SollGroup), r, 0);
    SollDatumEdit = datumsFeld(SollGroup);
    g->addWidget(SollDatumEdit, r++, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Buchungstext:"), SollGroup), r, 0);
    TextEdit = new QLineEdit(SollGroup);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    TextEdit->setMaxLength(70);
    g->addWidget(TextEdit, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Datum Rücklastschriftgebührbuchung:"), SollGroup), r, 0);
    GebDatumEdit = datumsFeld(SollGroup);
    g->addWidget(GebDatumEdit, r++, 1, Qt::AlignLeft);
    OnlineLabel = new QLabel(SollGroup);
    OnlineLabel->hide();
    g->addWidget(OnlineLabel, r++, 0, 1, 2);
    g->setColumnStretch(1, 1);
    root->addWidget(SollGroup);

    AutoSollCheck = new QCheckBox(QStringLiteral("&Rücklastschriftgebühr automatisch sollstellen"), this);
    AutoSollCheck->setChecked(true);
    root->addWidget(AutoSollCheck);
    FestbetragCheck = new QCheckBox(kFestbetragText, this);
    FestbetragCheck->setChecked(true);
    FestbetragCheck->hide();
    root->addWidget(FestbetragCheck);
    // A QLabel without a buddy would show the ampersand as a character, so the shortcut mark is
    // removed. Label and check box carry the same sentence, and festbetragRegel shows at most one
    // of them.
    FestbetragLabel = new QLabel(QString(kFestbetragText).remove(u'&'), this);
    FestbetragLabel->hide();
    root->addWidget(FestbetragLabel);
    root->addStretch();

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    BuchenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Buchen"), QStringLiteral("BuchenBtn"), QKeySequence(Qt::CTRL | Qt::Key_B));
    AddCancelButton(this, knoepfe);
    root->addLayout(knoepfe);

    connect(KontoBtn, &QPushButton::clicked, this, &TRueckLastDlg::KontoClick);
    connect(FrageBtn, &QPushButton::clicked, this, &TRueckLastDlg::FrageClick);
    // The clicked signal comes from user action and not from setChecked, so code that changes this
    // box has to call festbetragRegel itself.
    connect(AutoSollCheck, &QCheckBox::clicked, this, &TRueckLastDlg::AutoSollClick);
    connect(BuchenBtn, &QPushButton::clicked, this, &TRueckLastDlg::BuchenClick);
    // In contrast to clicked, toggled also reacts to a change made by code, which keeps the
    // visible amount field in step with the box.
    connect(NachzahlungCheck, &QCheckBox::toggled, this, [this](bool an) {
        NachzahlungEdit->setVisible(an);
        BetragLabel->setVisible(!an);
        FrageBtn->setVisible(!an);
        summeZeigen();
    });
    connect(GebuehrEdit, &QLineEdit::editingFinished, this, &TRueckLastDlg::summeZeigen);
    connect(NachzahlungEdit, &QLineEdit::editingFinished, this, &TRueckLastDlg::summeZeigen);
    resize(560, 470);
    ApplyLookAndFeel(this);
}

// A dialog created here has this one as its Qt parent, which deletes it, and it is kept for later
// calls.
TManSollBDlg& TRueckLastDlg::manSollB()
{
    if (!m_manSollB)
        m_manSollB = new TManSollBDlg(this);
    return *m_manSollB;
}

void TRueckLastDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a showing requested by the program prepares the fields; restoring a minimized window
    // must not overwrite dates and text already entered.
    if (!event->spontaneous())
        Vorbereiten();
}

void TRueckLastDlg::Vorbereiten()
{
    BankLabel->setText(BankText);
    HausLabel->setText(HausText);
    SollDatumEdit->setText(Datum.toString(kRueckLastDatum));
    GebDatumEdit->setText(Datum.toString(kRueckLastDatum));
    KontoBtn->setVisible(!OnlineModus);
    OnlineLabel->setVisible(OnlineModus);
    if (OnlineModus) {
        OnlineLabel->setText(QStringLiteral("Online-Betrag: ") + ruecklastGeld(OnlineBetrag));
        // Each showing in online mode starts with a fee of 3.00, which the user can change. The
        // returned amount then has to make up the rest of the online amount.
        GebuehrEdit->SetValue(3.0);
        // SetKonto leaves this search out in online mode, so it is made up for here if an account
        // is already set.
        if (m_knr > 0 && !gebuehrenKontoSuchen())
            return;
    }
    // An empty preset keeps the text already in the field, such as the one KontoClick has
    // composed.
    if (!Buchungstext.isEmpty())
        TextEdit->setText(Buchungstext);
    summeZeigen();
}

// OnlineModus and Haus must be set before this call: the first decides whether the fee account is
// searched at once, the second is the house it is searched in. The fixed-amount rule depends on
// the account number and is therefore applied again.
void TRueckLastDlg::SetKonto(int knr, const QString& label)
{
    m_knr = knr;
    m_kontoLabel = label;
    KontoLabel->setText(label);
    if (!OnlineModus)
        gebuehrenKontoSuchen();
    festbetragRegel();
}

// Leaves the result in m_gebKonto and its label on screen, and tells the user when there is none.
// The return value lets callers stop without a message of their own.
bool TRueckLastDlg::gebuehrenKontoSuchen()
{
    try {
        m_gebKonto = LeseGebuehrenKonto(MainConnection(), Haus, m_knr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Konto für Rücklastschriftgebühren konnte nicht gelesen werden."), e);
        // Without the reset, the fee account found for a previously chosen account would remain
        // and could be posted to.
        m_gebKonto.reset();
    }
    GebKontoLabel->setText(m_gebKonto ? m_gebKonto->Label : QString());
    if (!m_gebKonto)
        showInformation(GebuehrenKontoFehlt());
    return m_gebKonto.has_value();
}

// Three cases: if a fixed amount is not allowed for the account, label and box are hidden and the
// box is cleared. If it is allowed and the fee is demanded automatically, the label states it as
// settled and the hidden box is ticked. If it is allowed without the automatic demand, the box
// appears and the user decides.
void TRueckLastDlg::festbetragRegel()
{
    const bool erlaubt = m_knr > 0 && Einstellungen.FestbetragErlaubt(m_knr);
    const bool auto_ = AutoSollCheck->isChecked();
    FestbetragLabel->setVisible(erlaubt && auto_);
    FestbetragCheck->setVisible(erlaubt && !auto_);
    if (!erlaubt)
        FestbetragCheck->setChecked(false);
    else if (auto_)
        FestbetragCheck->setChecked(true);
}

void TRueckLastDlg::KontoClick()
{
    if (!KtoAuswDlg)
        return;
    KtoAuswDlg->Haus = Haus;
    // A negative number means no account here, while the picker is given 0 for that.
    KtoAuswDlg->KontoNr = std::max(m_knr, 0);
    KtoAuswDlg->AuswahlArt = 9;
    const int hausArt = HausKontext::laden(MainConnection(), Haus).value_or(HausKontext{}).hausArt();
    if (!KtoAuswDlg->ShowKontenAuswahl(hausArt))
        return;
    const TKtoAuswDlg::TErgebnis& e = KtoAuswDlg->Ergebnis;
    const QString label = e.KontoNrStr.trimmed() + u' ' + e.KontoBez;
    SetKonto(e.KontoNr, label);
    // The composed text uses the date typed by the user, or the preset Datum if the field holds no
    // valid one. It replaces the text entered so far.
    QDate d = QDate::fromString(SollDatumEdit->text(), kRueckLastDatum);
    if (!d.isValid())
        d = Datum;
    TextEdit->setText(RuecklastText(m_knr, d, label));
}

void TRueckLastDlg::FrageClick()
{
    if (m_knr <= 0) {
        showInformation(QStringLiteral("Wählen Sie bitte zuerst das Konto des Bewohners/Eigentümers aus (Schalter \"K\" klicken)."));
        return;
    }
    TManSollBDlg& d = manSollB();
    d.KopfLabel->setText(QStringLiteral("Haus: ") + HausText + QStringLiteral("    Konto: ") + m_kontoLabel);
    d.Haus = Haus;
    d.Konto = m_knr;
    // Numbers below 200000 count as the resident side: 199999 gives true, 200000 gives false.
    d.BewohnerSeite = m_knr < 200000;
    d.NeuLaden = true;
    d.MitArtPanel = false;
    d.VonManSoll = false;
    d.OhneOnlinePruefung = OnlineModus;
    // OPTeile is shared and may still hold payments from an earlier use, so its eight parts,
    // counted from 1, are cleared. In online mode they are left as they are.
    if (!OnlineModus)
        for (int n = 1; n <= 8; ++n)
            OPTeile[n].Zahlung = Money();
    if (d.exec() != QDialog::Accepted)
        return;
    // Taken over only after OK; a cancel leaves the amounts of the previous round in m_slots and
    // m_summe.
    m_slots = OPTeile.Zahlungen();
    m_summe = d.Summe;
    summeZeigen();
}

void TRueckLastDlg::AutoSollClick()
{
    festbetragRegel();
}

// Reads the committed value, not the text being typed, which is why BuchenClick takes the focus
// away from the edits first.
Money TRueckLastDlg::gebuehr() const
{
    return Money::fromDouble(GebuehrEdit->Value());
}

// Ticking the back-payment box does not discard m_summe, so unticking it brings the split amount
// back.
Money TRueckLastDlg::summe() const
{
    return NachzahlungCheck->isChecked() ? Money::fromDouble(NachzahlungEdit->Value()) : m_summe;
}

void TRueckLastDlg::summeZeigen()
{
    BetragLabel->setText(ruecklastGeld(m_summe));
    // A returned amount of 120.00 and a fee of 3.00 show 123.00.
    SummeLabel->setText(ruecklastGeld(gebuehr() + summe()));
}

void TRueckLastDlg::BuchenClick()
{
    // Ctrl+B does not move the focus. Clearing it ends the editing, so that a number still being
    // typed counts in the sums below.
    for (TNumberEdit* e : {GebuehrEdit, NachzahlungEdit})
        e->clearFocus();
    // Online, the fee account is read afresh for the account now set. The search has already told
    // the user about a failure, hence the silent return.
    if (OnlineModus && !gebuehrenKontoSuchen())
        return;
    const Money betrag = summe();
    const Money gesamt = gebuehr() + betrag;
    if (m_knr <= 0) {
        showInformation(QStringLiteral("Wählen Sie bitte das Konto des Bewohners/Eigentümers aus (Schalter \"K\")."));
        return;
    }
    // Reached without a fee account only outside online mode, since the online search above has
    // returned in that case.
    if (!m_gebKonto) {
        showInformation(GebuehrenKontoFehlt());
        return;
    }
    // The ticked box counts only while the box or its label is offered. isHidden asks whether the
    // widget itself was hidden, so the label stands for the box when the fee is demanded
    // automatically.
    const bool festbetrag = FestbetragCheck->isChecked() && (!FestbetragCheck->isHidden() || !FestbetragLabel->isHidden());
    // A fee is required only if it is to be charged on, by automatic demand or as a fixed amount.
    // Otherwise zero is accepted.
    if (gebuehr() <= Money() && (AutoSollCheck->isChecked() || festbetrag)) {
        showInformation(QStringLiteral("Geben Sie eine Rücklastschriftgebühr größer Null ein."));
        GebuehrEdit->setFocus();
        return;
    }
    if (betrag.isZero()) {
        showInformation(NachzahlungCheck->isChecked() ? QStringLiteral("Geben Sie den Betrag der Rücklastschrift ein.")
                                             : QStringLiteral("Geben Sie den Betrag der Rücklastschrift ein (Schalter \"?\")."));
        return;
    }
    // The bank's amount includes the fee: for an online amount of 123.00 and a fee of 3.00, the
    // returned amount has to be 120.00.
    if (OnlineModus && gesamt != OnlineBetrag) {
        showInformation(QStringLiteral("Sie verbuchen einen Online-Umsatz. Die Summe Rücklastschrift muss gleich ") + ruecklastGeld(OnlineBetrag) +
                        QStringLiteral(" sein."));
        return;
    }
    const QDate sollDatum = QDate::fromString(SollDatumEdit->text(), kRueckLastDatum);
    const QDate gebDatum = QDate::fromString(GebDatumEdit->text(), kRueckLastDatum);
    if (!sollDatum.isValid() || !gebDatum.isValid()) {
        showInformation(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."));
        return;
    }
    Ruecklastschrift r;
    r.Onr = Haus;
    r.BankNr = BankNr;
    r.BankKnr = BankKnr;
    r.Knr = m_knr;
    r.KontoLabel = m_kontoLabel;
    r.Gebuehrenkonto = *m_gebKonto;
    r.Gebuehr = gebuehr();
    r.AutoSollstellen = AutoSollCheck->isChecked();
    r.Festbetrag = festbetrag;
    r.Nachzahlung = NachzahlungCheck->isChecked();
    // Holds the split sum when the back-payment box is off, and the slots are passed along in both
    // cases; the Nachzahlung flag tells the two apart.
    r.NachzahlungBetrag = betrag;
    r.Slots = m_slots;
    r.SollDatum = sollDatum;
    r.GebuehrDatum = gebDatum;
    r.Text = TextEdit->text().trimmed();
    r.BelegNr = BelegNr;
    r.KAuszugNr = AktKAuszugNr;
    r.KAuszugBlatt = AktKAuszugBlatt;
    r.Einstellungen = Einstellungen;

    db::Connection& conn = MainConnection();
    PaymentContext ctx(conn, *DM_2, *Vars);
    ctx.Online = OnlineModus;
    ctx.AutoBelegNr = false;
    RuecklastErgebnis e;
    try {
        // The posting and the notice that the house has changed belong to one unit, with the
        // commit last. An exception from either skips the commit, and the handlers return with the
        // dialog still open and the entries kept.
        db::UnitOfWork einheit(conn);
        e = BucheRuecklastschrift(ctx, r);
        einheit.hausGeaendert(Haus);
        einheit.commit();
    } catch (const db::DbError& err) {
        Vars->ShowDbError(QStringLiteral("Die Rücklastschrift konnte nicht gebucht werden."), err);
        return;
    } catch (const std::exception& err) {
        showInformation(QStringLiteral("Die Rücklastschrift konnte nicht gebucht werden.\r") + QString::fromUtf8(err.what()));
        return;
    }
    // Handed back only after the commit, so a failed attempt does not change them. The stored text
    // also becomes the preset for the next showing.
    ZahlungBnr = e.ZahlungBnr;
    Buchungstext = r.Text;
    if (!e.Meldung.isEmpty())
        showInformation(e.Meldung);
    showInformation(e.Bericht.join(QStringLiteral("\n\n")));
    accept();
}

} // namespace kovaro
