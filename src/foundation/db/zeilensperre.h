#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace Firebird {
class ITransaction;
}

namespace kovaro::db {

class Connection;

/// A record a window holds while it edits it. Against every other window, of this program or of
/// another workstation, for as long as the window holds it: a row of SATZSPERRE (table and key)
/// inserted by a transaction of its own beside the shared one, which never commits. The key
/// refuses the same record to every other holder until this one lets go (`freigeben`, the
/// destructor) or its program ends (the engine rolls the transaction back with the attachment).
/// Commits and rollbacks of the shared transaction leave it alone: the window may save as often as
/// it likes while it edits.
///
/// Where the row itself must be kept from every other writer while the window has its changes
/// pending, `zeileSperren` locks it in the shared transaction (`... WITH LOCK`) after a savepoint:
/// that part lasts until the shared transaction's next commit, and `freigeben` returns to the
/// savepoint (nothing written before it goes back).
class Zeilensperre
{
public:
    /// Takes record `schluessel` of `tabelle` (the program's own names); null when another holder
    /// has it (or another writer holds the row `zeileSperren` locks). Other database errors
    /// propagate.
    [[nodiscard]] static std::unique_ptr<Zeilensperre> nehmen(Connection& conn, const QString& tabelle, const QString& schluessel,
                                                             const std::function<void()>& zeileSperren = {});
    ~Zeilensperre();
    Zeilensperre(const Zeilensperre&) = delete;
    Zeilensperre& operator=(const Zeilensperre&) = delete;

    /// Lets go of the record (and of the row, unless a commit did); nothing happens a second time.
    void freigeben() noexcept;
    /// Still held: not let go of, and the connection it was taken on still attached.
    [[nodiscard]] bool gehalten() const;

private:
    explicit Zeilensperre(Connection& conn);

    Connection& m_conn;
    Firebird::ITransaction* m_transaktion = nullptr;
    QString m_savepoint; ///< of the row's lock in the shared transaction; empty without one
    bool m_ohneTabelle = false;
};

} // namespace kovaro::db
