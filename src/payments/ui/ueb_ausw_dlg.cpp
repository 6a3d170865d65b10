/*
 * Splits a set of transfer orders into a lower stack to be produced and an upper one to be held
 * back, and stores that split in the database. LoadAuftraege fills m_oben and m_unten, which hold
 * the real state; the two tables are only redrawn from them by zeigen after a change. Marked rows
 * move between the stacks, and the whole lower stack can be deleted. OKClick writes the split, for
 * the DTAUS modes also checks the lower stack, and accepts the dialog only after the commit. It
 * reads Modus at that moment, so the mode must be set before the user confirms.
 */
#include "payments/ui/ueb_ausw_dlg.h"

#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "payments/ueb_liste.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

const QString kUebAuswSection = QStringLiteral("UebAuswDlg");
// Must match the place of Anr in the texts of uebAuswZeilen and of "ANR" in the headings of
// buildListe.
constexpr int kUebAuswAnrSpalte = 8;

// Row r shows auftraege[r]. Verschieben uses row numbers as list indexes, so sorting the table by
// itself would move the wrong orders.
void uebAuswZeilen(QTableWidget* liste, const QList<UebAuftrag>& auftraege)
{
    // Going through zero rows drops the old cells together with their marks; otherwise a mark
    // could stay on a row that now shows another order.
    liste->setRowCount(0);
    liste->setRowCount(int(auftraege.size()));
    for (int r = 0; r < auftraege.size(); ++r) {
        const UebAuftrag& a = auftraege[r];
        const QStringList texte{a.Datum.toString(QStringLiteral("dd.MM.yyyy")),
                                a.Drucken,
                                a.Empf,
                                a.Betrag.toString() + u' ',
                                a.WSymbol,
                                a.VZweck1,
                                a.EmpfKonto,
                                a.EmpfBlz,
                                QString::number(a.Anr)};
        for (int c = 0; c < texte.size(); ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // setItem hands the item to the table, which deletes it when its rows are removed.
            liste->setItem(r, c, item);
        }
    }
    liste->resizeColumnsToContents();
}

QList<int> uebAuswAnr(const QList<UebAuftrag>& auftraege)
{
    QList<int> anr;
    for (const UebAuftrag& a : auftraege)
        anr << a.Anr;
    return anr;
}

} // namespace

TUebAuswDlg::TUebAuswDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UebAuswDlg"));
    setWindowTitle(QStringLiteral("Überweisungen auswählen"));
    setMinimumSize(780, 565);
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildListe(QStringLiteral("Diese Überweisungen jetzt nicht erzeugen:"), ObenListe, NachUntenBtn, true), 1);
    root->addWidget(buildListe(QStringLiteral("Diese Überweisungen erstellen:"), UntenListe, NachObenBtn, false), 1);

    auto* buttons = new QHBoxLayout;
    StapelLoeschenBtn = AddDialogButton(this, buttons, QStringLiteral("Stapel &löschen"), QStringLiteral("StapelLoeschenBtn"));
    buttons->addStretch();
    OKBtn = AddDialogButton(this, buttons, QStringLiteral("&Alle Überweisungen aus der unteren Liste erzeugen"),
                            QStringLiteral("OKBtn"));
    ZurueckBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    AddHelpButton(this, buttons, 187);
    root->addLayout(buttons);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);

    connect(StapelLoeschenBtn, &QPushButton::clicked, this, &TUebAuswDlg::StapelLoeschenClick);
    connect(OKBtn, &QPushButton::clicked, this, &TUebAuswDlg::OKClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLookAndFeel(this);
    resize(820, 600);
    // Comes after resize() so that the default size does not overwrite restored bounds.
    RestoreFormBounds(kUebAuswSection, this);
}

TUebAuswDlg::~TUebAuswDlg() = default;

// Hands the new table and move button back through the two reference parameters, so each call
// fills its own pair of members. `oben` chooses the object names, the arrow and the direction of
// the move.
QWidget* TUebAuswDlg::buildListe(const QString& titel, QTableWidget*& liste, QPushButton*& verschieben, bool oben)
{
    auto* box = new QGroupBox(titel, this);
    auto* row = new QHBoxLayout(box);
    liste = new QTableWidget(0, 9, box);
    liste->setObjectName(oben ? QStringLiteral("ObenListe") : QStringLiteral("UntenListe"));
    liste->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Neu"), QStringLiteral("Empfänger"),
                                      QStringLiteral("Betrag"), QString(), QStringLiteral("Verwendungszweck"),
                                      QStringLiteral("Konto (Empf.)"), QStringLiteral("BLZ (Empf.)"), QStringLiteral("ANR")});
    liste->setColumnHidden(kUebAuswAnrSpalte, true);
    liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->verticalHeader()->hide();
    liste->horizontalHeader()->setStretchLastSection(true);
    // An empty list shows its whole headings too ("Verwendungszweck").
    liste->resizeColumnsToContents();
    row->addWidget(liste, 1);

    auto* knoepfe = new QVBoxLayout;
    auto* alle = new QPushButton(QStringLiteral("A"), box);
    alle->setToolTip(QStringLiteral("Alle markieren"));
    auto* keine = new QPushButton(QStringLiteral("K"), box);
    keine->setToolTip(QStringLiteral("Keine markieren"));
    verschieben = new QPushButton(oben ? QStringLiteral("Markierte ↓") : QStringLiteral("Markierte ↑"), box);
    verschieben->setObjectName(oben ? QStringLiteral("NachUntenBtn") : QStringLiteral("NachObenBtn"));
    verschieben->setToolTip(oben ? QStringLiteral("Markierte Überweisungen in die untere Liste verschieben")
                                 : QStringLiteral("Markierte Überweisungen in die obere Liste verschieben"));
    for (QPushButton* b : {alle, keine, verschieben})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    row->addLayout(knoepfe);
    // The lambdas run long after this method has returned, so they keep a copy of the pointer, not
    // the reference parameter.
    QTableWidget* l = liste;
    connect(alle, &QPushButton::clicked, this, [l] { AlleMarkieren(l, true); });
    connect(keine, &QPushButton::clicked, this, [l] { AlleMarkieren(l, false); });
    // The button beside the upper table moves down, so `oben` serves directly as `nachUnten`.
    connect(verschieben, &QPushButton::clicked, this, [this, oben] { Verschieben(oben); });
    return box;
}

// Accepting and rejecting both end here, so the bounds are saved whichever way the dialog closes.
void TUebAuswDlg::done(int result)
{
    SaveFormBounds(kUebAuswSection, this);
    QDialog::done(result);
}

void TUebAuswDlg::zeigen()
{
    uebAuswZeilen(ObenListe, m_oben);
    uebAuswZeilen(UntenListe, m_unten);
    StatusLabel->setText(QStringLiteral(" Überweisungen erstellen: ") + QString::number(m_unten.size()));
}

// Replaces both stacks. Only "J" leads to the lower one, any other value to the upper one, and the
// given order is kept: 11 "J", 12 "N", 13 "J" give 11, 13 below and 12 above.
void TUebAuswDlg::LoadAuftraege(const QList<UebAuftrag>& auftraege)
{
    m_oben.clear();
    m_unten.clear();
    for (const UebAuftrag& a : auftraege)
        (a.Drucken == u"J" ? m_unten : m_oben).append(a);
    zeigen();
}

QList<int> TUebAuswDlg::ObenAnr() const
{
    return uebAuswAnr(m_oben);
}

QList<int> TUebAuswDlg::UntenAnr() const
{
    return uebAuswAnr(m_unten);
}

void TUebAuswDlg::AlleMarkieren(QTableWidget* liste, bool alle)
{
    if (alle)
        liste->selectAll();
    else
        liste->clearSelection();
}

// Changes only the lists in memory; the database learns of the move when OKClick saves the split.
// With nothing marked both stacks stay as they are.
void TUebAuswDlg::Verschieben(bool nachUnten)
{
    QTableWidget* von = nachUnten ? ObenListe : UntenListe;
    QList<UebAuftrag>& quelle = nachUnten ? m_oben : m_unten;
    QList<UebAuftrag>& ziel = nachUnten ? m_unten : m_oben;
    QList<int> zeilen;
    for (const QModelIndex& i : von->selectionModel()->selectedRows())
        zeilen << i.row();
    // Highest row first, because takeAt shifts the rows behind it. With rows 1 and 3 of A, B, C, D
    // marked, D goes first and then B; the other way round, index 3 would no longer exist after B.
    // prepend restores the order B, D.
    std::sort(zeilen.begin(), zeilen.end(), std::greater<>());
    QList<UebAuftrag> bewegt;
    for (int r : zeilen)
        if (r >= 0 && r < quelle.size())
            bewegt.prepend(quelle.takeAt(r));
    // Moved orders join at the end of the target and are not sorted in by date.
    ziel += bewegt;
    zeigen();
}

// Deletes the orders of the lower stack from the database after a confirmation; the upper stack is
// untouched and the dialog stays open.
void TUebAuswDlg::StapelLoeschenClick()
{
    if (m_unten.isEmpty()) {
        showInformation(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."));
        return;
    }
    if (MsgDlg(QStringLiteral("Sind Sie sicher, dass Sie alle Überweisungen aus dem unteren Stapel löschen möchten?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    db::Connection& conn = MainConnection();
    try {
        db::UnitOfWork einheit(conn);
        UebStapelLoeschen(conn, UntenAnr());
        einheit.commit();
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Überweisungen konnten nicht gelöscht werden."), e);
        return;
    }
    // Reached only after the commit, so after a database error the stack still shows its orders.
    m_unten.clear();
    zeigen();
}

// Passes the orders of both stacks first, then the chosen ones: 12 above and 11, 13 below give
// (12, 11, 13) and (11, 13). It opens no unit of work itself and relies on the one in OKClick.
bool TUebAuswDlg::SetDrucken()
{
    if (!UebSetDrucken(MainConnection(), ObenAnr() + UntenAnr(), UntenAnr())) {
        showInformation(QStringLiteral("Die Druckliste (Liste unten) ist leer. Es können keine Überweisungen erstellt "
                                       "werden."));
        return false;
    }
    return true;
}

// A complete stack passes and an incomplete one is refused with its text. For orders not assigned,
// the user sees the hint and then decides; only Yes goes on.
bool TUebAuswDlg::CheckDtaVollstaendig()
{
    const UebDtaPruefung p = UebCheckDtaVollstaendig(MainConnection(), m_unten, Vars ? Vars->GeldSymbol : QString());
    switch (p.ergebnis) {
    case UebDtaPruefung::Vollstaendig:
        return true;
    case UebDtaPruefung::Unvollstaendig:
        showInformation(p.text);
        return false;
    case UebDtaPruefung::NichtZugeordnet:
        showInformation(p.hinweis);
        return MsgDlg(p.text, mtConfirmation, 0, mbYesNo) == mrYes;
    }
    return false;
}

void TUebAuswDlg::OKClick()
{
    try {
        // The flags are committed when the selection is confirmed; a refused one leaves them
        // pending for the next confirmation, which writes them all again.
        db::UnitOfWork einheit(MainConnection());
        const bool dtaus = Modus == UebModus::DtausKonto || Modus == UebModus::DtausBlz;
        // The flags are written before the check, and a refusal by SetDrucken skips the check, so
        // the user is not asked about an output that cannot happen. Either refusal keeps the
        // dialog open.
        if (!SetDrucken() || (dtaus && !CheckDtaVollstaendig())) {
            einheit.offenLassen();
            return;
        }
        einheit.commit();
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Auswahl konnte nicht gespeichert werden."), e);
        return;
    }
    accept();
}

} // namespace kovaro
