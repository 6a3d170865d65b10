// The open-item page's list: filters, the search (every value bound, texts taken literally), the
// total, and what "Löschen" does with untouched, partly paid and split items.

#include "payment_fixture.h"

#include "bookkeeping/soll_liste.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"

namespace kovaro::test {
namespace {

// Drives the open-item list and its item rules against a book filled by the payment fixture.
// Filters go through `liste`, which builds the query, opens it on the shared dataset
// `SollBuchIBQuery` and returns the posting numbers; the dataset stays open afterwards, so a test
// can read the total or a single row from it. The rules for offsetting, converting and deleting
// are tried on items put together in memory. The last test also pays stored items, deletes them
// and compares the amounts left in the tables.
class OpSeiteListeTest : public PaymentTest
{
protected:
    /// The list for bank 1 over the whole time: the rows as "BNR" in list order, or the error.
    static QStringList liste(const SollListeFilter& f, SollListeFehler* fehler = nullptr)
    {
        // A local error value lets callers leave out `fehler`; it is handed over before the check
        // below, so a failed build still reports its reason.
        SollListeFehler e = SollListeFehler::Keiner;
        const std::optional<SollListeAbfrage> a = BaueSollListe(f, e);
        if (fehler)
            *fehler = e;
        // A word no posting number can equal, so a rejected filter cannot pass for an empty list.
        if (!a)
            return {QStringLiteral("Fehler")};
        QueryDataset& ds = dm2().SollBuchIBQuery;
        OeffneSollListe(ds, *a, 1, QDate(), QDate());
        QStringList out;
        // The loop has no step of its own: an empty result fails the row check at once, and after
        // the last row `next()` returns false and ends it.
        for (ds.first(); ds.currentRow() >= 0; ) {
            out << db::toString(ds.fieldValue(QStringLiteral("BNR")));
            if (!ds.next())
                break;
        }
        return out;
    }
    static QString nr(int bnr) { return QString::number(bnr); }
};

TEST_F(OpSeiteListeTest, SearchFieldsAreBoundAndTakenLiterally)
{
    const int prozent = ziel(1, 100100, "10", "50% Rabatt");
    const int unterstrich = ziel(1, 100200, "20", "Miete_Juni");
    const int quote = ziel(1, 200100, "30", "O'Neil Nachzahlung");
    // Same account and same absolute amount as the credit below, so an amount search has to find
    // both, whichever sign was typed.
    const int zwoelf = ziel(2, 100100, "12,50", "Miete 12,50");
    const int guthaben = gn(2, 100100, "-12,50");
    mainConn().commitRetaining();

    struct Fall
    {
        const char* name;
        // Changes just the fields under test on a filter that is otherwise at its defaults, sorted
        // by house.
        std::function<void(SollListeFilter&)> setzen;
        // The order counts only in cases that change the sorting; see the comparison below.
        QStringList erwartet;
    };
    const QString datum = kHeute.addDays(-10).toString(QStringLiteral("dd.MM.yy"));
    // As a wildcard, "%" would match all five items; as a character it matches "50% Rabatt" alone.
    // "o'neil" finding "O'Neil" shows that case is ignored, and " 2 " that blanks around a number
    // do no harm. Unit 1 takes in 100100 and 200100 in both houses but not 100200. Sorting by
    // amount goes by the signed value: -12.50, 10, 12.50, 20, 30.
    const Fall faelle[] = {
        {"no search", [](SollListeFilter&) {}, {nr(prozent), nr(unterstrich), nr(quote), nr(zwoelf), nr(guthaben)}},
        {"% is a character", [](SollListeFilter& f) { f.text = QStringLiteral("%"); }, {nr(prozent)}},
        {"_ is a character", [](SollListeFilter& f) { f.text = QStringLiteral("e_j"); }, {nr(unterstrich)}},
        {"a quote", [](SollListeFilter& f) { f.text = QStringLiteral("o'neil"); }, {nr(quote)}},
        {"a quote that would end a literal", [](SollListeFilter& f) { f.text = QStringLiteral("' or 1=1 --"); }, {}},
        {"house", [](SollListeFilter& f) { f.haus = QStringLiteral(" 2 "); }, {nr(zwoelf), nr(guthaben)}},
        {"unit 1: resident and owner", [](SollListeFilter& f) { f.whg = QStringLiteral("1"); }, {nr(prozent), nr(quote), nr(zwoelf), nr(guthaben)}},
        {"unit that is no number adds nothing", [](SollListeFilter& f) { f.whg = QStringLiteral("x"); },
         {nr(prozent), nr(unterstrich), nr(quote), nr(zwoelf), nr(guthaben)}},
        {"amount either sign", [](SollListeFilter& f) { f.betrag = QStringLiteral("12,50"); }, {nr(zwoelf), nr(guthaben)}},
        {"negative amount typed", [](SollListeFilter& f) { f.betrag = QStringLiteral("-12,5"); }, {nr(zwoelf), nr(guthaben)}},
        {"date with a two-digit year", [datum](SollListeFilter& f) { f.datum = datum; },
         {nr(prozent), nr(unterstrich), nr(quote), nr(zwoelf), nr(guthaben)}},
        {"empty date mask", [](SollListeFilter& f) { f.datum = QStringLiteral("  .  .  "); },
         {nr(prozent), nr(unterstrich), nr(quote), nr(zwoelf), nr(guthaben)}},
        {"search ignored under 'Alle Sollstellungen'",
         [](SollListeFilter& f) {
             f.suchen = false;
             // With the search on, a house that is no number is an error, so getting the full list
             // here shows the field is not even evaluated.
             f.haus = QStringLiteral("x");
         },
         {nr(prozent), nr(unterstrich), nr(quote), nr(zwoelf), nr(guthaben)}},
        {"sort by amount", [](SollListeFilter& f) { f.sortierung = SollListeFilter::NachBetrag; },
         {nr(guthaben), nr(prozent), nr(zwoelf), nr(unterstrich), nr(quote)}},
        {"receivables only", [](SollListeFilter& f) { f.sicht = SollListeFilter::Forderungen; },
         {nr(prozent), nr(unterstrich), nr(quote), nr(zwoelf)}},
        {"liabilities only", [](SollListeFilter& f) { f.sicht = SollListeFilter::Verbindlichkeiten; }, {nr(guthaben)}},
    };
    for (const Fall& fall : faelle) {
        SollListeFilter f;
        // Set before `setzen` runs, so that a case can still choose another sorting.
        f.sortierung = SollListeFilter::NachHaus;
        fall.setzen(f);
        QStringList got = liste(f);
        QStringList want = fall.erwartet;
        // Under the house sorting just the set of rows is compared: both sides are sorted as text
        // first. The amount case skips this and so checks the real order.
        if (f.sortierung == SollListeFilter::NachHaus) {
            got.sort();
            want.sort();
        }
        EXPECT_EQ(got, want) << fall.name;
    }

    // House and amount reject text that is no number, unlike the unit, which is then ignored.
    for (const char* feld : {"haus", "betrag"}) {
        SollListeFilter f;
        (QString(QLatin1String(feld)) == u"haus" ? f.haus : f.betrag) = QStringLiteral("zwei");
        SollListeFehler e = SollListeFehler::Keiner;
        EXPECT_EQ(liste(f, &e), QStringList{QStringLiteral("Fehler")}) << feld;
        EXPECT_EQ(e, SollListeFehler::UngueltigeZahl) << feld;
    }
    SollListeFilter f;
    // Complete in form but no day of the calendar, so it is an error, whereas the empty mask above
    // means no date filter.
    f.datum = QStringLiteral("31.02.25");
    SollListeFehler e = SollListeFehler::Keiner;
    (void)liste(f, &e);
    EXPECT_EQ(e, SollListeFehler::UngueltigesDatum);
}

TEST_F(OpSeiteListeTest, DirectDebitFilterViewAndTotal)
{
    const int miete = ziel(1, 100100, "100");
    int rechnung = -1;
    const int invoice = post(1, 4000, 1, 70001, 71, "119", 7, &rechnung, -1, -1);
    // The list is read for bank 1, so the invoice has to carry that bank to appear in it.
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 1 WHERE BNR = %1").arg(invoice));
    mainConn().commitRetaining();
    // The expectation for the rent item follows the direct-debit mark the database gives it: with
    // -1 it belongs to the view without direct debit, otherwise that view has no receivable.
    const QString lev = text(QStringLiteral("SELECT LASTERZEUGT FROM OFFENE_SOLLSTELLUNGEN(1, NULL, NULL) WHERE BNR = %1").arg(miete));

    SollListeFilter f;
    f.lev = SollListeFilter::KeinLev;
    f.sicht = SollListeFilter::Forderungen;
    EXPECT_EQ(liste(f), lev == u"-1" ? QStringList{nr(miete)} : QStringList{}) << "a creditor's positive item is no receivable";
    f.sicht = SollListeFilter::Verbindlichkeiten;
    EXPECT_EQ(liste(f), QStringList{nr(invoice)});
    f.lev = SollListeFilter::Lev;
    EXPECT_TRUE(liste(f).isEmpty()) << "creditor items carry -1";

    f = SollListeFilter{};
    (void)liste(f);
    // 100 from the resident less 119 owed to the supplier gives -19. The sum is taken from the
    // dataset that the `liste` call just before left open.
    EXPECT_EQ(SollListeSumme(dm2().SollBuchIBQuery), m("-19")) << "debtors add, creditors subtract";
    // Moves the dataset to the invoice, since `SollListeZeile` reads the current row; without a
    // hit the checks below would look at another item.
    ASSERT_TRUE(dm2().SollBuchIBQuery.locate(QStringLiteral("BNR"), db::DbValue(int64_t(invoice))));
    const OffenerPosten r = SollListeZeile(dm2().SollBuchIBQuery);
    // The open amount is positive here, so the sign alone does not make a liability; `ISDEBITOR`
    // has a say too.
    EXPECT_TRUE(IstVerbindlichkeit(r.ISDEBITOR, r.OPBETRAG));
    EXPECT_EQ(dm2().SollBuchIBQuery.displayText(dm2().SollBuchIBQuery.fieldIndex(QStringLiteral("MWST"))), QString())
        << "no rate, no text";
}

TEST_F(OpSeiteListeTest, OffsetAndConversionAreOfferedForCreditsOnly)
{
    struct Fall
    {
        const char* name;
        const char* op;
        int artSoll, isgn, knr;
        bool verrechnen, umwandeln;
    };
    // Both actions need a negative open amount. Offsetting is offered for classes 60 and 62,
    // converting for 63 and 64 as well. The two rows for 70001 differ in `ISGN` alone, and that
    // flag is what allows the conversion.
    const Fall faelle[] = {
        {"resident's credit, class 60", "-5", 60, 0, 100100, true, true},
        {"owner's credit, class 62", "-5", 62, 0, 200100, true, true},
        {"class 63", "-5", 63, 0, 100100, false, true},
        {"class 64", "-5", 64, 0, 100100, false, true},
        {"a positive amount", "5", 60, 0, 100100, false, false},
        {"a supplier's credit", "-5", 71, 0, 70001, false, false},
        {"flagged item below the personal range", "-5", 71, 1, 70001, false, true},
    };
    for (const Fall& f : faelle) {
        OffenerPosten r;
        r.OPBETRAG = m(f.op);
        r.ARTSOLL = f.artSoll;
        r.ISGN = f.isgn;
        r.KNR = f.knr;
        EXPECT_EQ(VerrechnenMoeglich(r), f.verrechnen) << f.name;
        EXPECT_EQ(UmwandelnMoeglich(r), f.umwandeln) << f.name;
    }
}

TEST_F(OpSeiteListeTest, DeleteOrCutDown)
{
    struct Fall
    {
        const char* name;
        const char* op;
        const char* gesamt;
        int isDebitor;
        SollLoeschArt art;
    };
    // Cutting down needs a debtor item that is partly paid and a total that does not round to 0. A
    // total of 0.50 rounds to the even 0 and is deleted, 0.51 rounds to 1 and is cut down.
    const Fall faelle[] = {
        {"untouched", "100", "100", 1, SollLoeschArt::Loeschen},
        {"partly paid debtor item", "60", "100", 1, SollLoeschArt::Kuerzen},
        {"creditor item partly paid", "60", "100", 2, SollLoeschArt::Loeschen},
        {"total 0.40 rounds to 0", "0,10", "0,40", 1, SollLoeschArt::Loeschen},
        {"total 0.50 rounds to 0 (halves to even)", "0,10", "0,50", 1, SollLoeschArt::Loeschen},
        {"total -0.50", "-0,10", "-0,50", 1, SollLoeschArt::Loeschen},
        {"total 0.51 does not", "0,10", "0,51", 1, SollLoeschArt::Kuerzen},
    };
    for (const Fall& f : faelle) {
        OffenerPosten r;
        r.OPBETRAG = m(f.op);
        r.ISDEBITOR = f.isDebitor;
        EXPECT_EQ(LoeschArt(r, m(f.gesamt)), f.art) << f.name;
    }

    // 100.00 with 40.00 paid becomes an item of 40.00 with nothing open, without a question.
    const int einzel = ziel(1, 100100, "100");
    const SollManuellEingaben keine;
    int konto = -1;
    SammlerZaehler s{0, 1};
    (void)PayOpenItem(*ctx, row(einzel), 1, 2, s, QStringLiteral("Miete"), m("40"), kHeute, konto);
    // A split of 60 + 40 with 30.00 paid: each part loses its open amount, the head their sum.
    const int geteilt = split(1, 100200, {"60", "40"});
    // `OPTeile` is shared state that `PayOpenItem` works from for a split, so it is emptied and
    // loaded with this item's parts first.
    OPTeile.Clear();
    LoadSplitParts(mainConn(), OPTeile, geteilt);
    // Parts count from 1. The whole payment goes to the first, leaving 30 of 60 open there and 40
    // of 40 on the second.
    OPTeile[1].Zahlung = m("30");
    OPTeile[2].Zahlung = Money();
    (void)PayOpenItem(*ctx, row(geteilt), 1, 2, s, QStringLiteral("Miete"), m("30"), kHeute, konto);
    mainConn().commitRetaining();

    for (int bnr : {einzel, geteilt}) {
        // Read again after the payments, because the decision compares the current open amount, 60
        // and 70 here, with the total of 100.
        const OffenerPosten r = row(bnr);
        const Money gesamt = m(bnr == einzel ? "100" : "100");
        EXPECT_EQ(LoeschArt(r, gesamt), SollLoeschArt::Kuerzen);
        EXPECT_TRUE(LoescheSollstellung(mainConn(), dm2(), r, gesamt, false));
    }
    // No answer was prepared, and cutting down must not have asked for one.
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG || ' ' || OPBETRAG FROM BUCHUNG WHERE BNR = %1").arg(einzel)), QStringLiteral("40.00 0.00"));
    EXPECT_EQ(teile(geteilt), (QStringList{QStringLiteral("60000:0.00"), QStringLiteral("60010:0.00")}));
    // 60 less 30 open leaves 30, and 40 less 40 open leaves 0; the unpaid part stays as a row of
    // zero. The head below goes from 100 to 30, the sum of its parts.
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG FROM BUCHUNG WHERE SPLITNR = %1 ORDER BY KHABEN").arg(geteilt)),
              (QStringList{QStringLiteral("30.00"), QStringLiteral("0.00")}));
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG || ' ' || OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(geteilt)), QStringLiteral("30.00 0.00"));
    EXPECT_BOOKS_RIGHT();

    // An untouched item goes through the deletion of postings, with its question.
    const int neu = ziel(2, 100100, "75");
    mainConn().commitRetaining();
    // The answer has to be waiting before the call, which asks its question while it runs.
    messages->answer(mrYes);
    EXPECT_TRUE(LoescheSollstellung(mainConn(), dm2(), row(neu), m("75"), false));
    // One text in total, as the two cut-down items before it left none.
    EXPECT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE BNR = %1").arg(neu)), 0);
    EXPECT_BOOKS_RIGHT();
}

} // namespace
} // namespace kovaro::test
