/*
 * Lists the reserve positions of one house and lets the user add, change or delete them, while a
 * second dialog does the actual editing. List rows and m_nummern run in parallel: row i shows the
 * name of position m_nummern[i], so an insertion or removal has to touch both. The list is read
 * from the database when the window is shown; afterwards the click handlers update it in place.
 * The writes made here run in a unit of work that also marks the house as changed before it
 * commits.
 */
#include "association/ui/rueck_lis_dlg.h"

#include "association/rueck_positionen.h"
#include "association/ui/rueck_ed_dlg.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_weiter.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

TRueckLisDlg::TRueckLisDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RueckLisDlg"));
    setWindowTitle(QStringLiteral("Rücklagen"));
    resize(460, 320);
    auto* root = new QVBoxLayout(this);
    auto* mitte = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    auto* label = new QLabel(QStringLiteral("Rücklagen&position:"), this);
    RCBox = new QListWidget(this);
    RCBox->setObjectName(QStringLiteral("RCBox"));
    label->setBuddy(RCBox);
    EnterGehtWeiter(RCBox);
    links->addWidget(label);
    links->addWidget(RCBox, 1);
    mitte->addLayout(links, 1);
    auto* knoepfe = new QVBoxLayout;
    NeuBtn = new QPushButton(QStringLiteral("&Neu"), this);
    NeuBtn->setObjectName(QStringLiteral("BNeuKtoBtn"));
    AendernBtn = new QPushButton(QStringLiteral("&Ändern"), this);
    AendernBtn->setObjectName(QStringLiteral("BEditBtn"));
    LoeschenBtn = new QPushButton(QStringLiteral("&Löschen"), this);
    LoeschenBtn->setObjectName(QStringLiteral("BDelBtn"));
    knoepfe->addSpacing(label->sizeHint().height());
    for (QPushButton* b : {NeuBtn, AendernBtn, LoeschenBtn}) {
        // An auto-default button would take the Enter key while the focus is elsewhere in the
        // dialog, so Enter in the list could start an action.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch();
    mitte->addLayout(knoepfe);
    root->addLayout(mitte, 1);
    auto* leiste = new QHBoxLayout;
    AddHelpButton(this, leiste, 130);
    leiste->addStretch();
    ZurueckBtn = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"), QKeySequence(QStringLiteral("Ctrl+Z")));
    root->addLayout(leiste);

    m_editor = new TRueckEdDlg(this);
    connect(NeuBtn, &QPushButton::clicked, this, &TRueckLisDlg::NeuClick);
    connect(AendernBtn, &QPushButton::clicked, this, &TRueckLisDlg::AendernClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TRueckLisDlg::LoeschenClick);
    // The slot drops the item argument and works on the current row, which a double click has
    // already set.
    connect(RCBox, &QListWidget::itemDoubleClicked, this, &TRueckLisDlg::AendernClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
    RestoreFormBounds(QStringLiteral("TRueckLisDlg"), this);
}

TRueckLisDlg::~TRueckLisDlg()
{
    SaveFormBounds(QStringLiteral("TRueckLisDlg"), this);
}

void TRueckLisDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance after the window was
    // minimised. Reading again then would throw away the user's selection.
    if (!event->spontaneous())
        ListeFuellen();
    QDialog::showEvent(event);
}

void TRueckLisDlg::ListeFuellen()
{
    // A negative Haus means that the caller set none. Once filled in it stays, so later calls read
    // the same house even when the current one changes.
    if (Haus < 0 && Vars)
        Haus = Vars->AktObjekt;
    setWindowTitle(QStringLiteral("Rücklagen Haus ") + (Vars ? Vars->AktHausText : QString::number(Haus)));
    m_editor->Haus = Haus;
    RCBox->clear();
    m_nummern.clear();
    for (const RueckPosEintrag& p : RuecklagenPositionen(MainConnection(), Haus)) {
        RCBox->addItem(p.name);
        m_nummern << p.nr;
    }
    ersteWaehlen();
}

void TRueckLisDlg::ersteWaehlen()
{
    // Row -1 clears the selection of an empty list; the change and delete handlers return on it.
    RCBox->setCurrentRow(RCBox->count() > 0 ? 0 : -1);
}

// The row is added whether or not the editor saved, because the number is needed in both cases:
// after a save the row stays, after a cancel the position with that number is discarded again and
// the row is taken back.
void TRueckLisDlg::NeuClick()
{
    QString name;
    int nr = -1;
    const bool gespeichert = m_editor->NewRueckPos(name, nr);
    RCBox->addItem(name);
    m_nummern << nr;
    RCBox->setCurrentRow(RCBox->count() - 1);
    if (gespeichert)
        return;
    // A cancelled new position goes again; reserve bank accounts added for it meanwhile stay.
    db::UnitOfWork unit(MainConnection());
    RuecklagenPositionVerwerfen(MainConnection(), nr);
    RuecklagenKontenZuordnen(MainConnection(), Haus);
    unit.hausGeaendert(Haus);
    unit.commit();
    // The row goes only after the commit, so an exception in the database work leaves list and
    // m_nummern in step. takeItem hands the item over to the caller, hence the delete.
    delete RCBox->takeItem(RCBox->count() - 1);
    m_nummern.removeLast();
    ersteWaehlen();
}

void TRueckLisDlg::AendernClick()
{
    const int zeile = RCBox->currentRow();
    if (zeile < 0 || zeile >= m_nummern.size())
        return;
    QString name;
    if (m_editor->EditRueckPos(name, m_nummern.at(zeile)))
        RCBox->item(zeile)->setText(name);
    RCBox->setCurrentRow(zeile);
}

void TRueckLisDlg::LoeschenClick()
{
    // This check counts the rows shown, not the database. An empty list passes it and ends at the
    // row check below.
    if (RCBox->count() == 1) {
        MsgDlg(QStringLiteral("Die WEG-Verwaltung muß mindestens eine Rücklagenposition enthalten. Löschen nicht möglich."),
               mtInformation, 0, mbOK);
        return;
    }
    const int zeile = RCBox->currentRow();
    if (zeile < 0 || zeile >= m_nummern.size())
        return;
    const int nr = m_nummern.at(zeile);
    db::Connection& conn = MainConnection();
    // Checked before the question is asked, so the user doesn't confirm a deletion that is then
    // refused.
    if (RuecklagenPositionHatBuchungen(conn, Haus, nr)) {
        MsgDlg(QStringLiteral("Für diese Rücklagenposition wurden bereits Buchungen eingegeben. Löschen nicht möglich. Löschen Sie "
                              "zuerst die Buchungen auf den Konten der Rücklagenposition."),
               mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Die Rücklagenposition \"") + RCBox->item(zeile)->text() + QStringLiteral("\" wirklich löschen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // A position another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(conn, QStringLiteral("RUECKPOS"), QString::number(nr), QStringLiteral("Die Rücklagenposition konnte nicht gelesen werden."));
    // Without the lock nothing is deleted. It is declared before the unit of work and therefore
    // released after it, so it still holds the record during the commit.
    if (!sperre)
        return;
    db::UnitOfWork unit(conn);
    RuecklagenPositionLoeschen(conn, Haus, nr);
    unit.hausGeaendert(Haus);
    unit.commit();
    delete RCBox->takeItem(zeile);
    m_nummern.removeAt(zeile);
    ersteWaehlen();
}

} // namespace kovaro
