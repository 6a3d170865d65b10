#pragma once

#include "foundation/schema.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kovaro {

/// The statements of the program's DDL that make one object, read from the same scripts a new
/// database is installed from, so that a table or routine made later in an existing database has
/// exactly the form a new one has.
class DdlAuszug
{
public:
    explicit DdlAuszug(Schema::Database which = Schema::Database::Main);

    /// CREATE TABLE `table` with every ALTER TABLE of it, its indexes and triggers (as CREATE OR
    /// ALTER), the generators named in `generators` (with their start values) and, with `rows`, the
    /// rows the DDL inserts into it; in script order. Empty when the DDL has no such table.
    [[nodiscard]] QStringList tabelle(const QString& table, const QStringList& generators = {}, bool rows = true) const;
    /// Only the rows the DDL inserts into `table`.
    [[nodiscard]] QStringList zeilen(const QString& table) const;
    /// The definition of one column as the DDL declares it ("NAME TYPE ... DEFAULT ... NOT NULL"),
    /// from CREATE TABLE or a later ALTER TABLE ADD; empty when the DDL has none.
    [[nodiscard]] QString spalte(const QString& table, const QString& column) const;
    /// The type part of spalte() ("VARCHAR(255) CHARACTER SET WIN1252"), without default and null flag.
    [[nodiscard]] QString spaltenTyp(const QString& table, const QString& column) const;
    /// The named constraints of `table` that are foreign keys, as "CONSTRAINT X FOREIGN KEY ..." clauses.
    [[nodiscard]] QStringList fremdschluessel(const QString& table) const;
    /// The statement that makes the procedure, function or trigger `name`, as CREATE OR ALTER;
    /// empty when none.
    [[nodiscard]] QString routine(const QString& name) const;
    /// The procedures and functions of the DDL that `sql` names (calls), in script order.
    [[nodiscard]] QStringList aufgerufeneRoutinen(const QString& sql) const;

private:
    struct Eintrag
    {
        QString sql;
        QString text; ///< without comments
    };
    std::vector<Eintrag> m_statements;
};

} // namespace kovaro
