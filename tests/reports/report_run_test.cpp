// Preparing pages: groups and sums, page breaks, sub-details, hooks, stretching text, empty data.
#include "report_builders.h"

#include "foundation/datasets/memory_dataset.h"
#include "reports/report.h"
#include "foundation/format_mask.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace kovaro::reports {
namespace {

using db::Decimal;
using namespace kovaro::reports::test;

// Page geometry the tests check against: a 297 mm page with this margin ends at 287 mm, and a page
// footer moves the limit for detail rows up by its own height.
constexpr double kBottomMargin = 10;

/// A journal: accounts 100, 200, 300 with `perAccount` postings each.
class JournalData
{
public:
    // Postings come grouped by account because the outer loop runs over the accounts. The group
    // header breaks on a change of KNR, so rows of one account must stay together.
    explicit JournalData(int perAccount) : table({"KNR", "TEXT", "BETRAG", "ZEIGEN"})
    {
        for (int k = 1; k <= 3; ++k)
            for (int i = 1; i <= perAccount; ++i) {
                // The value is in hundredths: account 1, posting 1 gives 1000 + 125 = 1125, that
                // is 11.25. The different step per posting makes a missing or doubled row show up
                // in the sums.
                const Decimal amount{int64_t(k * 1000 + i * 125), 2};
                const QString text = QStringLiteral("B%1-%2").arg(k * 100).arg(i);
                // Each third posting of an account gets ZEIGEN = N. With six postings these are
                // numbers 3 and 6, so two rows per account can be hidden by a hook.
                table.appendRow({int64_t(k * 100), text, amount, QString(QChar(i % 3 == 0 ? u'N' : u'J'))});
                amounts[text] = amount;
            }
        table.setCurrentRow(0);
    }
    MemoryDataset table;
    // Keyed by the printed TEXT, which is unique per posting. A test can so tell from a page line
    // alone whether it is a detail row and what amount it must add.
    std::map<QString, Decimal> amounts;
};

QString money(const Decimal& d)
{
    return FormatFloat(QStringLiteral("#,##0.00"), d);
}

Decimal plus(const Decimal& a, const Decimal& b)
{
    // Both values are brought to the finer scale before their units are added: 1.5 (15, scale 1)
    // plus 0.25 (25, scale 2) becomes 150 + 25 = 175 at scale 2, which is 1.75.
    const int scale = std::max(a.scale, b.scale);
    return Decimal{a.rescaled(scale).units + b.rescaled(scale).units, scale};
}

ReportLayout journalLayout()
{
    // Three sums over the same field differ in their range. The tests expect KontoSumme to start
    // again for each account and SeitenSumme for each page; both pass a closing true. Gesamt
    // leaves it out and runs over the whole report. Bands refer to each other by name, so renaming
    // BAND2 or GF means changing master and footer as well.
    return layoutOf({
        band("PH", BandType::PageHeader, 10, {label("Kopf", "Journal", 0, 0, 60)}),
        [] {
            ReportBand gh = band("GH", BandType::GroupHeader, 6, {expression("Konto", "'Konto ' + J.KNR", 0, 0, 60)});
            gh.master = QStringLiteral("BAND2");
            gh.expression = QStringLiteral("J.KNR");
            gh.footer = QStringLiteral("GF");
            return gh;
        }(),
        [] {
            ReportBand d = band("BAND2", BandType::Detail, 5,
                                {field("Text", "J", "TEXT", 0, 0, 60),
                                 field("Betrag", "J", "BETRAG", 120, 0, 40, "#,##0.00", Qt::AlignRight)});
            d.dataset = QStringLiteral("J");
            return d;
        }(),
        band("GF", BandType::GroupFooter, 6,
             {expression("KontoSumme", "'GS ' + FORMATNUMERIC('#,##0.00', SUM(J.BETRAG))", 0, 0, 100, "", true)}),
        band("PF", BandType::PageFooter, 8,
             {expression("SeitenSumme", "'PS ' + FORMATNUMERIC('#,##0.00', SUM(J.BETRAG))", 0, 0, 100, "", true),
              expression("Seite", "'Seite ' + STR(PAGENUMBER) + ' von ' + STR(PAGECOUNT)", 120, 0, 60)}),
        band("SUM", BandType::Summary, 8, {expression("Gesamt", "SUM(J.BETRAG)", 0, 0, 100, "'Gesamt '#,##0.00")}),
    });
}

// 120 rows of 5 mm plus three group headers and footers of 6 mm each and the summary need 644 mm.
// A page leaves 277 - 10 - 8 = 259 mm between header and footer, hence at least three pages, with
// groups running across page breaks.
TEST(ReportRun, GroupAndPageSumsOverSeveralPages)
{
    JournalData data(40);
    DatasetRegistry registry;
    registry.add(QStringLiteral("J"), &data.table);
    Report report(journalLayout(), registry);
    std::vector<int> progress;
    report.onProgress = [&](int p) { progress.push_back(p); };
    const auto pages = report.prepare();
    ASSERT_GE(pages->pageCount(), 3);
    EXPECT_TRUE(report.warnings().isEmpty()) << report.warnings().join(u'\n').toStdString();

    Decimal total{0, 2};
    // Indexed by the number of group footers already met, not by page. An account that continues
    // on the next page therefore goes on adding to the same entry.
    std::map<int, Decimal> groupSums;
    int groupsSeen = 0;
    for (int p = 0; p < pages->pageCount(); ++p) {
        const QStringList lines = pageLines(*pages, p);
        EXPECT_EQ(lines.front(), QStringLiteral("Journal")) << p;
        EXPECT_TRUE(lines.contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages->pageCount()))) << p;
        // Starts at zero on each page, while total and groupSums live outside the loop. The footer
        // sum must cover just the rows printed on its own page.
        Decimal pageSum{0, 2};
        for (const QString& line : lines) {
            if (const auto it = data.amounts.find(line); it != data.amounts.end()) {
                pageSum = plus(pageSum, it->second);
                total = plus(total, it->second);
                groupSums[groupsSeen] = plus(groupSums[groupsSeen], it->second);
            } else if (line.startsWith(u"GS ")) {
                // Compared at the moment the footer line is reached, so the check also fails if a
                // row of the account is printed after its footer.
                EXPECT_EQ(line, QString(u"GS " + money(groupSums[groupsSeen])));
                ++groupsSeen;
            }
        }
        EXPECT_TRUE(lines.contains(QStringLiteral("PS ") + money(pageSum))) << "page " << p + 1;
    }
    EXPECT_EQ(groupsSeen, 3);
    // Worked out without the printed lines: each posting number occurs for three accounts (1000 +
    // 2000 + 3000 = 6000), and the steps add 3 * 125 * 820. That is 240000 + 307500 = 547500, or
    // 5475.00.
    EXPECT_EQ(total, (Decimal{40 * 6000 + 3 * 125 * (40 * 41 / 2), 2}));
    EXPECT_TRUE(allLines(*pages).contains(QStringLiteral("Gesamt ") + money(total)));
    // Both passes report progress, ending at 100.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    // Equal neighbours are allowed, but the value may not fall back when the second pass begins.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(data.table.currentRow(), 0) << "the caller's position is restored";
}

TEST(ReportRun, DetailOverSeveralPagesWithPageCount)
{
    MemoryDataset rows({"NR"});
    for (int i = 1; i <= 100; ++i)
        rows.appendRow({int64_t(i)});
    DatasetRegistry registry;
    registry.add(QStringLiteral("Rows"), &rows);
    // Dataset and field are written here as "rows" and "nr" and below as "ROWS", though registered
    // as "Rows" with column "NR". The expected rows appear only if both lookups ignore case.
    ReportBand detail = band("BAND2", BandType::Detail, 7, {field("Nr", "rows", "nr", 0, 0, 30, "'Zeile '0")});
    detail.dataset = QStringLiteral("ROWS");
    ReportElement pageNo = label("SeiteNr", "Seite ", 0, 0, 40);
    // The label's text stays in place as a prefix when the element becomes system data, so "Seite
    // " prints as "Seite 1".
    pageNo.type = ElementType::SystemData;
    pageNo.systemData = SystemData::PageNumber;
    ReportElement pageCount = label("Seiten", "von ", 50, 0, 40);
    pageCount.type = ElementType::SystemData;
    pageCount.systemData = SystemData::PageCount;
    Report report(layoutOf({detail, band("PF", BandType::PageFooter, 10, {pageNo, pageCount})}), registry);
    int beforePrint = 0;
    std::vector<int> startedPages;
    report.onBeforePrint = [&] { ++beforePrint; };
    report.onStartPage = [&](int page) { startedPages.push_back(page); };
    const auto pages = report.prepare();

    const int n = pages->pageCount();
    ASSERT_EQ(n, 3); // 277 mm less 10 mm footer hold 38 rows of 7 mm
    EXPECT_EQ(beforePrint, 2) << "the page count needs two passes";
    // Page numbers start again at 1 in the second pass, and the callback fires in both. Code that
    // collects data here must reset it in onBeforePrint.
    EXPECT_EQ(startedPages, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    QStringList rowsSeen;
    for (int p = 0; p < n; ++p) {
        EXPECT_TRUE(findText(*pages, p, QStringLiteral("Seite %1").arg(p + 1))) << p;
        EXPECT_TRUE(findText(*pages, p, QStringLiteral("von %1").arg(n))) << p;
        for (const PageItem& item : pages->pages[p].items)
            if (item.lines.front().startsWith(u"Zeile ")) {
                rowsSeen << item.lines.front();
                // The row's lower edge may reach 277 mm: 297 less the margin of 10 and the footer
                // of 10. The tiny tolerance takes up rounding from adding up row heights.
                EXPECT_LE(item.rect.bottom(), 297 - kBottomMargin - 10 + 1e-6);
            }
    }
    // Fatal on purpose: the loop below indexes 100 entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(rowsSeen.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(rowsSeen[i], QStringLiteral("Zeile %1").arg(i + 1));
    // 267 mm hold 38 full rows of 7 mm (266 mm). The other two lines are the page number and the
    // page count in the footer.
    EXPECT_EQ(pageLines(*pages, 0).count(), 38 + 2);
}

TEST(ReportRun, SubDetailReopenedByHookPerMasterRow)
{
    MemoryDataset postings({"BNR", "TEXT"});
    for (int b = 1; b <= 3; ++b)
        postings.appendRow({int64_t(b), QStringLiteral("Buchung %1").arg(b)});
    MemoryDataset shares({"BNR", "ANTEIL"});
    // The shares of posting 1 stand apart, with one of posting 3 between them. The expected output
    // so depends on the filter and not on the rows happening to be next to each other.
    shares.appendRow({int64_t(1), QStringLiteral("Anteil 1a")});
    shares.appendRow({int64_t(3), QStringLiteral("Anteil 3a")});
    shares.appendRow({int64_t(1), QStringLiteral("Anteil 1b")});
    DatasetRegistry registry;
    registry.add(QStringLiteral("KAuszug"), &postings);
    registry.add(QStringLiteral("HDBuch"), &shares);

    ReportBand master = band("BAND2", BandType::Detail, 5, {field("T", "KAuszug", "TEXT", 0, 0, 60)});
    master.dataset = QStringLiteral("KAuszug");
    ReportBand sub = band("HDBUCHBAND", BandType::SubDetail, 5, {field("A", "HDBuch", "ANTEIL", 10, 0, 60)});
    sub.dataset = QStringLiteral("HDBuch");
    sub.master = QStringLiteral("BAND2");
    ReportBand subFooter = band("HDFUSS", BandType::GroupFooter, 5,
                                {expression("N", "STR(COUNT()) + ' Anteile'", 10, 0, 60, "", true)});
    // Unlike the journal's group header this one has no expression. It opens once per run of the
    // sub-detail and not on a change of value.
    ReportBand subHeader = band("HDKOPF", BandType::GroupHeader, 5, {label("K", "Anteile:", 10, 0, 60)});
    subHeader.master = QStringLiteral("HDBUCHBAND");
    subHeader.footer = QStringLiteral("HDFUSS");
    ReportLayout layout = layoutOf({master, subHeader, sub, subFooter});
    // COUNT() stands in a footer band, so it must be told whose rows to count. The element is
    // looked up by name, which is possible only after layoutOf has put the bands together.
    layout.element(QStringLiteral("N"))->aggregateBand = QStringLiteral("HDBUCHBAND");
    // The caller's hook re-opens the shares of the posting about to print.
    layout.setBeforePrint(QStringLiteral("band2"), [&](ReportBand&, bool& print) {
        // The hook reads the current row of postings, which at this point is the posting about to
        // print. The filter must be set before the sub-detail starts, hence before-print on the
        // master band.
        const db::DbValue bnr = postings.value(postings.fieldIndex(QStringLiteral("BNR")));
        // bnr is captured by value because the filter is still in use after the hook has returned;
        // a reference to the local would dangle.
        shares.setFilter([bnr](const MemoryDataset& t, const MemoryDataset::Row& row) {
            return t.valueIn(row, QStringLiteral("BNR")) == bnr;
        });
        EXPECT_TRUE(print);
    });
    Report report(std::move(layout), registry);
    const auto pages = report.prepare();
    // Posting 2 has no shares, so neither header nor footer appears for it. The count also drops
    // from 2 to 1, which shows that it starts again for each posting.
    EXPECT_EQ(allLines(*pages), (QStringList{"Buchung 1", "Anteile:", "Anteil 1a", "Anteil 1b", "2 Anteile",
                                             "Buchung 2", "Buchung 3", "Anteile:", "Anteil 3a", "1 Anteile"}));
    // An empty sub-detail that prints also when empty shows its header and footer.
    report.layout().band(QStringLiteral("HDBUCHBAND"))->printIfEmpty = true;
    const QStringList withEmpty = allLines(*report.prepare());
    EXPECT_EQ(withEmpty.mid(5, 3), (QStringList{"Buchung 2", "Anteile:", "0 Anteile"}));
}

// A row rejected by the hook must vanish from the page and from the group sum and total alike. Six
// postings per account with numbers 3 and 6 hidden leave four printed.
TEST(ReportRun, BeforePrintHookHidesRowsAndTheirSums)
{
    JournalData data(6);
    DatasetRegistry registry;
    registry.add(QStringLiteral("J"), &data.table);
    ReportLayout layout = journalLayout();
    int hidden = 0;
    layout.setBeforePrint(QStringLiteral("BAND2"), [&](ReportBand& band, bool& print) {
        // The run moves the table's current row, so the hook can read the posting in question
        // straight from the dataset.
        print = data.table.value(data.table.fieldIndex(QStringLiteral("ZEIGEN"))) == db::DbValue(QStringLiteral("J"));
        // Set on each call in both directions, so a style given for one row does not stay on for
        // the next.
        band.element(QStringLiteral("Text"))->font.bold = !print; // hooks may restyle, too
    });
    // After-print is called for suppressed rows too, with printed false; that is how the hidden
    // ones can be counted.
    layout.setAfterPrint(QStringLiteral("BAND2"), [&](ReportBand&, bool printed) { hidden += printed ? 0 : 1; });
    Report report(std::move(layout), registry);
    // Without the reset the two passes together would count 12 instead of 6.
    report.onBeforePrint = [&] { hidden = 0; }; // hooks run in both passes
    const auto pages = report.prepare();
    const QStringList lines = allLines(*pages);
    EXPECT_EQ(hidden, 6);
    EXPECT_FALSE(lines.contains(QStringLiteral("B100-3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("B100-4")));
    // Account 100 prints postings 1, 2, 4, 5: 10+1.25, 10+2.50, 10+5.00, 10+6.25.
    EXPECT_TRUE(lines.contains(QStringLiteral("GS 55,00")));
    // Over all accounts 4 * 6000 = 24000 plus 3 * 1500 = 4500 gives 28500, printed as 285,00.
    EXPECT_TRUE(lines.contains(QStringLiteral("Gesamt ") + money(Decimal{4 * 6000 + 3 * 1500, 2})));

    // A hook that fails ends the run; the caller's position in the data comes back.
    data.table.setCurrentRow(5);
    report.layout().setBeforePrint(QStringLiteral("GF"), [](ReportBand&, bool&) { throw std::runtime_error("Fehler"); });
    EXPECT_THROW((void)report.prepare(), std::runtime_error);
    EXPECT_EQ(data.table.currentRow(), 5);
}

// One memo is taller than the rest of its page, so its band has to be divided. The test follows
// the lines over both pages and then checks that the next row is laid out normally behind the
// remainder.
TEST(ReportRun, StretchingMemoSplitsAcrossPageBreak)
{
    QStringList memo;
    for (int i = 1; i <= 120; ++i)
        memo << QStringLiteral("Zeile %1 des Vermerks").arg(i, 3, 10, QChar(u'0'));
    MemoryDataset rows({"NAME", "VERMERK"});
    rows.appendRow({QStringLiteral("Erster"), QStringLiteral("kurz")});
    rows.appendRow({QStringLiteral("Zweiter"), memo.join(u'\n')});
    rows.appendRow({QStringLiteral("Dritter"), QStringLiteral("ein Vermerk, der so lang ist, dass er an der Breite "
                                                              "des Feldes umbrochen werden muss und mehrere Zeilen "
                                                              "belegt")});
    DatasetRegistry registry;
    registry.add(QStringLiteral("Liste"), &rows);
    // The field sits 1 mm below the top of its band. Stretching is switched on twice, for this
    // element and with mayStretch for the band that has to grow along.
    ReportElement text = field("Vermerk", "Liste", "VERMERK", 40, 1, 60);
    text.wordWrap = true;
    text.stretch = true;
    ReportBand detail = band("BAND2", BandType::Detail, 7, {field("Name", "Liste", "NAME", 0, 1, 35), text});
    detail.dataset = QStringLiteral("Liste");
    detail.mayStretch = true;
    ReportLayout layout = layoutOf({band("PH", BandType::PageHeader, 12, {label("Kopf", "Vermerke", 0, 0, 60)}), detail,
                                    band("PF", BandType::PageFooter, 8, {expression("S", "PAGENUMBER", 0, 0, 20)})});
    Report report(std::move(layout), registry);
    const auto pages = report.prepare();
    ASSERT_EQ(pages->pageCount(), 2);

    QStringList memoLines;
    for (int p = 0; p < 2; ++p) {
        const QStringList lines = pageLines(*pages, p);
        EXPECT_EQ(lines.front(), QStringLiteral("Vermerke")) << "the header opens page " << p + 1;
        for (const PageItem& item : pages->pages[p].items) {
            if (!item.lines.front().startsWith(u"Zeile "))
                continue;
            // Appends all lines of the item, as one item holds the whole part of the memo that
            // fits on the page.
            memoLines << item.lines;
            // Measured from the text itself, top plus lines times line height, and not from the
            // item's rectangle. No line may pass 279 mm, where the footer begins.
            EXPECT_LE(item.rect.top() + item.lines.size() * item.lineHeight, 297 - kBottomMargin - 8 + 1e-6);
            if (p == 1) {
                // Margin 10 plus header 12 gives 22 mm. The field's own offset of 1 mm is not
                // applied again to the continued part.
                EXPECT_NEAR(item.rect.top(), 10 + 12 + 0, 1e-6) << "the rest continues below the header";
            }
        }
    }
    EXPECT_EQ(memoLines, memo) << "every line once, in order";
    EXPECT_GT(pageLines(*pages, 0).filter(QStringLiteral("des Vermerks")).size(), 30);
    const QStringList second = pageLines(*pages, 1);
    // indexOf gives -1 if the row is missing and 0 would put it before the page header; the
    // assertion below rules out both before the index is used.
    const int dritter = int(second.indexOf(QStringLiteral("Dritter")));
    ASSERT_GT(dritter, 0);
    EXPECT_TRUE(second.at(dritter + 1).startsWith(u"ein Vermerk"));
    // Counted from the name: "Dritter", at least two lines of its text, and the page footer make
    // four.
    EXPECT_GE(second.size() - dritter, 4) << "the long line is broken at the field's width";
    EXPECT_EQ(second.last(), QStringLiteral("2"));
}

TEST(ReportRun, PrintAlsoWhenEmpty)
{
    MemoryDataset rows({"NR"});
    DatasetRegistry registry;
    registry.add(QStringLiteral("Rows"), &rows);
    ReportBand detail = band("BAND2", BandType::Detail, 5, {field("Nr", "Rows", "NR", 0, 0, 30)});
    detail.dataset = QStringLiteral("Rows");
    ReportLayout layout = layoutOf({band("TITEL", BandType::Title, 10, {label("Titel", "Offene Posten", 0, 0, 80)}),
                                    detail,
                                    band("SUM", BandType::Summary, 6, {expression("N", "COUNT()", 0, 0, 40, "0' Posten'")})});
    Report report(layout, registry);
    const auto pages = report.prepare();
    ASSERT_EQ(pages->pageCount(), 1);
    // The detail band leaves no line, but title and summary still print, and COUNT() over no rows
    // gives 0.
    EXPECT_EQ(allLines(*pages), (QStringList{"Offene Posten", "0 Posten"}));

    // This is the flag of the whole layout, not the one of a band. With it off an empty dataset
    // yields a page set with no pages, so callers must not assume a first page.
    layout.printIfEmpty = false;
    Report silent(layout, registry);
    EXPECT_EQ(silent.prepare()->pageCount(), 0);
}

TEST(ReportRun, ChildBandsNewPagesAndColumns)
{
    JournalData data(4);
    DatasetRegistry registry;
    registry.add(QStringLiteral("J"), &data.table);
    ReportLayout layout = journalLayout();
    // Three accounts must give exactly three pages: the first header may not push out an empty
    // page before itself.
    layout.band(QStringLiteral("GH"))->forceNewPage = true;
    ReportBand child = band("KIND", BandType::Child, 5, {label("Unter", "-- Unterzeile --", 0, 0, 60)});
    // The parent decides where the child prints. It is appended behind all other bands, yet its
    // line has to follow the group footer directly.
    child.parent = QStringLiteral("GF");
    layout.bands.push_back(child);
    Report report(layout, registry);
    const auto pages = report.prepare();
    ASSERT_EQ(pages->pageCount(), 3) << "each account starts a page";
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = pageLines(*pages, p);
        EXPECT_EQ(lines.at(1), QStringLiteral("Konto %1").arg((p + 1) * 100));
        // For a string list, indexOf with a regular expression needs a match of the whole entry,
        // so the trailing .* is required.
        const int gs = int(lines.indexOf(QRegularExpression(QStringLiteral("GS .*"))));
        ASSERT_GT(gs, 0);
        EXPECT_EQ(lines.at(gs + 1), QStringLiteral("-- Unterzeile --"));
    }

    report.layout().setEnabled(QStringLiteral("kind"), false); // the print flag of a band
    EXPECT_FALSE(allLines(*report.prepare()).contains(QStringLiteral("-- Unterzeile --")));

    // Two columns: rows fill the left column, then the right one.
    MemoryDataset rows({"NR"});
    for (int i = 1; i <= 60; ++i)
        rows.appendRow({int64_t(i)});
    registry.add(QStringLiteral("Rows"), &rows);
    ReportBand detail = band("BAND2", BandType::Detail, 10, {field("Nr", "Rows", "NR", 0, 0, 30)});
    detail.dataset = QStringLiteral("Rows");
    ReportLayout columns = layoutOf({detail});
    columns.page.columns = 2;
    columns.page.columnSpacing = 10;
    Report columnReport(columns, registry);
    const auto columnPages = columnReport.prepare();
    // 277 mm hold 27 rows of 10 mm per column and so 54 per page. Row 28 heads the right column
    // and row 55 the second page.
    ASSERT_EQ(columnPages->pageCount(), 2);
    const PageItem* first = findText(*columnPages, 0, QStringLiteral("1"));
    const PageItem* right = findText(*columnPages, 0, QStringLiteral("28"));
    ASSERT_TRUE(first && right);
    // The usable width of 190 less the gap of 10 leaves 90 mm per column; adding the gap puts the
    // right column 100 mm further on.
    EXPECT_NEAR(right->rect.left() - first->rect.left(), (190 - 10) / 2.0 + 10, 1e-6);
    EXPECT_NEAR(right->rect.top(), first->rect.top(), 1e-6);
    EXPECT_TRUE(findText(*columnPages, 1, QStringLiteral("55")));
}

// A run of letters numbers the pages of each letter by themselves: header and footer of a one-page
// letter read 1 of 1 whatever came before, a two-page letter 1 and 2 of 2. A letter band starts a
// new page also without "Auf neuer Seite beginnen".
TEST(ReportRun, EachLetterCountsItsOwnPages)
{
    MemoryDataset rows;
    fillLetterRows(rows, 40);
    DatasetRegistry registry;
    registry.add(QStringLiteral("Briefe"), &rows);
    Report report(letterLayout(), registry);
    const auto pages = report.prepare();
    ASSERT_EQ(pages->pageCount(), 4);
    // A null name marks a page that continues a letter. There the test checks that "An B" is not
    // printed a second time.
    const struct
    {
        const char* an;
        int seite, von;
    } erwartet[] = {{"An A", 1, 1}, {"An B", 1, 2}, {nullptr, 2, 2}, {"An C", 1, 1}};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const QStringList zeilen = pageLines(*pages, p);
        EXPECT_EQ(zeilen.value(0), QStringLiteral("Kopf %1").arg(erwartet[p].seite));
        EXPECT_EQ(zeilen.contains(QString::fromLatin1(erwartet[p].an ? erwartet[p].an : "An B")), erwartet[p].an != nullptr);
        EXPECT_EQ(zeilen.last(), QStringLiteral("Seite %1 von %2").arg(erwartet[p].seite).arg(erwartet[p].von));
    }
    EXPECT_TRUE(pageLines(*pages, 2).contains(QStringLiteral("B Zeile 40")));

    // Without letters the pages run through the whole report.
    report.layout().band(QStringLiteral("BRIEF"))->startsLetter = false;
    // With startsLetter off the band no longer breaks the page by itself. Forcing the break keeps
    // the same four pages, so that just the numbering differs.
    report.layout().band(QStringLiteral("BRIEF"))->forceNewPage = true;
    const auto durchgehend = report.prepare();
    ASSERT_EQ(durchgehend->pageCount(), 4);
    EXPECT_EQ(pageLines(*durchgehend, 3).last(), QStringLiteral("Seite 4 von 4"));
}

TEST(ReportRun, FieldTextThroughDisplayHandlersAndMasks)
{
    MemoryDataset rows({"MWST", "SALDO", "DATUM"});
    rows.appendRow({0.0, Decimal{-1250, 2}, QDate(2024, 12, 24)});
    rows.appendRow({19.0, Decimal{300000, 2}, QDate()});
    // What a data module registers: "empty when 0, else the rate with #.##%".
    rows.setDisplayHandler(QStringLiteral("mwst"), [](const ReportDataset&, const db::DbValue& v) {
        // A value that is not a double, null included, counts as 0 and prints as empty text.
        const double rate = std::holds_alternative<double>(v) ? std::get<double>(v) : 0;
        return rate == 0 ? QString() : FormatFloat(QStringLiteral("#.##%"), rate);
    });
    // The dataset's format serves elements without a mask of their own. S uses it and prints
    // 3.000,00, while S2 brings its own mask and prints 3000,00.
    rows.setDisplayFormat(QStringLiteral("SALDO"), QStringLiteral("#,##0.00"));
    DatasetRegistry registry;
    registry.add(QStringLiteral("Z"), &rows);
    ReportBand detail = band("BAND2", BandType::Detail, 5,
                             {field("M", "Z", "MWST", 0, 0, 20), field("S", "Z", "SALDO", 30, 0, 30),
                              field("S2", "Z", "SALDO", 70, 0, 30, "0.00;0.00' S'"), field("D", "Z", "DATUM", 110, 0, 30),
                              field("X", "Z", "FEHLT", 150, 0, 30)});
    detail.dataset = QStringLiteral("Z");
    Report report(layoutOf({detail}), registry);
    const auto pages = report.prepare();
    // Empty texts leave no line: the zero rate in the first row and the null date in the second
    // are missing here. The second section of S2's mask applies to negative values and replaces
    // the sign, so -12.50 becomes "12,50 S". The percent sign is appended without multiplying.
    EXPECT_EQ(allLines(*pages), (QStringList{"-12,50", "12,50 S", "24.12.2024", "19%", "3.000,00", "3000,00"}));
    // Two rows were printed, but the unknown field is reported once. The run itself goes on and
    // leaves the element without text.
    EXPECT_EQ(report.warnings(), QStringList{QStringLiteral("Unbekanntes Feld Z.FEHLT in X")});
}

} // namespace
} // namespace kovaro::reports
