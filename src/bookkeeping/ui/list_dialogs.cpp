#include "bookkeeping/ui/list_dialogs.h"

#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"

namespace kovaro {

void Hinweis(const QString& text)
{
    MsgDlg(text, mtInformation, 0, mbOK);
}

bool KeinEintrag(const DataGrid* grid)
{
    if (grid->currentSourceRow() >= 0)
        return false;
    Hinweis(Vars ? Vars->MsgKeinEintrag : QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."));
    return true;
}

} // namespace kovaro
