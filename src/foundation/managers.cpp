/*
 * Reads and writes the rows of `VERWALTER`, checks start passwords and remembers the current
 * manager in an INI file. Inserting and updating share one column list and one binding routine, so
 * both statements cover the same fields. `insert`, `update` and `remove` leave the commit to the
 * caller, whereas `rewriteColumn`, which also serves the hashing of clear passwords, commits what
 * it changed. The remembered manager is checked against the table when it is read, not when it is
 * stored.
 */
#include "foundation/managers.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/password_hash.h"
#include "foundation/settings.h"

namespace kovaro {

namespace {

// Section and key are used for both reading and writing the remembered manager, so the two must
// stay the same for both.
const QString kManagersSection = QStringLiteral("Voreinstellungen");
const QString kAktVerwalterKey = QStringLiteral("AKTVERWALTER");

// Stores an empty text as NULL, so a cleared field and one never filled look the same in the
// table.
db::DbValue textOrNull(const QString& s)
{
    return s.isEmpty() ? db::DbValue() : db::DbValue(s);
}

db::DbValue intOrNull(const std::optional<int>& v)
{
    return v ? db::DbValue(int64_t(*v)) : db::DbValue();
}

// Keeps NULL apart from 0, which a plain `asInt` into an int field could not express.
std::optional<int> managerOptionalInt(const db::Query& q, const QString& column)
{
    if (q.isNull(column))
        return std::nullopt;
    return int(q.asInt(column));
}

/// The first column of the first row as a number (0 without a row or for NULL); `p` binds :P.
int firstNumber(db::Connection& c, const QString& sql, std::optional<int> p = std::nullopt)
{
    db::Query q(c, sql);
    if (p)
        q.bind("P", *p);
    // A missing row and a NULL both end as 0, which suits the counts and the MIN of an empty
    // table.
    const int n = q.execFirst() ? int(db::toInt(q.value(0))) : 0;
    q.close();
    return n;
}

/// The name, address and contact columns a list row and a full row share.
template <class Row>
void readContact(const db::Query& q, Row& r)
{
    r.verwName = q.asString("VERWNAME");
    r.verwFirma = q.asString("VERWFIRMA");
    r.loginName = q.asString("LOGINNAME");
    r.verwStr = q.asString("VERWSTR");
    r.verwOrt = q.asString("VERWORT");
    r.verwTel = q.asString("VERWTEL");
    r.verwTel2 = q.asString("VERWTEL2");
    r.verwFax = q.asString("VERWFAX");
    r.verwMob = q.asString("VERWMOB");
    r.verwMail = q.asString("VERWMAIL");
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("J") : QStringLiteral("N");
}

// Every column the dialogs write, in one order for insert and update; MAILPASSWORT is written NULL
// so that no SMTP password stays in the table.
const QString kManagerSpalten = QStringLiteral(
    "VERWNAME, VERWFIRMA, VERWSTR, VERWORT, VERWTEL, VERWTEL2, VERWFAX, VERWMOB, VERWMAIL, SONSTIGES, VERWWWW, "
    "KONTOINH, KONTO, BLZ, BANK, LIEFKNR, USTID, RECHNR, RECHNRSTR, MAILOUTLOOK, MAILSERVER, MAILLOGIN, "
    "MAILBENUTZER, MAILPASSWORT, MAILPORT, FAXSERVER, WBZPW, LOGINNAME, IAKTOBJ, IAKTEINH");

// Binds :NR and one parameter for each name in `kManagerSpalten`. A column added to that list
// needs its bind here, and the reverse, or `insert` and `update` no longer match their parameters.
void bindRecord(db::Query& q, const ManagerRecord& r)
{
    q.bind("NR", r.nr)
        .bind("VERWNAME", textOrNull(r.verwName))
        .bind("VERWFIRMA", textOrNull(r.verwFirma))
        .bind("VERWSTR", textOrNull(r.verwStr))
        .bind("VERWORT", textOrNull(r.verwOrt))
        .bind("VERWTEL", textOrNull(r.verwTel))
        .bind("VERWTEL2", textOrNull(r.verwTel2))
        .bind("VERWFAX", textOrNull(r.verwFax))
        .bind("VERWMOB", textOrNull(r.verwMob))
        .bind("VERWMAIL", textOrNull(r.verwMail))
        .bind("SONSTIGES", textOrNull(r.sonstiges))
        .bind("VERWWWW", textOrNull(r.verwWww))
        .bind("KONTOINH", textOrNull(r.kontoInh))
        .bind("KONTO", textOrNull(r.konto))
        .bind("BLZ", textOrNull(r.blz))
        .bind("BANK", textOrNull(r.bank))
        .bind("LIEFKNR", intOrNull(r.liefKnr))
        .bind("USTID", textOrNull(r.ustId))
        .bind("RECHNR", intOrNull(r.rechNr))
        .bind("RECHNRSTR", textOrNull(r.rechNrStr))
        .bind("MAILOUTLOOK", yesNo(r.mailOutlook))
        .bind("MAILSERVER", textOrNull(r.mailServer))
        .bind("MAILLOGIN", yesNo(r.mailLogin))
        .bind("MAILBENUTZER", textOrNull(r.mailBenutzer))
        .bindNull("MAILPASSWORT")
        .bind("MAILPORT", intOrNull(r.mailPort))
        .bind("FAXSERVER", textOrNull(r.faxServer))
        .bind("WBZPW", textOrNull(r.passwordHash))
        .bind("LOGINNAME", textOrNull(r.loginName))
        .bind("IAKTOBJ", intOrNull(r.iaktObj))
        .bind("IAKTEINH", intOrNull(r.iaktEinh));
}

} // namespace

QString managerDisplayName(const QString& verwName, const QString& loginName)
{
    return verwName + QStringLiteral(" <") + loginName + u'>';
}

QString ManagerRecord::displayName() const
{
    return managerDisplayName(verwName, loginName);
}

QString ManagerListRow::displayName() const
{
    return managerDisplayName(verwName, loginName);
}

QList<ManagerListRow> Managers::list(db::Connection& c)
{
    // Whether a manager has a password is decided here, so that no list of hashes is ever read.
    db::Query q(c, QStringLiteral("SELECT NR, VERWNAME, VERWFIRMA, LOGINNAME, VERWSTR, VERWORT, VERWTEL, VERWTEL2, "
                                  "VERWFAX, VERWMOB, VERWMAIL, CASE WHEN COALESCE(WBZPW, '') = '' THEN 0 ELSE 1 END "
                                  "AS HATKENNWORT FROM VERWALTER ORDER BY VERWNAME"));
    QList<ManagerListRow> rows;
    for (q.exec(); q.next();) {
        ManagerListRow r;
        r.nr = int(q.asInt("NR"));
        readContact(q, r);
        // Only the 0 or 1 computed by the statement arrives here; NULL and an empty hash both
        // count as no password.
        r.hasPassword = q.asInt("HATKENNWORT") == 1;
        rows.append(r);
    }
    return rows;
}

std::optional<ManagerRecord> Managers::load(db::Connection& c, int nr)
{
    // `MAILPASSWORT` is not taken into the record although the statement selects all columns. An
    // unknown number gives nullopt, not an empty record.
    db::Query q(c, QStringLiteral("SELECT * FROM VERWALTER WHERE NR = :NR"));
    q.bind("NR", nr);
    if (!q.execFirst())
        return std::nullopt;
    ManagerRecord r;
    r.nr = nr;
    readContact(q, r);
    r.sonstiges = q.asString("SONSTIGES");
    r.verwWww = q.asString("VERWWWW");
    r.kontoInh = q.asString("KONTOINH");
    r.konto = q.asString("KONTO");
    r.blz = q.asString("BLZ");
    r.bank = q.asString("BANK");
    r.liefKnr = managerOptionalInt(q, QStringLiteral("LIEFKNR"));
    r.ustId = q.asString("USTID");
    r.rechNr = managerOptionalInt(q, QStringLiteral("RECHNR"));
    r.rechNrStr = q.asString("RECHNRSTR");
    r.mailOutlook = q.asString("MAILOUTLOOK") == u"J";
    r.mailServer = q.asString("MAILSERVER");
    r.mailLogin = q.asString("MAILLOGIN") == u"J";
    r.mailBenutzer = q.asString("MAILBENUTZER");
    r.mailPort = managerOptionalInt(q, QStringLiteral("MAILPORT"));
    r.faxServer = q.asString("FAXSERVER");
    r.passwordHash = q.asString("WBZPW");
    r.iaktObj = managerOptionalInt(q, QStringLiteral("IAKTOBJ"));
    r.iaktEinh = managerOptionalInt(q, QStringLiteral("IAKTEINH"));
    return r;
}

void Managers::insert(db::Connection& c, const ManagerRecord& r)
{
    QString values = kManagerSpalten;
    // Turns the column list into parameters: "VERWNAME, VERWFIRMA" becomes "VERWNAME, :VERWFIRMA",
    // and the colon before %2 in the statement supplies the first one. This relies on exactly a
    // comma and one blank between the names.
    values.replace(QStringLiteral(", "), QStringLiteral(", :"));
    db::Query q(c, QStringLiteral("INSERT INTO VERWALTER (NR, %1) VALUES (:NR, :%2)").arg(kManagerSpalten, values));
    bindRecord(q, r);
    q.exec();
}

// Writes all columns of the list, not only the changed ones. A record that was not loaded in full
// first would therefore set its empty fields to NULL. If no row has this NR, nothing is changed
// and nothing reported.
void Managers::update(db::Connection& c, const ManagerRecord& r)
{
    QStringList sets;
    for (const QString& column : kManagerSpalten.split(QStringLiteral(", ")))
        sets << column + QStringLiteral(" = :") + column;
    db::Query q(c, QStringLiteral("UPDATE VERWALTER SET %1 WHERE NR = :NR").arg(sets.join(QStringLiteral(", "))));
    bindRecord(q, r);
    q.exec();
}

void Managers::remove(db::Connection& c, int nr)
{
    db::Query q(c, QStringLiteral("DELETE FROM VERWALTER WHERE NR = :NR"));
    q.bind("NR", nr).exec();
}

int Managers::count(db::Connection& c)
{
    return firstNumber(c, QStringLiteral("SELECT COUNT(*) FROM VERWALTER"));
}

bool Managers::exists(db::Connection& c, int nr)
{
    return firstNumber(c, QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE NR = :P"), nr) > 0;
}

int Managers::houseCount(db::Connection& c, int nr)
{
    return firstNumber(c, QStringLiteral("SELECT COUNT(ONR) FROM OBJEKTE WHERE VERWNR = :P AND ONR <> 0"), nr);
}

int Managers::lowestHouseManager(db::Connection& c)
{
    // MIN skips NULL, so houses without a manager do not matter as long as another one names one.
    return firstNumber(c, QStringLiteral("SELECT MIN(VERWNR) FROM OBJEKTE"));
}

QString Managers::passwordHash(db::Connection& c, int nr)
{
    db::Query q(c, QStringLiteral("SELECT WBZPW FROM VERWALTER WHERE NR = :NR"));
    q.bind("NR", nr);
    return q.execFirst() ? q.asString("WBZPW") : QString();
}

bool Managers::checkPassword(db::Connection& c, int nr, const QString& entry, const QString& masterPassword)
{
    const QString hash = passwordHash(c, nr);
    // The empty hash is tested first, so for a manager without a password neither the entry nor
    // the master password is looked at.
    return hash.isEmpty() || passwordAccepted(hash, entry, masterPassword);
}

int Managers::hashClearPasswords(db::Connection& c)
{
    return rewriteColumn(c, QStringLiteral("WBZPW"), [](const QString& stored) -> std::optional<QString> {
        // Values already hashed are left alone, so the method can run at each connect without
        // hashing a hash.
        if (isPasswordHash(stored))
            return std::nullopt;
        return hashPassword(stored);
    });
}

int Managers::rewriteColumn(db::Connection& c, const QString& column,
                            const std::function<std::optional<QString>(const QString&)>& replace,
                            const std::function<void(int nr, const QString& old)>& changed)
{
    // A column name cannot be bound as a parameter and goes into the statement text, therefore it
    // is quoted.
    const QString col = db::quoteIdentifier(column);
    struct Row
    {
        int nr;
        QString old, value;
    };
    // All replacements are worked out before the first update, and the block ends the reading
    // query. An exception from `replace` thus leaves the table untouched.
    std::vector<Row> rows;
    {
        // The comparison is not true for NULL either, so `replace` sees only values with content.
        db::Query q(c, QStringLiteral("SELECT NR, %1 FROM VERWALTER WHERE %1 <> ''").arg(col));
        for (q.exec(); q.next();) {
            const QString old = db::toString(q.value(1));
            if (auto value = replace(old))
                rows.push_back({int(q.asInt("NR")), old, *value});
        }
    }
    int done = 0;
    for (const Row& row : rows) {
        // Only the value read is replaced: one another workstation changed meanwhile stays.
        db::Query u(c, QStringLiteral("UPDATE VERWALTER SET %1 = :V WHERE NR = :NR AND %1 = :OLD").arg(col));
        // An empty new value is stored as NULL, in line with `textOrNull`. :OLD carries the value
        // read above.
        u.bind("V", row.value.isEmpty() ? db::DbValue() : db::DbValue(row.value)).bind("NR", row.nr).bind("OLD", row.old);
        try {
            u.exec();
        } catch (const db::DbError& e) {
            // A locked row is skipped and the loop goes on with the next one; any other database
            // error leaves the method before its commit.
            if (!e.isLockConflict())
                throw;
            continue;
        }
        // Zero rows means the value was changed or the manager deleted since the read, so the row
        // is neither counted nor reported. `changed` is called before the commit below.
        if (u.rowsAffected() > 0) {
            ++done;
            if (changed)
                changed(row.nr, row.old);
        }
    }
    if (done > 0)
        c.commitRetaining();
    return done;
}

int Managers::rememberedManager(db::Connection& c)
{
    IniFile kova(iniPath(ini::KovaIni));
    int nr = kova.ReadInteger(kManagersSection, kAktVerwalterKey, -1);
    // -1 stands for no entry. The manager found in its place is returned but not written, so the
    // choice follows the houses until one is remembered.
    if (nr == -1)
        return lowestHouseManager(c);
    if (!exists(c, nr)) {
        nr = lowestHouseManager(c);
        // If no house names a manager, 0 is written. Unless a manager 0 exists, the next call
        // finds it missing and searches again.
        kova.WriteInteger(kManagersSection, kAktVerwalterKey, nr);
    }
    return nr;
}

void Managers::rememberManager(int nr)
{
    // The number is stored unchecked; `rememberedManager` tests on reading whether the manager
    // exists.
    kovaIni().WriteInteger(kManagersSection, kAktVerwalterKey, nr);
}

} // namespace kovaro
