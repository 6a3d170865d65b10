/*
 * Turns a layout of bands and its datasets into finished pages. Report::prepare() starts one Run,
 * or two when the layout prints a page count: the first then only counts pages for the second. A
 * Run works out which bands belong together, walks the data rows recursively and renders and
 * places the bands. Rendering fixes texts and heights for the current row; placing breaks columns
 * and pages and splits stretched texts. These steps share the page, column and vertical position,
 * so their order matters. Aggregates are fed as their band prints and can be reset afterwards.
 */
#include "reports/report.h"

#include "reports/report_expression.h"
#include "foundation/format_mask.h"
#include "reports/text_metrics.h"

#include <unordered_map>

namespace kovaro::reports {

namespace {

// Tolerance in millimetres for comparing sums of heights: without it, rounding could send a band
// that fits exactly to the next page. It also serves as the smallest divisor where a line height
// might be zero.
constexpr double kEpsilon = 1e-6;

/// One element of a band as it prints for the current row.
struct RenderedElement
{
    const ReportElement* element = nullptr;
    QRectF rect; ///< relative to the band piece still to print
    TextBlock text;
    int firstLine = 0; ///< lines already printed on earlier pages
    int lineCount = 0; ///< lines to print in all
    bool stretching = false;
    bool done = false;
    QImage image;
    int anchor = -1; ///< the grown element above that pushed this one down
    double gap = 0;  ///< the distance to that element's bottom, kept while the band splits

    [[nodiscard]] int remainingLines() const { return lineCount - firstLine; }
};

/// A band as it prints for the current row; shrinks while it is split across pages.
struct RenderedBand
{
    ReportBand* band = nullptr;
    std::vector<RenderedElement> elements;
    double height = 0;
    // True once at least one element has several lines that may be spread over pages.
    bool splittable = false;
};

// These bands sit at the offset of the current column and move on to the next column when they do
// not fit. Other bands start at the left margin and go straight to a new page.
bool isColumnBand(BandType type)
{
    return type == BandType::Detail || type == BandType::SubDetail || type == BandType::GroupHeader ||
           type == BandType::GroupFooter || type == BandType::ColumnHeader;
}

// These bands do not count as body. A page holding only them is still fresh, so a forced page
// break or a new letter right after them does not leave an almost empty page behind.
bool isFrameBand(BandType type)
{
    return type == BandType::PageHeader || type == BandType::PageFooter || type == BandType::ColumnHeader ||
           type == BandType::Title;
}

} // namespace

/// One pass over the data.
class Report::Run : public ExpressionContext
{
public:
    /// `letterPages`: the page count of each letter as the counting pass found it (one entry for a
    /// layout without letters); empty while counting.
    Run(Report& report, std::vector<int> letterPages, int pass, int passes)
        : m_report(report), m_layout(report.m_layout), m_registry(report.m_datasets),
          m_letterTotals(std::move(letterPages)), m_pass(pass), m_passes(passes), m_metrics(TextMetrics::instance())
    {
    }

    std::shared_ptr<PageSet> execute();
    [[nodiscard]] bool usesPageCount();
    /// The pages of each letter this pass printed.
    [[nodiscard]] const std::vector<int>& letterPages() const { return m_letterPages; }

    // ExpressionContext
    [[nodiscard]] db::DbValue fieldValue(const FieldRef& ref) const override
    {
        const ReportDataset* ds = nullptr;
        int field = -1;
        if (m_registry.resolve(ref, ds, field))
            return ds->value(field);
        m_report.warn(QStringLiteral("Unbekanntes Feld %1.%2").arg(ref.dataset, ref.field));
        return {};
    }

    // Names are expected in capitals, and an unknown one gives null. DETAILNO runs on through the
    // whole report and does not restart with a page or letter.
    [[nodiscard]] db::DbValue variable(const QString& name) const override
    {
        if (name == u"PAGENUMBER")
            return int64_t(m_pageNumber);
        if (name == u"PAGECOUNT")
            return int64_t(pageCount());
        if (name == u"DETAILNO")
            return int64_t(m_detailNumber);
        if (name == u"DATE")
            return m_report.m_printDateTime.date();
        if (name == u"TIME")
            return m_report.m_printDateTime.time();
        if (name == u"NOW")
            return m_report.m_printDateTime;
        return {};
    }

private:
    // A parsed expression together with the text it came from, so that a text changed during the
    // run is noticed. aggregateBand is the band whose printing feeds the totals; null means that
    // nothing feeds them.
    struct Compiled
    {
        QString text;
        Expression expression;
        const ReportBand* aggregateBand = nullptr;
    };

    void collectStructure();
    Compiled& compiled(const ReportElement& element);
    Compiled& compiledGroup(const ReportBand& band);
    void registerAggregates(Compiled& c, bool add);
    ReportBand* bandNamed(const QString& name, ReportBand* fallback);

    void runDataBand(ReportBand& band);
    bool printBandTree(ReportBand& band);
    bool printBand(ReportBand& band);
    bool runBeforePrint(ReportBand& band);
    void startPage();
    void startLetter();
    void finishPage();
    void newColumnOrPage(bool columnBand);
    void printFrameBand(ReportBand& band, double y);

    RenderedBand render(ReportBand& band);
    void pushDown(RenderedBand& rb);
    void renderElement(RenderedElement& r, bool bandStretches, double bandHeight);
    QString elementText(const ReportElement& element);
    void place(RenderedBand& rb);
    double emitPiece(RenderedBand& rb, double available, bool firstPiece, bool forceProgress);
    void emitElement(RenderedElement& r, double x0, double y0, int lines, double height);
    void accumulate(const ReportBand& band, RenderedBand& rb);
    void resetAfterPrint(const RenderedBand& rb);
    void reportProgress(int row, int rows);

    ReportPage& page() { return m_pages->pages.back(); }
    /// The first of two passes: it only counts the pages that the second one prints.
    [[nodiscard]] bool counting() const { return m_passes == 2 && m_pass == 0; }
    // The totals are empty while counting, so the first of two passes prints 0 wherever the count
    // appears.
    [[nodiscard]] int pageCount() const
    {
        return m_letter < m_letterTotals.size() ? m_letterTotals[m_letter] : 0;
    }
    // With columns 60 mm wide and 5 mm apart, the second column (m_column 1) starts 65 mm to the
    // right of the margin.
    [[nodiscard]] double columnOffset(bool columnBand) const
    {
        return columnBand ? m_column * (m_columnWidth + m_layout.page.columnSpacing) : 0;
    }

    Report& m_report;
    ReportLayout& m_layout;
    const DatasetRegistry& m_registry;
    std::vector<int> m_letterTotals;
    int m_pass;
    int m_passes;
    TextMetrics& m_metrics;
    std::shared_ptr<PageSet> m_pages;

    // Structure
    ReportBand* m_detail = nullptr;
    ReportBand* m_title = nullptr;
    ReportBand* m_pageHeader = nullptr;
    ReportBand* m_columnHeader = nullptr;
    ReportBand* m_pageFooter = nullptr;
    ReportBand* m_summary = nullptr;
    // Groups stand in layout order, and the index is the nesting level: 0 is the outermost group.
    std::unordered_map<const ReportBand*, std::vector<ReportBand*>> m_groupsOf;
    std::unordered_map<const ReportBand*, std::vector<ReportBand*>> m_subDetailsOf;
    std::unordered_map<const ReportBand*, ReportBand*> m_childOf;
    std::unordered_map<const ReportBand*, ReportBand*> m_footerOf;

    // Each Run parses its own expressions, so totals gathered while counting do not carry over
    // into the printing pass.
    std::unordered_map<const ReportElement*, Compiled> m_expressions;
    std::unordered_map<const ReportBand*, Compiled> m_groupExpressions;
    // Points into the values of m_expressions. An unordered_map keeps its elements in place when
    // it grows, so these pointers survive later insertions; erasing an entry there would leave one
    // dangling.
    std::unordered_map<const ReportBand*, std::vector<Expression*>> m_aggregatesOf;
    std::unordered_map<const ReportElement*, FieldRef> m_fieldRefs;
    std::unordered_map<const ReportElement*, std::pair<QByteArray, QImage>> m_pictures;

    // Geometry (millimetres)
    QSizeF m_pageSize;
    double m_columnWidth = 0;
    // The y position at which the body must end: page height less the bottom margin and the height
    // of an enabled page footer.
    double m_bottomLimit = 0;

    // Position
    bool m_pageOpen = false;
    int m_pageNumber = 0;    // within the current letter (the whole report when it has none)
    size_t m_letter = 0;     // letters begun before the current one
    bool m_letterPending = false; // the next page starts a letter
    std::vector<int> m_letterPages;
    int m_column = 0;
    double m_y = 0;
    double m_columnTop = 0;
    // The lowest point reached on this page over its columns so far; a full-width band after
    // columns starts here.
    double m_maxY = 0;
    bool m_pageHasBody = false;   // a band other than headers printed on this page
    bool m_columnHasBody = false; // ... in this column
    int m_detailNumber = 0;
    int m_lastProgress = -1;
};

// An empty name means the fallback, but an unknown name gives null and a warning, not the
// fallback. Callers therefore have to test the result.
ReportBand* Report::Run::bandNamed(const QString& name, ReportBand* fallback)
{
    if (name.isEmpty())
        return fallback;
    ReportBand* b = m_layout.band(name);
    if (!b)
        m_report.warn(QStringLiteral("Unbekanntes Band %1").arg(name));
    return b;
}

void Report::Run::collectStructure()
{
    m_detail = m_layout.firstBand(BandType::Detail);
    m_title = m_layout.firstBand(BandType::Title);
    m_pageHeader = m_layout.firstBand(BandType::PageHeader);
    m_columnHeader = m_layout.firstBand(BandType::ColumnHeader);
    m_pageFooter = m_layout.firstBand(BandType::PageFooter);
    m_summary = m_layout.firstBand(BandType::Summary);
    for (ReportBand& b : m_layout.bands) {
        switch (b.type) {
        case BandType::GroupHeader:
            // A group whose master name is unknown is left out of the structure and never printed
            // by its master. The order of insertion sets the nesting.
            if (ReportBand* master = bandNamed(b.master, m_detail))
                m_groupsOf[master].push_back(&b);
            // The stored footer may be null when its name is unknown, which is why the users of
            // this map test the value as well as the key.
            if (!b.footer.isEmpty())
                m_footerOf[&b] = bandNamed(b.footer, nullptr);
            break;
        case BandType::SubDetail:
            if (ReportBand* master = bandNamed(b.master, m_detail))
                m_subDetailsOf[master].push_back(&b);
            break;
        case BandType::Child:
            // The first child in layout order wins; a later one naming the same parent is ignored.
            // Longer chains are made by giving a child a child of its own.
            if (ReportBand* parent = bandNamed(b.parent, nullptr); parent && !m_childOf.count(parent))
                m_childOf[parent] = &b;
            break;
        default:
            break;
        }
    }
}

// Enters an expression in the list its aggregate band feeds, or takes it out. Removal looks at the
// expression and band as they are now, so it must come before either is replaced.
void Report::Run::registerAggregates(Compiled& c, bool add)
{
    if (!c.expression.hasAggregates() || !c.aggregateBand)
        return;
    auto& list = m_aggregatesOf[c.aggregateBand];
    if (add)
        list.push_back(&c.expression);
    else
        std::erase(list, &c.expression);
}

// Returns the parsed expression of an element, parsing again when the text differs from the last
// one seen, as it may after a hook has changed it. The object keeps its address, so only its
// registration needs renewing.
Report::Run::Compiled& Report::Run::compiled(const ReportElement& element)
{
    auto [it, inserted] = m_expressions.try_emplace(&element);
    Compiled& c = it->second;
    if (inserted || c.text != element.expression) {
        // The old expression has to leave its list first: after the assignment below,
        // hasAggregates() would answer for the new one, and a stale or double entry could remain.
        if (!inserted)
            registerAggregates(c, false);
        c.text = element.expression;
        c.expression = Expression::parse(element.expression);
        if (!c.expression.isValid())
            m_report.warn(QStringLiteral("Ausdruck von %1: %2").arg(element.name, c.expression.error()));
        c.aggregateBand = bandNamed(element.aggregateBand, m_detail);
        registerAggregates(c, true);
    }
    return c;
}

// Works like compiled(), but registers nothing: group keys are compared from row to row and not
// fed with totals.
Report::Run::Compiled& Report::Run::compiledGroup(const ReportBand& band)
{
    auto [it, inserted] = m_groupExpressions.try_emplace(&band);
    Compiled& c = it->second;
    if (inserted || c.text != band.expression) {
        c.text = band.expression;
        c.expression = Expression::parse(band.expression);
        if (!c.expression.isValid())
            m_report.warn(QStringLiteral("Gruppenausdruck von %1: %2").arg(band.name, c.expression.error()));
    }
    return c;
}

// Runs before the structure is collected, so it parses the expressions for itself and leaves
// m_expressions alone.
bool Report::Run::usesPageCount()
{
    for (const ReportBand& b : m_layout.bands)
        for (const ReportElement& e : b.elements) {
            if (e.type == ElementType::SystemData && e.systemData == SystemData::PageCount)
                return true;
            if (e.type == ElementType::Expression && Expression::parse(e.expression).usesVariable(QStringLiteral("PAGECOUNT")))
                return true;
        }
    return false;
}

// Makes one pass: sets up the page geometry, collects the bands, walks the main data band and
// closes the last page. Running it twice calls the hooks twice, so they have to act alike in both
// passes for the counted pages to fit the printed ones.
std::shared_ptr<PageSet> Report::Run::execute()
{
    m_pages = std::make_shared<PageSet>();
    m_pages->title = m_layout.title;
    m_pages->paper = m_layout.page.paper;
    m_pages->orientation = m_layout.page.orientation;
    m_pageSize = m_layout.page.orientedSize();
    m_pages->pageSize = m_pageSize;
    const PageSetup& p = m_layout.page;
    const double contentWidth = m_pageSize.width() - p.marginLeft - p.marginRight;
    // With 190 mm between the margins, 3 columns and 5 mm spacing, a column is (190 - 10) / 3 = 60
    // mm wide.
    m_columnWidth = (contentWidth - (p.columns - 1) * p.columnSpacing) / p.columns;

    // Page size and column width are already fixed here, while the bands and the bottom limit are
    // read afterwards, so the hook can still enable bands or change the footer's height.
    if (m_report.onBeforePrint)
        m_report.onBeforePrint();
    collectStructure();
    m_bottomLimit = m_pageSize.height() - p.marginBottom -
                    (m_pageFooter && m_pageFooter->enabled ? m_pageFooter->height : 0);
    // Aggregates count from the first row on, also those of footers printed much later.
    for (ReportBand& b : m_layout.bands)
        for (const ReportElement& e : b.elements)
            if (e.type == ElementType::Expression)
                compiled(e);

    // Without rows, the result is a page set with no page at all, not one blank page. A dataset
    // that cannot be found counts as empty; a detail band that names no dataset skips this test
    // and prints once.
    if (m_detail && !m_detail->dataset.isEmpty() && !m_layout.printIfEmpty) {
        const ReportDataset* ds = m_registry.find(m_detail->dataset);
        if (!ds || ds->rowCount() == 0)
            return m_pages;
    }

    startPage();
    if (m_detail)
        runDataBand(*m_detail);
    if (m_summary)
        printBandTree(*m_summary);
    finishPage();
    m_layout.setPageNumber(0);
    return m_pages;
}

void Report::Run::reportProgress(int row, int rows)
{
    if (!m_report.onProgress || rows <= 0)
        return;
    // Row 50 of 200 gives (0 + 25) / 2 = 12 in the first of two passes and (100 + 25) / 2 = 62 in
    // the second. The limit of 99 leaves 100 to prepare(), after the last pass.
    const int percent = std::clamp(((m_pass * 100) + (row * 100) / rows) / m_passes, 1, 99);
    if (percent != m_lastProgress) {
        m_lastProgress = percent;
        m_report.onProgress(percent);
    }
}

// Prints a data band once per row with its group headers, footers and sub-details, calling itself
// for the latter. A sub-detail's row count is read here on each call, so it follows whatever its
// dataset holds for the master's current row.
void Report::Run::runDataBand(ReportBand& band)
{
    ReportDataset* ds = nullptr;
    int rows = 1; // a data band without dataset prints once
    if (!band.dataset.isEmpty()) {
        ds = m_registry.find(band.dataset);
        if (!ds)
            m_report.warn(QStringLiteral("Unbekannte Datenmenge %1").arg(band.dataset));
        rows = ds ? ds->rowCount() : 0;
    }
    const std::vector<ReportBand*> groups = m_groupsOf.count(&band) ? m_groupsOf[&band] : std::vector<ReportBand*>();
    const std::vector<ReportBand*> subDetails =
        m_subDetailsOf.count(&band) ? m_subDetailsOf[&band] : std::vector<ReportBand*>();
    // Closes groups from the innermost outwards and stops at level downTo, so footers mirror the
    // order of the headers.
    auto printFooters = [&](int downTo) {
        for (int i = int(groups.size()) - 1; i >= downTo; --i)
            if (ReportBand* footer = m_footerOf.count(groups[i]) ? m_footerOf[groups[i]] : nullptr)
                printBandTree(*footer);
    };

    // Without rows only a sub-detail marked printIfEmpty shows anything: its groups without an
    // expression, headers first and then footers in reverse. Groups with an expression have no key
    // to print for and are left out.
    if (rows == 0) {
        if (band.type == BandType::SubDetail && band.printIfEmpty) {
            for (ReportBand* g : groups)
                if (g->expression.trimmed().isEmpty())
                    printBandTree(*g);
            for (int i = int(groups.size()) - 1; i >= 0; --i)
                if (groups[i]->expression.trimmed().isEmpty() && m_footerOf.count(groups[i]) && m_footerOf[groups[i]])
                    printBandTree(*m_footerOf[groups[i]]);
        }
        return;
    }

    // The caller's position comes back also when a hook throws.
    struct RowGuard
    {
        ReportDataset* dataset;
        int row;
        ~RowGuard()
        {
            if (dataset)
                dataset->setCurrentRow(row);
        }
    } guard{ds, ds ? ds->currentRow() : -1};
    std::vector<QString> previous(groups.size());
    for (int row = 0; row < rows; ++row) {
        if (ds)
            ds->setCurrentRow(row);
        std::vector<QString> keys(groups.size());
        // All keys are evaluated on the new row before the footers below step back to the previous
        // one.
        for (size_t g = 0; g < groups.size(); ++g)
            keys[g] = valueText(compiledGroup(*groups[g]).expression.evaluate(*this));
        // The level is the first group whose key changed, and all groups inside it start again
        // with it. From keys (A, 1), a change to (A, 2) gives level 1 and renews the inner group
        // only; a change to (B, 1) gives level 0 and renews both. Row 0 keeps level 0, so every
        // header is offered for printing.
        int level = 0;
        if (row > 0) {
            level = int(groups.size());
            for (size_t g = 0; g < groups.size(); ++g)
                if (keys[g] != previous[g]) {
                    level = int(g);
                    break;
                }
            // A level equal to the number of groups means that no key changed, and neither footers
            // nor headers print.
            if (level < int(groups.size())) {
                if (ds)
                    ds->setCurrentRow(row - 1); // footers show the group's last row
                printFooters(level);
                if (ds)
                    ds->setCurrentRow(row);
            }
        }
        for (size_t g = level; g < groups.size(); ++g)
            printBandTree(*groups[g]);
        printBandTree(band);
        for (ReportBand* sub : subDetails)
            runDataBand(*sub);
        previous = std::move(keys);
        // Only the main detail reports progress; sub-details would make the percentage jump back
        // and forth.
        if (&band == m_detail)
            reportProgress(row + 1, rows);
    }
    // The closing footers show the last row; the guard puts the caller's row back only after they
    // have printed.
    if (ds)
        ds->setCurrentRow(rows - 1);
    printFooters(0);
}

// Prints a band and what hangs on it. The recursion follows a chain of child bands, and a band
// that a hook suppressed takes its children with it.
bool Report::Run::printBandTree(ReportBand& band)
{
    const bool printed = printBand(band);
    if (printed)
        if (const auto it = m_childOf.find(&band); it != m_childOf.end())
            printBandTree(*it->second);
    // A list below a group's closing lines (the association's banks under each owner's totals)
    // runs each time that footer printed; data bands run their own sub-details per row.
    if (printed && band.type == BandType::GroupFooter)
        if (const auto it = m_subDetailsOf.find(&band); it != m_subDetailsOf.end())
            for (ReportBand* sub : it->second)
                runDataBand(*sub);
    return printed;
}

// Asks the hook whether the band prints. A refused band still gets its afterPrint call, with
// false, while a disabled one gets neither call.
bool Report::Run::runBeforePrint(ReportBand& band)
{
    if (!band.enabled)
        return false;
    bool print = true;
    if (band.beforePrint)
        band.beforePrint(band, print);
    if (!print && band.afterPrint)
        band.afterPrint(band, false);
    return print;
}

// Takes one body band through hook, page breaks, rendering and placing. The hook comes first, so a
// refused band starts no page or letter and does not raise the detail number, and changes the hook
// makes to the band's flags count at once.
bool Report::Run::printBand(ReportBand& band)
{
    if (!runBeforePrint(band))
        return false;
    if (!m_pageOpen)
        startPage();
    if (band.startsLetter)
        startLetter();
    // If startLetter() has just opened a page, that page has no body yet and no second break
    // follows.
    if (band.forceNewPage && m_pageHasBody)
        newColumnOrPage(false);
    // Raised before rendering, so the band shows its own number.
    if (&band == m_detail)
        ++m_detailNumber;
    // Rendering comes before placing because place() needs the final height to tell whether the
    // band fits.
    RenderedBand rb = render(band);
    place(rb);
    if (band.afterPrint)
        band.afterPrint(band, true);
    return true;
}

// Opens a page and prints its header, its title on the first page of a letter, and its column
// header. Counters and positions are reset before the hook and the bands, because both may read
// them.
void Report::Run::startPage()
{
    if (counting() && !m_pages->pages.empty())
        m_pages->pages.back() = ReportPage{}; // counting keeps no page beyond the one it fills
    else
        m_pages->pages.emplace_back();
    m_pageOpen = true;
    // The switch to the next letter waits until here so that the footer of the page before,
    // printed by finishPage(), still shows the old letter's number and count.
    if (m_letterPending) {
        m_letterPending = false;
        ++m_letter;
        m_pageNumber = 0;
    }
    ++m_pageNumber;
    m_letterPages.resize(m_letter + 1);
    // Overwritten on each page, so the entry ends up as the number of the letter's last page.
    m_letterPages[m_letter] = m_pageNumber;
    m_layout.setPageNumber(m_pageNumber);
    m_column = 0;
    m_y = m_layout.page.marginTop;
    m_maxY = m_y;
    m_pageHasBody = false;
    m_columnHasBody = false;
    if (m_report.onStartPage)
        m_report.onStartPage(m_pageNumber);
    if (m_pageHeader)
        printFrameBand(*m_pageHeader, m_y);
    if (m_pageNumber == 1 && m_title)
        printBandTree(*m_title);
    // Taken below the page header and title but above the column header, as each further column
    // prints a column header of its own from this height.
    m_columnTop = m_y;
    if (m_columnHeader)
        printFrameBand(*m_columnHeader, m_y);
}

// Starts counting pages anew for a letter. A page with body is closed first; a first page without
// body already belongs to the new letter and needs nothing.
void Report::Run::startLetter()
{
    if (m_pageHasBody) {
        m_letterPending = true;
        newColumnOrPage(false);
    } else if (m_pageNumber > 1) {
        // A page that holds nothing but its header yet is the new letter's first.
        --m_letterPages[m_letter];
        ++m_letter;
        m_pageNumber = 1;
        m_letterPages.resize(m_letter + 1);
        m_letterPages[m_letter] = 1;
        m_layout.setPageNumber(m_pageNumber);
    }
}

// Prints the footer at its fixed place above the bottom margin, wherever the body ended. Clearing
// m_pageOpen afterwards makes a second call do nothing.
void Report::Run::finishPage()
{
    if (!m_pageOpen)
        return;
    if (m_pageFooter)
        printFrameBand(*m_pageFooter, m_pageSize.height() - m_layout.page.marginBottom - m_pageFooter->height);
    m_pageOpen = false;
}

// A column band moves to the next column while there is one; in the last column, or for a
// full-width band, the page ends. With 2 columns, the first call stays on the page and the second
// opens a new one.
void Report::Run::newColumnOrPage(bool columnBand)
{
    if (columnBand && m_column + 1 < m_layout.page.columns) {
        ++m_column;
        m_y = m_columnTop;
        m_columnHasBody = false;
        if (m_columnHeader)
            printFrameBand(*m_columnHeader, m_y);
        return;
    }
    finishPage();
    startPage();
}

/// Page header, footer and column header: placed where they belong, never split.
void Report::Run::printFrameBand(ReportBand& band, double y)
{
    // A frame band whose hook refuses it takes up no space: m_y stays where it was and what
    // follows moves up.
    if (!runBeforePrint(band))
        return;
    RenderedBand rb = render(band);
    const bool columnBand = band.type == BandType::ColumnHeader;
    accumulate(band, rb);
    for (RenderedElement& r : rb.elements)
        emitElement(r, m_layout.page.marginLeft + columnOffset(columnBand), y, r.lineCount, r.rect.height());
    resetAfterPrint(rb);
    // The footer stands at the foot of the page and must not move the body's position.
    if (band.type != BandType::PageFooter) {
        m_y = y + rb.height;
        m_maxY = std::max(m_maxY, m_y);
    }
    if (band.afterPrint)
        band.afterPrint(band, true);
}

// Gives the text of an element for the current row. Missing fields and invalid expressions print
// as empty text, with a warning recorded, so one bad element does not stop the report.
QString Report::Run::elementText(const ReportElement& e)
{
    switch (e.type) {
    case ElementType::Label:
        return e.text;
    case ElementType::DataField: {
        FieldRef& ref = m_fieldRefs[&e];
        // The reference is kept per element and built again only when a dataset or field name has
        // changed since the last row.
        if (ref.dataset != e.dataset || ref.field != e.field)
            ref = FieldRef{e.dataset, e.field};
        const ReportDataset* ds = nullptr;
        int field = -1;
        if (!m_registry.resolve(ref, ds, field)) {
            m_report.warn(QStringLiteral("Unbekanntes Feld %1.%2 in %3").arg(e.dataset, e.field, e.name));
            return QString();
        }
        if (!e.mask.isEmpty()) {
            const db::DbValue v = ds->value(field);
            // The mask is applied to values that are not text; a text field falls through to
            // displayText().
            if (!std::holds_alternative<QString>(v))
                return FormatValue(e.mask, v);
        }
        return ds->displayText(field);
    }
    case ElementType::Expression: {
        Compiled& c = compiled(e);
        if (!c.expression.isValid())
            return QString();
        return FormatValue(e.mask, c.expression.evaluate(*this));
    }
    case ElementType::SystemData:
        switch (e.systemData) {
        case SystemData::PageNumber:
            return e.text + QString::number(m_pageNumber);
        case SystemData::PageCount:
            return e.text + QString::number(pageCount());
        case SystemData::DetailNumber:
            return e.text + QString::number(m_detailNumber);
        case SystemData::PrintDate:
            return e.text + FormatDateTime(e.mask.isEmpty() ? QStringLiteral("dd.mm.yyyy") : e.mask,
                                           m_report.m_printDateTime);
        case SystemData::PrintTime:
            return e.text + FormatDateTime(e.mask.isEmpty() ? QStringLiteral("hh:nn") : e.mask,
                                           m_report.m_printDateTime);
        case SystemData::PrintDateTime:
            return e.text + FormatDateTime(e.mask.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:nn") : e.mask,
                                           m_report.m_printDateTime);
        }
        return QString();
    default:
        return QString();
    }
}

// Works out text, line count and box of one element. It starts from the layout geometry each time,
// so any shift made by pushDown() is lost when it is called again.
void Report::Run::renderElement(RenderedElement& r, bool bandStretches, double bandHeight)
{
    const ReportElement& e = *r.element;
    r.rect = e.geometry;
    if (e.isText()) {
        const QString text = elementText(e);
        // A single line without wrapping can skip the full layout. Auto-sized text cannot, because
        // its measured width is needed further down.
        const bool simple = !e.wordWrap && !e.autoSize && !text.contains(u'\n') && !text.contains(u'\r');
        if (simple) {
            r.text.lines = QStringList{text};
            r.text.lineHeight = m_metrics.lineHeight(e.font);
            r.text.ascent = m_metrics.ascent(e.font);
        } else {
            r.text = m_metrics.layout(e.font, text, e.geometry.width(), e.wordWrap, e.autoSize);
        }
        r.lineCount = int(r.text.lines.size());
        double height = e.geometry.height();
        if (e.stretch)
            height = std::max(height, r.lineCount * r.text.lineHeight);
        // In a band that does not stretch, the box is cut at the band's lower edge: in a 10 mm
        // band, an element at 8 mm with a height of 5 mm keeps 2 mm.
        if (!bandStretches)
            height = std::min(height, std::max(bandHeight - e.geometry.top(), 0.0));
        if (!e.stretch || !bandStretches) {
            // What does not stretch shows the lines that fit its box (at least one).
            const int fitting = std::max(1, int((height + kEpsilon) / std::max(r.text.lineHeight, kEpsilon)));
            r.lineCount = std::min(r.lineCount, fitting);
        }
        // Only text with more than one line can be continued on another page; a single line is
        // treated as a fixed element.
        r.stretching = e.stretch && bandStretches && r.lineCount > 1;
        r.rect.setHeight(height);
        if (e.autoSize) {
            const double width = r.text.width;
            // The aligned edge stays put: a right-aligned box from 10 to 50 mm with a text 25 mm
            // wide becomes 25 to 50 mm.
            if (e.alignment & Qt::AlignRight)
                r.rect.setLeft(r.rect.right() - width);
            else if (e.alignment & Qt::AlignHCenter)
                r.rect = QRectF(r.rect.center().x() - width / 2, r.rect.top(), width, r.rect.height());
            else
                r.rect.setWidth(width);
        }
    } else if (e.type == ElementType::Picture) {
        QByteArray data = e.image;
        // A named field replaces the image stored in the layout, even when its value holds no
        // bytes and so gives no picture.
        if (!e.field.isEmpty()) {
            FieldRef& ref = m_fieldRefs[&e];
            if (ref.dataset != e.dataset || ref.field != e.field)
                ref = FieldRef{e.dataset, e.field};
            const db::DbValue v = m_registry.value(ref);
            data = std::holds_alternative<QByteArray>(v) ? std::get<QByteArray>(v) : QByteArray();
        }
        auto& cached = m_pictures[&e];
        // The bytes are compared so that a logo repeated on every row is decoded once. Data that
        // gave no image is tried again each time.
        if (cached.first != data || (cached.second.isNull() && !data.isEmpty())) {
            cached.first = data;
            cached.second = QImage::fromData(data);
        }
        r.image = cached.second;
    }
}

RenderedBand Report::Run::render(ReportBand& band)
{
    RenderedBand rb;
    rb.band = &band;
    rb.height = band.height;
    rb.elements.reserve(band.elements.size());
    for (const ReportElement& e : band.elements) {
        if (!e.enabled)
            continue;
        RenderedElement& r = rb.elements.emplace_back();
        // This is a pointer into the layout, so the band's element list must not be changed until
        // the band has been placed.
        r.element = &e;
        renderElement(r, band.mayStretch, band.height);
        rb.splittable = rb.splittable || r.stretching;
    }
    if (band.mayStretch)
        pushDown(rb);
    return rb;
}

// Shifts elements below grown texts. Who stands below whom is judged by the layout geometry, not
// by boxes already moved, and the largest push counts rather than the sum of all.
void Report::Run::pushDown(RenderedBand& rb)
{
    // What stands below a text that grew moves down with it, and the band grows by as much: a
    // closing text of several lines is never printed over by the greeting under it.
    std::vector<RenderedElement>& els = rb.elements;
    std::vector<size_t> order(els.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // By ascending top, an element that lies above another has its own shift settled before it is
    // used, so pushes pass down a chain.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return els[a].element->geometry.top() < els[b].element->geometry.top();
    });
    std::vector<double> shift(els.size(), 0.0);
    double bottomShift = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        const QRectF g = els[i].element->geometry;
        for (size_t m = 0; m < k; ++m) {
            const size_t j = order[m];
            const QRectF gj = els[j].element->geometry;
            // A text from 20 to 30 mm that grew to 25 mm has grown by 15. An element laid out at
            // 32 mm below it moves to 47 mm, keeping the gap of 2 mm.
            const double grown = std::max(0.0, els[j].rect.height() - gj.height());
            if (shift[j] + grown <= kEpsilon || gj.bottom() > g.top() + kEpsilon)
                continue;
            if (gj.right() <= g.left() + kEpsilon || gj.left() >= g.right() - kEpsilon)
                continue; // beside it, not below
            if (shift[j] + grown > shift[i]) {
                shift[i] = shift[j] + grown;
                els[i].anchor = int(j);
            }
        }
        if (shift[i] > kEpsilon) {
            els[i].rect.translate(0, shift[i]);
            els[i].gap = els[i].rect.top() - els[size_t(els[i].anchor)].rect.bottom();
        }
        bottomShift = std::max(bottomShift, shift[i] + std::max(0.0, els[i].rect.height() - g.height()));
    }
    // The growth is added to the designed height, so blank space at the band's foot is kept: 50 mm
    // with a shift of 15 becomes 65 mm.
    rb.height = std::max(rb.height, rb.band->height + bottomShift);
    for (const RenderedElement& r : els)
        rb.height = std::max(rb.height, r.rect.bottom());
}

// Feeds every aggregate tied to this band with the current row. It must run once per printed band,
// before the band's elements are written.
void Report::Run::accumulate(const ReportBand& band, RenderedBand& rb)
{
    const auto it = m_aggregatesOf.find(&band);
    if (it == m_aggregatesOf.end() || it->second.empty())
        return;
    for (Expression* e : it->second)
        e->accumulate(*this);
    // Running totals in the band itself include the row just counted.
    for (RenderedElement& r : rb.elements)
        if (r.element->type == ElementType::Expression && compiled(*r.element).expression.hasAggregates()) {
            // Rendering again refreshes the text but would also undo the shift from pushDown(), so
            // the place and the stretch state are saved and put back.
            const QRectF rect = r.rect;
            const bool stretching = r.stretching;
            renderElement(r, rb.band->mayStretch, rb.band->height);
            r.rect = rect;
            r.stretching = stretching;
        }
}

// Must follow the output, so that the total is printed before it is cleared.
void Report::Run::resetAfterPrint(const RenderedBand& rb)
{
    for (const RenderedElement& r : rb.elements)
        if (r.element->resetAfterPrint && r.element->type == ElementType::Expression)
            compiled(*r.element).expression.resetAggregates();
}

// Writes one page item. lines and height describe the part to print now, which for a split text is
// less than the whole; x0 and y0 are the origin of the current piece.
void Report::Run::emitElement(RenderedElement& r, double x0, double y0, int lines, double height)
{
    const ReportElement& e = *r.element;
    const QRectF box(x0 + r.rect.left(), y0 + r.rect.top(), r.rect.width(), height);
    PageItem item;
    item.color = e.color;
    switch (e.type) {
    case ElementType::Line: {
        item.kind = PageItem::Kind::Line;
        item.penWidth = e.penWidth;
        const QRectF& g = box;
        switch (e.direction) {
        case LineDirection::Horizontal:
            item.rect = QRectF(QPointF(g.left(), g.center().y()), QPointF(g.right(), g.center().y()));
            break;
        case LineDirection::Vertical:
            item.rect = QRectF(QPointF(g.center().x(), g.top()), QPointF(g.center().x(), g.bottom()));
            break;
        case LineDirection::DiagonalDown:
            item.rect = QRectF(g.topLeft(), g.bottomRight());
            break;
        case LineDirection::DiagonalUp:
            // The two points make a rectangle with negative height, and that carries the
            // direction. Normalising it would turn the line into the other diagonal.
            item.rect = QRectF(g.bottomLeft(), g.topRight());
            break;
        }
        break;
    }
    case ElementType::Rectangle:
        item.kind = PageItem::Kind::Rectangle;
        item.rect = box;
        item.penWidth = e.penWidth;
        item.fill = e.fill;
        break;
    case ElementType::Picture:
        if (r.image.isNull())
            return;
        item.kind = PageItem::Kind::Image;
        item.rect = box;
        item.image = r.image;
        item.keepAspect = e.imageMode == ImageMode::Fit;
        break;
    default: {
        if (lines <= 0)
            return;
        item.kind = PageItem::Kind::Text;
        item.rect = box;
        item.font = e.font;
        item.alignment = e.alignment;
        item.lineHeight = r.text.lineHeight;
        item.ascent = r.text.ascent;
        item.clip = !e.autoSize;
        // An unsplit text shares the list of lines; only a continued one needs an extract from
        // firstLine on.
        if (r.firstLine == 0 && lines >= r.text.lines.size())
            item.lines = r.text.lines;
        else
            item.lines = r.text.lines.mid(r.firstLine, lines);
        // A single empty line would show nothing, so no item is stored for it.
        if (item.lines.size() == 1 && item.lines.front().isEmpty())
            return;
        break;
    }
    }
    page().items.push_back(std::move(item));
}

/// Prints the part of a band that fits into `available` millimetres; returns the height used.
double Report::Run::emitPiece(RenderedBand& rb, double available, bool firstPiece, bool forceProgress)
{
    const bool columnBand = isColumnBand(rb.band->type);
    const double x0 = m_layout.page.marginLeft + columnOffset(columnBand);
    double used = 0;
    bool progressed = false;
    for (RenderedElement& r : rb.elements) {
        if (r.done)
            continue;
        if (!r.stretching) {
            if (r.anchor >= 0 && r.rect.top() >= available - kEpsilon) {
                // Pushed below this piece by a text that continues: it follows that text on the
                // next piece.
                continue;
            }
            // Fixed elements belong to the first piece, unless a text above pushed them down and
            // they had to wait for it.
            if (firstPiece || r.anchor >= 0) {
                emitElement(r, x0, m_y, r.lineCount, r.rect.height());
                used = std::max(used, r.rect.bottom());
                progressed = true;
            }
            r.done = true;
            continue;
        }
        const double lineHeight = std::max(r.text.lineHeight, kEpsilon);
        // With 50 mm available, a top at 30 mm and lines of 4.5 mm, 20 / 4.5 gives 4 lines.
        int lines = std::clamp(int((available - r.rect.top() + kEpsilon) / lineHeight), 0, r.remainingLines());
        // On a fresh column at least one line goes out even when it does not fit; otherwise the
        // same band would ask for new pages without end.
        if (lines == 0 && forceProgress && !progressed)
            lines = 1;
        if (lines > 0) {
            emitElement(r, x0, m_y, lines, lines * lineHeight);
            used = std::max(used, r.rect.top() + lines * lineHeight);
            r.firstLine += lines;
            progressed = true;
        }
        if (r.remainingLines() <= 0)
            r.done = true;
        // The rest continues at the top of the next piece.
        r.rect.moveTop(std::max(0.0, r.rect.top() - available));
        // A text that has begun continues at the very top, whatever its designed position was.
        if (lines > 0)
            r.rect.moveTop(0);
        r.rect.setHeight(r.remainingLines() * lineHeight);
    }
    // Elements waiting for the next piece keep their distance to the text that pushed them.
    for (RenderedElement& r : rb.elements) {
        if (r.done || r.anchor < 0)
            continue;
        const RenderedElement& a = rb.elements[size_t(r.anchor)];
        // As long as the pushing text runs on, the waiting element is set below what remains of
        // it. Once that text is finished, a fixed element just moves up by the height of this
        // piece; a stretching one was already moved in the loop above.
        if (a.stretching && !a.done && (!r.stretching || r.firstLine == 0))
            r.rect.moveTop(a.rect.bottom() + r.gap);
        else if (!r.stretching)
            r.rect.moveTop(std::max(0.0, r.rect.top() - available));
    }
    // Stays 0 when all elements are done, which tells place() that the band is finished.
    rb.height = 0;
    for (const RenderedElement& r : rb.elements)
        if (!r.done)
            rb.height = std::max(rb.height, r.stretching ? r.rect.top() + r.remainingLines() * r.text.lineHeight : r.rect.bottom());
    // If something is left, the piece has used up the column. A band finished in its first piece
    // takes at least its designed height.
    return rb.height > 0 ? available : std::max(used, firstPiece ? rb.band->height : 0.0);
}

// Finds room for a rendered band and prints it whole, on the next column or page, or in pieces.
// Each round either prints something or moves on to a fresh column, and on a fresh one it prints
// in any case, so the loop ends.
void Report::Run::place(RenderedBand& rb)
{
    const BandType type = rb.band->type;
    const bool columnBand = isColumnBand(type);
    // If one column ended at 120 mm and the current one at 80 mm, the full-width band starts at
    // 120 mm.
    if (!columnBand && m_column > 0) { // full-width bands continue below the longest column
        m_column = 0;
        m_y = m_maxY;
    }
    bool firstPiece = true;
    for (;;) {
        const double available = m_bottomLimit - m_y;
        const bool fresh = !m_columnHasBody;
        // A band that cannot be split is printed whole on a fresh column even when it is too tall,
        // since another page would offer no more room.
        if (rb.height <= available + kEpsilon || (!rb.splittable && fresh)) {
            const double height = rb.height;
            if (firstPiece) {
                accumulate(*rb.band, rb);
                const double x0 = m_layout.page.marginLeft + columnOffset(columnBand);
                for (RenderedElement& r : rb.elements)
                    emitElement(r, x0, m_y, r.lineCount, r.rect.height());
            } else {
                // The rest of a split band goes through emitPiece(), because part of its lines and
                // elements have been printed already.
                emitPiece(rb, available, false, true);
            }
            m_y += height;
            break;
        }
        // A split is worthwhile only if every stretching text gets its first line in and, in the
        // first piece, the fixed elements fit whole. With 20 mm left, a text at 5 mm with lines of
        // 4 mm needs 9 mm and may split; a fixed box ending at 25 mm beside it sends the whole
        // band on.
        bool canSplit = false;
        if (rb.splittable) {
            double needed = 0;
            for (const RenderedElement& r : rb.elements) {
                const bool waits = r.anchor >= 0 && r.rect.top() >= available - kEpsilon; // follows on the next piece
                needed = std::max(needed, r.stretching ? r.rect.top() + r.text.lineHeight
                                                       : (firstPiece && !waits ? r.rect.bottom() : 0.0));
            }
            canSplit = needed <= available + kEpsilon;
        }
        if (!canSplit && !fresh) {
            newColumnOrPage(columnBand);
            continue;
        }
        // The totals are fed once per band, before its first piece; the branch for bands that fit
        // whole has the same guard.
        if (firstPiece)
            accumulate(*rb.band, rb);
        m_y += emitPiece(rb, available, firstPiece, fresh);
        firstPiece = false;
        // Marked before the break below, although startPage() and the next column clear the marks
        // again for the continuation.
        if (!isFrameBand(type)) {
            m_pageHasBody = true;
            m_columnHasBody = true;
        }
        if (rb.height <= kEpsilon)
            break;
        newColumnOrPage(columnBand);
    }
    if (!isFrameBand(type)) {
        m_pageHasBody = true;
        m_columnHasBody = true;
    }
    m_maxY = std::max(m_maxY, m_y);
    // Done only when the last piece is out, so a band split over pages counts as one printing.
    resetAfterPrint(rb);
}

// ---------------------------------------------------------------------------------------------

Report::Report(ReportLayout layout, const DatasetRegistry& datasets)
    : m_layout(std::move(layout)), m_datasets(datasets)
{
    // Elements made in code leave the font to the layout.
    for (ReportBand& band : m_layout.bands)
        for (ReportElement& e : band.elements) {
            // Family and size are filled in separately, so an element may set just one of them.
            if (e.font.family.isEmpty())
                e.font.family = m_layout.font.family;
            if (e.font.size <= 0)
                e.font.size = m_layout.font.size;
        }
}

Report::~Report() = default;

// Each text is kept once. The same missing field is met on every row, and again in the second
// pass, and would otherwise flood the list.
void Report::warn(const QString& message)
{
    if (!m_warnings.contains(message))
        m_warnings << message;
}

std::shared_ptr<PageSet> Report::prepare()
{
    // Set once and then kept, so both passes and all pages show the same moment; a later prepare()
    // of this report reuses it too.
    if (!m_printDateTime.isValid())
        m_printDateTime = QDateTime::currentDateTime();
    std::shared_ptr<PageSet> pages;
    if (Run(*this, {}, 0, 1).usesPageCount()) {
        // The first pass counts the pages (of each letter) that the second one prints; only those
        // counts outlive it, not its pages.
        std::vector<int> seiten;
        {
            Run zaehlen(*this, {}, 0, 2);
            (void)zaehlen.execute();
            seiten = zaehlen.letterPages();
        }
        // The counts are matched to letters by position, so the second pass must start its letters
        // in the same order as the first.
        pages = Run(*this, std::move(seiten), 1, 2).execute();
    } else {
        pages = Run(*this, {}, 0, 1).execute();
    }
    if (onProgress)
        onProgress(100);
    return pages;
}

} // namespace kovaro::reports
