/*
 * Reads a Firebird database's structure from its system tables into text lines and compares two
 * such lists. Column lines are put together value by value here, while the other kinds arrive
 * finished from queries that concatenate them in SQL. Lines are matched as whole strings, so a
 * changed item shows up twice: once as too much, once as lacking.
 */
#include "support/schema_catalogue.h"

#include "foundation/db/query.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

QStringList schemaCatalogue(db::Connection& c)
{
    QStringList out;
    // Null flag and default come from the column first and from its domain second, so an inherited
    // NOT NULL counts like a declared one.
    db::Query q(c, QStringLiteral(
                       "select r.rdb$relation_name, r.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, "
                       "f.rdb$character_length, f.rdb$field_length, f.rdb$field_scale, f.rdb$field_precision, "
                       "coalesce(r.rdb$null_flag, f.rdb$null_flag, 0), "
                       "coalesce(r.rdb$default_source, f.rdb$default_source), f.rdb$character_set_id, "
                       "r.rdb$field_source "
                       "from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                       "join rdb$relations t on t.rdb$relation_name = r.rdb$relation_name "
                       "where coalesce(t.rdb$system_flag, 0) = 0"));
    for (q.exec(); q.next();) {
        QStringList parts;
        // The twelfth value, the domain, is left out of this loop because it needs its own
        // treatment below.
        for (int i = 0; i < 11; ++i)
            parts << db::toString(q.value(i)).trimmed().toUpper();
        const QString domain = db::toString(q.value(11)).trimmed();
        // Firebird names the implicit domain of a column RDB$ plus a running number, which can
        // differ between databases of equal structure, so such names become "-".
        parts << (domain.startsWith(QStringLiteral("RDB$")) ? QStringLiteral("-") : domain);
        out << QStringLiteral("column ") + parts.join(u' ');
    }
    q.close();
    // NOT NULL constraints are left out because the column lines already carry nullability. An
    // index over two columns gives two lines, one per segment.
    for (const char* sql :
         {"select 'constraint ' || trim(rdb$relation_name) || ' ' || trim(rdb$constraint_name) || ' ' || "
          "trim(rdb$constraint_type) from rdb$relation_constraints where rdb$constraint_type <> 'NOT NULL'",
          "select 'index ' || trim(i.rdb$relation_name) || ' ' || trim(i.rdb$index_name) || ' ' || "
          "trim(s.rdb$field_name) || ' ' || coalesce(i.rdb$unique_flag, 0) from rdb$indices i join rdb$index_segments s "
          "on s.rdb$index_name = i.rdb$index_name where coalesce(i.rdb$system_flag, 0) = 0 and "
          "i.rdb$index_name not starting 'RDB$'",
          "select 'generator ' || trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0",
          "select 'procedure ' || trim(rdb$procedure_name) || ' ' || rdb$procedure_source from rdb$procedures "
          "where coalesce(rdb$system_flag, 0) = 0",
          "select 'parameter ' || trim(p.rdb$procedure_name) || ' ' || p.rdb$parameter_type || ' ' || "
          "p.rdb$parameter_number || ' ' || trim(p.rdb$parameter_name) || ' ' || f.rdb$field_type || ' ' || "
          "coalesce(f.rdb$field_length, 0) || ' ' || coalesce(f.rdb$field_scale, 0) from rdb$procedure_parameters p "
          "join rdb$fields f on f.rdb$field_name = p.rdb$field_source where coalesce(p.rdb$system_flag, 0) = 0",
          "select 'function ' || trim(rdb$function_name) || ' ' || rdb$function_source from rdb$functions "
          "where coalesce(rdb$system_flag, 0) = 0",
          "select 'trigger ' || trim(rdb$trigger_name) || ' ' || trim(rdb$relation_name) || ' ' || rdb$trigger_type || "
          "' ' || rdb$trigger_sequence || ' ' || rdb$trigger_source from rdb$triggers where coalesce(rdb$system_flag, 0) = 0",
          "select 'view ' || trim(rdb$relation_name) || ' ' || rdb$view_source from rdb$relations where "
          "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is not null"})
        out += queryColumn(c, QString::fromLatin1(sql));
    // None of the queries has an ORDER BY, so only this sort makes the order repeatable.
    out.sort();
    return out;
}

std::string catalogueDifferences(const QStringList& actual, const QStringList& wanted)
{
    QStringList out;
    // The full line is compared and only the output is cut to 160 characters. With actual {a, b}
    // and wanted {b, c} the result is "+ a" and "- c"; it is empty when neither side has a line
    // the other lacks.
    for (const QString& line : actual)
        if (!wanted.contains(line))
            out << QStringLiteral("+ ") + line.left(160);
    for (const QString& line : wanted)
        if (!actual.contains(line))
            out << QStringLiteral("- ") + line.left(160);
    return out.join(u'\n').toStdString();
}

} // namespace kovaro::test
