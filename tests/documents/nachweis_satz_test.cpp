/*
 * Checks the German date texts and the rows written to NACHWEIS and TERMINE, by writing through
 * the library and reading back with SQL. SetUp empties NACHWEIS, and rows are found again by the
 * number that the insert returned. The record tests join many columns into one string, so a single
 * comparison covers the whole row.
 */
#include "documents/nachweis_satz.h"
#include "support/sql_helpers.h"

namespace kovaro::test {
namespace {

class NachweisSatzTest : public SqlTest
{
protected:
    void SetUp() override { exec(QStringLiteral("DELETE FROM NACHWEIS")); }
};

TEST_F(NachweisSatzTest, GermanWeekdayWhateverTheLocale)
{
    // A default-constructed QLocale copies the current default, which is put back below. The
    // English default in between shows that the day names do not depend on it.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList tage{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    // 14 December 2026 is a Monday, so i = 0 gives "Mo" and i = 6, the 20th, gives "So".
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(DeutscherWochentag(QDate(2026, 12, 14).addDays(i)), tage[i]);
    QLocale::setDefault(vorher);
    EXPECT_EQ(NachweisDatumText(QDate(2026, 3, 5)), QStringLiteral("05.03.26"));
    EXPECT_EQ(NachweisZeitText(QTime(9, 7, 30)), QStringLiteral("09:07"));
    EXPECT_EQ(NachweisSpalten().size(), 37);
}

TEST_F(NachweisSatzTest, AutomaticRecordForAContact)
{
    AutoNachweis s;
    s.datum = QDate(2026, 12, 13);
    s.zeit = QTime(10, 15);
    // Ten characters more than the 80 that the stored row is expected to keep.
    s.betreff = QString(90, u'B');
    s.bemerkung = QStringLiteral("Text");
    s.dokument = QStringLiteral("/daten/nachweise/brief.pdf");
    s.ordner = 10001;
    s.lief = 17;
    const int nr = NachweisAutomatischAnlegen(conn(), s);
    // In SQL, joining NULL to a string makes the whole result NULL, so columns that may be empty
    // go through COALESCE. A -1 or "null" in the expected text marks a field that was left unset.
    EXPECT_EQ(column(QStringLiteral("SELECT WOTAG || '|' || CHAR_LENGTH(BETREFF) || '|' || LIEF || '|' || "
                                    "COALESCE(OBJEKT, -1) || '|' || COALESCE(KNR, -1) || '|' || COALESCE(ERLEDIGT, 'null') || '|' || "
                                    "ARCHIV_TREE_NR || '|' || COALESCE(BEWEIG, -1) || '|' || ZEIT FROM NACHWEIS WHERE NR = %1")
                         .arg(nr)),
              QStringList{QStringLiteral("So|80|17|-1|-1|null|10001|-1|10:15:00.0000")});
}

TEST_F(NachweisSatzTest, AutomaticRecordReleasedToThePortalForAnOwnerAndAResident)
{
    exec(QStringLiteral("INSERT INTO EIGENTUEMER (ONR, KNR, ENR, ID) VALUES (3, 200400, 4, 77)"));
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID) VALUES (3, 100400, 4, 55)"));
    AutoNachweis s;
    s.datum = QDate(2026, 12, 14);
    s.betreff = QStringLiteral("Abrechnung");
    s.dokument = QStringLiteral("/daten/nachweise/abr 2026.pdf");
    s.objekt = 3;
    s.knr = 200400;
    s.portal = true;
    s.portalKategorie = QStringLiteral("Hausgeldabrechnung");
    const int eig = NachweisAutomatischAnlegen(conn(), s);
    // The same structure is reused with only the number and category changed. 200400 is found in
    // EIGENTUEMER and gives type 2 with ID 77; 100400 is found in BEWOHNER and gives type 1 with
    // ID 55.
    s.knr = 100400;
    s.portalKategorie = QStringLiteral("Nebenkostenabrechnung");
    const int bew = NachweisAutomatischAnlegen(conn(), s);
    const QString sql = QStringLiteral("SELECT BEWEIG || '|' || BEWEIG_ID || '|' || PORTALKATEGORIE || '|' || PORTALDOKUMENT || '|' || "
                                       "PORTALSTATUS || '|' || SYNC || '|' || WOTAG FROM NACHWEIS WHERE NR = %1");
    // PORTALDOKUMENT keeps just the file name, "abr 2026.pdf", without its folder.
    EXPECT_EQ(text(sql.arg(eig)), QStringLiteral("2|77|Hausgeldabrechnung|abr 2026.pdf|1|1|Mo"));
    EXPECT_EQ(text(sql.arg(bew)), QStringLiteral("1|55|Nebenkostenabrechnung|abr 2026.pdf|1|1|Mo"));
}

TEST_F(NachweisSatzTest, StoreNamesItsTableAndTheSecondStoreWritesOnlyItsColumns)
{
    NachweisStore termine(conn(), NachweisTabelle::Termine);
    const int t = termine.anhaengen({{QStringLiteral("BETREFF"), db::DbValue(QStringLiteral("Termin"))}});
    EXPECT_EQ(text(QStringLiteral("SELECT BETREFF FROM TERMINE WHERE NR = %1").arg(t)), QStringLiteral("Termin"));
    RecordDataset& satz = termine.oeffnen(t);
    satz.setText(QStringLiteral("BETREFF"), QStringLiteral("verschoben"));
    satz.post();
    EXPECT_EQ(text(QStringLiteral("SELECT BETREFF FROM TERMINE WHERE NR = %1").arg(t)), QStringLiteral("verschoben"));

    const int n = NachweisStore::nachweisAnhaengen(conn(), {{QStringLiteral("BETREFF"), db::DbValue(QStringLiteral("aus Termin"))}});
    EXPECT_EQ(text(QStringLiteral("SELECT BETREFF FROM NACHWEIS WHERE NR = %1").arg(n)), QStringLiteral("aus Termin"));
    // IMWEB is not among the columns this call accepts, and it answers with an exception instead
    // of leaving the value out.
    EXPECT_THROW(NachweisStore::nachweisAnhaengen(conn(), {{QStringLiteral("IMWEB"), db::DbValue(int64_t(1))}}),
                 std::invalid_argument);
    // SetUp clears only NACHWEIS, so the rows in TERMINE have to be removed here.
    exec(QStringLiteral("DELETE FROM TERMINE"));
}

} // namespace
} // namespace kovaro::test
