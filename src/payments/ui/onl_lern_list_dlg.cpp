/*
 * Shows the learned purpose texts in a grid and lets the user reword one or delete several. The
 * constructor builds the window and ends with Laden, which fills m_model and picks the current
 * row. The handlers translate grid rows into model rows, take the key from the NR column, write
 * inside a UnitOfWork and then call Laden again, so the grid shows what the database holds and not
 * a locally patched copy. Database errors are reported to the user and end there.
 */
#include "payments/ui/onl_lern_list_dlg.h"

#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "payments/onl_zuordnung.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

const QString kLernListKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");

// NR is the one column with false and gets no caption in the constructor, yet it has to stay in
// the model: Laden, markierteNummern and BearbeitenClick use it as the key of a row.
GridLayout lernListeLayout()
{
    GridLayout l;
    l.columns = {{QStringLiteral("LERNTEXT"), 0, 330, true},
                 {QStringLiteral("ONR"), 1, 50, true},
                 {QStringLiteral("KNRSTR"), 2, 80, true},
                 {QStringLiteral("KBEZ"), 3, 220, true},
                 {QStringLiteral("NR"), 4, 40, false}};
    return l;
}

} // namespace

TOnlLernListDlg::TOnlLernListDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OnlLernListDlg"));
    setWindowTitle(QStringLiteral("Einträge in der Lerndatei"));
    m_model.setCaption(QStringLiteral("LERNTEXT"), QStringLiteral("Lerntext"));
    m_model.setCaption(QStringLiteral("ONR"), QStringLiteral("Haus"));
    m_model.setCaption(QStringLiteral("KNRSTR"), QStringLiteral("Konto-Nr."));
    m_model.setCaption(QStringLiteral("KBEZ"), QStringLiteral("Konto"));

    auto* root = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    ZurueckBtn = makeDialogButton(this, QStringLiteral("&Zurück"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    ZurueckBtn->setObjectName(QStringLiteral("ZurueckBtn"));
    BearbeitenBtn = makeDialogButton(this, QStringLiteral("&Bearbeiten"), QKeySequence(Qt::CTRL | Qt::Key_B));
    BearbeitenBtn->setObjectName(QStringLiteral("BearbeitenBtn"));
    LoeschenBtn = makeDialogButton(this, QStringLiteral("&Löschen"), QKeySequence(Qt::CTRL | Qt::Key_L));
    LoeschenBtn->setObjectName(QStringLiteral("LoeschenBtn"));
    for (QPushButton* b : {ZurueckBtn, BearbeitenBtn, LoeschenBtn})
        leiste->addWidget(b);
    AddHelpButton(this, leiste, 358)->setText(QStringLiteral("&Hilfe"));
    leiste->addStretch();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridLernList"));
    m_grid->setModel(&m_model);
    m_grid->applyLayout(lernListeLayout());
    // Several rows can be marked for LoeschenClick; BearbeitenClick works on the current row
    // alone.
    m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Typing into a cell would bypass LerntextAenderungPruefen, so a text can be changed through
    // BearbeitenClick and not in the grid.
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so the viewport has to do the
    // mapping; the view itself would shift the menu by the header.
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ShowGridSetupPopup(m_grid, m_grid->view()->viewport()->mapToGlobal(p)); });
    QToolButton* einstellungen = CreateGridSetupButton(m_grid, this);
    einstellungen->setToolTip(QStringLiteral("Listeneinstellungen (auch rechte Maustaste auf Liste)"));
    leiste->addWidget(einstellungen);
    root->addLayout(leiste);
    root->addWidget(m_grid, 1);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);

    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(BearbeitenBtn, &QPushButton::clicked, this, &TOnlLernListDlg::BearbeitenClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TOnlLernListDlg::LoeschenClick);
    connect(m_grid, &DataGrid::rowActivated, this, &TOnlLernListDlg::BearbeitenClick);

    // The text goes in as the proposal and comes back as the answer. On cancel it stays as it was,
    // and BearbeitenClick gives up.
    TextEingabe = [this](QString& text) {
        QInputDialog eingabe(this);
        eingabe.setWindowTitle(QStringLiteral("Eingabe ändern"));
        eingabe.setLabelText(QStringLiteral("Neuer Lerntext:"));
        eingabe.setTextValue(text);
        eingabe.setOkButtonText(QStringLiteral("OK"));
        eingabe.setCancelButtonText(QStringLiteral("Abbrechen"));
        if (eingabe.exec() != QDialog::Accepted)
            return false;
        text = eingabe.textValue();
        return true;
    };

    ApplyLookAndFeel(this);
    setFixedSize(720, 480);
    // Runs after applyLayout, so that a stored layout is laid over the default columns; the
    // destructor stores it again.
    RestoreGridLayout(m_grid);
    Laden();
}

TOnlLernListDlg::~TOnlLernListDlg()
{
    // The grid is a child widget and is deleted later, by the base class destructor, so it can
    // still be read here.
    SaveGridLayout(m_grid);
}

// After a read error the method still goes on: it sets a current row and counts whatever rows the
// model then holds. An nr that is negative or no longer in the list leads to the first row.
void TOnlLernListDlg::Laden(int nr)
{
    try {
        LerntexteLaden(MainConnection(), m_model);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Lerndatei konnte nicht gelesen werden."), e);
    }
    if (nr < 0 || !m_grid->locate(QStringLiteral("NR"), QVariant::fromValue(qlonglong(nr))))
        m_grid->goToFirstRow();
    StatusLabel->setText(QStringLiteral(" Einträge: %1").arg(m_model.rowCount()));
}

// Rows of the selection are grid rows, which need not match the model's numbering, so each is
// translated with sourceRow first. A negative result has no model row behind it and is left out.
QList<int> TOnlLernListDlg::markierteNummern() const
{
    QList<int> nummern;
    const int spalte = m_model.columnIndex(QStringLiteral("NR"));
    for (const QModelIndex& i : m_grid->view()->selectionModel()->selectedRows()) {
        const int s = m_grid->rows()->sourceRow(i.row());
        if (s >= 0)
            nummern << int(db::toInt(m_model.value(s, spalte)));
    }
    return nummern;
}

void TOnlLernListDlg::LoeschenClick()
{
    if (m_model.rowCount() == 0) {
        showInformation(kLernListKeinEintrag);
        return;
    }
    QList<int> nummern = markierteNummern();
    // The list can have rows while none is marked; then there is nothing to ask.
    if (nummern.isEmpty())
        return;
    QString frage;
    if (nummern.size() == 1) {
        const int nrSpalte = m_model.columnIndex(QStringLiteral("NR"));
        QString text;
        // The selection delivered a number and not a row, so the text for the question is looked
        // up again by NR.
        for (int r = 0; r < m_model.rowCount(); ++r)
            if (int(db::toInt(m_model.value(r, nrSpalte))) == nummern.first())
                text = db::toString(m_model.value(r, QStringLiteral("LERNTEXT")));
        frage = QStringLiteral("Lerntext \"") + text + QStringLiteral("\" wirklich löschen?");
    } else {
        frage = QStringLiteral("Wollen Sie alle markierten Lerntexte wirklich löschen?");
    }
    if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) == mrYes) {
        // Hands the numbers over in the opposite order of the selection: 4, 7, 9 becomes 9, 7, 4.
        std::reverse(nummern.begin(), nummern.end());
        try {
            // One unit for the whole selection: commit is not reached unless the deletion went
            // through without an error.
            db::UnitOfWork einheit(MainConnection());
            LerntexteLoeschen(MainConnection(), nummern);
            einheit.commit();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Lerntexte konnten nicht gelöscht werden."), e);
        }
    }
    // Also runs after "No" or an error, and without a number, so the first row becomes current.
    Laden();
}

void TOnlLernListDlg::BearbeitenClick()
{
    const int s = m_grid->currentSourceRow();
    // A negative row means that the grid has no current row, even though the list may hold
    // entries.
    if (m_model.rowCount() == 0 || s < 0) {
        showInformation(kLernListKeinEintrag);
        return;
    }
    const int nr = int(db::toInt(m_model.value(s, QStringLiteral("NR"))));
    QString text = db::toString(m_model.value(s, QStringLiteral("LERNTEXT")));
    // The variable text lives outside the loop, so a refused entry is offered again for correction
    // instead of the stored text. The loop ends with an accepted text, a cancel or a read error.
    for (;;) {
        if (!TextEingabe(text))
            return;
        LerntextFehler fehler = LerntextFehler::Keiner;
        try {
            fehler = LerntextAenderungPruefen(MainConnection(), nr, text);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Lerndatei konnte nicht gelesen werden."), e);
            return;
        }
        if (fehler == LerntextFehler::Keiner)
            break;
        showInformation(LerntextMeldung(fehler, text));
    }
    try {
        db::UnitOfWork einheit(MainConnection());
        LerntextAendern(MainConnection(), nr, text);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Lerntext konnte nicht geändert werden."), e);
        return;
    }
    // Passing nr keeps the changed entry current, even if its new text puts it at another place in
    // the list.
    Laden(nr);
}

} // namespace kovaro
