/*
 * Lists the chart-of-accounts templates and either manages them or lets the user pick one,
 * depending on Verwalten. Showing the dialog runs Vorbereiten, which sets the buttons for the mode
 * and loads the rows of the dataset in DM_2. Editing borrows the shared account picker in its
 * template mode, while renaming and deleting go to Musterkontenrahmen and reload the list. In
 * selection mode OKClick leaves the chosen number in MKRNR for the caller.
 */
#include "masterdata/ui/mkr_list_dlg.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "masterdata/musterkontenrahmen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Dereferences DM_2 without a check, so the data module has to exist wherever this is called. The
// destructor therefore tests DM_2 first.
reports::QueryDataset& muster()
{
    return DM_2->MusterIBDataSet;
}

/// Puts the account picker back as every other caller expects it, however the editing ends.
class PickerZustand
{
public:
    // Remembers the window title at construction, so the object must be created before the
    // picker's title is changed.
    explicit PickerZustand(TKtoAuswDlg& dlg) : m_dlg(dlg), m_caption(dlg.windowTitle()) {}
    // Runs on every way out of the scope, including an exception from the picker. The title
    // returns to the remembered text, the button to its fixed caption.
    ~PickerZustand()
    {
        m_dlg.VorlagenModus = false;
        m_dlg.AuswahlBtn->setText(QStringLiteral("&Auswahl"));
        m_dlg.setWindowTitle(m_caption);
    }
    // A copy would reset the picker a second time when it is destroyed, possibly in the middle of
    // an editing session.
    PickerZustand(const PickerZustand&) = delete;
    PickerZustand& operator=(const PickerZustand&) = delete;

private:
    TKtoAuswDlg& m_dlg;
    QString m_caption;
};

// Unscaled pixels. A 32 pixel symbol in a 40 pixel row leaves 8 pixels of space in height.
constexpr int kZeilenHoehe = 40;
constexpr int kSymbolGroesse = 32;

} // namespace

QVariant MusterListenModell::data(const QModelIndex& index, int role) const
{
    // The symbol does not come from the data: each row shows the same icon, supplied here for the
    // decoration role. Other roles and columns go to the base model. The column is looked up by
    // name, so it may move within the field list.
    if (role == Qt::DecorationRole && index.isValid() && index.column() == columnIndex(QStringLiteral("SYMBOL"))) {
        // Static, so the theme lookup happens once and not on each repaint.
        static const QIcon symbol = ThemeIcon(QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogDetailedView);
        return symbol;
    }
    return DatasetTableModel::data(index, role);
}

TMKrListDlg::TMKrListDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Musterkontenrahmen"));
    setMinimumSize(718, 538);
    setMaximumSize(2048, 2048);
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QLabel(QStringLiteral("Liste der Musterkontenrahmen"), this);
    QFont f = kopf->font();
    f.setBold(true);
    kopf->setFont(f);
    root->addWidget(kopf);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridMKr"));
    // A picture column before the names, one row of 40 pixels per template.
    m_model.setFields({QStringLiteral("SYMBOL"), QStringLiteral("MKRNR"), QStringLiteral("NAME")});
    m_model.setCaption(QStringLiteral("SYMBOL"), QStringLiteral(" "));
    m_model.setCaption(QStringLiteral("NAME"), QStringLiteral("Musterkontenrahmen"));
    m_grid->setModel(&m_model);
    m_grid->setColumnVisible(QStringLiteral("MKRNR"), false);
    m_grid->view()->setIconSize(QSize(Pixel96(this, kSymbolGroesse), Pixel96(this, kSymbolGroesse)));
    // The minimum equals the default height, so a row cannot shrink below the space its symbol
    // needs.
    m_grid->view()->verticalHeader()->setMinimumSectionSize(Pixel96(this, kZeilenHoehe));
    m_grid->view()->verticalHeader()->setDefaultSectionSize(Pixel96(this, kZeilenHoehe));
    root->addWidget(m_grid, 1);

    auto* knoepfe = new QHBoxLayout;
    BearbeitenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"));
    LoeschenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"));
    UmbenennenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Umbenennen"), QStringLiteral("UmbenennenBtn"),
                                    QKeySequence(Qt::CTRL | Qt::Key_U));
    knoepfe->addStretch();
    OKBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Auswahl"), QStringLiteral("OKBtn"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    AbbruchBtn = AddCancelButton(this, knoepfe);
    AddHelpButton(this, knoepfe, 11);
    root->addLayout(knoepfe);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    AnzahlLabel = panels[0];

    connect(BearbeitenBtn, &QPushButton::clicked, this, &TMKrListDlg::BearbeitenClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TMKrListDlg::LoeschenClick);
    connect(UmbenennenBtn, &QPushButton::clicked, this, &TMKrListDlg::UmbenennenClick);
    connect(OKBtn, &QPushButton::clicked, this, &TMKrListDlg::OKClick);
    // Verwalten is read when a row is activated, not when the dialog is built, so callers can
    // still set it after construction.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (Verwalten)
            BearbeitenClick();
        else
            OKClick();
    });
    ApplyLookAndFeel(this);
}

TMKrListDlg::~TMKrListDlg()
{
    if (DM_2)
        muster().close();
}

void TMKrListDlg::Vorbereiten()
{
    // Management shows edit, delete and rename with a single way out. Selection hides those three
    // and offers accepting or cancelling instead.
    BearbeitenBtn->setVisible(Verwalten);
    LoeschenBtn->setVisible(Verwalten);
    UmbenennenBtn->setVisible(Verwalten);
    OKBtn->setText(Verwalten ? QStringLiteral("&Zurück") : QStringLiteral("&Auswahl"));
    AbbruchBtn->setVisible(!Verwalten);
    LoadListe(Vorschlag);
}

void TMKrListDlg::LoadListe(int mkrnr)
{
    // The callback is optional. It has to run before the dataset opens, so that the rows are read
    // with the country already set.
    if (Vars && Vars->SetMusterLand)
        Vars->SetMusterLand(Vars->Land);
    muster().open();
    m_model.load(muster());
    // The number only finds the row; the list shows the names.
    m_grid->setColumnVisible(QStringLiteral("MKRNR"), false);
    // 32 pixels for the symbol plus 16 of margin make 48, scaled by Pixel96.
    m_grid->setColumnWidth(QStringLiteral("SYMBOL"), Pixel96(this, kSymbolGroesse + 16));
    // The first row is the fallback: it keeps the focus when mkrnr is negative or not in the list.
    m_grid->goToFirstRow();
    if (mkrnr >= 0)
        m_grid->locate(QStringLiteral("MKRNR"), qlonglong(mkrnr));
    AnzahlLabel->setText(QStringLiteral(" Anzahl: %1").arg(m_model.rowCount()));
}

void TMKrListDlg::showEvent(QShowEvent* event)
{
    // Only a show from the program prepares the dialog. Coming back from a minimised window would
    // otherwise reload the list and lose the focused row.
    if (!event->spontaneous()) {
        Vorbereiten();
        m_grid->setFocus();
    }
    QDialog::showEvent(event);
}

void TMKrListDlg::done(int result)
{
    muster().close();
    QDialog::done(result);
}

// Common entry check for edit, rename and delete. With no row it tells the user, returns false and
// leaves both outputs untouched, so callers must stop there.
bool TMKrListDlg::aktuell(int& mkrnr, QString& name)
{
    // This is the row in the model, not the position on screen, and so fits the m_model.value
    // calls below.
    const int row = m_grid->currentSourceRow();
    if (m_model.rowCount() == 0 || row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return false;
    }
    mkrnr = int(db::toInt(m_model.value(row, QStringLiteral("MKRNR")), -1));
    name = db::toString(m_model.value(row, QStringLiteral("NAME"))).trimmed();
    return true;
}

void TMKrListDlg::BearbeitenClick()
{
    int mkrnr = -1;
    QString name;
    if (!aktuell(mkrnr, name) || !KtoAuswDlg)
        return;
    TKtoAuswDlg& picker = *KtoAuswDlg;
    // Created before the first change to the picker, so its destructor restores the state once
    // ShowKontenAuswahl has returned.
    PickerZustand zustand(picker);
    // The picker lists and edits the template's STAMMKTO rows while its template mode is on.
    picker.Haus = mkrnr;
    picker.KontoNr = 0;
    picker.AuswahlArt = 0;
    picker.VorlagenModus = true;
    picker.setWindowTitle(QStringLiteral("Musterkontenrahmen ") + name);
    picker.BaumBtn->setChecked(true);
    picker.SetBaumAnsicht(true);
    picker.AuswahlBtn->setText(QStringLiteral("&Zurück"));
    picker.ShowKontenAuswahl(2);
}

void TMKrListDlg::UmbenennenClick()
{
    int mkrnr = -1;
    QString name;
    if (!aktuell(mkrnr, name))
        return;
    // Templates supplied with the program cannot be renamed. The check comes before the input, so
    // nobody types a name in vain.
    if (Musterkontenrahmen::IstMitgeliefert(mkrnr)) {
        MsgDlg(Musterkontenrahmen::MitgeliefertMeldung(name, QStringLiteral("umbenannt")), mtInformation, 0, mbOK);
        return;
    }
    QInputDialog eingabe(this);
    eingabe.setWindowTitle(QStringLiteral("Musterkontenrahmen"));
    eingabe.setLabelText(QStringLiteral("Neuer Name:"));
    eingabe.setTextValue(name);
    eingabe.setOkButtonText(QStringLiteral("OK"));
    eingabe.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (eingabe.exec() != QDialog::Accepted) {
        MsgDlg(QStringLiteral("Der Musterkontenrahmen konnte nicht umbenannt werden, da Sie keinen Namen eingegeben haben."),
               mtInformation, 0, mbOK);
        return;
    }
    // Trimming comes before cutting, so leading blanks do not use up the 40 characters: 3 blanks
    // and 45 letters give the first 40 letters. A name of blanks alone becomes empty and changes
    // nothing.
    const QString neu = eingabe.textValue().trimmed().left(40);
    if (neu.isEmpty())
        return;
    try {
        Musterkontenrahmen::Umbenennen(MainConnection(), mkrnr, neu);
    } catch (const db::DbError& e) {
        MsgDlg(QStringLiteral("Der Musterkontenrahmen konnte nicht umbenannt werden.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    // Reloads after an error too and finds the template by its number, which the renaming does not
    // change.
    LoadListe(mkrnr);
}

void TMKrListDlg::LoeschenClick()
{
    int mkrnr = -1;
    QString name;
    if (!aktuell(mkrnr, name))
        return;
    // Supplied templates are turned away before the confirmation question, so the user is not
    // asked about something that will not happen.
    if (Musterkontenrahmen::IstMitgeliefert(mkrnr)) {
        MsgDlg(Musterkontenrahmen::MitgeliefertMeldung(name, QStringLiteral("gelöscht")), mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Sind Sie sicher, daß Sie den Musterkontenrahmen \"%1\" löschen wollen?").arg(name), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    try {
        // A database error is reported, and the list is reloaded either way to show what the
        // database really holds.
        Musterkontenrahmen::Loeschen(MainConnection(), mkrnr);
    } catch (const db::DbError& e) {
        MsgDlg(QStringLiteral("Der Musterkontenrahmen konnte nicht gelöscht werden.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    LoadListe();
}

void TMKrListDlg::OKClick()
{
    const int row = m_grid->currentSourceRow();
    // An empty list or a missing focus gives -1 without a message, which callers must read as no
    // choice. The number is fetched before accept, because accept leads to done, which closes the
    // dataset.
    MKRNR = m_model.rowCount() == 0 || row < 0 ? -1 : int(db::toInt(m_model.value(row, QStringLiteral("MKRNR")), -1));
    accept();
}

} // namespace kovaro
