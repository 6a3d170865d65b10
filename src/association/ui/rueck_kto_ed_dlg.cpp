/*
 * Edits one bank account of a reserve position as a record in memory: BeginNew or BeginEdit fills
 * m_satz, anzeigen copies it to the controls, and SpeichernClick reads the text fields back,
 * checks the record and writes it. When AbrechnenModus is set, an existing account also gets a
 * second page with its interest postings and the closing balance calculated from them. Those
 * postings are changed independently of the Save button, so cancelling does not take them back;
 * Geaendert records that it happened. Haus, RueckPos, Zeitraum, AbrechnenModus and WertDatum must
 * be set before a Begin call, because the display is built from them at once.
 */
#include "association/ui/rueck_kto_ed_dlg.h"

#include "association/rueck_positionen.h"
#include "association/ui/rl_zinsen_dlg.h"
#include "bookkeeping/ui/bank_ort_dlg.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kRueckKtoEdNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");

// Builds a label for an amount. Right alignment and a common minimum width keep the figures of the
// page lined up below each other.
QLabel* rueckKtoEdWert(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

TRueckKtoEdDlg::TRueckKtoEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RueckKtoEdDlg"));
    auto* root = new QVBoxLayout(this);
    Seiten = new QTabWidget(this);
    // The order of the pages is fixed: anzeigen and SpeichernClick address them by index, 0 for
    // the data and 1 for the settlement.
    Seiten->addTab(buildDaten(), QStringLiteral("Daten"));
    Seiten->addTab(buildAbrechnen(), QStringLiteral("Abrechnen"));
    root->addWidget(Seiten, 1);
    auto* leiste = new QHBoxLayout;
    AddHelpButton(this, leiste, 135);
    leiste->addStretch();
    SpeichernBtn = AddDialogButton(this, leiste, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                   QKeySequence(QStringLiteral("Ctrl+S")));
    AbbruchBtn = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"), QKeySequence(QStringLiteral("Ctrl+A")));
    root->addLayout(leiste);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TRueckKtoEdDlg::SpeichernClick);
    // Can go straight to the base class, as the edited record exists only in memory and nothing
    // needs to be rolled back.
    connect(AbbruchBtn, &QPushButton::clicked, this, &QDialog::reject);

    BankWaehlen = [this](QString& bank, QString& blz) { return BankOrtWaehlen(this, 0, bank, blz, true); };
    // The callback may be empty; anzeigen then disables the buttons for new and edit, and both
    // handlers check it again before calling.
    ZinsBuchungZeigen = ZinsBuchungFuer(*this);
    ApplyLookAndFeel(this);
    // Needs the finished grid with its default columns from buildAbrechnen, over which the stored
    // layout is laid.
    RestoreGridLayout(m_zinsGrid);
    KeepLayoutMinimum(this);
    // Computed last, when both pages are complete and styled. A hint of 580 by 500 gives 620 by
    // 500, as each direction takes the larger value.
    setFixedSize(sizeHint().expandedTo(QSize(620, 470)));
}

TRueckKtoEdDlg::~TRueckKtoEdDlg()
{
    // The grid is a child widget and is deleted only by the base class destructor, so it still
    // exists here and its columns can be read.
    SaveGridLayout(m_zinsGrid);
}

QWidget* TRueckKtoEdDlg::buildDaten()
{
    auto* seite = new QWidget(this);
    auto* inhalt = new QVBoxLayout(seite);
    auto* konto = new QGroupBox(seite);
    auto* form = new QFormLayout(konto);
    BezEdit = new QLineEdit(konto);
    BezEdit->setObjectName(QStringLiteral("BezEdit"));
    BezEdit->setMaxLength(30);
    Bez2Edit = new QLineEdit(konto);
    Bez2Edit->setObjectName(QStringLiteral("Bez2Edit"));
    Bez2Edit->setMaxLength(30);
    KnrEdit = new QLineEdit(konto);
    KnrEdit->setObjectName(QStringLiteral("KnrEdit"));
    // The validator only guides typing; an empty field remains possible. SpeichernClick therefore
    // converts the text again and checks the result.
    KnrEdit->setValidator(new QIntValidator(1, 99999999, KnrEdit));
    KnrEdit->setMaximumWidth(100);
    auto* knr = new QHBoxLayout;
    knr->addWidget(KnrEdit);
    knr->addWidget(new QLabel(QStringLiteral("(Für Buchhaltung: Bestandskonto Aktiv; z.B. 500)"), konto), 1);
    form->addRow(QStringLiteral("Bezeichnung:"), BezEdit);
    form->addRow(QStringLiteral("Zusatz:"), Bez2Edit);
    form->addRow(QStringLiteral("Konto:"), knr);
    inhalt->addWidget(konto);

    auto* bank = new QGroupBox(QStringLiteral("Bankverbindung"), seite);
    auto* bform = new QFormLayout(bank);
    // Bank name and BLZ are labels and not input fields. They change only through the picker or
    // the reset button, both of which replace the two together, so they cannot drift apart by
    // typing.
    BankLabel = new QLabel(bank);
    BankLabel->setObjectName(QStringLiteral("BankLabel"));
    BankBtn = new QToolButton(bank);
    BankBtn->setObjectName(QStringLiteral("BankBtn"));
    BankBtn->setText(QStringLiteral("Ändern"));
    BankBtn->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    BankBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ZuruecksetzenBtn = new QPushButton(QStringLiteral("Zurücksetzen"), bank);
    ZuruecksetzenBtn->setObjectName(QStringLiteral("ZuruecksetzenBtn"));
    // Keeps Enter in a text field from clearing the bank details.
    ZuruecksetzenBtn->setAutoDefault(false);
    auto* bankZeile = new QHBoxLayout;
    bankZeile->addWidget(BankLabel, 1);
    bankZeile->addWidget(BankBtn);
    bankZeile->addWidget(ZuruecksetzenBtn);
    BlzLabel = new QLabel(bank);
    BlzLabel->setObjectName(QStringLiteral("BlzLabel"));
    KontoEdit = new QLineEdit(bank);
    KontoEdit->setObjectName(QStringLiteral("KontoEdit"));
    KontoEdit->setMaxLength(30);
    bform->addRow(QStringLiteral("Kreditinstitut:"), bankZeile);
    bform->addRow(QStringLiteral("BLZ:"), BlzLabel);
    bform->addRow(QStringLiteral("Konto-Nr.:"), KontoEdit);
    inhalt->addWidget(bank);
    inhalt->addStretch();
    connect(BankBtn, &QToolButton::clicked, this, &TRueckKtoEdDlg::BankAendernClick);
    connect(ZuruecksetzenBtn, &QPushButton::clicked, this, &TRueckKtoEdDlg::BankZuruecksetzenClick);
    return seite;
}

QWidget* TRueckKtoEdDlg::buildAbrechnen()
{
    auto* seite = new QWidget(this);
    auto* inhalt = new QVBoxLayout(seite);
    auto* form = new QFormLayout;
    AnfstandEdit = new QLineEdit(seite);
    AnfstandEdit->setObjectName(QStringLiteral("AnfstandEdit"));
    // The opening balance is for display only: it is taken from the record, and SpeichernClick
    // does not read this field back.
    AnfstandEdit->setReadOnly(true);
    AnfstandEdit->setEnabled(false);
    AnfstandEdit->setAlignment(Qt::AlignRight);
    AnfstandEdit->setMaximumWidth(130);
    auto* anf = new QHBoxLayout;
    anf->addWidget(AnfstandEdit);
    anf->addWidget(new QLabel(QStringLiteral("Register Verwaltung - Konten - Anfangsbestand(EB-Wert) \nzzgl. Zuführungen vor dem "
                                             "Abrechnungszeitraum"),
                              seite),
                   1);
    form->addRow(QStringLiteral("Anfangsstand:"), anf);
    ZufLabel = rueckKtoEdWert(seite, QStringLiteral("ZufLabel"));
    EntnLabel = rueckKtoEdWert(seite, QStringLiteral("EntnLabel"));
    form->addRow(QStringLiteral("Zuführung:"), ZufLabel);
    form->addRow(QStringLiteral("Entnahme:"), EntnLabel);
    inhalt->addLayout(form);

    auto* zinsen = new QHBoxLayout;
    auto* beschriftung = new QVBoxLayout;
    for (const char* t : {"Gebuchte", "Zinsen, ZASt. ", "Soli. etc.:"})
        beschriftung->addWidget(new QLabel(QString::fromUtf8(t), seite));
    beschriftung->addStretch();
    zinsen->addLayout(beschriftung);
    auto* rechts = new QVBoxLayout;
    // Captions, column layout and the sums address the columns by the field names of the query in
    // ZinsenLaden; renaming one there means changing it here too.
    m_zinsen.setCaption(QStringLiteral("DATUM"), QStringLiteral("Datum"));
    m_zinsen.setCaption(QStringLiteral("WDATUM"), QStringLiteral("W-Datum"));
    m_zinsen.setCaption(QStringLiteral("TEXT"), QStringLiteral("Text"));
    m_zinsen.setCaption(QStringLiteral("BETRAG"), QStringLiteral("Betrag"));
    m_zinsGrid = new DataGrid(seite);
    m_zinsGrid->setObjectName(QStringLiteral("cxGridZinsen"));
    // The model is a member of the dialog and is refilled in place, so the grid is connected once
    // and follows each reload.
    m_zinsGrid->setModel(&m_zinsen);
    GridLayout layout;
    // BNR is not among the displayed columns, yet editing and deleting read it from the data to
    // identify the posting. The query has to keep delivering it.
    layout.columns = {{QStringLiteral("DATUM"), 0, 80, true}, {QStringLiteral("WDATUM"), 1, 80, true},
                      {QStringLiteral("TEXT"), 2, 230, true}, {QStringLiteral("BETRAG"), 3, 100, true}};
    m_zinsGrid->applyLayout(layout);
    rechts->addWidget(m_zinsGrid, 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(new QLabel(QStringLiteral("Buchung:"), seite));
    ZinsNeuBtn = new QPushButton(QStringLiteral("&Neu"), seite);
    ZinsNeuBtn->setObjectName(QStringLiteral("ZinsNeuBtn"));
    ZinsBearbeitenBtn = new QPushButton(QStringLiteral("&Bearbeiten"), seite);
    ZinsBearbeitenBtn->setObjectName(QStringLiteral("ZinsBearbeitenBtn"));
    ZinsLoeschenBtn = new QPushButton(QStringLiteral("&Löschen"), seite);
    ZinsLoeschenBtn->setObjectName(QStringLiteral("ZinsLoeschenBtn"));
    for (QPushButton* b : {ZinsNeuBtn, ZinsBearbeitenBtn, ZinsLoeschenBtn}) {
        b->setAutoDefault(false);
        unten->addWidget(b);
    }
    unten->addStretch();
    SummeLabel = rueckKtoEdWert(seite, QStringLiteral("SummeLabel"));
    unten->addWidget(SummeLabel);
    rechts->addLayout(unten);
    zinsen->addLayout(rechts, 1);
    inhalt->addLayout(zinsen, 1);
    auto* ende = new QFormLayout;
    EndstandLabel = rueckKtoEdWert(seite, QStringLiteral("EndstandLabel"));
    ende->addRow(QStringLiteral("Endstand:"), EndstandLabel);
    inhalt->addLayout(ende);
    FussLabel = new QLabel(seite);
    FussLabel->setObjectName(QStringLiteral("FussLabel"));
    FussLabel->setWordWrap(true);
    inhalt->addWidget(FussLabel);
    connect(ZinsNeuBtn, &QPushButton::clicked, this, &TRueckKtoEdDlg::ZinsNeuClick);
    connect(ZinsBearbeitenBtn, &QPushButton::clicked, this, &TRueckKtoEdDlg::ZinsBearbeitenClick);
    connect(ZinsLoeschenBtn, &QPushButton::clicked, this, &TRueckKtoEdDlg::ZinsLoeschenClick);
    // Activating a row does the same as the edit button. The handler takes no arguments from the
    // signal and works on the grid's current row.
    connect(m_zinsGrid, &DataGrid::rowActivated, this, &TRueckKtoEdDlg::ZinsBearbeitenClick);
    return seite;
}

// Formats all amounts of this dialog alike; without the global settings the euro sign stands in
// for the configured currency.
QString TRueckKtoEdDlg::betrag(const Money& m) const
{
    return m.toString() + u' ' + (Vars ? Vars->GeldSymbol : QStringLiteral("€"));
}

// Looks up the position's liability account anew on each call. -1 stands for a position that has
// none.
int TRueckKtoEdDlg::rlp() const
{
    return RuecklagenPassivkonto(MainConnection(), RueckPos).value_or(-1);
}

void TRueckKtoEdDlg::BeginNew()
{
    m_neu = true;
    // Starts from a fresh record, so that nothing of an account edited earlier in the same dialog
    // is carried over. House and position have to be set again after that.
    m_satz = RueckBestandskonto{};
    m_satz.onr = Haus;
    m_satz.rueckpos = RueckPos;
    // Undoes the lock on the number field that an earlier BeginEdit may have left behind.
    KnrEdit->setReadOnly(false);
    KnrEdit->setEnabled(true);
    anzeigen();
}

// Reads the record before touching any state: when the account does not exist, the method returns
// false and the dialog keeps what it showed before.
bool TRueckKtoEdDlg::BeginEdit(int nr)
{
    std::optional<RueckBestandskonto> satz = RueckBestandskonto::Lesen(MainConnection(), nr);
    if (!satz)
        return false;
    m_neu = false;
    m_satz = *satz;
    // The number of an existing account is not editable here, and SpeichernClick reads the field
    // only for new ones. Both places have to agree.
    KnrEdit->setReadOnly(true);
    KnrEdit->setEnabled(false);
    anzeigen();
    return true;
}

void TRueckKtoEdDlg::anzeigen()
{
    BezEdit->setText(m_satz.bez);
    Bez2Edit->setText(m_satz.bez2);
    KnrEdit->setText(m_satz.knr ? QString::number(*m_satz.knr) : QString());
    BankLabel->setText(m_satz.bank);
    BlzLabel->setText(m_satz.blz);
    KontoEdit->setText(m_satz.konto);
    AnfstandEdit->setText(betrag(m_satz.anfstand));
    ZufLabel->setText(betrag(m_satz.zuf));
    EntnLabel->setText(betrag(m_satz.entn));
    // The footer is composed from the record, not from the input fields, so text typed afterwards
    // does not show up in it.
    FussLabel->setText(m_satz.bez + QStringLiteral("   ") + m_satz.bank + QStringLiteral("   BLZ: ") + m_satz.blz +
                       QStringLiteral("   Konto: ") + m_satz.konto + QStringLiteral("\nAbrechnungszeitraum: ") + Zeitraum);
    // The settlement page needs a stored account, as its postings are looked up by account number.
    // With AbrechnenModus set, an existing account opens on that page; a new one starts on the
    // data page.
    Seiten->setTabEnabled(1, AbrechnenModus && !m_neu);
    Seiten->setCurrentIndex(AbrechnenModus && !m_neu ? 1 : 0);
    // Removes the rows of the account shown before; they would otherwise stay visible and be
    // counted whenever nothing is loaded below.
    m_zinsen.clear();
    if (AbrechnenModus && !m_neu)
        ZinsenLaden();
    const bool zinsDialog = bool(ZinsBuchungZeigen);
    // The delete button is left out on purpose of this loop, since deleting works without the
    // posting dialog.
    for (QPushButton* b : {ZinsNeuBtn, ZinsBearbeitenBtn}) {
        b->setEnabled(zinsDialog);
        b->setToolTip(zinsDialog ? QString() : kRueckKtoEdNichtVerfuegbar);
    }
    // Also needed when no postings were loaded: their sum is then zero and the closing balance
    // consists of the record's own three amounts.
    summenZeigen();
}

void TRueckKtoEdDlg::showEvent(QShowEvent* event)
{
    // The dialog takes over its parent's title when the program shows it; without a parent the
    // title stays unchanged.
    if (!event->spontaneous() && parentWidget())
        setWindowTitle(parentWidget()->windowTitle());
    QDialog::showEvent(event);
}

bool TRueckKtoEdDlg::NewBestandskonto()
{
    BeginNew();
    return exec() == QDialog::Accepted;
}

bool TRueckKtoEdDlg::EditBestandskonto(int nr)
{
    // Held while it is edited here: another window of this or another workstation is kept out.
    const std::unique_ptr<db::Zeilensperre> sperre = SatzHalten(
        MainConnection(), QStringLiteral("RUECKBKT"), QString::number(nr), QStringLiteral("Das Bankkonto konnte nicht gelesen werden."));
    if (!sperre)
        return false;
    if (!BeginEdit(nr))
        return false;
    // The lock is held by a local variable and thus lasts until the dialog has closed. A false
    // result can mean a cancelled edit as well as a failed lock or a missing account.
    return exec() == QDialog::Accepted;
}

void TRueckKtoEdDlg::SpeichernClick()
{
    // Only the text fields are read back. Bank and BLZ are already in the record, because their
    // buttons write to it directly.
    m_satz.bez = BezEdit->text().trimmed();
    m_satz.bez2 = Bez2Edit->text().trimmed();
    m_satz.konto = KontoEdit->text().trimmed();
    if (m_neu) {
        bool ok = false;
        const int knr = KnrEdit->text().trimmed().toInt(&ok);
        // Text that is no number becomes an empty optional and not 0: "500" gives 500, an empty
        // field gives no number, and the check below decides on it.
        m_satz.knr = ok ? std::optional<int>(knr) : std::nullopt;
    }
    db::Connection& conn = MainConnection();
    if (const std::optional<RueckBestandskontoFehler> f = PruefeBestandskonto(conn, m_satz, m_neu)) {
        MsgDlg(f->meldung, mtInformation, 0, mbOK);
        // Both fields that can receive the focus are on the first page, so it has to be brought to
        // the front before the focus is set.
        Seiten->setCurrentIndex(0);
        (f->kontoNr ? KnrEdit : BezEdit)->setFocus();
        return;
    }
    try {
        // Declared inside the try block, so the unit is destroyed before a handler below opens its
        // message box and waits for the user.
        db::UnitOfWork unit(conn);
        if (m_neu)
            m_satz.nr = NeuesBestandskonto(conn, m_satz);
        else
            BestandskontoSpeichern(conn, m_satz);
        unit.hausGeaendert(Haus);
        unit.commit();
    } catch (const db::DbError& e) {
        // Only a new account brings in a new number. The same errors on an existing account have
        // another cause and get the general message.
        if (m_neu && (e.isUniqueViolation() || e.isLockConflict())) {
            // Another workstation created an account of that number since the check above.
            MsgDlg(QStringLiteral("Die Konto-Nr. %1 wurde inzwischen an einem anderen Arbeitsplatz angelegt. Bitte geben Sie "
                                  "eine andere Konto-Nr. ein.")
                       .arg(KnrEdit->text().trimmed()),
                   mtInformation, 0, mbOK);
            Seiten->setCurrentIndex(0);
            KnrEdit->setFocus();
            return;
        }
        Vars->ShowDbError(QStringLiteral("Das Bankkonto konnte nicht gespeichert werden."), e);
        return;
    }
    // From here on the record exists under its number, so another save would have to update it and
    // not insert it again.
    m_neu = false;
    accept();
}

void TRueckKtoEdDlg::BankAendernClick()
{
    // Works on copies, so a cancelled choice leaves the record as it is, even if the picker has
    // already written to its arguments.
    QString bank = m_satz.bank;
    QString blz = m_satz.blz;
    if (!BankWaehlen || !BankWaehlen(bank, blz))
        return;
    // Shortens the values to 27 and 10 characters: a bank name of 30 characters loses its last
    // three. The labels are set from the shortened record, so the user sees what will be saved.
    m_satz.bank = bank.left(27);
    m_satz.blz = blz.left(10);
    BankLabel->setText(m_satz.bank);
    BlzLabel->setText(m_satz.blz);
}

// Clears the record in memory and the display; the stored account changes only when the dialog is
// saved.
void TRueckKtoEdDlg::BankZuruecksetzenClick()
{
    m_satz.bank.clear();
    m_satz.blz.clear();
    BankLabel->clear();
    BlzLabel->clear();
}

// Reloads the interest postings of the account for the settlement period and recalculates the
// totals. Called on display and after each change to a posting. An account without a number has
// nothing to look up and leaves the list empty.
void TRueckKtoEdDlg::ZinsenLaden()
{
    if (!m_satz.knr) {
        m_zinsen.clear();
        return;
    }
    const QString geld = Vars ? Vars->GeldSymbol : QStringLiteral("€");
    m_zinsen.setDisplayFormat(QStringLiteral("BETRAG"), QStringLiteral("#,##0.00 ") + geld);
    // Without the global settings the limits lie so far apart that in practice no posting is left
    // out by date.
    const QDate von = Vars ? Vars->ZeitraumVon.date() : QDate(1753, 1, 1);
    const QDate bis = Vars ? Vars->ZeitraumBis.date() : QDate(9999, 12, 31);
    db::Query q = RueckZinsBuchungen(MainConnection(), Haus, *m_satz.knr, rlp(), von, bis, WertDatum);
    // Remembers the row by index, not by posting. After deleting the second of five rows, the one
    // that followed takes its place; after deleting the last, index 4 no longer fits four rows and
    // no row is restored.
    const int aktuell = m_zinsGrid->currentSourceRow();
    m_zinsen.load(q);
    if (aktuell >= 0 && aktuell < m_zinsen.rowCount())
        m_zinsGrid->setCurrentSourceRow(aktuell);
    summenZeigen();
}

// Adds up the rows currently in the list, so the sum covers the loaded period only.
void TRueckKtoEdDlg::summenZeigen()
{
    Money summe;
    for (int r = 0; r < m_zinsen.rowCount(); ++r)
        summe += moneyOfValue(m_zinsen.value(r, QStringLiteral("BETRAG")));
    SummeLabel->setText(betrag(summe));
    // All parts are added with their sign, so a withdrawal lowers the balance only as a negative
    // amount: 1000.00 + 200.00 - 50.00 + 12.50 of interest gives 1162.50.
    EndstandLabel->setText(betrag(m_satz.anfstand + m_satz.zuf + m_satz.entn + summe));
}

void TRueckKtoEdDlg::ZinsNeuClick()
{
    if (!ZinsBuchungZeigen)
        return;
    // There is no posting yet, hence -1 as its number. The list is reloaded only when the dialog
    // reports a change.
    if (ZinsBuchungZeigen(true, -1)) {
        Geaendert = true;
        ZinsenLaden();
    }
}

void TRueckKtoEdDlg::ZinsBearbeitenClick()
{
    if (!ZinsBuchungZeigen || KeinEintrag(m_zinsGrid))
        return;
    // The posting is handed over by its number BNR, not by its row, since rows can shift with each
    // reload.
    if (ZinsBuchungZeigen(false, m_zinsGrid->currentValue(QStringLiteral("BNR")).toInt())) {
        Geaendert = true;
        ZinsenLaden();
    }
}

void TRueckKtoEdDlg::ZinsLoeschenClick()
{
    if (KeinEintrag(m_zinsGrid))
        return;
    // The index refers to the data and not to the displayed order, which is what m_zinsen.value
    // expects. It is read once, so the question and the deletion concern the same row.
    const int zeile = m_zinsGrid->currentSourceRow();
    const Money b = moneyOfValue(m_zinsen.value(zeile, QStringLiteral("BETRAG")));
    // Amount and text are shown so the user can recognise the posting. Any answer but Yes,
    // including closing the box, leaves it in place.
    if (MsgDlg(b.toString() + u' ' + db::toString(m_zinsen.value(zeile, QStringLiteral("TEXT"))).trimmed() +
                   QStringLiteral("\n\nwirklich löschen"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    RueckZinsBuchungLoeschen(MainConnection(), int(db::toDouble(m_zinsen.value(zeile, QStringLiteral("BNR")))));
    // Stays set even if the dialog is cancelled afterwards, because the deletion is not undone by
    // that.
    Geaendert = true;
    ZinsenLaden();
}

// Accepting and rejecting both end here, so the list is emptied however the dialog is closed; the
// next Begin call fills it again if needed.
void TRueckKtoEdDlg::done(int result)
{
    // Nothing waits for closing: the account and its interest postings committed as they were saved.
    m_zinsen.clear();
    QDialog::done(result);
}

} // namespace kovaro
