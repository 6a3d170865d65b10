/*
 * Builds the page around one posting list: the selection bar decides what the list shows, the
 * house selector changes the shared current house. `m_loaded` is the gate between them: while it
 * is false, filling or reading the controls causes neither a reload nor a change of house. The
 * houses are filled first; `ShowPage` then reads the stored choice, opens the gate and loads. Both
 * ways of choosing a house end in `hausWaehlen`, which updates the shared state before it tells
 * the main window.
 */
#include "mainwindow/ui/buchhaltung_form.h"

#include "bookkeeping/dm_2.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/wait_cursor.h"
#include "mainwindow/ui/buchungs_liste.h"
#include "mainwindow/ui/buchungsansicht_seite.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

TBuchhaltungForm::TBuchhaltungForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BuchhaltungForm"));
    setWindowTitle(QStringLiteral("Buchhaltung"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    m_leiste = new TBuchungsAuswahlLeiste(true, this);
    top->addWidget(m_leiste, 1);
    top->addWidget(new QLabel(QStringLiteral("Haus:"), this));
    m_hausCBox = new QComboBox(this);
    m_hausCBox->setObjectName(QStringLiteral("HausCBox"));
    m_hausCBox->setMinimumWidth(300);
    top->addWidget(m_hausCBox);
    m_hausButton = new QToolButton(this);
    m_hausButton->setObjectName(QStringLiteral("HausSpeedButton"));
    m_hausButton->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    m_hausButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    top->addWidget(m_hausButton);
    v->addLayout(top);

    m_liste = new TBuchungsListe(true, QStringLiteral("AktBuchDBGrid"), this);
    m_liste->busyText = QStringLiteral("Aktualisiere...");
    auto* einstellungen = CreateGridSetupButton(m_liste->grid(), this);
    einstellungen->setToolTip(QStringLiteral("Listeneinstellungen (auch rechte Maustaste auf Liste)"));
    top->addWidget(einstellungen);
    v->addWidget(m_liste, 1);
    RestoreGridLayout(m_liste->grid());

    // The right mouse button on the list opens the list settings here.
    m_liste->rechtsklick = [this](const QPoint& global) { ShowGridSetupPopup(m_liste->grid(), global); };
    m_liste->doppelklick = [this] {
        // The main window's command has precedence; the list's own one is used only while none is
        // installed.
        if (BuchungAendern)
            BuchungAendern();
        else
            m_liste->BuchungAendern();
    };

    // Passed as a query and not as a value, so the bar sees the state of the gate at the moment it
    // asks.
    m_leiste->aktiv = [this] { return m_loaded; };
    m_leiste->neuLaden = [this] { LoadList(); };
    connect(m_hausCBox, &QComboBox::currentIndexChanged, this, &TBuchhaltungForm::HausCBoxChange);
    connect(m_hausButton, &QToolButton::clicked, this, &TBuchhaltungForm::HausSpeedButtonClick);
}

TBuchhaltungForm::~TBuchhaltungForm()
{
    // The child widgets still exist here, since Qt deletes them in the base class destructor.
    // After a close event the settings are simply written a second time.
    SaveSettings();
    m_liste->Schliessen();
    SaveGridLayout(m_liste->grid());
}

void TBuchhaltungForm::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    QWidget::closeEvent(event);
}

void TBuchhaltungForm::FillHausList()
{
    // The old state is restored and not set to true, because filling the box before the page is
    // shown must not open the gate. Clearing and filling move the current index, which would
    // otherwise make some house current.
    const bool loaded = m_loaded;
    m_loaded = false;
    m_hausCBox->clear();
    if (DM_2 && Vars) {
        QStringList items;
        int akt = Vars->AktObjekt;
        const int index = DM_2->FillHausList(items, akt, -1);
        m_hausCBox->addItems(items);
        m_hausCBox->setCurrentIndex(index);
    }
    m_loaded = loaded;
}

void TBuchhaltungForm::ShowPage()
{
    m_loaded = false;
    m_leiste->Lesen();
    m_loaded = true;
    // Comes after the flag is set, since `LoadList` returns at once while it is false.
    if (!m_liste->istOffen())
        LoadList();
}

void TBuchhaltungForm::LoadList()
{
    if (!m_loaded)
        return;
    m_liste->Neuladen(m_leiste->auswahl(), 1);
}

void TBuchhaltungForm::SaveSettings() const
{
    m_leiste->Schreiben();
}

void TBuchhaltungForm::HausCBoxChange()
{
    // The index is −1 while the box is empty, as after `clear()`.
    if (!m_loaded || !Vars || Vars->AnzObjekte < 1 || m_hausCBox->currentIndex() < 0)
        return;
    // The house number stands in the first three characters of an entry: one that starts with "
    // 12" gives 12, and text that is no number gives 0.
    hausWaehlen(m_hausCBox->currentText().left(3).trimmed().toInt());
}

void TBuchhaltungForm::HausSpeedButtonClick()
{
    if (!HausAuswDlg || !Vars || Vars->AnzObjekte < 1)
        return;
    // The picker is shared, so both inputs are set before each run and do not depend on the
    // previous caller.
    HausAuswDlg()->AktONR = Vars->AktObjekt;
    HausAuswDlg()->NurWEG = false;
    if (HausAuswDlg()->exec() != QDialog::Accepted)
        return;
    const int onr = HausAuswDlg()->AktONR;
    // The gate is shut while the box follows the picker, so its change handler does nothing and
    // the direct call below switches the house exactly once. That also works when the box already
    // shows the house and emits no signal.
    const bool loaded = m_loaded;
    m_loaded = false;
    for (int i = 0; i < m_hausCBox->count(); ++i)
        if (m_hausCBox->itemText(i).left(3).trimmed().toInt() == onr)
            m_hausCBox->setCurrentIndex(i);
    m_loaded = loaded;
    if (m_loaded)
        hausWaehlen(onr);
}

void TBuchhaltungForm::hausWaehlen(int onr)
{
    {
        // The inner block ends the wait cursor before the callback and the reload run.
        WaitCursor cursor;
        Vars->Auswahl().Aendern({.objekt = onr});
        Vars->LoadUmlageschluessel(onr, false);
    }
    if (HausGewaehlt)
        HausGewaehlt(onr);
    // A list over all houses does not depend on the current one and needs no reload.
    if (BuchNurAktHaus)
        LoadList();
}

} // namespace kovaro
