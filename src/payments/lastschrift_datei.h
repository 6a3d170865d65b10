#pragma once

// Debit files (QIF, DTAUS) get their names only once the flags of their debits are committed, and
// that commit carries the file itself (table LASTSCHRIFTDATEI). Should the program end between the
// commit and the name, its next start on the same PC, or the next debit run there, puts the file in
// place from its record. So after any end, at the latest then, a debit is either flagged and in
// exactly one file, or open and in no file: never flagged without its file, and never in a file a
// banking program may read while it is still offered for the next run.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The files of one debit run.
class LastschriftDateien
{
public:
    explicit LastschriftDateien(db::Connection& conn);
    /// Removes the temporary files of a run that did not get to `ablegen` (its records went back
    /// with its transaction).
    ~LastschriftDateien();
    LastschriftDateien(const LastschriftDateien&) = delete;
    LastschriftDateien& operator=(const LastschriftDateien&) = delete;

    /// Writes `bytes` beside `pfad` under a temporary name that no banking program reads, so that a
    /// folder or disk that takes no file shows before anything is committed, and records the file in
    /// the run's open transaction (no commit). False with a message naming the file. Throws DbError.
    [[nodiscard]] bool vormerken(const QString& pfad, const QByteArray& bytes, QString* fehler = nullptr);
    /// Once the run's flags and records are committed: gives each file its name and ends its record,
    /// in a commit of its own. A file that cannot be named stays recorded for the next start or run;
    /// false with a message that says so.
    [[nodiscard]] bool ablegen(QString* fehler = nullptr);
    /// The files that have their names, in order.
    [[nodiscard]] QStringList abgelegte() const;

private:
    struct Datei
    {
        int nr = 0;
        QString pfad;
        QByteArray bytes;
        bool abgelegt = false;
    };
    db::Connection& m_conn;
    std::vector<Datei> m_dateien;
    bool m_festgeschrieben = false;
};

/// Puts in place the files a debit run of this PC recorded but did not name (the program ended in
/// between). One message per file: that it was made, or why it could not be (its record then waits
/// for the next start or run). Throws DbError.
[[nodiscard]] QStringList LastschriftDateienNachholen(db::Connection& conn);
/// The same with its messages shown, and a database error shown as such: the program's start and
/// every debit run call it first.
void LastschriftDateienNachholenUndMelden(db::Connection& conn);

} // namespace kovaro
