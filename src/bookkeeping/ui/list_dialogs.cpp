/*
 * Tests a grid for a current row before a list command runs, with a fixed text while Vars is
 * unset.
 */
#include "bookkeeping/ui/list_dialogs.h"

#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"

namespace kovaro {

bool KeinEintrag(const DataGrid* grid)
{
    if (grid->currentSourceRow() >= 0)
        return false;
    showInformation(Vars ? Vars->MsgKeinEintrag : QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."));
    return true;
}

} // namespace kovaro
