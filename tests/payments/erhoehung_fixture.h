/*
 * Prepares house 1 with three residents whose rents, shares and flags give easily checked results,
 * and offers helpers that read person and posting rows back as short strings. SetUp builds on the
 * books of PaymentTest, commits its changes and then creates the report data module behind the
 * global U1_DM. TearDown takes this down in the reverse order and removes the rows that tests may
 * have added for keys and owners. Tests that change data through the helpers must commit
 * themselves if the change is to last beyond a rollback.
 */
#pragma once

// House 1 of the books (a rental house) for increases and the VAT changeover:
//   unit 1 Mustermann (Z1 480.00, share S1 72, commercial at rate 1), unit 2 Schmidt (Z1 400.00,
//   share 60), unit 3 Graf with a graduated rent (Z1 500.00, STAFFEL 'J');
//   key 1 "Wohnfläche (m²)"; house 2 unit 1 a resident with nothing agreed.

#include "bookkeeping/payment_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"

namespace kovaro::test {

class ErhoehungTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        // Unit 3 is tied to the accounts 100300 and 200300. The UPDATE for Graf further down
        // changes an existing row and does not create one.
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 3, 100300, 200300, 'DG')"));
        exec(QStringLiteral("UPDATE WOHNUNG SET EBEZ = 'EG links' WHERE ONR = 1 AND ENR = 1"));
        exec(QStringLiteral("UPDATE WOHNUNG SET EBEZ = 'EG rechts' WHERE ONR = 1 AND ENR = 2"));
        exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 480, Z2 = 100, DRUCKWAS = 1 WHERE ONR = 1 AND KNR = 100100"));
        exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 400, ZDATUM1 = '2023-01-01', DRUCKWAS = 1 WHERE ONR = 1 AND KNR = 100200"));
        exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 500, STAFFEL = 'J', BNAME = 'Graf', BVNAME = 'Otto', DRUCKWAS = 1 "
                            "WHERE ONR = 1 AND KNR = 100300"));
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 72 WHERE ONR = 1 AND KNR = 100100"));
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 60 WHERE ONR = 1 AND KNR = 100200"));
        // The keys of the house are replaced as a whole, so that the entries offered by the
        // dialogs are exactly the two inserted here.
        exec(QStringLiteral("DELETE FROM BUSCHLU WHERE ONR = 1"));
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, EINHEIT, ART) VALUES (1, 1, 'Wohnfläche', 'm²', 1)"));
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, EINHEIT, ART) VALUES (3, 1, 'Personen', 'Pers.', 1)"));
        mainConn().commitRetaining();
        Vars->AktObjekt = 1;
        Vars->AktVerwalter = 1;
        Vars->AlleObjekteZeigen = false;
        // The member owns the module; the global pointer merely refers to it, and the code under
        // test reaches the module through that pointer.
        m_u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = m_u1.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared first, so that it does not point at a destroyed module
        // even for a moment.
        U1_DM = nullptr;
        m_u1.reset();
        // Drops what a test left uncommitted, so that the commit below makes nothing permanent but
        // the clean-up.
        mainConn().rollback();
        // The owners are detached from their address rows before those rows are deleted. Turned
        // round, they would refer to addresses that no longer exist for a while.
        for (const char* sql : {"DELETE FROM BUSCHLU WHERE ONR > 0", "UPDATE EIGENTUEMER SET EIGNR = -1 WHERE EIGNR > 0",
                                "DELETE FROM EIGADR WHERE EIGNR > 0", "DELETE FROM BUCHVORL"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    /// Columns of a person row, joined by blanks ("480.00 2024-03-01 1").
    static QString person(int onr, int knr, const char* spalten, const char* tabelle = "BEWOHNER")
    {
        QStringList teile;
        // In SQL a NULL makes the whole concatenation NULL. The replacement by '-' keeps the other
        // columns readable and makes an empty column visible in the expected text.
        for (const QString& s : QString::fromLatin1(spalten).split(u' '))
            teile << QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(20)), '-')").arg(s);
        return text(QStringLiteral("SELECT %1 FROM %2 WHERE ONR = %3 AND KNR = %4")
                        .arg(teile.join(QStringLiteral(" || ' ' || ")), QString::fromLatin1(tabelle))
                        .arg(onr)
                        .arg(knr));
    }
    /// The target postings of an account as "amount text".
    static QStringList soll(int onr, int knr)
    {
        return column(QStringLiteral("SELECT BETRAG || ' ' || TEXT FROM BUCHUNG WHERE ONRSOLL = %1 AND KSOLL = %2 ORDER BY BNR")
                          .arg(onr)
                          .arg(knr));
    }
    // Adds an address and ties it to an owner row that must exist already, because the second
    // statement is an UPDATE. The argument values is a piece of SQL such as "Z1 = 250" and may set
    // several columns, separated by commas. Nothing is committed here; that is left to the caller.
    static void owner(int onr, int knr, int eigNr, const char* name, const char* values)
    {
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (%1, '%2', 'Ulla')").arg(eigNr).arg(QString::fromUtf8(name)));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1, %2 WHERE ONR = %3 AND KNR = %4")
                 .arg(eigNr)
                 .arg(QString::fromUtf8(values))
                 .arg(onr)
                 .arg(knr));
    }

    std::unique_ptr<TU1_DM> m_u1;
};

} // namespace kovaro::test
