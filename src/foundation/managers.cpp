#include "foundation/managers.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/password_hash.h"
#include "foundation/settings.h"

namespace kovaro {

namespace {

const QString kSection = QStringLiteral("Voreinstellungen");
const QString kKey = QStringLiteral("AKTVERWALTER");

db::DbValue textOrNull(const QString& s)
{
    return s.isEmpty() ? db::DbValue() : db::DbValue(s);
}

db::DbValue intOrNull(const std::optional<int>& v)
{
    return v ? db::DbValue(int64_t(*v)) : db::DbValue();
}

std::optional<int> optionalInt(const db::Query& q, const QString& column)
{
    if (q.isNull(column))
        return std::nullopt;
    return int(q.asInt(column));
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("J") : QStringLiteral("N");
}

// Every column the dialogs write, in one order for insert and update; MAILPASSWORT is written NULL
// so that no SMTP password stays in the table.
const QString kColumns = QStringLiteral(
    "VERWNAME, VERWFIRMA, VERWSTR, VERWORT, VERWTEL, VERWTEL2, VERWFAX, VERWMOB, VERWMAIL, SONSTIGES, VERWWWW, "
    "KONTOINH, KONTO, BLZ, BANK, LIEFKNR, USTID, RECHNR, RECHNRSTR, MAILOUTLOOK, MAILSERVER, MAILLOGIN, "
    "MAILBENUTZER, MAILPASSWORT, MAILPORT, FAXSERVER, WBZPW, LOGINNAME, IAKTOBJ, IAKTEINH");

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
        r.hasPassword = q.asInt("HATKENNWORT") == 1;
        rows.append(r);
    }
    return rows;
}

std::optional<ManagerRecord> Managers::load(db::Connection& c, int nr)
{
    db::Query q(c, QStringLiteral("SELECT * FROM VERWALTER WHERE NR = :NR"));
    q.bind("NR", nr);
    if (!q.execFirst())
        return std::nullopt;
    ManagerRecord r;
    r.nr = nr;
    r.verwName = q.asString("VERWNAME");
    r.verwFirma = q.asString("VERWFIRMA");
    r.verwStr = q.asString("VERWSTR");
    r.verwOrt = q.asString("VERWORT");
    r.verwTel = q.asString("VERWTEL");
    r.verwTel2 = q.asString("VERWTEL2");
    r.verwFax = q.asString("VERWFAX");
    r.verwMob = q.asString("VERWMOB");
    r.verwMail = q.asString("VERWMAIL");
    r.sonstiges = q.asString("SONSTIGES");
    r.verwWww = q.asString("VERWWWW");
    r.kontoInh = q.asString("KONTOINH");
    r.konto = q.asString("KONTO");
    r.blz = q.asString("BLZ");
    r.bank = q.asString("BANK");
    r.liefKnr = optionalInt(q, QStringLiteral("LIEFKNR"));
    r.ustId = q.asString("USTID");
    r.rechNr = optionalInt(q, QStringLiteral("RECHNR"));
    r.rechNrStr = q.asString("RECHNRSTR");
    r.mailOutlook = q.asString("MAILOUTLOOK") == u"J";
    r.mailServer = q.asString("MAILSERVER");
    r.mailLogin = q.asString("MAILLOGIN") == u"J";
    r.mailBenutzer = q.asString("MAILBENUTZER");
    r.mailPort = optionalInt(q, QStringLiteral("MAILPORT"));
    r.faxServer = q.asString("FAXSERVER");
    r.passwordHash = q.asString("WBZPW");
    r.loginName = q.asString("LOGINNAME");
    r.iaktObj = optionalInt(q, QStringLiteral("IAKTOBJ"));
    r.iaktEinh = optionalInt(q, QStringLiteral("IAKTEINH"));
    return r;
}

void Managers::insert(db::Connection& c, const ManagerRecord& r)
{
    QString values = kColumns;
    values.replace(QStringLiteral(", "), QStringLiteral(", :"));
    db::Query q(c, QStringLiteral("INSERT INTO VERWALTER (NR, %1) VALUES (:NR, :%2)").arg(kColumns, values));
    bindRecord(q, r);
    q.exec();
}

void Managers::update(db::Connection& c, const ManagerRecord& r)
{
    QStringList sets;
    for (const QString& column : kColumns.split(QStringLiteral(", ")))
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
    db::Query q(c, QStringLiteral("SELECT COUNT(*) AS ANZ FROM VERWALTER"));
    return q.execFirst() ? int(q.asInt("ANZ")) : 0;
}

bool Managers::exists(db::Connection& c, int nr)
{
    db::Query q(c, QStringLiteral("SELECT NR FROM VERWALTER WHERE NR = :INR"));
    q.bind("INR", nr);
    const bool found = q.execFirst();
    q.close();
    return found;
}

int Managers::houseCount(db::Connection& c, int nr)
{
    db::Query q(c, QStringLiteral("SELECT COUNT(ONR) AS ANZ FROM OBJEKTE WHERE VERWNR = :VNR AND ONR <> 0"));
    q.bind("VNR", nr);
    return q.execFirst() ? int(q.asInt("ANZ")) : 0;
}

int Managers::lowestHouseManager(db::Connection& c)
{
    db::Query q(c, QStringLiteral("SELECT MIN(VERWNR) AS VERWNR FROM OBJEKTE"));
    return q.execFirst() ? int(q.asInt("VERWNR")) : 0;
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
    return hash.isEmpty() || passwordAccepted(hash, entry, masterPassword);
}

int Managers::hashClearPasswords(db::Connection& c)
{
    struct Clear
    {
        int nr;
        QString password;
    };
    std::vector<Clear> clear;
    {
        db::Query q(c, QStringLiteral("SELECT NR, WBZPW FROM VERWALTER WHERE WBZPW <> ''"));
        for (q.exec(); q.next();) {
            const QString stored = q.asString("WBZPW");
            if (!isPasswordHash(stored))
                clear.push_back({int(q.asInt("NR")), stored});
        }
    }
    int replaced = 0;
    for (const Clear& row : clear) {
        // Only the value read is replaced: a password another workstation changed meanwhile stays.
        db::Query u(c, QStringLiteral("UPDATE VERWALTER SET WBZPW = :H WHERE NR = :NR AND WBZPW = :OLD"));
        u.bind("H", hashPassword(row.password)).bind("NR", row.nr).bind("OLD", row.password);
        try {
            u.exec();
            replaced += int(u.rowsAffected());
        } catch (const db::DbError& e) {
            if (!e.isLockConflict())
                throw;
        }
    }
    if (replaced > 0)
        c.commitRetaining();
    return replaced;
}

int Managers::rememberedManager(db::Connection& c)
{
    IniFile kova(iniPath(ini::KovaIni));
    int nr = kova.ReadInteger(kSection, kKey, -1);
    if (nr == -1)
        return lowestHouseManager(c);
    if (!exists(c, nr)) {
        nr = lowestHouseManager(c);
        kova.WriteInteger(kSection, kKey, nr);
    }
    return nr;
}

void Managers::rememberManager(int nr)
{
    IniFile(iniPath(ini::KovaIni)).WriteInteger(kSection, kKey, nr);
}

} // namespace kovaro
