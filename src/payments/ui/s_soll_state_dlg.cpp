/*
 * Shows, for one month, a two-column list with one row per status line of the houses. The
 * constructor builds only the empty widgets; Fuellen loads title, houses and rows, and
 * ShowMonthStatus calls it before opening the window modally. The house list read through DM_2
 * fills the hidden combo box and also decides which houses the status query gets.
 */
#include "payments/ui/s_soll_state_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/main_dm.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro {

TSSollStateDlg::TSSollStateDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SSollStateDlg"));
    setWindowTitle(QStringLiteral("Status der Sollstellungen"));

    auto* root = new QVBoxLayout(this);
    MonatGroup = new QGroupBox(this);
    MonatGroup->setObjectName(QStringLiteral("MonatGroup"));
    auto* group = new QVBoxLayout(MonatGroup);
    SollgestelltLabel = new QLabel(QStringLiteral("Sollgestellt"), MonatGroup);
    SollgestelltLabel->setObjectName(QStringLiteral("SollgestelltLabel"));
    SollgestelltLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    group->addWidget(SollgestelltLabel);
    HausListe = new QTreeWidget(MonatGroup);
    HausListe->setObjectName(QStringLiteral("HausListe"));
    HausListe->setColumnCount(2);
    HausListe->setHeaderHidden(true);
    HausListe->setRootIsDecorated(false);
    HausListe->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this the last column would take the spare width; now column 0 stretches and the
    // status column keeps its 90 pixels.
    HausListe->header()->setStretchLastSection(false);
    HausListe->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    HausListe->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    HausListe->header()->resizeSection(1, 90);
    HausListe->setMinimumSize(460, 280);
    group->addWidget(HausListe);
    root->addWidget(MonatGroup);

    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ZurueckBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    AddHelpButton(this, buttons, 175)->setText(QStringLiteral(" &Hilfe"));
    root->addLayout(buttons);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    // The window is held at the layout's size hint and cannot be resized by hand, so the list's
    // minimum of 460 x 280 largely sets its size.
    root->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLookAndFeel(this);
}

// Can be called repeatedly, because box and list are cleared before they are refilled. Without
// DM_2 the house list stays empty and the query runs with no houses.
void TSSollStateDlg::Fuellen(int jahr, int monat, SollFlagTabelle tabelle, int hausNr)
{
    MonatGroup->setTitle(SollMonatsTitel(jahr, monat));
    QStringList haeuser;
    int akt = hausNr; // the caller's house stays its own
    const int index = DM_2 ? DM_2->FillHausList(haeuser, akt, -1) : 0;
    HausCBox->clear();
    HausCBox->addItems(haeuser);
    HausCBox->setCurrentIndex(index);
    HausListe->clear();
    for (const QString& zeile : SollMonatsStatusZeilen(MainConnection(), tabelle, jahr, monat, haeuser)) {
        // The split is at the last tab, so earlier tabs stay in the first column: "A\tB\tC" gives
        // "A\tB" and "C". A line without a tab yields -1 and appears whole in both columns.
        const qsizetype tab = zeile.lastIndexOf(u'\t');
        // Passing the list as parent appends the row and hands over ownership; clear() deletes it.
        auto* item = new QTreeWidgetItem(HausListe, {zeile.left(tab), zeile.mid(tab + 1)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Filling comes first because exec blocks until the window closes; its result is not used.
void TSSollStateDlg::ShowMonthStatus(int jahr, int monat, SollFlagTabelle tabelle, int hausNr)
{
    Fuellen(jahr, monat, tabelle, hausNr);
    exec();
}

} // namespace kovaro
