/*
 * Ties a command name to a handler that builds a new form for each call and prints from it.
 */
#include "reports/ui/bericht_befehle.h"

#include "foundation/ui/command_registry.h"
#include "reports/ui/bank_li_pr_form.h"

namespace kovaro {

void RegistriereBerichtBefehle(CommandRegistry& c)
{
    c.setHandler(QStringLiteral("SpeedButton15Click"), [] {
        TBankLiPrForm form;
        form.ListenArt = 20;
        form.PrintListe();
    });
}

} // namespace kovaro
