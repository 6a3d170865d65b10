/*
 * Lists the reserve bank accounts of one position and lets the user add, edit, delete, print or
 * choose one. Each showing runs Vorbereiten(), which sets the buttons for the mode, passes the
 * caller's settings to the embedded editor and loads the rows through laden(). The row actions
 * take their account from the grid's current row, and changes to the data are followed by another
 * laden(). ZurueckClick() copies the chosen account into the public result fields before closing,
 * because done() empties the model.
 */
#include "association/ui/rueck_b_kto_dlg.h"

#include "association/rueck_bestandskonten.h"
#include "association/ui/rueck_kto_ed_dlg.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/date_routines.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

TRueckBKtoDlg::TRueckBKtoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RueckBKtoDlg"));
    setWindowTitle(QStringLiteral("Rücklagen-Bestandskonten"));
    setMinimumSize(640, 482);
    setMaximumSize(2048, 2048);
    resize(760, 482);
    auto* root = new QVBoxLayout(this);
    TitelLabel = new QLabel(QStringLiteral("Liste der Bestandskonten"), this);
    QFont titel = TitelLabel->font();
    titel.setBold(true);
    titel.setPointSizeF(titel.pointSizeF() * 1.3);
    TitelLabel->setFont(titel);
    root->addWidget(TitelLabel);
    // Captions are tied to field names, not column positions, and are set before any rows are
    // loaded.
    for (auto [feld, text] : {std::pair{"KNR", "Konto"}, {"BEZ", "Bezeichnung"}, {"BEZ2", "Zusatz"}, {"BLZ", "BLZ"},
                              {"KONTO", "Konto-Nr."}, {"BANK", "Bank"}})
        m_model.setCaption(QString::fromLatin1(feld), QString::fromUtf8(text));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridRueckBKto"));
    m_grid->setModel(&m_model);
    GridLayout layout;
    layout.columns = {{QStringLiteral("KNR"), 0, 70, true},    {QStringLiteral("BEZ"), 1, 170, true},
                      {QStringLiteral("BEZ2"), 2, 120, true},  {QStringLiteral("BLZ"), 3, 90, true},
                      {QStringLiteral("KONTO"), 4, 110, true}, {QStringLiteral("BANK"), 5, 150, true}};
    m_grid->applyLayout(layout);
    root->addWidget(m_grid, 1);

    auto* leiste = new QHBoxLayout;
    AddHelpButton(this, leiste, 134);
    leiste->addStretch();
    NeuBtn = AddDialogButton(this, leiste, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"), QKeySequence(QStringLiteral("Ctrl+N")));
    BearbeitenBtn = AddDialogButton(this, leiste, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"),
                                    QKeySequence(QStringLiteral("Ctrl+B")));
    LoeschenBtn = AddDialogButton(this, leiste, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"), QKeySequence(QStringLiteral("Ctrl+L")));
    DruckenBtn = AddDialogButton(this, leiste, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"), QKeySequence(QStringLiteral("Ctrl+D")));
    AbbruchBtn = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"), QKeySequence(QStringLiteral("Ctrl+A")));
    OkBtn = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("OkBtn"), QKeySequence(QStringLiteral("Ctrl+Z")));
    root->addLayout(leiste);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    StatusLabel = panels[0];

    // One editor serves the dialog for its whole life and is owned by it as a child. Its settings
    // are therefore refreshed in Vorbereiten() and not given here.
    m_editor = new TRueckKtoEdDlg(this);
    connect(NeuBtn, &QPushButton::clicked, this, &TRueckBKtoDlg::NeuClick);
    connect(BearbeitenBtn, &QPushButton::clicked, this, &TRueckBKtoDlg::BearbeitenClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TRueckBKtoDlg::LoeschenClick);
    connect(DruckenBtn, &QPushButton::clicked, this, &TRueckBKtoDlg::DruckenClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(OkBtn, &QPushButton::clicked, this, &TRueckBKtoDlg::ZurueckClick);
    // Activating a row does what the main button of the mode does: choose the account in selection
    // mode, edit it otherwise.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (AuswahlModus)
            ZurueckClick();
        else
            BearbeitenClick();
    });
    BerichtDrucken = [](const QString& typ, const reports::BerichtKopf& kopf) { BerichtWaehlenUndDrucken(typ, kopf); };
    ApplyLookAndFeel(this);
    // Comes after applyLayout(), so that the column layout saved by the destructor wins over the
    // defaults above.
    RestoreGridLayout(m_grid);
}

TRueckBKtoDlg::~TRueckBKtoDlg()
{
    SaveGridLayout(m_grid);
}

void TRueckBKtoDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Only a showing by the program prepares the dialog; otherwise restoring it would
    // reload the list.
    if (!event->spontaneous())
        Vorbereiten();
    QDialog::showEvent(event);
}

void TRueckBKtoDlg::Vorbereiten()
{
    // Selection mode offers no adding or deleting but needs a way out without a choice, so Abbruch
    // appears only there and the OK button turns from going back into choosing.
    NeuBtn->setVisible(!AuswahlModus);
    LoeschenBtn->setVisible(!AuswahlModus);
    AbbruchBtn->setVisible(AuswahlModus);
    OkBtn->setText(AuswahlModus ? QStringLiteral("&Auswahl") : QStringLiteral("&Zurück"));
    OkBtn->setIcon(AuswahlModus ? ThemeIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton)
                                : ThemeIcon(QStringLiteral("go-previous"), QStyle::SP_ArrowBack));
    // The editor works on these copies, so changing a setting while the dialog is open does not
    // reach it until Vorbereiten() runs again.
    m_editor->Haus = Haus;
    m_editor->RueckPos = RueckPos;
    m_editor->WertDatum = WertDatum;
    m_editor->AbrechnenModus = AbrechnenModus;
    m_editor->Zeitraum = Zeitraum;
    laden();
}

// Reads the accounts again and keeps the current one by its NR rather than by its row, since rows
// can move. If NR 12 was current and has been deleted, the search fails and the first row becomes
// current; the same happens when no row was current.
void TRueckBKtoDlg::laden()
{
    // Has to be read before load(), which replaces the rows the grid is looking at.
    const QVariant aktuell = m_grid->currentSourceRow() >= 0 ? m_grid->currentValue(QStringLiteral("NR")) : QVariant();
    db::Query q = RueckKontIBDataSet(MainConnection(), Haus, RueckPos);
    m_model.load(q);
    if (!aktuell.isValid() || !m_grid->locate(QStringLiteral("NR"), aktuell))
        m_grid->goToFirstRow();
    // Selection mode takes precedence for the hint when both mode flags are set; the number of
    // accounts is shown only in plain mode.
    if (AuswahlModus)
        StatusLabel->setText(QStringLiteral(" Sie buchen Rücklagen. Bitte wählen Sie das verwendete Rücklagen-Bestandskonto (Festgeld, "
                                            "Sparbuch etc.) aus."));
    else if (AbrechnenModus)
        StatusLabel->setText(QStringLiteral(" Klicken Sie auf den Schalter Bearbeiten, um Zinsen, ZASt, Solidaritätszuschlag etc. "
                                            "einzugeben."));
    else
        StatusLabel->setText(QStringLiteral(" Anzahl: %1").arg(m_model.rowCount()));
}

void TRueckBKtoDlg::NeuClick()
{
    if (AbrechnenModus)
        MsgDlg(QStringLiteral("Hinweis: Geben Sie anschliessend die Daten des neuen Rücklagen-Bestandskontos ein und klicken Sie auf "
                              "\"Speichern\".\nDanach können Sie auf \"Bearbeiten\" klicken, um Zinsen, ZASt. etc. zu buchen."),
               mtInformation, 0, mbOK);
    if (!m_editor->NewBestandskonto())
        return;
    // laden() returns to the row that was current before, so the new account has to be located
    // afterwards, by the number the editor holds once it has saved.
    laden();
    m_grid->locate(QStringLiteral("NR"), m_editor->Satz().nr);
}

void TRueckBKtoDlg::BearbeitenClick()
{
    if (KeinEintrag(m_grid))
        return;
    // Reloads only when the editor reports a change; laden() then keeps the edited account
    // current.
    if (m_editor->EditBestandskonto(m_grid->currentValue(QStringLiteral("NR")).toInt()))
        laden();
}

// Refuses in two cases before asking: postings on the account, then being the last one. The order
// decides the message, so a single account with postings is refused because of the postings.
void TRueckBKtoDlg::LoeschenClick()
{
    if (KeinEintrag(m_grid))
        return;
    const int nr = m_grid->currentValue(QStringLiteral("NR")).toInt();
    const QString bez = m_grid->currentValue(QStringLiteral("BEZ")).toString().trimmed();
    db::Connection& conn = MainConnection();
    const QVariant knr = m_grid->currentValue(QStringLiteral("KNR"));
    // An account without a ledger account (KNR null) has no number to look postings up by, so this
    // check is skipped for it.
    if (!knr.isNull() && BestandskontoHatBuchungen(conn, Haus, knr.toInt())) {
        MsgDlg(QStringLiteral("Das Rücklagen-Bestandskonto ") + bez + QStringLiteral(" kann nicht gelöscht werden, da ") +
                   QStringLiteral("noch Buchungen auf diesem Konto vorhanden sind."),
               mtInformation, 0, mbOK);
        return;
    }
    // Counts the rows loaded for this position. With two accounts one can be deleted; the list
    // then has one row and the next attempt stops here.
    if (m_model.rowCount() == 1) {
        MsgDlg(QStringLiteral("Konto kann nicht gelöscht werden, da pro Rücklage mindestens ein Bestandskonto vorhanden sein muss."),
               mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Rücklagen-Bestandskonto ") + bez + QStringLiteral(" wirklich löschen?"), mtConfirmation, 0, mbYesNo) !=
        mrYes)
        return;
    // The deletion and the note that the house has changed belong to one unit and are committed
    // together. laden() follows the commit, so the list shows the stored state.
    db::UnitOfWork unit(conn);
    BestandskontoLoeschen(conn, nr);
    unit.hausGeaendert(Haus);
    unit.commit();
    laden();
}

// Closing with an empty list is refused only in selection mode, where the caller needs an account;
// the other modes may leave without one.
void TRueckBKtoDlg::ZurueckClick()
{
    if (AuswahlModus && m_model.rowCount() == 0) {
        MsgDlg(QStringLiteral("Funktion nicht möglich. Legen Sie mindestens ein Rücklagen-Bestandskonto an."), mtInformation, 0, mbOK);
        return;
    }
    // Without a current row the result fields keep the values they had, -1 and empty texts on a
    // newly made dialog.
    if (m_grid->currentSourceRow() >= 0) {
        Nr = m_grid->currentValue(QStringLiteral("NR")).toInt();
        const QVariant knr = m_grid->currentValue(QStringLiteral("KNR"));
        // -1 tells the caller that the chosen account has no ledger account.
        Knr = knr.isNull() ? -1 : knr.toInt();
        Bank = m_grid->currentValue(QStringLiteral("BANK")).toString().trimmed();
        Konto = m_grid->currentValue(QStringLiteral("KONTO")).toString().trimmed();
        Blz = m_grid->currentValue(QStringLiteral("BLZ")).toString().trimmed();
    }
    // Must come after the fields are filled: accept() leads to done(), which clears the model
    // these values are read from.
    accept();
}

// Opens the postings of the position for the current period in the shared report dataset, builds
// the header and hands both on to BerichtDrucken. A caption set by the caller is kept; only an
// empty one is replaced by today's date.
void TRueckBKtoDlg::DruckenClick()
{
    if (BerichtErg2.isEmpty())
        BerichtErg2 = QStringLiteral("Abgerechnet am ") + DateToText(QDate::currentDate());
    if (!U1_DM)
        return;
    // Without Vars there is no current period, so the bounds are set far enough apart, 1753 to
    // 9999, to take in practically every posting.
    const QDate von = Vars ? Vars->ZeitraumVon.date() : QDate(1753, 1, 1);
    const QDate bis = Vars ? Vars->ZeitraumBis.date() : QDate(9999, 12, 31);
    // A reference to the dataset of the report module, not a copy, so the report can read the rows
    // opened here. Statement and parameters are set anew for each printout, before open().
    QueryDataset& ds = U1_DM->RLBuchIBQuery;
    ds.setSql(RueckBuchungenDruckSql());
    ds.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(Haus)));
    ds.setParam(QStringLiteral("DVON"), db::DbValue(von));
    ds.setParam(QStringLiteral("DBIS"), db::DbValue(bis));
    ds.setParam(QStringLiteral("IRUECKPOS"), db::DbValue(int64_t(RueckPos)));
    ds.setParam(QStringLiteral("ISWDATUM"), db::DbValue(int64_t(WertDatum ? 1 : 0)));
    ds.open();
    reports::BerichtKopf kopf;
    kopf.titel = windowTitle();
    kopf.haus = Vars ? Vars->AktHausText : QString::number(Haus);
    kopf.zeitraum = DateToText(von) + QStringLiteral(" - ") + DateToText(bis);
    kopf.erg[1] = BerichtErg2;
    // Runs while the dataset is open, so a replacement has to finish reading before it returns;
    // the dataset is closed right after. Statement mode prints a report kind of its own from the
    // same rows.
    if (BerichtDrucken)
        BerichtDrucken(AbrechnenModus ? QStringLiteral("TRueckBktoBuch") : QStringLiteral("TRueckBKto"), kopf);
    ds.close();
}

// Choosing, cancelling and closing the window all end here, so model() is empty afterwards
// whatever the result. The next showing fills it again through Vorbereiten().
void TRueckBKtoDlg::done(int result)
{
    // Nothing waits for closing: deleting and the editor's changes committed as they were made.
    m_model.clear();
    QDialog::done(result);
}

} // namespace kovaro
