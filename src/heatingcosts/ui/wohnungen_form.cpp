/*
 * Lets the user split the units of a house between two lists and stores the right-hand one as the
 * units for the A data sheet. The constructor builds the widgets and loads both lists from the
 * database, the four arrow buttons all end in verschiebe, and ZurueckClick saves and closes. Each
 * item keeps its unit number under Qt::UserRole; sorting and saving use that number, not the
 * visible text.
 */
#include "heatingcosts/ui/wohnungen_form.h"

#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/ui/look.h"
#include "heatingcosts/a_exp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro::heating {

// The body reads m_haus because haus has already been moved from.
TForm_Wohnungen::TForm_Wohnungen(ExportObjekt haus, const QString& hausZeile, QWidget* parent)
    : QDialog(parent), m_haus(std::move(haus))
{
    setWindowTitle(QStringLiteral("Wohnungsauswahl für A-Satz"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(hausZeile, this));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Wohnungen des Objekts:"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Wohnungen für den A-Satz:"), this), 0, 2);
    lbUebrig = new QListWidget(this);
    lbUebrig->setObjectName(QStringLiteral("lbUebrig"));
    lbGewaehlt = new QListWidget(this);
    lbGewaehlt->setObjectName(QStringLiteral("lbGewaehlt"));
    for (QListWidget* l : {lbUebrig, lbGewaehlt})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->addWidget(lbUebrig, 1, 0);
    g->addWidget(lbGewaehlt, 1, 2);
    auto* mitte = new QVBoxLayout;
    mitte->addStretch();
    auto knopf = [&](const QString& t, const char* name, QBoxLayout* in) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(name));
        in->addWidget(b);
        return b;
    };
    connect(knopf(QStringLiteral(">"), "btnInclude", mitte), &QPushButton::clicked, this,
            [this] { verschiebe(lbUebrig, lbGewaehlt, false); });
    connect(knopf(QStringLiteral(">>"), "btnIncludeAll", mitte), &QPushButton::clicked, this,
            [this] { verschiebe(lbUebrig, lbGewaehlt, true); });
    connect(knopf(QStringLiteral("<"), "btnExclude", mitte), &QPushButton::clicked, this,
            [this] { verschiebe(lbGewaehlt, lbUebrig, false); });
    connect(knopf(QStringLiteral("<<"), "btnExcludeAll", mitte), &QPushButton::clicked, this,
            [this] { verschiebe(lbGewaehlt, lbUebrig, true); });
    mitte->addStretch();
    g->addLayout(mitte, 1, 1);
    root->addLayout(g, 1);
    auto* zeile = new QHBoxLayout;
    auto* hilfe = knopf(QStringLiteral(" &Hilfe"), "btnHilfe", zeile);
    zeile->addStretch();
    auto* zurueck = knopf(QStringLiteral("&Zurück"), "btnZurueck", zeile);
    auto* abbruch = knopf(QStringLiteral("&Abbruch"), "btnAbbruch", zeile);
    root->addLayout(zeile);
    connect(hilfe, &QPushButton::clicked, this, [] { showHelpTopic(383); });
    connect(zurueck, &QPushButton::clicked, this, &TForm_Wohnungen::ZurueckClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    try {
        db::Connection& conn = MainConnection();
        for (const AExpEinheit& e : AExpGewaehlt(conn, m_haus.onr))
            (new QListWidgetItem(e.text(), lbGewaehlt))->setData(Qt::UserRole, e.enr);
        for (const AExpEinheit& e : AExpUebrig(conn, m_haus.onr))
            (new QListWidgetItem(e.text(), lbUebrig))->setData(Qt::UserRole, e.enr);
    } catch (const std::exception&) {
        MsgDlg(QStringLiteral("Error 0001 : Fehler Form_Wohnung : Activate"), mtInformation, 0, mbOK);
    }
    // Makes a first row current, which also selects it in this selection mode, so > and < have
    // something to move at once; an empty list has no row 0.
    for (QListWidget* l : {lbUebrig, lbGewaehlt})
        if (l->count() > 0)
            l->setCurrentRow(0);
    ApplyLookAndFeel(this);
    resize(640, 420);
}

void TForm_Wohnungen::verschiebe(QListWidget* von, QListWidget* nach, bool alle)
{
    // The pointers are gathered before anything moves, because takeItem shifts the rows below it
    // and a running index would skip items.
    QList<QListWidgetItem*> items;
    for (int i = 0; i < von->count(); ++i)
        if (alle || von->item(i)->isSelected())
            items << von->item(i);
    for (QListWidgetItem* item : items) {
        // takeItem hands the item over without deleting it and insertItem gives it to the other
        // list, so text and unit number travel along. The row is looked up anew since earlier
        // moves may have changed it.
        QListWidgetItem* neu = von->takeItem(von->row(item));
        int pos = 0;
        // Finds the first item whose unit number is not smaller, which keeps an ascending list
        // ascending: unit 5 moved into 1, 4, 7 stops at position 2, before 7.
        while (pos < nach->count() && nach->item(pos)->data(Qt::UserRole).toInt() < neu->data(Qt::UserRole).toInt())
            ++pos;
        nach->insertItem(pos, neu);
    }
}

void TForm_Wohnungen::ZurueckClick()
{
    if (lbGewaehlt->count() == 0) {
        MsgDlg(QStringLiteral("Bitte wählen Sie eine Wohnung."), mtInformation, 22, mbOK);
        return;
    }
    QList<int> einheiten;
    for (int i = 0; i < lbGewaehlt->count(); ++i)
        einheiten << lbGewaehlt->item(i)->data(Qt::UserRole).toInt();
    // accept runs only after a successful save; on an exception the dialog stays open with the
    // lists as they are, so the user can try again or cancel.
    try {
        AExpSpeichern(MainConnection(), m_haus, einheiten);
    } catch (const std::exception&) {
        MsgDlg(QStringLiteral("Error 0002 : Fehler Form_Wohnung : Übernehmen"), mtInformation, 0, mbOK);
        return;
    }
    accept();
}

} // namespace kovaro::heating
