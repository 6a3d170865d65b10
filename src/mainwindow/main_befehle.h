#pragma once

#include "masterdata/alte_personen.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kovaro::db {
class Connection;
}

namespace kovaro {

/// A former resident or owner of a sub-account, as the former-occupant view lists them.
using FruehererBewohner = AltePerson;

/// The occupants of account `knr` of house `onr`: residents for an account below 200000, owners
/// (with their address-book names) otherwise.
[[nodiscard]] QList<FruehererBewohner> FruehereBewohnerLesen(db::Connection& conn, int onr, int knr);

/// The go-to command of a request code: the id of the command it runs, or empty for the codes that
/// do something else (14/15 on a sub-account, 20..22) or nothing.
[[nodiscard]] QString GotoBefehlId(int code);


} // namespace kovaro
