/*
 * Edits one reserve position through the dataset m_satz, which BeginNew or BeginEdit opens and
 * which stays open until saving or cancelling closes it. While the dialog is up, the name lives in
 * the line edit, the two ledger accounts in the combo boxes and the liability account directly in
 * the dataset field KNRP. SpeichernClick checks all of them, copies name and accounts into the
 * dataset and commits. Haus has to be set before either Begin call, because the new row, the box
 * entries and the balance all depend on it.
 */
#include "association/ui/rueck_ed_dlg.h"

#include "association/rueck_positionen.h"
#include "association/ui/rueck_b_kto_dlg.h"
#include "bookkeeping/ui/anfangsb_dlg.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/haus_auswahl.h"
#include "foundation/anzeige_texte.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_weiter.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kRueckEdKeinPassivkonto = QStringLiteral("Bitte zuerst ein Rücklagen-Bestandskonto (Passiv) anlegen.");

// Returns the account number parsed from the text of the chosen entry, or -1 when nothing is
// chosen or the text holds no number. SpeichernClick relies on a negative result meaning "no
// choice".
int rueckEdKontoAusBox(const QComboBox* box)
{
    if (box->currentIndex() < 0)
        return -1;
    return RueckKontoAusEintrag(box->currentText()).value_or(-1);
}

} // namespace

TRueckEdDlg::TRueckEdDlg(QWidget* parent) : QDialog(parent), m_satz(RueckPosIBDataSet(MainConnection()))
{
    setObjectName(QStringLiteral("RueckEdDlg"));
    setWindowTitle(QStringLiteral("Rücklagenposition"));
    auto* root = new QVBoxLayout(this);
    auto* seiten = new QTabWidget(this);
    auto* seite = new QWidget(seiten);
    seiten->addTab(seite, QStringLiteral("Rückla&geposition"));
    auto* inhalt = new QVBoxLayout(seite);
    auto* name = new QFormLayout;
    NameEdit = new QLineEdit(seite);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setMaxLength(30);
    name->addRow(QStringLiteral("Bezeichnung:"), NameEdit);
    inhalt->addLayout(name);
    buildSachkonten(inhalt);
    buildPassivkonto(inhalt);
    BestandskontenBtn = new QPushButton(QStringLiteral("&Rücklagen-Bestandskonten (Aktiv)  z.B. Festgeldkonto, Sparbuch"), seite);
    BestandskontenBtn->setObjectName(QStringLiteral("BestandskontenBtn"));
    // Push buttons in a dialog are auto-default otherwise, and Enter in the name field could then
    // open the bank account list.
    BestandskontenBtn->setAutoDefault(false);
    inhalt->addWidget(BestandskontenBtn);
    inhalt->addStretch();
    root->addWidget(seiten, 1);

    auto* leiste = new QHBoxLayout;
    AddHelpButton(this, leiste, 132);
    leiste->addStretch();
    SpeichernBtn = AddDialogButton(this, leiste, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                   QKeySequence(QStringLiteral("Ctrl+S")));
    AbbruchBtn = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"), QKeySequence(QStringLiteral("Ctrl+A")));
    root->addLayout(leiste);

    connect(SpeichernBtn, &QPushButton::clicked, this, &TRueckEdDlg::SpeichernClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, &TRueckEdDlg::AbbruchClick);
    connect(KontoBtn, &QToolButton::clicked, this, &TRueckEdDlg::KontoAendernClick);
    connect(AnfangsbestandBtn, &QPushButton::clicked, this, &TRueckEdDlg::AnfangsbestandClick);
    connect(BestandskontenBtn, &QPushButton::clicked, this, &TRueckEdDlg::BestandskontenClick);

    // The picker is one shared dialog, so each call sets all the options it depends on; settings
    // left by another caller would carry over otherwise. Without that dialog the result is the
    // same as a cancelled choice.
    KontoWaehlen = [](int onr, int knr) -> std::optional<TKtoAuswDlg::TErgebnis> {
        if (!KtoAuswDlg)
            return std::nullopt;
        KtoAuswDlg->Haus = onr;
        // KontoAendernClick passes 0 for a position without a liability account; negative numbers
        // are treated the same way.
        KtoAuswDlg->KontoNr = knr > 0 ? knr : 0;
        KtoAuswDlg->VorlagenModus = false;
        KtoAuswDlg->AuswahlArt = 15;
        KtoAuswDlg->SetBaumAnsicht(false);
        if (!KtoAuswDlg->ShowKontenAuswahl(Vars ? Vars->Auswahl().Kontext().hausArt() : 2))
            return std::nullopt;
        return KtoAuswDlg->Ergebnis;
    };
    AnfangsbestandZeigen = [this](int onr, int knr, const QString& kontoText) {
        TAnfangsbDlg eb(onr, knr, 27, -1, kontoText, this);
        eb.exec();
    };
    BestandskontenZeigen = [this](int onr, int nr, const QString& caption) {
        TRueckBKtoDlg liste(this);
        liste.Haus = onr;
        liste.RueckPos = nr;
        liste.setWindowTitle(caption);
        liste.exec();
    };
    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    // Has to come after all controls and the styling, since both influence the size hint. The
    // larger value counts in each direction: a hint of 480 by 300 gives a fixed 560 by 300.
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

TRueckEdDlg::~TRueckEdDlg() = default;

void TRueckEdDlg::buildSachkonten(QVBoxLayout* root)
{
    auto* gruppe = new QGroupBox(QStringLiteral("Sachkonten"), this);
    auto* form = new QFormLayout(gruppe);
    KZufComboBox = new QComboBox(gruppe);
    KZufComboBox->setObjectName(QStringLiteral("KZufComboBox"));
    KEntnComboBox = new QComboBox(gruppe);
    KEntnComboBox->setObjectName(QStringLiteral("KEntnComboBox"));
    // The width comes from a fixed number of characters and not from the entries: the boxes are
    // filled only after the constructor has fixed the window size, so long account names must not
    // ask for more room later.
    for (QComboBox* box : {KZufComboBox, KEntnComboBox}) {
        box->setMinimumContentsLength(36);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        EnterGehtWeiter(box);
    }
    form->addRow(QStringLiteral("Konto für Zuführungen:"), KZufComboBox);
    form->addRow(QStringLiteral("Konto für Entnahmen:"), KEntnComboBox);
    root->addWidget(gruppe);
}

void TRueckEdDlg::buildPassivkonto(QVBoxLayout* root)
{
    auto* gruppe = new QGroupBox(QStringLiteral("Rücklagen-Bestandskonto (Passiv)"), this);
    auto* raster = new QVBoxLayout(gruppe);
    auto* konto = new QHBoxLayout;
    KNRPNrLabel = new QLabel(gruppe);
    KNRPNrLabel->setObjectName(QStringLiteral("KNRPNrLabel"));
    KNRPNrLabel->setMinimumWidth(60);
    KNRPLabel = new QLabel(gruppe);
    KNRPLabel->setObjectName(QStringLiteral("KNRPLabel"));
    KontoBtn = new QToolButton(gruppe);
    KontoBtn->setObjectName(QStringLiteral("KontoBtn"));
    KontoBtn->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    KontoBtn->setToolTip(QStringLiteral("Konto ändern"));
    konto->addWidget(KNRPNrLabel);
    konto->addWidget(KNRPLabel, 1);
    konto->addWidget(KontoBtn);
    raster->addLayout(konto);
    auto* stand = new QHBoxLayout;
    stand->addWidget(new QLabel(QStringLiteral("Aktueller Kontostand:"), gruppe));
    KontoStandLabel = new QLabel(gruppe);
    KontoStandLabel->setObjectName(QStringLiteral("KontoStandLabel"));
    stand->addWidget(KontoStandLabel, 1);
    AnfangsbestandBtn = new QPushButton(QStringLiteral("Anfangsbestand"), gruppe);
    AnfangsbestandBtn->setObjectName(QStringLiteral("AnfangsbestandBtn"));
    AnfangsbestandBtn->setToolTip(QStringLiteral("Anfangsbestand erfassen"));
    AnfangsbestandBtn->setAutoDefault(false);
    stand->addWidget(AnfangsbestandBtn);
    raster->addLayout(stand);
    root->addWidget(gruppe);
}

// Surrounding blanks never count, so a name of blanks only is treated as empty when saving or
// cancelling.
QString TRueckEdDlg::Name() const
{
    return NameEdit->text().trimmed();
}

// The dataset is the one source for the liability account; the labels merely show it. NULL becomes
// an empty optional, which keeps "no account" apart from a stored number.
std::optional<int> TRueckEdDlg::knrp() const
{
    if (m_satz.isNull(QStringLiteral("KNRP")))
        return std::nullopt;
    return int(m_satz.integer(QStringLiteral("KNRP")));
}

// Creates the row in a unit of its own and commits it before anything is shown. The order matters:
// the new number is needed to open the dataset and to fill the boxes.
void TRueckEdDlg::BeginNew()
{
    db::UnitOfWork unit(MainConnection());
    m_nr = NeueRuecklagenPosition(MainConnection(), Haus);
    unit.hausGeaendert(Haus);
    unit.commit();
    m_neu = true;
    // No account has been assigned yet. As SpeichernClick accepts only numbers from 0 up for the
    // two boxes, the first save of a new position always differs from -1 and assigns the accounts.
    m_altZuf = m_altEntn = m_altKnrp = -1;
    m_satz.open({m_nr});
    NameEdit->setText(m_satz.text(QStringLiteral("NAME")));
    kontenFuellen();
    // A new position starts on the first entry of each box.
    KZufComboBox->setCurrentIndex(KZufComboBox->count() > 0 ? 0 : -1);
    KEntnComboBox->setCurrentIndex(KEntnComboBox->count() > 0 ? 0 : -1);
    knrpZeigen();
}

// Loads an existing position and remembers its three accounts for the comparison when saving.
// Returns false when the row cannot be opened or no longer exists; the controls are then left as
// they were, but m_nr and m_neu are already set.
bool TRueckEdDlg::BeginEdit(int nr)
{
    m_neu = false;
    m_nr = nr;
    if (!m_satz.open({nr}) || m_satz.isEmpty())
        return false;
    // A missing account reads as -1, so choosing one later counts as a change.
    m_altZuf = int(m_satz.integer(QStringLiteral("KZUF"), -1));
    m_altEntn = int(m_satz.integer(QStringLiteral("KENTN"), -1));
    m_altKnrp = int(m_satz.integer(QStringLiteral("KNRP"), -1));
    NameEdit->setText(m_satz.text(QStringLiteral("NAME")));
    kontenFuellen();
    // A stored account that the box does not offer leaves the box without a choice: saving then
    // asks for one instead of taking another account silently.
    auto waehle = [](QComboBox* box, int knr) {
        // Needed although the box was just filled: Qt selects the first entry by itself when items
        // are added to an empty combo box.
        box->setCurrentIndex(-1);
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i).toInt() == knr)
                box->setCurrentIndex(i);
    };
    waehle(KZufComboBox, m_altZuf);
    waehle(KEntnComboBox, m_altEntn);
    knrpZeigen();
    return true;
}

// Offers the accounts for this house and position, so Haus and m_nr must be valid. The number goes
// along as item data, by which BeginEdit finds the stored account, while saving parses the entry's
// text; the two have to agree.
void TRueckEdDlg::kontenFuellen()
{
    db::Connection& conn = MainConnection();
    for (auto [box, klasse] : {std::pair{KZufComboBox, 1}, std::pair{KEntnComboBox, 19}}) {
        box->clear();
        for (const RueckKontoEintrag& e : RuecklagenKontenAuswahl(conn, Haus, m_nr, klasse))
            box->addItem(e.text, e.knr);
    }
}

// Brings number, name and balance in line with KNRP and has to follow each change of that field.
// Without an account both labels are empty. AnfangsbestandClick builds its caption from these
// labels.
void TRueckEdDlg::knrpZeigen()
{
    const std::optional<int> k = knrp();
    KNRPNrLabel->setText(k ? QString::number(*k) : QString());
    QString bez;
    if (k && Vars)
        Vars->GetKontoBez(Haus, *k, bez);
    KNRPLabel->setText(bez);
    KontostandZeigen();
}

void TRueckEdDlg::KontostandZeigen()
{
    // The balance is read from the database on each call and not cached, since postings made in
    // the windows opened from here can change it. Without an account the amount is that of a
    // default Money.
    const std::optional<int> k = knrp();
    const Money stand = k ? RuecklagenKontostand(MainConnection(), Haus, *k) : Money();
    KontoStandLabel->setText(stand.toString() + u' ' + (Vars ? Vars->GeldSymbol : QStringLiteral("€")));
}

void TRueckEdDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not move the focus away from the field being edited.
    if (!event->spontaneous()) {
        if (Vars)
            setWindowTitle(QStringLiteral("Haus ") + Vars->AktHausText);
        KontostandZeigen();
        NameEdit->setFocus();
    }
    QDialog::showEvent(event);
}

// The name comes from the line edit even after cancelling, so it can differ from the stored one:
// with an empty field the caller gets an empty name while AbbruchClick has stored "Temp".
bool TRueckEdDlg::NewRueckPos(QString& name, int& nr)
{
    BeginNew();
    const bool gespeichert = exec() == QDialog::Accepted;
    nr = m_nr;
    name = Name();
    return gespeichert;
}

bool TRueckEdDlg::EditRueckPos(QString& name, int nr)
{
    // Held while it is edited here: another window of this or another workstation is kept out.
    const std::unique_ptr<db::Zeilensperre> sperre = SatzHalten(
        MainConnection(), QStringLiteral("RUECKPOS"), QString::number(nr), QStringLiteral("Die Rücklagenposition konnte nicht gelesen werden."));
    if (!sperre)
        return false;
    if (!BeginEdit(nr))
        return false;
    // The lock object is a local of this method, so the row stays locked for as long as the dialog
    // runs and is released on return. When the lock or the loading fails, the method returns
    // earlier and leaves name untouched.
    const bool gespeichert = exec() == QDialog::Accepted;
    name = Name();
    return gespeichert;
}

void TRueckEdDlg::KontoAendernClick()
{
    if (!KontoWaehlen)
        return;
    const std::optional<TKtoAuswDlg::TErgebnis> wahl = KontoWaehlen(Haus, knrp().value_or(0));
    if (!wahl)
        return;
    // An account is refused only when it belongs to a different position. For position 4, an
    // account with RLPos 4 or -1 is accepted and one with RLPos 7 is refused.
    if (wahl->RLPos >= 0 && wahl->RLPos != m_nr) {
        MsgDlg(QStringLiteral("Das Konto ") + QString::number(wahl->KontoNr) +
                   QStringLiteral(" wurde bereits einer anderen Rücklagenposition vergeben. Wählen Sie bitte ein anderes Konto aus."),
               mtInformation, 0, mbOK);
        return;
    }
    // Changes the open dataset only. Saving posts the number, cancelling an existing position
    // drops it, and cancelling a new one posts it with the row.
    m_satz.setInt(QStringLiteral("KNRP"), wahl->KontoNr);
    knrpZeigen();
}

// An opening balance needs an account to belong to, so without one the user is told to choose it
// first.
void TRueckEdDlg::AnfangsbestandClick()
{
    const std::optional<int> k = knrp();
    if (!k) {
        MsgDlg(kRueckEdKeinPassivkonto, mtInformation, 0, mbOK);
        return;
    }
    if (AnfangsbestandZeigen)
        AnfangsbestandZeigen(Haus, *k, KNRPNrLabel->text() + u' ' + KNRPLabel->text());
    // The opening balance may have been changed in the window just closed.
    KontostandZeigen();
}

void TRueckEdDlg::BestandskontenClick()
{
    // The caption uses the name as currently typed, which need not be saved yet.
    if (BestandskontenZeigen)
        BestandskontenZeigen(Haus, m_nr,
                             QStringLiteral("Rücklagen-Bestandskonten für Haus ") + HausNrText(Haus) + QStringLiteral(" (") +
                                 Name() + u')');
}

// Runs all checks before the first write. Each failed check shows a message and returns, so the
// dialog stays open with the input intact and the database unchanged.
void TRueckEdDlg::SpeichernClick()
{
    auto hinweis = [](const QString& text) { MsgDlg(text, mtInformation, 0, mbOK); };
    if (Name().isEmpty()) {
        hinweis(QStringLiteral("Bitte geben Sie eine Bezeichnung ein."));
        NameEdit->setFocus();
        return;
    }
    // An empty box is reported separately from a missing choice, because the user can only cure it
    // by creating an account elsewhere.
    if (KZufComboBox->count() == 0 || KEntnComboBox->count() == 0) {
        hinweis(QStringLiteral("Sie müssen zuerst ein neues Sachkonto für Zuführungen (Art: K) und Entnahmen (Art: E) unter "
                               "Haus-Kontenrahmen-Konten anlegen.\nRücklagenposition kann nicht gespeichert werden."));
        return;
    }
    const int zuf = rueckEdKontoAusBox(KZufComboBox);
    const int entn = rueckEdKontoAusBox(KEntnComboBox);
    if (zuf < 0 || entn < 0) {
        hinweis(QStringLiteral("Wählen Sie bitte ein Konto für Zuführungen und Entnahmen aus. \nRücklagenposition kann nicht "
                               "gespeichert werden."));
        return;
    }
    db::Connection& conn = MainConnection();
    // Asks the database and not the dialog, because the bank accounts are edited in a window of
    // their own and this editor keeps no list of them.
    if (!HatRuecklagenBestandskonto(conn, Haus, m_nr)) {
        hinweis(QStringLiteral("Bitte geben Sie mindestens ein Rücklagenbestandskonto ein. (Schalter \"Rücklagen-Bestandskonten "
                               "(Aktiv) z.B. Festgeld, Sparbuch etc.\" anklicken)"));
        return;
    }
    const std::optional<int> passiv = knrp();
    if (!passiv) {
        hinweis(kRueckEdKeinPassivkonto);
        return;
    }
    // One unit covers the position and the assignment of its accounts, so that both are committed
    // together.
    db::UnitOfWork unit(conn);
    m_satz.setText(QStringLiteral("NAME"), Name());
    m_satz.setInt(QStringLiteral("KZUF"), zuf);
    m_satz.setInt(QStringLiteral("KENTN"), entn);
    // Has to precede the assignment below, which is given only the house and therefore has to find
    // the new account numbers in the database.
    m_satz.post();
    // The accounts carry the position's number: rewritten only when one of the three changed.
    if (zuf != m_altZuf || entn != m_altEntn || *passiv != m_altKnrp)
        RuecklagenKontenZuordnen(conn, Haus);
    unit.hausGeaendert(Haus);
    unit.commit();
    // Closing the dataset first marks the edit as finished; a later cancel would then take the
    // short way out in AbbruchClick.
    schliessen();
    accept();
}

void TRueckEdDlg::AbbruchClick()
{
    // Nothing is being edited, either because no Begin call succeeded or because the dataset is
    // already closed. The base class is called explicitly here and below, since the override of
    // reject leads back into this method and would recurse without end.
    if (!m_satz.isOpen()) {
        QDialog::reject();
        return;
    }
    db::UnitOfWork unit(MainConnection());
    // The two cases end in opposite ways: a new row is posted, with a placeholder if its name is
    // empty, while changes to an existing row are discarded. The choices in the combo boxes are
    // not copied in either case.
    if (m_neu) {
        // The row stays posted for the list to remove.
        if (Name().isEmpty())
            m_satz.setText(QStringLiteral("NAME"), QStringLiteral("Temp"));
        m_satz.post();
    } else {
        m_satz.cancel();
    }
    unit.commit();
    schliessen();
    QDialog::reject();
}

// Escape and the window's close button arrive here and not at the cancel button, so they need the
// same clean-up of the dataset.
void TRueckEdDlg::reject()
{
    AbbruchClick();
}

void TRueckEdDlg::schliessen()
{
    m_satz.close();
}

} // namespace kovaro
