#pragma once

#include <QStringList>

#include <string>

namespace kovaro::db {
class Connection;
}

namespace kovaro::test {

/// Everything of a database's structure that bringing it up to date could get wrong, one sorted line
/// per item: every column with its type, size, nullability, default and domain, the named
/// constraints, indexes, generators, and every procedure, function, trigger and view with its text.
[[nodiscard]] QStringList schemaCatalogue(db::Connection& c);

/// What `actual` has too much ("+") or lacks ("-") against `wanted`, one line each.
[[nodiscard]] std::string catalogueDifferences(const QStringList& actual, const QStringList& wanted);

} // namespace kovaro::test
