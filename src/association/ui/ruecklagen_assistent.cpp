/*
 * Runs the assistant that posts an allocation to or a withdrawal from a reserve, and optionally
 * the matching transfer between the house's bank account and the reserve's stock account. The
 * posting dialog's values are copied into the window, Vorbereiten turns them into a start position
 * and fills the controls, and BuchenClick checks the input and hands one order to
 * RuecklagenBuchen. Direction is the central state: SetRichtung derives captions, accounts and row
 * order from it. m_aktiv is false while code fills controls, so that handlers react to the user
 * only. One window is reused for all runs of a posting dialog.
 */
#include "association/ui/ruecklagen_assistent.h"

#include "association/ui/rueck_b_kto_dlg.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/w_datum_dlg.h"
#include "foundation/anzeige_texte.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/number_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <memory>

namespace kovaro {

namespace {

// Placeholders for a missing stock account; positionUebernehmen takes the first in normal mode and
// the second in online mode.
const QString kRlaKeinKonto = QStringLiteral("Noch kein Konto ausgewählt...");
const QString kRlaKeinKontoOnline = QStringLiteral("Noch kein Konto ausgewählt....");
/// The shade of the fields an online statement line fixes.
const QString kRlaFest = QStringLiteral("background: #F0FBFF;");

// Number, two spaces, name: account 30100 named "Dach" gives "30100  Dach".
QString rlaKontoText(const RLKonto& k)
{
    return QString::number(k.knr) + QStringLiteral("  ") + k.bez;
}

QLabel* rlaWert(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

QSpinBox* rlaZaehler(QWidget* parent, const QString& name)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    // Zero stays in the range on purpose: stepping down from 1 reaches it, and the valueChanged
    // handlers then turn it back into 1. Values set by code while m_aktiv is false may remain 0.
    s->setRange(0, INT_MAX);
    s->setMinimumWidth(90);
    InstallEnterToNextControl(s);
    return s;
}

} // namespace

// The mode is read once, at construction, and holds for the life of the window. The three function
// members set here are the default ways to write a posting and to ask for an account or a value
// date; a caller can replace them before Execute.
TRLBuchenDlg::TRLBuchenDlg(QWidget* parent) : QDialog(parent), m_online(BankingModus)
{
    setObjectName(QStringLiteral("RLBuchenDlg"));
    setWindowTitle(QStringLiteral("Zuführungen oder Entnahmen Rücklagen buchen"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildGruppe1());
    root->addWidget(buildGruppe2());
    auto* leiste = new QHBoxLayout;
    AddHelpButton(this, leiste, 404);
    leiste->addStretch();
    BuchenBtn = AddDialogButton(this, leiste, QStringLiteral("&Buchen"), QStringLiteral("BuchenBtn"));
    AbbruchBtn = AddCancelButton(this, leiste);
    root->addLayout(leiste);
    connect(BuchenBtn, &QPushButton::clicked, this, &TRLBuchenDlg::BuchenClick);

    Schreiber = [](const TBuchungDaten& b) {
        int op = -1;
        return DM_2->WriteBuchung(b, op);
    };
    KontoWaehlen = [this](int onr, int rueckpos, const QString& titel) -> std::optional<int> {
        TRueckBKtoDlg dlg(this);
        dlg.Haus = onr;
        dlg.RueckPos = rueckpos;
        dlg.AuswahlModus = true;
        dlg.setWindowTitle(titel);
        // An accepted dialog without an account counts as a cancel, so the caller gets either a
        // usable number or nothing.
        if (dlg.exec() != QDialog::Accepted || dlg.Knr < 0)
            return std::nullopt;
        return dlg.Knr;
    };
    WDatumWaehlen = [this](int onr, const QDate& datum, QDate& wdatum) { return WertDatumFragen(this, onr, datum, wdatum); };
    // The size is fixed with the longer captions and both lines of group 2 in place.
    Buch1CBox->setText(QStringLiteral("Dem Rücklagekonto entnehmen"));
    Buch2CBox->setText(QStringLiteral("Vom Festgeldkonto/Sparbuch (Rücklagen-Bestandskonto RLB-Konto) auf Girokonto (B-Konto) übertragen"));
    // buildGruppe2 leaves the two account rows outside the grid. They have to be placed before
    // sizeHint is taken, or the fixed size would lack their height.
    gruppe2Anordnen();
    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    setFixedSize(sizeHint().expandedTo(QSize(660, 0)));
}

QWidget* TRLBuchenDlg::buildGruppe1()
{
    auto* box = new QGroupBox(this);
    auto* g = new QGridLayout(box);
    RCBox = new QComboBox(box);
    RCBox->setObjectName(QStringLiteral("RCBox"));
    RCBox->setMinimumWidth(220);
    InstallEnterToNextControl(RCBox);
    ZufRadio = new QRadioButton(QStringLiteral("&Zuführung"), box);
    ZufRadio->setObjectName(QStringLiteral("ZufRadio"));
    EntnRadio = new QRadioButton(QStringLiteral("&Entnahme"), box);
    EntnRadio->setObjectName(QStringLiteral("EntnRadio"));
    ZufRadio->setChecked(true);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Rücklagenposition:"), box));
    kopf->addWidget(RCBox, 1);
    kopf->addSpacing(12);
    kopf->addWidget(ZufRadio);
    kopf->addWidget(EntnRadio);
    g->addLayout(kopf, 0, 0, 1, 4);

    Buch1CBox = new QCheckBox(box);
    Buch1CBox->setObjectName(QStringLiteral("Buch1CBox"));
    g->addWidget(Buch1CBox, 1, 0, 1, 4);
    HinweisLabel = new QLabel(QStringLiteral("Hinweis: Nur Anklicken, wenn Buchung auf Rücklage-Konto noch nicht durchgeführt wurde!"), box);
    HinweisLabel->setObjectName(QStringLiteral("HinweisLabel"));
    HinweisLabel->setWordWrap(true);
    g->addWidget(HinweisLabel, 2, 0, 1, 4);

    Tag1Soll = new QLabel(box);
    Konto1Soll = new QLabel(box);
    Konto1Soll->setObjectName(QStringLiteral("Konto1Soll"));
    Saldo1Soll = rlaWert(box, QStringLiteral("Saldo1Soll"));
    Tag1Haben = new QLabel(box);
    Konto1Haben = new QLabel(box);
    Konto1Haben->setObjectName(QStringLiteral("Konto1Haben"));
    Saldo1Haben = rlaWert(box, QStringLiteral("Saldo1Haben"));
    g->addWidget(Tag1Soll, 3, 0);
    g->addWidget(Konto1Soll, 3, 1, 1, 2);
    g->addWidget(Saldo1Soll, 3, 3);
    g->addWidget(Tag1Haben, 4, 0);
    g->addWidget(Konto1Haben, 4, 1, 1, 2);
    g->addWidget(Saldo1Haben, 4, 3);

    BDatumDateTimePicker = NeuesDatumsfeld(box, QStringLiteral("BDatumDateTimePicker"));
    WBtn = new QPushButton(QStringLiteral("&W"), box);
    WBtn->setObjectName(QStringLiteral("WBtn"));
    WBtn->setToolTip(QStringLiteral("Wertstellungsdatum"));
    WBtn->setAutoDefault(false);
    WBtn->setFixedWidth(36);
    WDatumLabel = new QLabel(box);
    WDatumLabel->setObjectName(QStringLiteral("WDatumLabel"));
    auto* datum = new QHBoxLayout;
    datum->addWidget(BDatumDateTimePicker);
    datum->addWidget(WBtn);
    datum->addWidget(WDatumLabel, 1);
    g->addWidget(new QLabel(QStringLiteral("Datum:"), box), 5, 0);
    g->addLayout(datum, 5, 1, 1, 3);

    BelegSpin = rlaZaehler(box, QStringLiteral("BelegSpin"));
    BelegSpin->setMaximumWidth(130);
    g->addWidget(new QLabel(QStringLiteral("Bel.-Nr.:"), box), 6, 0);
    g->addWidget(BelegSpin, 6, 1);
    TextCBox = new QComboBox(box);
    TextCBox->setObjectName(QStringLiteral("TextCBox"));
    TextCBox->setEditable(true);
    TextCBox->setInsertPolicy(QComboBox::NoInsert);
    // Limits what can be typed; the text goes into the posting unchanged apart from trimming.
    TextCBox->lineEdit()->setMaxLength(70);
    InstallEnterToNextControl(TextCBox);
    g->addWidget(new QLabel(QStringLiteral("Text:"), box), 7, 0);
    g->addWidget(TextCBox, 7, 1, 1, 3);
    Betrag1Edit = new TNumberEdit(box);
    Betrag1Edit->setObjectName(QStringLiteral("Betrag1Edit"));
    Betrag1Edit->setMaximumWidth(130);
    auto* betrag = new QHBoxLayout;
    betrag->addWidget(Betrag1Edit);
    betrag->addWidget(new QLabel(symbol(), box));
    betrag->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Betrag:"), box), 8, 0);
    g->addLayout(betrag, 8, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnMinimumWidth(0, 90);

    // A change of direction toggles both radio buttons. Reacting only to the one switched on runs
    // SetRichtung once per change.
    connect(ZufRadio, &QRadioButton::toggled, this, [this](bool an) {
        if (m_aktiv && an)
            SetRichtung();
    });
    connect(EntnRadio, &QRadioButton::toggled, this, [this](bool an) {
        if (m_aktiv && an)
            SetRichtung();
    });
    connect(RCBox, &QComboBox::currentIndexChanged, this, &TRLBuchenDlg::PositionGewechselt);
    connect(Buch1CBox, &QCheckBox::toggled, this, [this] { boxenSchalten(); });
    connect(WBtn, &QPushButton::clicked, this, &TRLBuchenDlg::WDatumClick);
    connect(BDatumDateTimePicker, &QDateEdit::dateChanged, this, &TRLBuchenDlg::DatumGeaendert);
    // Setting 1 fires this handler again with v = 1, which does nothing, so there is no loop.
    connect(BelegSpin, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_aktiv && v == 0)
            BelegSpin->setValue(1);
    });
    return box;
}

QWidget* TRLBuchenDlg::buildGruppe2()
{
    auto* box = new QGroupBox(this);
    auto* v = new QVBoxLayout(box);
    Buch2CBox = new QCheckBox(box);
    Buch2CBox->setObjectName(QStringLiteral("Buch2CBox"));
    v->addWidget(Buch2CBox);

    auto* kopf = new QHBoxLayout;
    auto* datumLabel = new QLabel(QStringLiteral("Datum:"), box);
    datumLabel->setMinimumWidth(90);
    kopf->addWidget(datumLabel);
    BBankDatumDateTimePicker = NeuesDatumsfeld(box, QStringLiteral("BBankDatumDateTimePicker"));
    kopf->addWidget(BBankDatumDateTimePicker);
    kopf->addSpacing(16);
    AuszugPanel = new QWidget(box);
    auto* auszug = new QHBoxLayout(AuszugPanel);
    auszug->setContentsMargins(0, 0, 0, 0);
    AuszugSpin = rlaZaehler(AuszugPanel, QStringLiteral("AuszugSpin"));
    BlattSpin = rlaZaehler(AuszugPanel, QStringLiteral("BlattSpin"));
    auszug->addWidget(new QLabel(QStringLiteral("K-Auszugs-Nr.:"), AuszugPanel));
    auszug->addWidget(AuszugSpin);
    auszug->addWidget(new QLabel(QStringLiteral("Blatt:"), AuszugPanel));
    auszug->addWidget(BlattSpin);
    kopf->addWidget(AuszugPanel);
    kopf->addStretch();
    v->addLayout(kopf);

    // Only the two tag labels get a fixed cell here. The account rows change places with the
    // direction, so gruppe2Anordnen puts them in.
    m_g2 = new QGridLayout;
    m_tag2Oben = new QLabel(box);
    m_tag2Unten = new QLabel(box);
    m_rlbZeile = new QWidget(box);
    auto* rlb = new QHBoxLayout(m_rlbZeile);
    rlb->setContentsMargins(0, 0, 0, 0);
    m_rlbCaption = new QLabel(QStringLiteral("RLB-Konto:"), m_rlbZeile);
    m_rlbCaption->setMinimumWidth(70);
    RlbKontoLabel = new QLabel(m_rlbZeile);
    RlbKontoLabel->setObjectName(QStringLiteral("RlbKontoLabel"));
    KBtn = new QPushButton(QStringLiteral("&K"), m_rlbZeile);
    KBtn->setObjectName(QStringLiteral("KBtn"));
    KBtn->setToolTip(QStringLiteral("Konto auswählen"));
    KBtn->setAutoDefault(false);
    KBtn->setFixedWidth(36);
    RlbSaldoLabel = rlaWert(m_rlbZeile, QStringLiteral("RlbSaldoLabel"));
    rlb->addWidget(m_rlbCaption);
    rlb->addWidget(RlbKontoLabel, 1);
    rlb->addWidget(KBtn);
    rlb->addWidget(RlbSaldoLabel);
    m_bankZeile = new QWidget(box);
    auto* bank = new QHBoxLayout(m_bankZeile);
    bank->setContentsMargins(0, 0, 0, 0);
    m_bankCaption = new QLabel(QStringLiteral("B-Konto:"), m_bankZeile);
    m_bankCaption->setMinimumWidth(70);
    BankCBox = new QComboBox(m_bankZeile);
    BankCBox->setObjectName(QStringLiteral("BankCBox"));
    InstallEnterToNextControl(BankCBox);
    BankSaldoLabel = rlaWert(m_bankZeile, QStringLiteral("BankSaldoLabel"));
    bank->addWidget(m_bankCaption);
    bank->addWidget(BankCBox, 1);
    bank->addSpacing(42);
    bank->addWidget(BankSaldoLabel);
    m_g2->addWidget(m_tag2Oben, 0, 0);
    m_g2->addWidget(m_tag2Unten, 1, 0);
    m_g2->setColumnMinimumWidth(0, 90);
    m_g2->setColumnStretch(1, 1);
    v->addLayout(m_g2);

    Betrag2Edit = new TNumberEdit(box);
    Betrag2Edit->setObjectName(QStringLiteral("Betrag2Edit"));
    Betrag2Edit->setMaximumWidth(130);
    auto* betrag = new QHBoxLayout;
    auto* betragLabel = new QLabel(QStringLiteral("Betrag:"), box);
    betragLabel->setMinimumWidth(90);
    betrag->addWidget(betragLabel);
    betrag->addWidget(Betrag2Edit);
    betrag->addWidget(new QLabel(symbol(), box));
    betrag->addStretch();
    v->addLayout(betrag);

    connect(Buch2CBox, &QCheckBox::toggled, this, [this] { boxenSchalten(); });
    connect(KBtn, &QPushButton::clicked, this, &TRLBuchenDlg::KontoClick);
    connect(BankCBox, &QComboBox::currentIndexChanged, this, &TRLBuchenDlg::BankGewechselt);
    // A new statement number starts again at sheet 1: going from statement 12, sheet 3 to 13 gives
    // 13, sheet 1. m_aktiv is off meanwhile because both setValue calls would otherwise re-enter
    // these handlers. AktKAuszugNr takes the value from the control, not v, as a 0 has become 1 by
    // then.
    connect(AuszugSpin, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_aktiv)
            return;
        m_aktiv = false;
        if (v == 0)
            AuszugSpin->setValue(1);
        BlattSpin->setValue(1);
        m_aktiv = true;
        AktKAuszugNr = AuszugSpin->value();
        AktKAuszugBlatt = 1;
    });
    connect(BlattSpin, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_aktiv)
            return;
        // The return is enough here: setValue(1) calls the handler again with 1, and that inner
        // call stores the sheet.
        if (v == 0) {
            BlattSpin->setValue(1);
            return;
        }
        AktKAuszugBlatt = v;
    });
    return box;
}

QString TRLBuchenDlg::symbol() const
{
    return Vars ? Vars->GeldSymbol : QStringLiteral("€");
}

QString TRLBuchenDlg::geld(const Money& m) const
{
    return m.toString() + u' ' + symbol();
}

bool TRLBuchenDlg::Execute()
{
    Vorbereiten();
    return exec() == QDialog::Accepted;
}

// Resets the window for a new run from the public fields. The order matters: dates first, then the
// value date, then positions and accounts, and m_aktiv is switched on at the very end so that none
// of the filling counts as user input.
void TRLBuchenDlg::Vorbereiten()
{
    m_aktiv = false;
    // Results of an earlier run must not survive, as the window is reused; -1 stands for no
    // transfer.
    UmbuchungBNR = -1;
    RLBKonto = -1;
    const QDate datum = Datum.isValid() ? Datum : QDate::currentDate();
    BDatumDateTimePicker->setDate(datum);
    BBankDatumDateTimePicker->setDate(datum);
    // Has to follow the setDate calls: DatumGeaendert does not look at m_aktiv and may overwrite
    // m_wdatum with the posting date.
    m_wdatum = WDatum.isValid() ? WDatum : datum;
    Betrag1Edit->SetValue(Betrag1.toDouble());
    Betrag2Edit->SetValue(Betrag2.toDouble());
    // An online statement line already shows the money movement, so online mode starts with the
    // transfer ticked and the reserve posting unticked, whatever Buch1 and Buch2 say.
    Buch1CBox->setChecked(Buch1 && !m_online);
    Buch2CBox->setChecked(Buch2 || m_online);
    BelegSpin->setValue(BelegNr);
    AuszugPanel->setVisible(MitKAuszugNr);
    HinweisLabel->setVisible(m_online);
    {
        QSignalBlocker sperre(BankCBox);
        BankCBox->clear();
        db::Connection& conn = MainConnection();
        for (int nr : Banken)
            BankCBox->addItem(RLBankText(conn, nr), nr);
        // findData gives -1 when BankNr is not among Banken; the box then shows no bank.
        BankCBox->setCurrentIndex(BankCBox->findData(BankNr));
    }
    InitPositionen();

    // What showing does.
    QString caption;
    if (Vars)
        Vars->HausCaption(Haus, false, caption);
    // The caption begins with the house's kind ("Haus 998->...").
    setWindowTitle(QStringLiteral("Buchungsassistent ") + caption.trimmed());
    m_wdatumFest = false;
    // The check boxes emit toggled only on a real change, so the enabled state is set explicitly
    // for a run that starts with the same ticks as the last.
    boxenSchalten();
    // When the start data named no stock account, a position with exactly one gets it preselected.
    // With several the user has to choose, and BuchenClick refuses a transfer until m_rlbKnr is
    // set. Clearing the balance removes the zero that online mode shows beside its placeholder.
    if (m_rlbKnr < 0 && m_pos.nr >= 0) {
        const QList<RLBestandskonto> konten = RLBestandskontenDerPosition(MainConnection(), m_pos.nr);
        if (konten.size() == 1) {
            m_rlbKnr = konten.first().knr;
            const RLKonto k = RLKontoLesen(MainConnection(), Haus, m_rlbKnr);
            rlbZeigen(rlaKontoText(k), k.kbrutto);
        } else if (konten.size() > 1) {
            RlbSaldoLabel->clear();
        }
    }
    // Needed even though DatumGeaendert writes the same label: that slot runs only when the date
    // really changes, and a passed-in WDatum may differ from it.
    WDatumLabel->setText(QStringLiteral("W-Datum = ") + m_wdatum.toString(QStringLiteral("dd.MM.yyyy")));
    m_aktiv = true;
}

// Works out the start position from the current accounts and shows it. It is called from
// Vorbereiten with m_aktiv off and from PositionGewechselt with it on, so the former value is
// restored instead of simply setting true.
void TRLBuchenDlg::InitPositionen()
{
    const bool vorher = m_aktiv;
    m_aktiv = false;
    db::Connection& conn = MainConnection();
    const RLStart start = m_online ? RLStartOnline(conn, Haus, Buchungskonto, Position, RueckBKto, Richtung)
                                   : RLStartNormal(conn, Haus, Buchungskonto, Kontoklasse, Position, Richtung);
    positionUebernehmen(start);
    // Online the date, amount and account choice of the transfer are fixed, so the focus goes
    // straight to the post button; otherwise it goes to the first amount that can be edited.
    if (m_online) {
        onlineSperren();
        BuchenBtn->setFocus();
    } else if (Betrag1Edit->isEnabled()) {
        Betrag1Edit->setFocus();
    } else {
        Betrag2Edit->setFocus();
    }
    m_aktiv = vorher;
}

// Copies the start data into members and controls. Position, direction and stock account must be
// in place before SetRichtung at the end, since it reads the radio buttons and m_pos to build the
// account lines.
void TRLBuchenDlg::positionUebernehmen(const RLStart& start)
{
    {
        QSignalBlocker sperre(RCBox);
        RCBox->clear();
        m_positionsNummern.clear();
        for (const RLPosition& p : start.positionen) {
            RCBox->addItem(p.name);
            m_positionsNummern << p.nr;
        }
        // m_positionsNummern holds the position numbers in the order of the box, so the index of a
        // row leads to its number. Both are refilled together.
        RCBox->setCurrentIndex(start.index);
    }
    m_pos = start.position() ? *start.position() : RLPosition{};
    Richtung = start.richtung;
    Buchungskonto = start.buchungskonto;
    {
        // Both buttons are blocked, as checking one also unchecks the other and would start the
        // toggled handlers half way through.
        QSignalBlocker a(ZufRadio), b(EntnRadio);
        ZufRadio->setChecked(Richtung == RLRichtung::Zufuehrung);
        EntnRadio->setChecked(Richtung == RLRichtung::Entnahme);
    }
    KBtn->setVisible(start.kontoWaehlbar);
    // A known stock account is shown with its number in normal mode and without it online. With
    // number 31000, name "Sparbuch" and an empty second name the line reads "31000 Sparbuch" or
    // "Sparbuch"; trimming removes the space left by the empty part.
    if (start.bestandskonto) {
        const RLBestandskonto& k = *start.bestandskonto;
        m_rlbKnr = k.knr;
        const QString text = k.bez + u' ' + k.bez2;
        const QString zeile = m_online ? text : QString::number(k.knr) + u' ' + text;
        rlbZeigen(zeile.trimmed(), k.endstand);
    } else {
        m_rlbKnr = -1;
        rlbZeigen(m_online ? kRlaKeinKontoOnline : kRlaKeinKonto, m_online ? std::optional<Money>(Money()) : std::nullopt);
    }
    SetRichtung();
    bankZeigen();
}

// No balance gives an empty label, which differs from a balance of zero, shown with the currency
// symbol.
void TRLBuchenDlg::rlbZeigen(const QString& text, const std::optional<Money>& saldo)
{
    RlbKontoLabel->setText(text);
    RlbSaldoLabel->setText(saldo ? geld(*saldo) : QString());
}

// Takes the direction from the radio buttons and brings everything that depends on it into line:
// captions, posting account, both account lines, the row order of group 2 and the text list.
void TRLBuchenDlg::SetRichtung()
{
    Richtung = EntnRadio->isChecked() ? RLRichtung::Entnahme : RLRichtung::Zufuehrung;
    const bool zuf = Richtung == RLRichtung::Zufuehrung;
    Buch1CBox->setText(zuf ? QStringLiteral("Dem Rücklagekonto zuführen") : QStringLiteral("Dem Rücklagekonto entnehmen"));
    Buch2CBox->setText(zuf ? QStringLiteral("Vom Girokonto (B-Konto) auf Festgeldkonto/Sparbuch (Rücklagen-Bestandskonto RLB-Konto) "
                                            "übertragen")
                           : QStringLiteral("Vom Festgeldkonto/Sparbuch (Rücklagen-Bestandskonto RLB-Konto) auf Girokonto (B-Konto) "
                                            "übertragen"));
    // Each position has one posting account per direction. Without a position the account handed
    // in stays. The account must be settled before kontenZeilen and texteFuellen, which both read
    // it.
    if (m_pos.nr >= 0)
        Buchungskonto = m_pos.buchungskonto(Richtung);
    kontenZeilen();
    gruppe2Anordnen();
    texteFuellen();
}

// Fills the debit and credit lines of the reserve posting. An allocation debits the posting
// account as expense and credits the reserve account; a withdrawal debits the reserve account and
// credits the posting account as income. The balances move with their accounts.
void TRLBuchenDlg::kontenZeilen()
{
    db::Connection& conn = MainConnection();
    const bool zuf = Richtung == RLRichtung::Zufuehrung;
    const RLKonto buch = RLKontoLesen(conn, Haus, Buchungskonto);
    const RLKonto rueck = RLKontoLesen(conn, Haus, m_pos.knrp);
    const QString rueckText = QStringLiteral("Rücklage-Konto: ") + rlaKontoText(rueck);
    Tag1Soll->setText(zuf ? QStringLiteral("[Aufwand]") : QStringLiteral("[Abgang]"));
    Tag1Haben->setText(zuf ? QStringLiteral("[Zugang]") : QStringLiteral("[Ertrag]"));
    Konto1Soll->setText(zuf ? rlaKontoText(buch) : rueckText);
    Saldo1Soll->setText(geld(zuf ? buch.kbruttowj : rueck.kbruttowj));
    Konto1Haben->setText(zuf ? rueckText : rlaKontoText(buch));
    Saldo1Haben->setText(geld(zuf ? rueck.kbruttowj : buch.kbruttowj));
}

// The upper row is always the account that receives money and the lower one the account that gives
// it. An allocation therefore shows the stock account above the bank, a withdrawal the bank above
// the stock account. Both rows are taken out first because either may sit in the other's cell.
void TRLBuchenDlg::gruppe2Anordnen()
{
    const bool zuf = Richtung == RLRichtung::Zufuehrung;
    m_g2->removeWidget(m_rlbZeile);
    m_g2->removeWidget(m_bankZeile);
    m_g2->addWidget(zuf ? m_rlbZeile : m_bankZeile, 0, 1);
    m_g2->addWidget(zuf ? m_bankZeile : m_rlbZeile, 1, 1);
    m_tag2Oben->setText(QStringLiteral("[Zugang]"));
    m_tag2Unten->setText(QStringLiteral("[Abgang]"));
    if (layout())
        layout()->activate();
}

// Offers the direction's own text first, then the standard texts of the posting account. A text in
// Text wins over the first entry; as Text changes only after a posting, switching the direction
// puts that same text back.
void TRLBuchenDlg::texteFuellen()
{
    const QString erster = Richtung == RLRichtung::Zufuehrung ? QStringLiteral("Zuführung Rücklagen") : QStringLiteral("Entnahme Rücklagen");
    QSignalBlocker sperre(TextCBox);
    TextCBox->clear();
    TextCBox->addItem(erster);
    TextCBox->addItems(RLStandardtexte(MainConnection(), Haus, Buchungskonto));
    TextCBox->setEditText(Text.trimmed().isEmpty() ? erster : Text);
}

void TRLBuchenDlg::bankZeigen()
{
    const RLBankStand s = RLBankLesen(MainConnection(), BankNr);
    BankSaldoLabel->setText(geld(s.kstand));
    // With m_aktiv on, setting the statement number would reset the sheet to 1 and store it as the
    // current one. Off, statement 12 with sheet 3 arrives as 12 and 3. The former value is
    // restored since this runs both during filling and after a change of bank.
    const bool vorher = m_aktiv;
    m_aktiv = false;
    AuszugSpin->setValue(s.kauszugNr);
    BlattSpin->setValue(s.kauszugBlatt);
    m_aktiv = vorher;
}

// Each check box switches the controls of its own posting. Disabling m_rlbZeile and m_bankZeile
// also disables the account button and the bank box inside them, as Qt passes the state on to
// children.
void TRLBuchenDlg::boxenSchalten()
{
    const bool b1 = Buch1CBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Tag1Soll, Konto1Soll, Saldo1Soll, Tag1Haben, Konto1Haben, Saldo1Haben,
                                                      BDatumDateTimePicker, WBtn, WDatumLabel, Betrag1Edit})
        w->setEnabled(b1);
    const bool b2 = Buch2CBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_tag2Oben, m_tag2Unten, m_rlbZeile, m_bankZeile, AuszugPanel, Betrag2Edit,
                                                      BBankDatumDateTimePicker})
        w->setEnabled(b2);
    // The lock is applied again after each switch, so that it has the last word on the fixed
    // fields.
    if (m_online)
        onlineSperren();
}

// Fixes what the statement line determines: date, amount, bank and position. Date and amount are
// read-only, the two boxes disabled, and all four get the same shade. With AndereGesperrt only the
// radio button of the current direction stays usable.
void TRLBuchenDlg::onlineSperren()
{
    BBankDatumDateTimePicker->setReadOnly(true);
    Betrag2Edit->setReadOnly(true);
    BankCBox->setEnabled(false);
    RCBox->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{BBankDatumDateTimePicker, Betrag2Edit, BankCBox, RCBox})
        w->setStyleSheet(kRlaFest);
    if (AndereGesperrt) {
        ZufRadio->setEnabled(Richtung == RLRichtung::Zufuehrung);
        EntnRadio->setEnabled(Richtung == RLRichtung::Entnahme);
    }
}

// The new position is passed on through its posting account: Buchungskonto gets the account for
// the current direction, the class of the earlier account is dropped, and InitPositionen builds
// the start data again. Changes made by code, an empty selection and online mode are ignored.
void TRLBuchenDlg::PositionGewechselt(int index)
{
    if (!m_aktiv || m_online || index < 0 || index >= m_positionsNummern.size())
        return;
    const std::optional<RLPosition> p = RLPositionLesen(MainConnection(), m_positionsNummern[index]);
    if (!p)
        return;
    Buchungskonto = p->buchungskonto(Richtung);
    Kontoklasse = -1;
    InitPositionen();
}

// The chosen account replaces the current one together with its balance; a cancel leaves both as
// they are.
void TRLBuchenDlg::KontoClick()
{
    if (!KontoWaehlen)
        return;
    const QString titel = QStringLiteral("Rücklagen-Bestandskonten Haus ") + HausNrText(Haus) + QStringLiteral(" (") + m_pos.name +
                          u')';
    const std::optional<int> knr = KontoWaehlen(Haus, m_pos.nr, titel);
    if (!knr)
        return;
    m_rlbKnr = *knr;
    const RLKonto k = RLKontoLesen(MainConnection(), Haus, m_rlbKnr);
    rlbZeigen(QString::number(k.knr) + u' ' + k.bez, k.kbrutto);
}

// BankNr and BankKnr describe the same bank and both go into the order, so they change together.
// The balance and the statement number shown are then those of the new bank.
void TRLBuchenDlg::BankGewechselt(int index)
{
    if (!m_aktiv || index < 0)
        return;
    BankNr = BankCBox->itemData(index).toInt();
    BankKnr = DM_2 ? DM_2->GetBankKontoNr(Haus, BankNr) : -1;
    bankZeigen();
}

// The value date follows the posting date until the user picks one with the W button. From then on
// m_wdatumFest keeps it, up to the next Vorbereiten.
void TRLBuchenDlg::DatumGeaendert(const QDate& datum)
{
    if (m_wdatumFest)
        return;
    m_wdatum = datum;
    WDatumLabel->setText(QStringLiteral("W-Datum = ") + m_wdatum.toString(QStringLiteral("dd.MM.yyyy")));
}

void TRLBuchenDlg::WDatumClick()
{
    // The dialog works on a copy, so a cancel cannot change the value date in use.
    QDate w = m_wdatum;
    if (!WDatumWaehlen || !WDatumWaehlen(Haus, BDatumDateTimePicker->date(), w))
        return;
    m_wdatum = w;
    m_wdatumFest = true;
    WDatumLabel->setText(QStringLiteral("W-Datum = ") + m_wdatum.toString(QStringLiteral("dd.MM.yyyy")));
}

// Limits the result to 0 and leaves the rest to the valueChanged handler: from 1 with delta -1 the
// control goes to 0 and the handler sets it back to 1.
void TRLBuchenDlg::BelegStep(int delta)
{
    BelegSpin->setValue(std::max(0, BelegSpin->value() + delta));
}

// Goes through the same handler as typing, so a step to another statement also sets the sheet to
// 1.
void TRLBuchenDlg::AuszugStep(int delta)
{
    AuszugSpin->setValue(std::max(0, AuszugSpin->value() + delta));
}

void TRLBuchenDlg::BlattStep(int delta)
{
    BlattSpin->setValue(std::max(0, BlattSpin->value() + delta));
}

// Checks the input in order, each failed check showing one message and leaving the window open,
// then builds the order, posts it and closes only on success. The result fields are written before
// accept because the caller reads them once Execute returns.
void TRLBuchenDlg::BuchenClick()
{
    const auto hinweis = [](const QString& text, QWidget* fokus) {
        MsgDlg(text, mtInformation, 0, mbOK);
        if (fokus)
            fokus->setFocus();
    };
    const bool b1 = Buch1CBox->isChecked();
    const bool b2 = Buch2CBox->isChecked();
    // The zero checks below use these Money values, the same ones that are posted, and not the raw
    // numbers from the edit fields.
    const Money betrag1 = Money::fromDouble(Betrag1Edit->Value());
    const Money betrag2 = Money::fromDouble(Betrag2Edit->Value());
    const QString text = TextCBox->currentText().trimmed();
    if (m_online && !b2)
        return hinweis(QStringLiteral("Bitte \"") + Buch2CBox->text() + QStringLiteral("\" anklicken."), Buch2CBox);
    if (text.isEmpty())
        return hinweis(QStringLiteral("Bitte geben Sie einen Buchungstext ein."), TextCBox);
    // An amount is required only for a ticked posting; the amount of an unticked one may stay
    // zero.
    if (b1 && betrag1.isZero())
        return hinweis(QStringLiteral("Bitte geben Sie einen Betrag ein."), Betrag1Edit);
    if (b2 && betrag2.isZero())
        return hinweis(QStringLiteral("Bitte geben Sie einen Betrag ein."), Betrag2Edit);
    if (b2 && m_rlbKnr < 0)
        return hinweis(QStringLiteral("Bitte wählen Sie ein RLB-Konto aus."), KBtn);
    // With neither box ticked the amount and account checks above let everything through, so this
    // case needs its own message. No single control is at fault, hence no focus change.
    if (!b1 && !b2)
        return hinweis(QStringLiteral("Bitte klicken Sie an, welche Buchung(en) Sie durchführen möchten."), nullptr);
    // An allocation that stays in the bank account is allowed, but only after an explicit yes.
    // Withdrawals skip the question.
    if (Richtung == RLRichtung::Zufuehrung && !b2 &&
        MsgDlg(QStringLiteral("Rücklagen müssen gewinnbringend angelegt werden. Sind Sie sicher, dass Sie den Rücklagenbetrag nicht "
                              "auf ein Festgeldkonto/Sparbuch umbuchen möchten?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;

    RLBuchungsauftrag a;
    a.onr = Haus;
    a.richtung = Richtung;
    a.buch1 = b1;
    a.buch2 = b2;
    // The whole position goes along, so the posting uses the accounts read for the display and not
    // just a number.
    a.position = m_pos;
    a.rlbKnr = m_rlbKnr;
    a.bankNr = BankNr;
    a.bankKnr = BankKnr;
    a.datum1 = BDatumDateTimePicker->date();
    a.datum2 = BBankDatumDateTimePicker->date();
    a.wdatum = m_wdatum;
    a.betrag1 = betrag1;
    a.betrag2 = betrag2;
    a.text = text;
    a.belegNr = BelegSpin->value();
    a.kauszugNr = AuszugSpin->value();
    a.kauszugBlatt = BlattSpin->value();
    RLBuchungsErgebnis e;
    // After an exception the window stays open with its input, so the user can correct it or try
    // again. The result fields keep the values set by Vorbereiten.
    try {
        e = RuecklagenBuchen(MainConnection(), a, Schreiber);
    } catch (const std::exception& ex) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Rücklagen konnten nicht gebucht werden."), ex);
        return;
    }
    // The value tells which of the two postings was refused: 1 names the reserve posting, other
    // values the transfer. The caption in the message is the one for the current direction.
    if (e.abgelehnt != 0) {
        const QString welche = (e.abgelehnt == 1 ? Buch1CBox : Buch2CBox)->text();
        hinweis(QStringLiteral("Die Buchung \"") + welche + QStringLiteral("\" wurde abgelehnt. Es wurde nichts gebucht."), nullptr);
        return;
    }
    UmbuchungBNR = e.bnr2;
    // The stock account is reported only when the transfer was posted. Without it the caller gets
    // -1, even if an account was selected in the window.
    RLBKonto = b2 ? m_rlbKnr : -1;
    Text = text;
    BelegNr = a.belegNr;
    accept();
}

// Every way of closing passes through here. Handlers are silenced before the amounts are cleared,
// and a later run fills them again in Vorbereiten.
void TRLBuchenDlg::done(int result)
{
    m_aktiv = false;
    Betrag1Edit->SetValue(0);
    Betrag2Edit->SetValue(0);
    QDialog::done(result);
}

// --- The posting dialog's hand-overs -------------------------------------------------------------------

std::optional<RuecklagenErgebnis> RuecklagenAssistentAusfuehren(TRLBuchenDlg& w, const TBuchenDlg& buchen, const RuecklagenVorgabe& v)
{
    // Because the window is reused, each input field is set anew here; one left out would carry
    // the value of the run before.
    w.Haus = v.Onr;
    w.BelegNr = v.BelegNr;
    // Both postings start with the same amount, but the user can change them separately in normal
    // mode.
    w.Betrag1 = w.Betrag2 = v.Betrag;
    w.Datum = v.Datum;
    w.WDatum = v.WDatum;
    w.Banken = v.Banken;
    w.BankNr = v.BankNr;
    w.BankKnr = v.BankKnr;
    w.MitKAuszugNr = v.MitKAuszugNr;
    w.Text = v.Text;
    w.AndereGesperrt = v.AndereGesperrt;
    // Position numbers count from 1 here, so 0 and negative values become -1 for no given
    // position.
    w.Position = v.RlPos > 0 ? v.RlPos : -1;
    w.Richtung = v.Vorwahl == RuecklagenVorgabe::Seite::Entnahme ? RLRichtung::Entnahme : RLRichtung::Zufuehrung;
    if (w.OnlineModus()) {
        // Online the accounts come straight from the hand-over and only the transfer is
        // preselected; the debit and credit sides of the posting dialog are not consulted.
        w.Buchungskonto = v.Knr;
        w.Kontoklasse = -1;
        w.RueckBKto = v.RueckBKto;
        w.Buch1 = false;
        w.Buch2 = true;
    } else {
        const BuchungsEingabe& e = buchen.Eingabe();
        // In normal mode both sides entered in the posting dialog decide the account, its class
        // and the ticks. A negative class means that nothing could be derived, and the direction
        // from the hand-over stays.
        const RLVorwahl r = RLVorwahlAusKonten(e.Soll.Knr, e.Soll.Klasse, e.Haben.Knr, e.Haben.Klasse, v.Knr);
        w.Buchungskonto = r.buchungskonto;
        w.Kontoklasse = r.klasse;
        if (r.klasse >= 0)
            w.Richtung = r.richtung;
        w.Buch1 = r.buch1;
        w.Buch2 = r.buch2;
        w.RueckBKto = r.klasse == 22 ? r.buchungskonto : -1;
        if (r.klasse == 22) {
            // For class 22 the position comes from the side that holds this account: debit for an
            // allocation, credit for a withdrawal. With reserve position 3 on that side, 3
            // replaces the position handed over; a 0 there leaves it alone.
            const BuchungsSeite& s = r.richtung == RLRichtung::Zufuehrung ? e.Soll : e.Haben;
            if (s.RlPos > 0)
                w.Position = s.RlPos;
        }
    }
    // A cancel gives no result at all, so the caller can tell it from a run that posted without a
    // transfer, where UmbuchungBNR or RLBKonto may be -1.
    if (!w.Execute())
        return std::nullopt;
    return RuecklagenErgebnis{w.BelegNr, w.UmbuchungBNR, w.Text, w.RLBKonto};
}

void RuecklagenAssistentEinrichten(TBuchenDlg& buchen)
{
    // A second call finds the existing assistant among the direct children and leaves window and
    // hooks as they are, so a posting dialog has at most one.
    if (buchen.findChild<TRLBuchenDlg*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The posting dialog is the parent and deletes the assistant with itself, which is why the
    // hook may keep a plain pointer.
    auto* assistent = new TRLBuchenDlg(&buchen);
    buchen.RuecklagenAssistent = [assistent](TBuchenDlg& b, const RuecklagenVorgabe& v) {
        return RuecklagenAssistentAusfuehren(*assistent, b, v);
    };
    buchen.Ruecklagen = [](TBuchenDlg& b) {
        const BuchungsEingabe& e = b.Eingabe();
        // The debit side is asked first: with reserve accounts on both sides its number is used,
        // with one only on the credit side that number, and with none the number 30000.
        const int knr = e.Soll.ruecklage() ? e.Soll.Knr : e.Haben.ruecklage() ? e.Haben.Knr : 30000;
        b.RunRuecklagenAssistent(knr);
    };
}

} // namespace kovaro
