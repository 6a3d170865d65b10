/*
 * Connects the period calculation in TVars with the date edits of dialogs and ribbons. The ribbon
 * variants adapt their arguments and call the general functions, so the rules for computing and
 * hiding stand in one place. The group builder only creates and arranges the controls; it neither
 * computes a period nor connects signals.
 */
#include "foundation/ui/period_edits.h"

#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace kovaro {

// The "bis" edit comes before the "von" edit; both have the same type, so a swapped call still
// compiles.
void SetZeitraumDateEdit(TVars& vars, int kind, QString& vonText, int wholeKind, QDateEdit* bisEdit,
                         QDateEdit* vonEdit, int onr, QString& bisText)
{
    // Must run first: the edits below are filled from the ZeitraumVon and ZeitraumBis held in
    // vars.
    vars.SetZeitraum(kind, vonText, wholeKind, onr, bisText);
    if (vonEdit)
        vonEdit->setDate(vars.ZeitraumVon.date());
    if (bisEdit)
        bisEdit->setDate(vars.ZeitraumBis.date());
}

void SetZeitraumBarEdit(TVars& vars, int kind, int onr, int wholeKind, QDateEdit* bisItem, QDateEdit* vonItem)
{
    // The current dates go in as text, 5 March 2024 as "05.03.2024", and a missing item as an
    // empty string. Both strings are locals, so changes made to them end with this call.
    QString vonText = vonItem ? vonItem->date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    QString bisText = bisItem ? bisItem->date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    SetZeitraumDateEdit(vars, kind, vonText, wholeKind, bisItem, vonItem, onr, bisText);
}

void ShowZeitraumEdits(int kind, QWidget* vonEdit, QWidget* label, QWidget* label2, QWidget* bisEdit)
{
    const bool visible = kind != 8;
    for (QWidget* w : {vonEdit, label, label2, bisEdit})
        if (w)
            w->setVisible(visible);
}

void ShowZeitraumBarEdits(int kind, QWidget* vonItem, QWidget* bisItem)
{
    ShowZeitraumEdits(kind, vonItem, nullptr, nullptr, bisItem);
}

ZeitraumGruppe NeueZeitraumGruppe(QWidget* parent, int abstand, bool dehnen)
{
    ZeitraumGruppe g;
    g.box = new QGroupBox(QStringLiteral("Zeitraum"), parent);
    g.zeile = new QHBoxLayout(g.box);
    g.art = new QComboBox(g.box);
    g.art->setObjectName(QStringLiteral("ZeitCBox"));
    g.art->addItems(TVars::ZeitraumArtenListe());
    InstallEnterToNextControl(g.art);
    g.von = NeuesDatumsfeld(g.box, QStringLiteral("VonMEdit"));
    g.bis = NeuesDatumsfeld(g.box, QStringLiteral("BisMEdit"));
    g.vonLabel = new QLabel(QStringLiteral("von"), g.box);
    g.bisLabel = new QLabel(QStringLiteral("bis"), g.box);
    // With stretch 1 the combo takes the spare width; with 0 it claims none.
    g.zeile->addWidget(g.art, dehnen ? 1 : 0);
    g.zeile->addSpacing(abstand);
    g.zeile->addWidget(g.vonLabel);
    g.zeile->addWidget(g.von);
    g.zeile->addWidget(g.bisLabel);
    g.zeile->addWidget(g.bis);
    // The struct holds plain pointers and owns nothing: the controls belong to the box, and the
    // box to parent.
    return g;
}

} // namespace kovaro
