/*
 * Exercises the manager rows of table VERWALTER against the fixture's database, together with the
 * login password check, the SMTP passwords and the remembered manager in the ini file. A record
 * built by sampleManager goes in through Managers and is read back both through Managers and by
 * plain SQL, so that the stored columns are checked as well as the loaded record. SMTP passwords
 * take another path: they live in the fixture's secret store or, failing that, in the session. The
 * installation has to be set before a key is looked up, because it is part of that key.
 */
#include "support/qt_printers.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/password_hash.h"
#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"
#include "manager_fixture.h"

using namespace kovaro;
using kovaro::test::queryColumn;
using kovaro::test::queryInt;
using kovaro::test::queryValue;

namespace {

class ManagersTest : public kovaro::test::ManagerFixture
{
protected:
    static QString text(const QString& sql) { return db::toString(queryValue(mainConn(), sql)); }
};

// Two sample managers differ in their number alone. The password hash stays empty, so a test that
// needs a login password sets it on the record first.
ManagerRecord sampleManager(int nr)
{
    ManagerRecord r;
    r.nr = nr;
    r.verwName = QStringLiteral("Meier");
    r.verwFirma = QStringLiteral("Meier Hausverwaltung");
    r.verwMail = QStringLiteral("meier@example.org");
    r.blz = QStringLiteral("123 456 78");
    r.mailServer = QStringLiteral("smtp.example.org");
    r.mailLogin = true;
    r.mailBenutzer = QStringLiteral("meier");
    r.mailPort = 587;
    r.loginName = QStringLiteral("HM");
    r.rechNr = 17;
    return r;
}

} // namespace

TEST_F(ManagersTest, RowsRoundTripWithEmptyTextsAsNullAndNoSmtpPasswordInTheTable)
{
    ManagerRecord r = sampleManager(3);
    r.passwordHash = hashPassword(QStringLiteral("abcd"));
    // Row 99 goes in first, yet the list further down must start with Meier, so insertion order
    // does not decide. Its MAILPASSWORT also shows that a value there does not disturb the list.
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, MAILPASSWORT) VALUES (99, 'Zander', 'x')"));
    Managers::insert(mainConn(), r);
    auto loaded = Managers::load(mainConn(), 3);
    // Stops the test here when the row is missing, because the next lines dereference the
    // optional.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, r);
    EXPECT_EQ(loaded->displayName(), QStringLiteral("Meier <HM>"));

    r.blz.clear(); // "BLZ löschen"
    r.mailPort.reset();
    r.passwordHash.clear();
    Managers::update(mainConn(), r);
    // The count is 1 only when all four columns are NULL; a single empty string or leftover value
    // makes it 0. MAILPASSWORT belongs in the condition because neither insert nor update may
    // write one.
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE NR = 3 AND BLZ IS NULL AND "
                                                  "MAILPORT IS NULL AND WBZPW IS NULL AND MAILPASSWORT IS NULL")),
              1);
    // NULL has to come back as the same empty text and empty port that went in, otherwise the
    // records differ.
    EXPECT_EQ(*Managers::load(mainConn(), 3), r);

    const QList<ManagerListRow> rows = Managers::list(mainConn());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].displayName(), QStringLiteral("Meier <HM>"));
    EXPECT_FALSE(rows[0].hasPassword);
    EXPECT_EQ(Managers::count(mainConn()), 2);
    EXPECT_FALSE(Managers::load(mainConn(), 4));
}

TEST_F(ManagersTest, PasswordChecksAgainstTheHashAndTheMasterPassword)
{
    ManagerRecord with = sampleManager(1);
    with.passwordHash = hashPassword(QStringLiteral("Geheim1"));
    Managers::insert(mainConn(), with);
    Managers::insert(mainConn(), sampleManager(2));

    // Manager 1 has the password "Geheim1", manager 2 has none. The own password is compared
    // exactly, including case and blanks, while the master password ignores case. An empty master
    // must not match an empty entry, or "master switched off" would let manager 1 in without a
    // password.
    struct Case
    {
        const char* name;
        int nr;
        const char* entry;
        const char* master;
        bool accepted;
    } cases[] = {
        {"own password", 1, "Geheim1", "MORVANTI", true},
        {"own password in other case", 1, "geheim1", "MORVANTI", false},
        {"own password with a blank", 1, "Geheim1 ", "MORVANTI", false},
        {"empty entry", 1, "", "MORVANTI", false},
        {"master in any case", 1, "morVanti", "MORVANTI", true},
        {"changed master setting", 1, "Hausmeister", "hausmeister", true},
        {"old master after a change", 1, "MORVANTI", "hausmeister", false},
        {"master switched off", 1, "", "", false},
        {"manager without password", 2, "", "MORVANTI", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Managers::checkPassword(mainConn(), c.nr, QString::fromUtf8(c.entry), QString::fromUtf8(c.master)),
                  c.accepted)
            << c.name;

    // The stored value is a salted hash with the interactive costs (64 MiB, two passes): two
    // hashes of one password differ and both verify.
    setMinimalPasswordHashCostForTests(false);
    // Only this hash is made at full cost; the switch goes back right after it so that later
    // hashing stays cheap. The m value counts KiB, so 65536 is 64 MiB.
    const QString again = hashPassword(QStringLiteral("Geheim1"));
    setMinimalPasswordHashCostForTests(true);
    EXPECT_TRUE(again.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << again.toStdString();
    EXPECT_NE(again, with.passwordHash);
    EXPECT_TRUE(verifyPassword(again, QStringLiteral("Geheim1")));
    EXPECT_FALSE(isPasswordHash(QStringLiteral("Geheim1")));
    // Clear text in the place of a hash does not verify even against itself. Rows that still hold
    // clear text therefore have to be hashed before a login can succeed.
    EXPECT_FALSE(verifyPassword(QStringLiteral("Geheim1"), QStringLiteral("Geheim1")));
}

TEST_F(ManagersTest, ConnectingHashesClearPasswordsAndMovesSmtpPasswordsIntoTheStore)
{
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, WBZPW, MAILPASSWORT) VALUES (1, 'Alt', 'abcd', 'smtp-geheim')"));
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, WBZPW, MAILPASSWORT) VALUES (2, 'Leer', '', '')"));
    // dm2 opens a connection of its own and would not see uncommitted rows.
    mainConn().commitRetaining();

    TMain_DM dm2;
    ASSERT_EQ(ConnectDatabase(dm2, database().path()), 1);
    const QString stored = text(QStringLiteral("SELECT WBZPW FROM VERWALTER WHERE NR = 1"));
    EXPECT_TRUE(isPasswordHash(stored)) << stored.toStdString();
    // The empty master password switches the master off, so only the converted own password can be
    // the reason for success.
    EXPECT_TRUE(Managers::checkPassword(mainConn(), 1, QStringLiteral("abcd"), QString()));
    // Nothing of either secret is left in the table in clear.
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE WBZPW = 'abcd' OR "
                                                  "MAILPASSWORT IS NOT NULL AND MAILPASSWORT <> ''")),
              0);
    // The key contains the installation, so the same database path has to be set to find what
    // connecting stored.
    SmtpPasswords::setInstallation(database().path());
    EXPECT_EQ(SmtpPasswords::read(1), std::optional<QString>(QStringLiteral("smtp-geheim")));
    EXPECT_EQ(store.secrets.value(SmtpPasswords::key(1)), QStringLiteral("smtp-geheim"));
    // A null and an empty QString compare equal, so this holds for NULL and for an empty text: an
    // empty password must not turn into a hash.
    EXPECT_EQ(text(QStringLiteral("SELECT WBZPW FROM VERWALTER WHERE NR = 2")), QString());

    // A second connect leaves the hash as it is.
    dm2.Disconnect();
    ASSERT_EQ(ConnectDatabase(dm2, database().path()), 1);
    // Hashing a second time would take a new salt and give another text, so equality proves that
    // the value was not touched.
    EXPECT_EQ(text(QStringLiteral("SELECT WBZPW FROM VERWALTER WHERE NR = 1")), stored);
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(ManagersTest, SmtpPasswordsFallBackToTheSessionWithoutAStore)
{
    SmtpPasswords::setInstallation(QStringLiteral("/a/kovaro2009.fdb"));
    EXPECT_TRUE(SmtpPasswords::write(1, QStringLiteral("eins")));
    SmtpPasswords::setInstallation(QStringLiteral("/b/kovaro2009.fdb"));
    // Neither the store nor the session may hand "eins" from installation /a to /b.
    EXPECT_FALSE(SmtpPasswords::read(1)) << "another installation has its own key";

    store.available = false;
    // False says that the password was not stored permanently. It is kept for the session all the
    // same, as the next read shows.
    EXPECT_FALSE(SmtpPasswords::write(2, QStringLiteral("zwei")));
    const int callsAfterFailure = store.calls;
    EXPECT_EQ(SmtpPasswords::read(2), std::optional<QString>(QStringLiteral("zwei")));
    EXPECT_EQ(store.calls, callsAfterFailure) << "a missing store is not asked again";

    int asked = 0;
    // Stands in for asking the user and counts how often that happens.
    const auto ask = [&]() -> std::optional<QString> {
        ++asked;
        return QStringLiteral("drei");
    };
    EXPECT_EQ(SmtpPasswords::forSending(3, ask), std::optional<QString>(QStringLiteral("drei")));
    EXPECT_EQ(SmtpPasswords::forSending(3, ask), std::optional<QString>(QStringLiteral("drei")));
    EXPECT_EQ(asked, 1) << "asked once, then kept for the session";
    // When the question brings no answer there is no password, and the empty optional is passed
    // on.
    EXPECT_FALSE(SmtpPasswords::forSending(4, [] { return std::optional<QString>(); }));

    SmtpPasswords::remove(3);
    EXPECT_FALSE(SmtpPasswords::read(3));
    SmtpPasswords::resetSession();
    EXPECT_FALSE(SmtpPasswords::read(2)) << "the session ends with the run";

    // Without any store, a password found in the table lives for the session only; the column is
    // cleared all the same.
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, MAILPASSWORT) VALUES (5, 'fuenf')"));
    SmtpPasswords::setStore(nullptr);
    // One row had a password, so one is reported as moved.
    EXPECT_EQ(SmtpPasswords::moveFromDatabase(mainConn()), 1);
    EXPECT_EQ(SmtpPasswords::read(5), std::optional<QString>(QStringLiteral("fuenf")));
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE MAILPASSWORT IS NOT NULL")), 0);
}

TEST_F(ManagersTest, RememberedManagerFallsBackToTheLowestManagerOfAHouse)
{
    Managers::insert(mainConn(), sampleManager(4));
    Managers::insert(mainConn(), sampleManager(7));
    // House 1 belongs to manager 7 and house 2 to manager 4. The expected 4 is thus the lowest
    // manager number, not the manager of the first house.
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (1, 7)"));
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (2, 4)"));
    IniFile kova(iniPath(ini::KovaIni));

    kova.DeleteKey(QStringLiteral("Voreinstellungen"), QStringLiteral("AKTVERWALTER"));
    EXPECT_EQ(Managers::rememberedManager(mainConn()), 4);
    // With no entry at all the fallback is only returned, not written.
    EXPECT_FALSE(kova.ValueExists(QStringLiteral("Voreinstellungen"), QStringLiteral("AKTVERWALTER")));

    Managers::rememberManager(7);
    EXPECT_EQ(Managers::rememberedManager(mainConn()), 7);

    // Section and key are spelled in other case on purpose: they must hit the same entry. Manager
    // 55 does not exist, so the answer falls back to 4, and this time the wrong entry is replaced
    // by 4.
    kova.WriteInteger(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("aktverwalter"), 55);
    EXPECT_EQ(Managers::rememberedManager(mainConn()), 4);
    EXPECT_EQ(kova.ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("AKTVERWALTER"), 0), 4);

    EXPECT_EQ(Managers::houseCount(mainConn(), 7), 1);
    // A manager who still has a house cannot be deleted.
    EXPECT_THROW(Managers::remove(mainConn(), 7), db::DbError);
}
