/*
 * Builds the small owner estate that the master data tests share and offers two lookups on it.
 * SetUp runs the base first, then writes addresses, links house 1 to one of them and gives house 2
 * its owner rows, all in one commit. The addresses must come before the links, because the links
 * find their numbers by name through eig. The list module object fills the global U1_DM for its
 * own lifetime and leaves a module that is already there alone.
 */
#include "eig_fixture.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "reports/u1_dm.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

MitListenModul::MitListenModul()
{
    // If a module already exists, m_dm stays empty, and the destructor then has nothing to
    // withdraw.
    if (!U1_DM) {
        m_dm = std::make_unique<TU1_DM>(*Main_DM);
        U1_DM = m_dm.get();
    }
}

MitListenModul::~MitListenModul()
{
    // Clears the global only while it still points to this object's module. The body runs before
    // m_dm is destroyed, so U1_DM never points to a deleted module.
    if (m_dm && U1_DM == m_dm.get())
        U1_DM = nullptr;
}

void OwnerTest::SetUp()
{
    HouseTest::SetUp();
    // Addresses that are already present are kept and nothing is added, so the estate is not
    // doubled.
    if (num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR > 0")) > 0)
        return;
    const auto adresse = [](const QString& werte) {
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT, ENOTIZ) VALUES "
                            "(GEN_ID(EIGADR_EIGNR_GEN, 1), %1)")
                 .arg(werte));
    };
    adresse(QStringLiteral("'Müller', 'Hans', 'Hauptstraße 1', '80331 München', NULL"));
    adresse(QStringLiteral("'O''Brien', 'Anna', 'Lindenweg 2', '10115 Berlin', NULL"));
    // The line break and the double quotes in the note are there for the CSV export, which has to
    // flatten them.
    adresse(QStringLiteral("'Schulz', NULL, 'Große Straße 3', '20095 Hamburg', 'Erste Zeile' || ASCII_CHAR(13) || "
                           "ASCII_CHAR(10) || 'zweite \"Zeile\"'"));
    adresse(QStringLiteral("'Quote \"X\" 50%', 'Eva', NULL, '50667 Köln', NULL"));
    adresse(QStringLiteral("'Unused_Name', 'Udo', NULL, NULL, NULL"));
    exec(QStringLiteral("UPDATE OBJEKTE SET EIGNR = %1 WHERE ONR = 1").arg(eig(QStringLiteral("Müller"))));
    haus(2, 1, QStringLiteral("WEG Lindenweg"));
    const auto owner = [](int id, int knr, int enr, int eigNr) {
        exec(QStringLiteral("INSERT INTO EIGENTUEMER (ONR, KNR, ENR, ID, EIGNR) VALUES (2, %1, %2, %3, %4)")
                 .arg(knr)
                 .arg(enr)
                 .arg(id)
                 .arg(eigNr));
    };
    // In this data a KNR ending in 00 is the unit's present owner and one ending in 01 its former
    // owner.
    owner(1, 200100, 1, eig(QStringLiteral("O'Brien")));
    owner(2, 200101, 1, eig(QStringLiteral("Schulz")));
    owner(3, 200200, 2, -1);
    owner(4, 200201, 2, eig(QStringLiteral("Schulz")));
    mainConn().commitRetaining();
}

int OwnerTest::eig(const QString& name)
{
    // The fallback -999 for an unknown name differs from -1, which is a real value here: the
    // placeholder owner.
    return int(queryInt(mainConn(), QStringLiteral("SELECT EIGNR FROM EIGADR WHERE ENAME = '%1'")
                                        .arg(QString(name).replace(u'\'', QStringLiteral("''"))),
                        -999));
}

QStringList OwnerTest::namen(const EigListeAbfrage& abfrage)
{
    QueryDataset ds(mainConn());
    EigListeOeffnen(ds, abfrage);
    QStringList r;
    const int f = ds.fieldIndex(QStringLiteral("ENAME"));
    for (int i = 0; i < ds.rowCount(); ++i) {
        ds.setCurrentRow(i);
        const db::DbValue v = ds.value(f);
        // NULL becomes an empty string, so the placeholder row appears in the result as "".
        r << (std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString());
    }
    return r;
}

} // namespace kovaro::test
