#pragma once

// Bank files (the debit runs' QIF and DTAUS files, the transfer list's and the letting management's
// DTAUS files) get their names only once the flags of their orders are committed, and that commit
// carries the file itself (table LASTSCHRIFTDATEI, named after its first producer). Until then a file
// stands beside its name under a temporary name no banking program reads. Should the program end
// between the commit and the name, its next start on the same PC, or the next file run there, gives
// that temporary file its name; should it end before the commit, they remove the temporary file. So
// after any end, at the latest then, an order is either flagged and in exactly one file, or open and
// in no file: never flagged without its file, never in a file a banking program may read while it is
// still offered for the next run, and never in a file that got its name twice.

#include "payments/dtaus_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
class UnitOfWork;
} // namespace db

/// What a file carries, as its messages name it (column ART).
enum class BankDateiArt : int {
    Lastschriften = 0,
    Ueberweisungen = 1,
};

/// The files of one run.
class BankDateien
{
public:
    explicit BankDateien(db::Connection& conn, BankDateiArt art = BankDateiArt::Lastschriften);
    /// Removes the temporary files of a run whose records were not committed (they went back with its
    /// transaction).
    ~BankDateien();
    BankDateien(const BankDateien&) = delete;
    BankDateien& operator=(const BankDateien&) = delete;

    /// Writes `bytes` beside `pfad` under a temporary name that no banking program reads, so that a
    /// folder or disk that takes no file shows before anything is committed, and records the file in
    /// the run's open transaction (no commit). False with a message naming the file. Throws DbError.
    [[nodiscard]] bool vormerken(const QString& pfad, const QByteArray& bytes, QString* fehler = nullptr);
    /// Once the run's flags and records are committed: gives each file its name and ends its record,
    /// in a commit of its own. A file that cannot be named (a folder or disk that refuses it, a
    /// database error) stays recorded for the next start or run; false with a message that says so.
    /// A file that got its name but whose record could not end (the connection broke) stands in its
    /// folder: false with a message that says so; the next start or run only ends the record.
    [[nodiscard]] bool ablegen(QString* fehler = nullptr);
    /// Makes `job` the DTAUS file procedure of the run's unit of work `einheit`: the file is recorded
    /// here, the unit committed with it (between the two hooks, which tests use to look at the
    /// folder or to end the run) and ended, or rolled back, and the file named through `ablegen`
    /// after that.
    void anbinden(DtausFileJob& job, std::unique_ptr<db::UnitOfWork>& einheit, std::function<void()> vorDemFestschreiben = {},
                  std::function<void()> nachDemFestschreiben = {});
    /// Says that the run's records are committed (`anbinden` says so itself): from then on a file
    /// that does not get its name waits with its record for the next start or run, rather than going
    /// with the run.
    void festgeschrieben() { m_festgeschrieben = true; }
    /// The files that have their names, in order.
    [[nodiscard]] QStringList abgelegte() const;

    /// Called in `ablegen` right after a file got its name, before its record ends (tests end the
    /// run or its connection here).
    std::function<void()> nachDemBenennen;

private:
    struct Datei
    {
        int nr = 0;
        QString pfad;
        QByteArray bytes;
        bool abgelegt = false;
        int notiz = -1; ///< the locked note of the temporary file while the run goes on

    };
    db::Connection& m_conn;
    BankDateiArt m_art;
    std::vector<Datei> m_dateien;
    bool m_festgeschrieben = false;
};

/// Where this PC notes the temporary files of its running file runs (the settings folder's
/// "Bankdateien", or the one set).
[[nodiscard]] QString BankDateienNotizordner();
void BankDateienNotizordnerSetzen(const QString& ordner);

/// Removes the temporary files of this PC's ended runs that never committed their records, and puts
/// in place the files a run of this PC recorded but did not name (the program ended in between),
/// whatever their kind. A file gets its name once: only a run's temporary file is put in place; once
/// that is gone the name was given, and the record only ends. One message per file: that it was made,
/// that neither it nor its temporary file is found (nothing is written then), or why it could not
/// be made (its record then waits for the next start or run). Throws DbError.
[[nodiscard]] QStringList BankDateienNachholen(db::Connection& conn);
/// The same with its messages shown, and a database error shown as such: the program's start and
/// every file run call it first.
void BankDateienNachholenUndMelden(db::Connection& conn);

} // namespace kovaro
