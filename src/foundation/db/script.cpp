/*
 * Splits an SQL script into statements and runs them one after another on a connection, collecting
 * errors with the line each statement began on. The splitter makes a single pass in order, because
 * a SET TERM statement changes the terminator for the text after it. Two independent helpers strip
 * block comments and split comma lists.
 */
#include "foundation/db/script.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"

#include <QRegularExpression>

namespace kovaro::db {

std::vector<ScriptStatement> splitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::vector<ScriptStatement> out;
    QString term = QStringLiteral(";");
    QString current;
    int line = 1;
    int startLine = 1;
    const int n = script.size();

    // Ends the current statement. A SET TERM is consumed here and not handed out: "SET TERM ^ ;"
    // arrives as "SET TERM ^" and makes "^" the terminator. Blank statements, as from ";;",
    // vanish.
    auto flush = [&] {
        const QString stmt = current.trimmed();
        current.clear();
        if (stmt.isEmpty())
            return;
        const auto m = setTerm.match(stmt);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out.push_back({stmt, startLine});
    };

    for (int i = 0; i < n;) {
        const QChar c = script[i];
        // Until a statement has its first visible character, the start line moves along, so errors
        // point at the statement and not at blank lines or comments before it.
        if (current.trimmed().isEmpty()) {
            startLine = line;
            if (c.isSpace()) {
                if (c == u'\n')
                    ++line;
                ++i;
                current.clear();
                continue;
            }
        }
        // Quoted text is copied whole, so terminators and comment marks inside it have no effect.
        // A doubled quote stays inside, as in 'it''s'; an unclosed quote runs to the end of the
        // script.
        if (c == u'\'' || c == u'"') {
            const int start = i++;
            while (i < n) {
                if (script[i] == u'\n')
                    ++line;
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            current += QStringView(script).mid(start, i - start);
            continue;
        }
        // Stops before the newline, which the main loop then counts and keeps as the gap between
        // words.
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            // An unclosed comment swallows the rest of the script.
            const int end = script.indexOf(QStringLiteral("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            line += int(QStringView(script).mid(i, stop - i).count(u'\n'));
            // Keep comments inside a statement (a procedure body may document itself); drop them between.
            if (!current.trimmed().isEmpty())
                current += QStringView(script).mid(i, stop - i);
            i = stop;
            continue;
        }
        // Reached only outside quotes and comments. The terminator may have several characters;
        // near the end mid() returns a shorter piece, which does not match.
        if (QStringView(script).mid(i, term.size()).compare(term, Qt::CaseInsensitive) == 0) {
            i += int(term.size());
            flush();
            continue;
        }
        // "SET TERM ^ ;" is itself ended by the old terminator, which the branch above handles.
        if (c == u'\n')
            ++line;
        current += c;
        ++i;
    }
    // The last statement may lack a terminator.
    flush();
    return out;
}

ScriptRunner::Result ScriptRunner::run(Connection& conn, const QString& script, OnError onError)
{
    static const QRegularExpression skipped(
        QStringLiteral("^SET\\s+(AUTODDL|SQL\\s+DIALECT|NAMES|ECHO|LIST|STATS|PLAN|COUNT|HEADING|WARNINGS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commitRe(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollbackRe(QStringLiteral("^ROLLBACK(\\s+WORK)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    Result result;
    conn.clearStatementCache();
    for (const ScriptStatement& s : splitScript(script)) {
        // These settings are passed over without being sent or counted; SET TERM never gets this
        // far, as splitScript() consumes it.
        if (skipped.match(s.sql).hasMatch())
            continue;
        try {
            if (commitRe.match(s.sql).hasMatch()) {
                conn.commitRetaining();
            } else if (rollbackRe.match(s.sql).hasMatch()) {
                conn.rollbackRetaining();
            } else {
                conn.executeImmediate(s.sql);
                // Each statement is committed on its own, so a later failure or ROLLBACK does not
                // undo it.
                conn.commitRetaining();
            }
            ++result.executed;
        } catch (const DbError& e) {
            // A failing rollback is swallowed so that the statement's own error is still the one
            // reported.
            try {
                conn.rollbackRetaining();
            } catch (const DbError&) {
            }
            // The message goes in last, so a "%1" within it is left alone.
            result.errors << QStringLiteral("Zeile %1: %2").arg(s.line).arg(e.message());
            if (onError == OnError::Stop)
                break;
        }
    }
    return result;
}

QString withoutComments(const QString& sql)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    return QString(sql).remove(comment).trimmed();
}

// Splits at commas outside quotes and parentheses: "A NUMERIC(9,2), B INT" gives two parts.
QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    int depth = 0;
    QChar quote;
    QString current;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            // A doubled quote closes and reopens at once, so the text after it still counts as
            // quoted.
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // An empty part between two commas is kept, but a blank one at the end is dropped: "a,,b,"
    // gives "a", "" and "b".
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

} // namespace kovaro::db
