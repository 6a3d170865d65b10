#include "foundation/ui/period_edits.h"

#include "foundation/tvars.h"

#include <QDateEdit>

namespace kovaro {

void SetZeitraumDateEdit(TVars& vars, int kind, QString& vonText, int wholeKind, QDateEdit* bisEdit,
                         QDateEdit* vonEdit, int onr, QString& bisText)
{
    vars.SetZeitraum(kind, vonText, wholeKind, onr, bisText);
    if (vonEdit)
        vonEdit->setDate(vars.ZeitraumVon.date());
    if (bisEdit)
        bisEdit->setDate(vars.ZeitraumBis.date());
}

void SetZeitraumBarEdit(TVars& vars, int kind, int onr, int wholeKind, QDateEdit* bisItem, QDateEdit* vonItem)
{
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

} // namespace kovaro
