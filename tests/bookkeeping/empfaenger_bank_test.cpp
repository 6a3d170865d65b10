// The payee of a transfer order for each kind of payee: the holder, else the name, with account,
// bank code and bank; a missing row gives empty texts, an unknown kind leaves the outputs alone.

#include "books_fixture.h"

#include "foundation/main_dm.h"

namespace kovaro::test {
namespace {

class EmpfaengerBankTest : public BooksTest
{
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // The empty EKONTOINH makes the name Berger the expected holder. Owner 502 has a holder
        // that differs from his name, so a mix-up of the two columns shows.
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EKONTOINH, EKONTO, EBLZ, EBANK) VALUES "
                            "(501, 'Berger', '', '4711', '100 200 30', 'Volksbank')"));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EKONTOINH, EKONTO, EBLZ, EBANK) VALUES "
                            "(502, 'Krause', 'Krause GbR', '815', '200 300 40', 'Postbank')"));
        // Payees are asked for by account number; this row leads from account 200100 to the
        // address 501.
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 501 WHERE ONR = 1 AND KNR = 200100"));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 502 WHERE ONR = 1 AND KNR = 200200"));
        exec(QStringLiteral("UPDATE BEWOHNER SET BKONTOINH = 'Max und Erika Mustermann', BKONTO = '1234', BBLZ = '300 400 50', "
                            "BBANK = 'Sparkasse' WHERE ONR = 1 AND KNR = 100100"));
        // BKONTOINH is left out on purpose: resident 100200 has to fall back to his name, Schmidt.
        exec(QStringLiteral("UPDATE BEWOHNER SET BKONTO = '5678', BBLZ = '300 400 50', BBANK = 'Sparkasse' WHERE ONR = 1 AND KNR = 100200"));
        exec(QStringLiteral("UPDATE LIEFERAN SET KONTO = '999', BLZ = '500 600 70', BANK = 'Commerzbank' WHERE LIEFKNR = 70001"));
        // BEZ and BANK differ so that the test can tell them apart: for a reserve account the bank
        // output is expected to carry BEZ, "Festgeld Rücklage", not "Deutsche Bank".
        exec(QStringLiteral("INSERT INTO RUECKBKT (NR, ONR, KNR, BEZ, BLZ, KONTO, BANK) VALUES "
                            "(1, 1, 1810, 'Festgeld Rücklage', '600 700 80', '777', 'Deutsche Bank')"));
    }
};

TEST_F(EmpfaengerBankTest, EachKindOfPayee)
{
    struct Fall
    {
        const char* name;
        int art, onr, nr;
        QStringList erwartet; // holder, account, bank code, bank
    };
    // Houses 77 and -1 in the supplier cases show that the supplier number alone finds the row.
    // The last two cases expect the starting texts back.
    const std::vector<Fall> faelle = {
        {"owner without holder: his name", 1, 1, 200100, {"Berger", "4711", "100 200 30", "Volksbank"}},
        {"owner with holder", 1, 1, 200200, {"Krause GbR", "815", "200 300 40", "Postbank"}},
        {"supplier: the house is not used", 2, 77, 70001, {"Heizöl Meier", "999", "500 600 70", "Commerzbank"}},
        {"resident with holder", 3, 1, 100100, {"Max und Erika Mustermann", "1234", "300 400 50", "Sparkasse"}},
        {"resident without holder: his name", 3, 1, 100200, {"Schmidt", "5678", "300 400 50", "Sparkasse"}},
        {"reserve savings account", 4, 1, 1810, {"Hausverwaltung", "777", "600 700 80", "Festgeld Rücklage"}},
        {"no resident row: empty", 3, 2, 100900, {"", "", "", ""}},
        {"no supplier row: empty", 2, -1, 70999, {"", "", "", ""}},
        {"reserve account -1: unchanged", 4, 1, -1, {"a", "b", "c", "d"}},
        {"unknown kind: unchanged", 7, 1, 100100, {"a", "b", "c", "d"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Distinct starting texts separate "left alone" from "emptied": an untouched output still
        // reads a, b, c or d, while a missing row must turn all four into empty strings.
        QString inhaber = QStringLiteral("a"), konto = QStringLiteral("b"), blz = QStringLiteral("c"), bank = QStringLiteral("d");
        dm().GetEmpfaengerBank(f.art, f.onr, f.nr, inhaber, konto, blz, bank);
        // Comparing one list reports all four texts on a mismatch. The extra parentheses keep the
        // macro from splitting the braces at their commas.
        EXPECT_EQ((QStringList{inhaber, konto, blz, bank}), f.erwartet);
    }
}

} // namespace
} // namespace kovaro::test
