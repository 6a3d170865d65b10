#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kovaro::db {

class Connection;

/// One statement of a script with the line it starts on (for error messages).
struct ScriptStatement
{
    QString sql;
    int line = 1;
};

/// Splits a ";"-terminated script into statements. Understands "SET TERM x ;" so that procedure and
/// trigger bodies (which contain ";") stay whole, and ignores terminators inside strings, quoted
/// identifiers and comments. The SET TERM lines themselves are not returned.
[[nodiscard]] std::vector<ScriptStatement> splitScript(const QString& script);

/// A statement's text without its /* */ comments, trimmed.
[[nodiscard]] QString withoutComments(const QString& sql);

/// Splits a definition list at the commas outside brackets and quotes ("A INTEGER, B NUMERIC(15,2)").
[[nodiscard]] QStringList splitTopLevel(const QString& text);

/// Runs scripts on a connection's shared transaction. Parameters are never rewritten here:
/// PSQL uses ":var" itself. Each statement is committed (retaining) so that later statements see
/// the objects earlier ones made; "COMMIT" and "ROLLBACK" lines are honoured; isql-only settings
/// (SET AUTODDL, SET SQL DIALECT, SET NAMES) are skipped.
class ScriptRunner
{
public:
    enum class OnError { Stop, Continue };

    struct Result
    {
        int executed = 0;
        QStringList errors; ///< "Zeile N: message"
        [[nodiscard]] bool ok() const { return errors.isEmpty(); }
    };

    /// With OnError::Stop the first failure rolls back the failed statement and ends the run.
    static Result run(Connection& conn, const QString& script, OnError onError = OnError::Stop);
};

} // namespace kovaro::db
