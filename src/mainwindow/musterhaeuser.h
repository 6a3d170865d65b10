#pragma once

#include "foundation/installation.h"

#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// The sample houses a new installation brings: 997 (rental), 998 (owners' association) and 999
/// (both), each with its bank, payment kinds, the accounts and keys of its chart template, units
/// with residents and owners, shares, meters, occupant counts and a year of target postings,
/// payments and paid invoices. Made through the same routines as the users' houses, from the data
/// files in ":/data/mainwindow/musterhaeuser/".
namespace Musterhaeuser {

/// The year the sample books cover.
constexpr int Jahr = 2025;

/// Makes the sample houses in the database the global objects are connected to, the shipped rows
/// (settings, manager 1, chart templates) already there. Commits (retaining) as the routines do;
/// throws on any error, leaving the caller to drop the half-made database.
void anlegen(db::Connection& conn);

/// The folder of the data files (tests may point it elsewhere).
[[nodiscard]] QString datenOrdner();
void setDatenOrdner(const QString& ordner);

} // namespace Musterhaeuser

/// The sample loader of a new installation: global objects of its own connected to the new
/// database for the time of the load, the program's own (if any) put back afterwards.
class MusterhausLader : public Installation::SampleLoader
{
public:
    void load(const db::ConnectParams& params) override;
};

} // namespace kovaro
