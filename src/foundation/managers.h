#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// One row of `VERWALTER` as the manager dialogs edit it. Empty texts are stored as NULL. The SMTP
/// password is not part of it: it lives in the secret store (SmtpPasswords), and `MAILPASSWORT`
/// is always written NULL. `WBZPW` is the salted hash of the start password, never the password.
struct ManagerRecord
{
    int nr = 0;
    QString verwName, verwFirma, verwStr, verwOrt;
    QString verwTel, verwTel2, verwFax, verwMob;
    QString verwMail, sonstiges, verwWww;
    QString kontoInh, konto, blz, bank;
    std::optional<int> liefKnr;
    QString ustId;
    std::optional<int> rechNr;
    QString rechNrStr;
    bool mailOutlook = false;
    QString mailServer;
    bool mailLogin = false;
    QString mailBenutzer;
    std::optional<int> mailPort;
    QString faxServer;
    QString passwordHash; ///< WBZPW; empty: no start password
    QString loginName;
    std::optional<int> iaktObj, iaktEinh;

    [[nodiscard]] bool hasPassword() const { return !passwordHash.isEmpty(); }
    /// "<VERWNAME> <<LOGINNAME>>".
    [[nodiscard]] QString displayName() const;
    bool operator==(const ManagerRecord&) const = default;
};

/// What the manager list and the login show of a manager; whether he has a start password, but
/// not its hash.
struct ManagerListRow
{
    int nr = 0;
    QString verwName, verwFirma, loginName, verwStr, verwOrt;
    QString verwTel, verwTel2, verwFax, verwMob, verwMail;
    bool hasPassword = false;

    [[nodiscard]] QString displayName() const;
};

/// "Meier <HM>": the name, a blank and the abbreviation in angle brackets.
[[nodiscard]] QString managerDisplayName(const QString& verwName, const QString& loginName);

/// The managers (`VERWALTER`): reading and writing rows, the start-password checks and the
/// remembered manager of this workstation user. Writers do not commit; the caller does.
class Managers
{
public:
    /// Every manager ordered by name.
    [[nodiscard]] static QList<ManagerListRow> list(db::Connection& c);
    [[nodiscard]] static std::optional<ManagerRecord> load(db::Connection& c, int nr);
    static void insert(db::Connection& c, const ManagerRecord& r);
    static void update(db::Connection& c, const ManagerRecord& r);
    /// Throws DbError when the database refuses (a house or letting contract still refers to him).
    static void remove(db::Connection& c, int nr);

    [[nodiscard]] static int count(db::Connection& c);
    [[nodiscard]] static bool exists(db::Connection& c, int nr);
    /// The houses assigned to the manager (house 0, the letter texts, not counted).
    [[nodiscard]] static int houseCount(db::Connection& c, int nr);
    /// The lowest manager number houses use; 0 when no house names one.
    [[nodiscard]] static int lowestHouseManager(db::Connection& c);

    /// The stored hash of the manager's start password; empty when he has none (or does not exist).
    [[nodiscard]] static QString passwordHash(db::Connection& c, int nr);
    /// Whether `entry` opens the manager's start: the master password, or his own password (exact).
    /// A manager without a password accepts anything.
    [[nodiscard]] static bool checkPassword(db::Connection& c, int nr, const QString& entry,
                                            const QString& masterPassword);

    /// Replaces start passwords still stored in clear (older data, an imported database) by their
    /// hashes; retaining commit when any was replaced. A row another workstation holds locked is left
    /// for the next connect. Returns the number replaced.
    static int hashClearPasswords(db::Connection& c);
    /// Rewrites a text column of `VERWALTER` (one of the program's own column names) row by row:
    /// `replace` gets each non-empty value and returns the new one (nullopt leaves the row; an empty
    /// text stores NULL). A row changes only while it still holds the value read, and a row another
    /// workstation holds locked is left for later; `changed` hears of each row changed. Retaining
    /// commit when any changed. Returns the number changed.
    static int rewriteColumn(db::Connection& c, const QString& column,
                             const std::function<std::optional<QString>(const QString&)>& replace,
                             const std::function<void(int nr, const QString& old)>& changed = {});

    /// The manager remembered for this workstation user (KOVA.INI [Voreinstellungen] AKTVERWALTER):
    /// without one, the lowest manager that houses use; a remembered manager who no longer exists is
    /// replaced by that one, which is written back.
    [[nodiscard]] static int rememberedManager(db::Connection& c);
    static void rememberManager(int nr);
};

/// The wrong-entry counter of a password prompt: the `limit`-th wrong entry ends the prompt.
class WrongPasswordCounter
{
public:
    explicit WrongPasswordCounter(int limit) : m_limit(limit) {}
    /// Counts a wrong entry; true when it is the last one allowed.
    bool countWrong() { return ++m_count >= m_limit; }
    void reset() { m_count = 0; }
    [[nodiscard]] int count() const { return m_count; }

private:
    int m_limit;
    int m_count = 0;
};

} // namespace kovaro
