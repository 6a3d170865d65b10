/*
 * Takes the lock on a record for an editing window and turns database errors into messages, so
 * that callers only test the returned pointer. The overload with a taker function does the work;
 * the table-and-key overload passes it a lambda, and SatzHaltenUndLesen and HausHalten build on
 * that one. The caller owns the lock object through the unique_ptr.
 */
#include "foundation/ui/satz_halten.h"

#include "foundation/db/db_error.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"

namespace kovaro {

namespace {

void fehlerZeigen(const QString& fehlerText, const std::exception& e)
{
    if (Vars)
        Vars->ShowDbError(fehlerText, e);
    else
        MsgDlg(fehlerText + QStringLiteral("\n\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
}

} // namespace

std::unique_ptr<db::Zeilensperre> SatzHalten(db::Connection& conn, const QString& tabelle, const QString& schluessel,
                                              const QString& fehlerText, const std::function<void()>& zeileSperren)
{
    // Capturing by reference works because the lambda is called before this function returns.
    return SatzHalten([&] { return db::Zeilensperre::nehmen(conn, tabelle, schluessel, zeileSperren); }, fehlerText);
}

std::unique_ptr<db::Zeilensperre> SatzHalten(const std::function<std::unique_ptr<db::Zeilensperre>()>& nehmen,
                                              const QString& fehlerText)
{
    // Only DbError is caught here; any other exception from `nehmen` reaches the caller.
    try {
        std::unique_ptr<db::Zeilensperre> sperre = nehmen();
        if (!sperre && Vars)
            Vars->ShowInBearbeitung();
        return sperre;
    } catch (const db::DbError& e) {
        fehlerZeigen(fehlerText, e);
        return nullptr;
    }
}

std::unique_ptr<db::Zeilensperre> SatzHaltenUndLesen(db::Connection& conn, const QString& tabelle, const QString& schluessel,
                                                      const QString& fehlerText, const std::function<void()>& frischLesen)
{
    std::unique_ptr<db::Zeilensperre> sperre = SatzHalten(conn, tabelle, schluessel, fehlerText);
    if (!sperre)
        return nullptr;
    try {
        frischLesen();
    } catch (const std::exception& e) {
        // Returning null destroys `sperre`, so no lock object outlives a failed read.
        fehlerZeigen(fehlerText, e);
        return nullptr;
    }
    return sperre;
}

std::unique_ptr<db::Zeilensperre> HausHalten(db::Connection& conn, int onr)
{
    return SatzHalten(conn, QStringLiteral("OBJEKTE"), QString::number(onr), QStringLiteral("Das Haus konnte nicht gelesen werden."));
}

} // namespace kovaro
