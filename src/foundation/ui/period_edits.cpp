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

void ShowZeitraumEdits(int kind, QWidget* vonEdit, QWidget* label, QWidget* label2, QWidget* bisEdit)
{
    const bool visible = kind != 8;
    for (QWidget* w : {vonEdit, label, label2, bisEdit})
        if (w)
            w->setVisible(visible);
}

} // namespace kovaro
