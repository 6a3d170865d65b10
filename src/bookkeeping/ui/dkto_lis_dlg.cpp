/*
 * Shows the DATEV chart limited to what fits the caller's account class, and lets the user choose,
 * add, edit, delete or print accounts. Callers set Klasse and, if wanted, VorNr before Zeigen, and
 * read Knr() after acceptance. Rows travel from the dataset in DM_2 through m_model to the grid.
 * Each change to an account ends in LoadDatevListe, with VorNr telling it which row to make
 * current. A single TDKtoEdDlg serves both adding and editing, and done() saves the window bounds
 * and closes the dataset.
 */
#include "bookkeeping/ui/dkto_lis_dlg.h"

#include "bookkeeping/datev_konten.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/dkto_ed_dlg.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {
const QString kBounds = QStringLiteral("DKtoLisDlg");
// Caption that marks choosing mode. The comparison includes the ampersand, so the default
// "A&uswahl" does not match and only a caller that sets this exact text gets it.
const QString kDktoLisAuswahl = QStringLiteral("&Auswahl");
} // namespace

TDKtoLisDlg::TDKtoLisDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DKtoLisDlg"));
    setWindowTitle(QStringLiteral("DATEV-Kontenrahmen"));
    setMinimumSize(723, 544);
    setMaximumSize(2048, 2048);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Liste der Konten:"), this));
    // FINANZ and STEXP have no grid column, but they must stay in the model because
    // BearbeitenClick reads them for the editor.
    m_model.setFields({QStringLiteral("KNR"), QStringLiteral("KONTO"), QStringLiteral("ART"), QStringLiteral("FINANZTEXT"),
                       QStringLiteral("FINANZ"), QStringLiteral("STEXP")});
    m_model.setCaption(QStringLiteral("KNR"), QStringLiteral("Kto.-Nr."));
    m_model.setCaption(QStringLiteral("KONTO"), QStringLiteral("Bezeichnung"));
    m_model.setCaption(QStringLiteral("ART"), QStringLiteral("Art"));
    m_model.setCaption(QStringLiteral("FINANZTEXT"), QStringLiteral("Finanz"));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridDKtoLis"));
    m_grid->setModel(&m_model);
    GridLayout layout;
    layout.columns = {{QStringLiteral("KNR"), 0, 80, true},
                      {QStringLiteral("KONTO"), 1, 360, true},
                      {QStringLiteral("ART"), 2, 120, true},
                      {QStringLiteral("FINANZTEXT"), 3, 60, true}};
    m_grid->applyLayout(layout);
    root->addWidget(m_grid, 1);

    auto* knoepfe = new QHBoxLayout;
    AuswahlBtn = AddDialogButton(this, knoepfe, QStringLiteral("A&uswahl"), QStringLiteral("AuswahlBtn"),
                                 QKeySequence(QStringLiteral("Ctrl+U")));
    QPushButton* abbruch = AddDialogButton(this, knoepfe, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"),
                                           QKeySequence(QStringLiteral("Ctrl+A")));
    QPushButton* drucken = AddDialogButton(this, knoepfe, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"),
                                           QKeySequence(QStringLiteral("Ctrl+D")));
    QPushButton* neu = AddDialogButton(this, knoepfe, QStringLiteral("&Neues Konto"), QStringLiteral("NeuBtn"),
                                       QKeySequence(QStringLiteral("Ctrl+N")));
    QPushButton* bearbeiten = AddDialogButton(this, knoepfe, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"),
                                              QKeySequence(QStringLiteral("Ctrl+B")));
    QPushButton* loeschen = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"),
                                            QKeySequence(QStringLiteral("Ctrl+L")));
    knoepfe->addStretch();
    knoepfe->addWidget(makeHelpButton(this, 311));
    root->addLayout(knoepfe);
    // statusPanels fills an array, hence one of length 1 for the single count label.
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    AnzahlLabel = panels[0];

    // Created once and reused, which is why each use has to go through one of its preparing
    // methods.
    m_editor = new TDKtoEdDlg(this);
    // Replaceable hook for running the editor; a replacement has to return a QDialog result code.
    EditorZeigen = [](TDKtoEdDlg& editor) { return editor.exec(); };

    connect(AuswahlBtn, &QPushButton::clicked, this, &TDKtoLisDlg::AuswahlClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(drucken, &QPushButton::clicked, this, &TDKtoLisDlg::DruckenClick);
    connect(neu, &QPushButton::clicked, this, &TDKtoLisDlg::NeuClick);
    connect(bearbeiten, &QPushButton::clicked, this, &TDKtoLisDlg::BearbeitenClick);
    connect(loeschen, &QPushButton::clicked, this, &TDKtoLisDlg::LoeschenClick);
    // Activating a row chooses it in choosing mode and edits it otherwise.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (AuswahlBtn->text() == kDktoLisAuswahl)
            AuswahlClick();
        else
            BearbeitenClick();
    });
    resize(760, 560);
    ApplyLookAndFeel(this);
}

TDKtoLisDlg::~TDKtoLisDlg() = default;

void TDKtoLisDlg::LoadDatevListe()
{
    const DatevKonten::KlassenListe liste = DatevKonten::FuerKlasse(Klasse);
    setWindowTitle(liste.suffix.isEmpty() ? QStringLiteral("DATEV-Kontenrahmen") : QStringLiteral("DATEV-Kontenrahmen ") + liste.suffix);
    // The dataset belongs to DM_2 and not to this dialog, so it is closed in done() and does not
    // stay open after the list has gone.
    QueryDataset& ds = DM_2->DatevIBDataSet;
    // The order clause is appended directly, so bedingung has to be a statement that can take one
    // at its end.
    ds.setSql(liste.bedingung + QStringLiteral(" order by KNR"));
    try {
        ds.open();
    } catch (const db::DbError& e) {
        // Dataset and model are emptied on failure, so rows of an earlier load are not taken for
        // the current chart.
        ds.close();
        m_model.clear();
        Vars->ShowDbError(QStringLiteral("Der DATEV-Kontenrahmen konnte nicht gelesen werden."), e);
        return;
    }
    m_model.load(ds);
    AnzahlLabel->setText(QStringLiteral(" Anzahl: %1").arg(m_model.rowCount()));
    // A negative VorNr means no wish. A number that is not in this class's list also ends on the
    // first row, and BearbeitenClick relies on that difference.
    if (VorNr < 0 || !m_grid->locate(QStringLiteral("KNR"), QVariant::fromValue(qlonglong(VorNr))))
        m_grid->goToFirstRow();
}

bool TDKtoLisDlg::Zeigen()
{
    RestoreFormBounds(kBounds, this);
    // Loaded before exec(), so the list is filled and positioned when the window appears.
    LoadDatevListe();
    m_grid->setFocus();
    return exec() == QDialog::Accepted;
}

// Choosing, cancelling and closing the window all end here, so bounds and dataset are handled in
// one place.
void TDKtoLisDlg::done(int result)
{
    SaveFormBounds(kBounds, this);
    if (DM_2)
        DM_2->DatevIBDataSet.close();
    QDialog::done(result);
}

int TDKtoLisDlg::aktNr() const
{
    // The source row is used because it addresses the model directly, whatever order the grid
    // displays. Without a current row the result is 0, a number the editor refuses to save.
    const int row = m_grid->currentSourceRow();
    return row < 0 ? 0 : int(db::toInt(m_model.value(row, QStringLiteral("KNR"))));
}

void TDKtoLisDlg::AuswahlClick()
{
    if (KeinEintrag(m_grid))
        return;
    // Stored before accept(), because the caller reads it through Knr() once the dialog has
    // closed.
    m_knr = aktNr();
    accept();
}

void TDKtoLisDlg::NeuClick()
{
    // Kind and finance flag of a new account come from the class being listed; the user does not
    // enter them.
    const DatevKonten::KlassenListe liste = DatevKonten::FuerKlasse(Klasse);
    m_editor->NeuVorbereiten(liste.art, liste.finanz);
    if (EditorZeigen(*m_editor) != QDialog::Accepted)
        return;
    // Makes the reload land on the account just added, if it belongs to this list.
    VorNr = m_editor->Knr();
    LoadDatevListe();
}

void TDKtoLisDlg::BearbeitenClick()
{
    if (KeinEintrag(m_grid))
        return;
    // Held while it is edited here, and read afresh once held (another may have saved it).
    const int knr = aktNr();
    // The lock lives as long as this pointer, so it covers the reload, the editor and the final
    // refresh, and ends on each return. Without a lock nothing is edited.
    const std::unique_ptr<db::Zeilensperre> sperre = SatzHalten(MainConnection(), QStringLiteral("DATEVS04"), QString::number(knr),
                                                                QStringLiteral("Das DATEV-Konto konnte nicht gelesen werden."));
    if (!sperre)
        return;
    VorNr = knr;
    LoadDatevListe();
    // Detects an account that vanished before the lock was obtained. If 1200 is gone, the reload
    // falls back to the first row, say 1000, and since 1000 is not 1200 editing stops here and
    // does not open the wrong account.
    if (aktNr() != knr)
        return;
    const int row = m_grid->currentSourceRow();
    const auto text = [&](const char* f) { return db::toString(m_model.value(row, QLatin1String(f))).trimmed(); };
    // The two flags are stored as text, and only "J" counts as true. The values come from the
    // reloaded row, not from the one first clicked.
    m_editor->BearbeitenVorbereiten(aktNr(), text("KONTO"), text("ART"), text("FINANZ") == u"J", text("STEXP") == u"J");
    if (EditorZeigen(*m_editor) != QDialog::Accepted)
        return;
    VorNr = m_editor->Knr();
    LoadDatevListe();
}

void TDKtoLisDlg::LoeschenClick()
{
    if (KeinEintrag(m_grid))
        return;
    const int knr = aktNr();
    if (MsgDlg(QStringLiteral("Konto \"%1\" wirklich löschen?").arg(knr), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    db::Connection& conn = MainConnection();
    try {
        db::UnitOfWork einheit(conn);
        // Only the number is passed on; the deletion and its commit form one unit of work.
        DatevKonten::Loeschen(conn, knr);
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das DATEV-Konto konnte nicht gelöscht werden."), e);
    }
    // This also runs after a failed deletion, so the list shows what is really stored. With -1 the
    // reload starts on the first row and does not look for the deleted number.
    VorNr = -1;
    LoadDatevListe();
}

void TDKtoLisDlg::DruckenClick()
{
    // QRDPrWasDlg is tested before it is called; if it is not set, the print button does nothing.
    if (!QRDPrWasDlg)
        return;
    QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("DKtoLisEdDlg"));
    QRDPrWasDlg()->ShowModal();
}

} // namespace kovaro
