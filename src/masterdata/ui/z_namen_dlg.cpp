/*
 * Edits the names, units and billing periods of the meters on one dataset row.
 * ZaehlerNamenBearbeiten opens the row, runs TZNamenDlg on it and, after a save, posts and
 * commits. Inside the dialog the values live in the widgets: importing from another house changes
 * only these, and SpeichernClick alone carries them to the row. Meters count from 1 in all arrays,
 * so index 0 stays unused.
 */
#include "masterdata/ui/z_namen_dlg.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "masterdata/zaehler.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace kovaro {

namespace {

// Returns the chosen house, or nothing when the picker is cancelled.
std::optional<int> hausAuswaehlen(QWidget* parent, int aktOnr)
{
    // The shared picker is used when there is one; otherwise a temporary one is created, which
    // eigener deletes on return.
    THausAuswDlg* dlg = HausAuswDlg();
    std::unique_ptr<THausAuswDlg> eigener;
    if (!dlg) {
        eigener = std::make_unique<THausAuswDlg>(parent);
        dlg = eigener.get();
    }
    // The shared picker's selection and filter belong to its other users too, so both are put back
    // after the call. The choice has to be read before AktONR is restored, or it would be lost.
    const int gemerkt = dlg->AktONR;
    const bool nurWeg = dlg->NurWEG;
    dlg->AktONR = aktOnr;
    dlg->NurWEG = false;
    const bool ok = dlg->exec() == QDialog::Accepted;
    const int gewaehlt = dlg->AktONR;
    dlg->AktONR = gemerkt;
    dlg->NurWEG = nurWeg;
    if (!ok)
        return std::nullopt;
    return gewaehlt;
}

} // namespace

// The row must already be open, since its meter values are read here, and it must outlive the
// dialog.
TZNamenDlg::TZNamenDlg(RecordDataset& row, QWidget* parent) : QDialog(parent), m_row(row)
{
    setWindowTitle(QStringLiteral("Name und Einheit der Zähler"));
    // A default that callers can replace, so the import also works with another way of choosing a
    // house.
    HausWaehlen = [this](int aktOnr) { return hausAuswaehlen(this, aktOnr); };
    auto* root = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    auto* namen = new QWidget;
    auto* grid = new QGridLayout(namen);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Zählernamen")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Einheit")), 0, 2);
    BKHKPanel = new QWidget;
    auto* bkGrid = new QGridLayout(BKHKPanel);
    bkGrid->setContentsMargins(0, 0, 0, 0);
    bkGrid->addWidget(new QLabel(QStringLiteral("Abrechnung im")), 0, 0, 1, 2);
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        grid->addWidget(new QLabel(QStringLiteral("Zähler %1:").arg(n)), n, 0);
        NameEdit[size_t(n)] = new QLineEdit;
        NameEdit[size_t(n)]->setMaxLength(30);
        NameEdit[size_t(n)]->setMinimumWidth(220);
        EinheitEdit[size_t(n)] = new QLineEdit;
        EinheitEdit[size_t(n)]->setMaxLength(5);
        EinheitEdit[size_t(n)]->setPlaceholderText(QStringLiteral("qm"));
        EinheitEdit[size_t(n)]->setMaximumWidth(70);
        grid->addWidget(NameEdit[size_t(n)], n, 1);
        grid->addWidget(EinheitEdit[size_t(n)], n, 2);
        // Each meter needs a group of its own. All the radio buttons share one parent, and without
        // groups only one of them could be checked in the whole panel.
        auto* gruppe = new QButtonGroup(this);
        BKRadio[size_t(n)] = new QRadioButton(QStringLiteral("BK-Zeitraum"));
        HKRadio[size_t(n)] = new QRadioButton(QStringLiteral("HK-Zeitraum"));
        gruppe->addButton(BKRadio[size_t(n)]);
        gruppe->addButton(HKRadio[size_t(n)]);
        // Same row height as the edits beside them.
        BKRadio[size_t(n)]->setMinimumHeight(NameEdit[size_t(n)]->sizeHint().height());
        bkGrid->addWidget(BKRadio[size_t(n)], n, 0);
        bkGrid->addWidget(HKRadio[size_t(n)], n, 1);
    }
    // The heading rows get the same height, so each pair of radio buttons lines up with the edits
    // of its meter.
    bkGrid->setRowMinimumHeight(0, grid->itemAtPosition(0, 1)->widget()->sizeHint().height());
    oben->addWidget(namen);
    oben->addSpacing(12);
    oben->addWidget(BKHKPanel, 0, Qt::AlignTop);
    root->addLayout(oben);

    auto* importBtn = makeDialogButton(this, QStringLiteral("&Import aus Haus..."), QKeySequence(QStringLiteral("Ctrl+I")));
    importBtn->setToolTip(QStringLiteral("Zählernamen aus einem anderen Haus importieren"));
    auto* speichern = makeDialogButton(this, QStringLiteral("&Speichern"), QKeySequence(QStringLiteral("Ctrl+S")));
    auto* abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence(QStringLiteral("Ctrl+A")));
    auto* hilfe = makeHelpButton(this, 21);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(importBtn);
    knoepfe->addStretch();
    knoepfe->addWidget(speichern);
    knoepfe->addWidget(abbruch);
    knoepfe->addWidget(hilfe);
    root->addLayout(knoepfe);
    connect(importBtn, &QPushButton::clicked, this, &TZNamenDlg::ImportClick);
    connect(speichern, &QPushButton::clicked, this, &TZNamenDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);

    const ZaehlerDefinition def = ZaehlerDefinitionAus(m_row);
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        NameEdit[size_t(n)]->setText(def.name[size_t(n)]);
        EinheitEdit[size_t(n)]->setText(def.einheit[size_t(n)]);
    }
    mSetButtons(def.bk);
    // Hiding the panel does not clear the choices: the radio buttons keep the values loaded above,
    // and saving writes them back.
    BKHKPanel->setVisible(Vars->Auswahl().Kontext().hausArt() != 1);
    ApplyLookAndFeel(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Checking one button of a pair unchecks the other through its group, so a false entry has to
// check the HK button rather than clear the BK button.
void TZNamenDlg::mSetButtons(const std::array<bool, 17>& bk)
{
    for (int n = 1; n <= kZaehlerAnzahl; ++n)
        (bk[size_t(n)] ? BKRadio : HKRadio)[size_t(n)]->setChecked(true);
}

// A dialog that is not accepted cancels the pending edit of the row; after a save the changes stay
// in the row, unposted, for the caller.
bool TZNamenDlg::EditZaehlerNamen()
{
    const bool ok = exec() == QDialog::Accepted;
    if (!ok)
        m_row.cancel();
    return ok;
}

void TZNamenDlg::SpeichernClick()
{
    ZaehlerDefinition def;
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        def.name[size_t(n)] = NameEdit[size_t(n)]->text();
        def.einheit[size_t(n)] = EinheitEdit[size_t(n)]->text();
        // One flag covers the pair: an unchecked BK button means the HK period.
        def.bk[size_t(n)] = BKRadio[size_t(n)]->isChecked();
    }
    ZaehlerDefinitionSchreiben(def, m_row);
    accept();
}

// A cancelled choice, an empty HausWaehlen and the current house itself all leave the edits as
// they are.
void TZNamenDlg::ImportClick()
{
    const std::optional<int> haus = HausWaehlen ? HausWaehlen(Vars->AktObjekt) : std::nullopt;
    if (!haus || *haus == Vars->AktObjekt)
        return;
    ZaehlerDefinition def;
    try {
        // The definition is read completely before any field changes, so a failed read keeps what
        // the user has typed.
        def = ZaehlerDefinitionLesen(MainConnection(), *haus);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Zählernamen können nicht gelesen werden."), e);
        return;
    }
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        NameEdit[size_t(n)]->setText(def.name[size_t(n)]);
        EinheitEdit[size_t(n)]->setText(def.einheit[size_t(n)]);
    }
    // The imported periods replace the choices as well, but the row stays unchanged until the user
    // saves.
    mSetButtons(def.bk);
}

// False covers a row that cannot be opened, a cancelled dialog and an error; only the last one
// shows a message here.
bool ZaehlerNamenBearbeiten(QWidget* parent, bool vorlage, int nr)
{
    try {
        std::unique_ptr<RecordDataset> row = vorlage ? MusterDatensatz(MainConnection()) : HausDatensatz(MainConnection());
        if (!row->open({nr}))
            return false;
        TZNamenDlg dlg(*row, parent);
        if (!dlg.EditZaehlerNamen())
            return false;
        // The unit of work begins after the dialog has closed, so it does not span the time the
        // user spends typing.
        db::UnitOfWork einheit(MainConnection());
        row->post();
        // Only a house is reported as changed; for a template, nr is not a house number. The
        // report comes before the commit, within the same unit of work as the posted row.
        if (!vorlage)
            einheit.hausGeaendert(nr);
        einheit.commit();
        return true;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Zählernamen können nicht gespeichert werden."), e);
        return false;
    }
}

} // namespace kovaro
