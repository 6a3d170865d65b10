/*
 * Lets the user pick one house from a searchable grid and hands the choice back in AktONR. Callers
 * set AktONR and NurWEG first and then run the window modally; showEvent() loads the rows and
 * done() drops them again. The search box, the search button and the button that ends a search all
 * lead to RunQuery(), which builds one filter from NurWEG, Vars and the typed text, reloads the
 * model and positions on AktONR. PickHausForCombo() wraps this sequence for a combo box and turns
 * the chosen number back into one of its items.
 */
#include "foundation/ui/haus_ausw_dlg.h"

#include "foundation/db/db_error.h"
#include "foundation/haus_search.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "foundation/ui/search_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace kovaro {

SharedDialog<THausAuswDlg> HausAuswDlg;

namespace {

const QString kHausAuswBoundsSection = QStringLiteral("HausAuswDlg");

// The column names are the keys that the captions, locate() and currentValue() use as well, so a
// column renamed here must be renamed there too.
GridLayout haeuserLayout()
{
    GridLayout l;
    l.columns = {{QStringLiteral("ONR"), 0, 50, true},
                 {QStringLiteral("OBEZ"), 1, 220, true},
                 {QStringLiteral("OSTRASSE"), 2, 200, true},
                 {QStringLiteral("OPLZORT"), 3, 200, true}};
    return l;
}

} // namespace

THausAuswDlg::THausAuswDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HausAuswDlg"));
    setWindowTitle(QStringLiteral("Ein Haus auswählen"));
    setMinimumSize(749, 534);
    setMaximumSize(2048, 2048);
    resize(749, 534);
    m_model.setCaption(QStringLiteral("ONR"), QStringLiteral("Nr."));
    m_model.setCaption(QStringLiteral("OBEZ"), QStringLiteral("Bezeichnung"));
    m_model.setCaption(QStringLiteral("OSTRASSE"), QStringLiteral("Straße"));
    m_model.setCaption(QStringLiteral("OPLZORT"), QStringLiteral("PLZ Ort"));

    auto* root = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    m_search = new SearchBox(this);
    m_search->setObjectName(QStringLiteral("SuchEdit"));
    auto* searchImage = new QToolButton(this);
    searchImage->setObjectName(QStringLiteral("SuchImage"));
    searchImage->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    searchImage->setToolTip(QStringLiteral("Suche starten"));
    searchImage->setAutoRaise(true);
    m_endSearch = new QPushButton(QStringLiteral("Suche beenden, alle anzeigen"), this);
    m_endSearch->setObjectName(QStringLiteral("SucheBeendenBtn"));
    // QDialog makes its push buttons auto-default. Switched off here, so that this button does not
    // take over Enter from OKBtn when it has the focus.
    m_endSearch->setAutoDefault(false);
    m_endSearch->hide();
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(searchImage);
    searchRow->addWidget(m_endSearch);
    root->addLayout(searchRow);
    m_hint = new QLabel(QStringLiteral("Bitte Suchbegriff eingeben. Suche mit <Eingabe> oder <Tab> starten."), this);
    // The text contains <Eingabe> and <Tab>, which the label's automatic format detection could
    // take for markup and leave out.
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->hide();
    root->addWidget(m_hint);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridHausAusw"));
    m_grid->setModel(&m_model);
    m_grid->applyLayout(haeuserLayout());
    root->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CreateGridSetupButton(m_grid, this));
    buttons->addStretch();
    QPushButton* ok = AddDialogButton(this, buttons, QStringLiteral("Aus&wählen"), QStringLiteral("OKBtn"));
    ok->setDefault(true);
    AddCancelButton(this, buttons);
    AddHelpButton(this, buttons, 484);
    root->addLayout(buttons);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("AnzahlLabel"));
    status->addWidget(m_count);
    root->addWidget(status);

    connect(ok, &QPushButton::clicked, this, &THausAuswDlg::AuswahlBtnClick);
    connect(m_grid, &DataGrid::rowActivated, this, &THausAuswDlg::AuswahlBtnClick);
    connect(m_search, &SearchBox::entered, this, &THausAuswDlg::enterSearch);
    connect(m_search, &SearchBox::searchRequested, this, &THausAuswDlg::SucheStarten);
    connect(searchImage, &QToolButton::clicked, this, &THausAuswDlg::SucheStarten);
    connect(m_endSearch, &QPushButton::clicked, this, &THausAuswDlg::SucheBeendenClick);

    ApplyLookAndFeel(this);
    // Comes after applyLayout(), so that a layout saved by the destructor is applied on top of the
    // default columns.
    RestoreGridLayout(m_grid);
}

THausAuswDlg::~THausAuswDlg()
{
    // Destroying the window moves the focus out of the search box, which must not search then.
    m_search->disconnect(this);
    SaveGridLayout(m_grid);
    // The private picker that PickHausForCombo() may create passes through here too, so the holder
    // is told which instance is going.
    HausAuswDlg.forget(this);
}

void THausAuswDlg::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; reloading then would lose the user's current row.
    if (!event->spontaneous()) {
        ApplyLookAndFeel(this);
        RestoreFormBounds(kHausAuswBoundsSection, this);
        // The constructor would be too early for this: the instance is reused, and callers set
        // AktONR and NurWEG between its creation and each exec().
        RunQuery();
        m_grid->setFocus();
    }
    QDialog::showEvent(event);
}

// accept() and reject() both end here. The rows can go because AuswahlBtnClick() has already
// copied the chosen number into AktONR, and the bounds are saved while the window is still open.
void THausAuswDlg::done(int result)
{
    m_model.clear();
    SaveFormBounds(kHausAuswBoundsSection, this);
    QDialog::done(result);
}

void THausAuswDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        m_search->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only brings up the hint and the way back to the full list; the query itself waits for
// searchRequested or a click on the search button.
void THausAuswDlg::enterSearch()
{
    m_hint->show();
    m_endSearch->show();
}

void THausAuswDlg::SucheStarten()
{
    if (!isVisible())
        return; // the focus left the search box because the picker closed
    if (m_search->showsPlaceholder()) {
        m_search->setFocus(Qt::OtherFocusReason);
        return;
    }
    RunQuery();
}

void THausAuswDlg::SucheBeendenClick()
{
    m_hint->hide();
    m_endSearch->hide();
    // Has to precede RunQuery(), which reads the search text back from the box.
    m_search->showPlaceholder();
    RunQuery();
}

void THausAuswDlg::RunQuery()
{
    // Without the data module nothing is read, and the rows and the count stay as they are.
    if (!Main_DM)
        return;
    HausAuswFilter filter;
    // While Vars is null the filter is wide open: all objects, with -1 as the manager. With Vars,
    // the user's own settings decide.
    filter.alleObjekte = !Vars || Vars->AlleObjekteZeigen;
    filter.verwalter = Vars ? Vars->AktVerwalter : -1;
    filter.suchText = m_search->searchText();
    filter.nurWeg = NurWEG;
    try {
        db::Query q = HausAuswQuery(MainConnection(), filter);
        m_model.load(q);
    } catch (const db::DbError& e) {
        MsgDlg(QStringLiteral("Die Häuser können nicht gelesen werden.\n") + QString::fromUtf8(e.what()), mtError, 0,
               mbOK);
    }
    m_count->setText(QStringLiteral(" Anzahl: %1").arg(m_model.rowCount()));
    // A house that is not among the rows, such as the initial -1 or one that the search excludes,
    // leaves the first row current. AktONR itself is not changed by that: with AktONR 12 hidden by
    // a search, ending the search finds 12 again.
    if (!m_grid->locate(QStringLiteral("ONR"), QVariant::fromValue(qlonglong(AktONR))))
        m_grid->goToFirstRow();
}

void THausAuswDlg::AuswahlBtnClick()
{
    if (m_model.rowCount() == 0) {
        TaskDialog(Vars ? Vars->MsgKeinEintrag : QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."),
                   QString(), QString(), tkInformation, mbOK);
        return;
    }
    const QVariant onr = m_grid->currentValue(QStringLiteral("ONR"));
    if (!onr.isValid()) {
        MsgDlg(Vars ? Vars->MsgBitteAuswaehlen : QStringLiteral("Wählen Sie bitte zuerst einen Eintrag aus der Liste."),
               mtInformation, 0, mbOK);
        return;
    }
    // Written only after both checks, so a cancelled dialog leaves the caller's preset in place.
    AktONR = int(onr.toLongLong());
    accept();
}

bool PickHausForCombo(QComboBox* combo)
{
    if (!combo)
        return false;
    std::unique_ptr<THausAuswDlg> own;
    // The shared picker can still be null. A private one then serves this single call and is
    // destroyed on every way out, after AktONR has been read from it.
    THausAuswDlg* dlg = HausAuswDlg();
    if (!dlg) {
        own = std::make_unique<THausAuswDlg>(combo->window());
        dlg = own.get();
    }
    dlg->AktONR = HausNrOfItem(combo->currentText());
    // Reset explicitly, because the shared instance still has the value of whoever used it last.
    dlg->NurWEG = false;
    if (dlg->exec() != QDialog::Accepted)
        return false;
    // Compares numbers instead of texts, so 7 matches the item that begins with 007; the first
    // match wins. A house that the picker offers but the combo lacks gives false and leaves the
    // combo's selection alone.
    for (int i = 0; i < combo->count(); ++i)
        if (HausNrOfItem(combo->itemText(i)) == dlg->AktONR) {
            combo->setCurrentIndex(i);
            return true;
        }
    return false;
}

} // namespace kovaro
