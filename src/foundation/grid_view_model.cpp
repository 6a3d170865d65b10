/*
 * Puts sorting, grouping, column filters and sums in front of another table model without changing
 * that model. Changes are worked in by rebuild(), which filters the source rows into m_filtered,
 * sorts them by the group columns and then the sort keys, and lets appendRows() turn them into the
 * visible rows in m_rows. Data rows hold only a source row number, so their cells are fetched from
 * the source on request. Collapsed groups are remembered in m_collapsed by a key built from their
 * texts, not by row number, so the state outlasts a rebuild.
 */
#include "foundation/grid_view_model.h"

#include "foundation/variant_types.h"

#include "foundation/numbers.h"
#include "foundation/result_table_model.h"

#include <QCollator>
#include <QDateTime>

#include <algorithm>

namespace kovaro {

namespace {

bool isDecimal(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<db::Decimal>();
}

bool isNumericVariant(const QVariant& v)
{
    return isIntegralVariant(v) || isDecimal(v) || v.metaType().id() == QMetaType::Double ||
           v.metaType().id() == QMetaType::Float;
}

double numberOf(const QVariant& v)
{
    return isDecimal(v) ? v.value<db::Decimal>().toDouble() : v.toDouble();
}

int sign(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

/// Both to the larger scale, when that fits in 64 bits.
bool sameScale(db::Decimal& a, db::Decimal& b)
{
    // 1.5 and 2.25 are units 15 at scale 1 and 225 at scale 2; the first becomes 150 at scale 2,
    // so the units can be compared or added directly.
    const int scale = std::max(a.scale, b.scale);
    for (db::Decimal* d : {&a, &b}) {
        while (d->scale < scale) {
            if (__builtin_mul_overflow(d->units, int64_t(10), &d->units))
                return false;
            ++d->scale;
        }
    }
    return true;
}

const QCollator& germanCollator()
{
    // Built once and shared by all comparisons. The fixed German locale keeps the order
    // independent of the system's settings. With numeric mode off, digits compare as characters,
    // so the text "10" comes before "9".
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

/// An exact running total of db::Decimal and integer values; any binary floating-point value
/// turns it into a double sum.
class Total
{
public:
    void add(const QVariant& v)
    {
        // Empty values do not count, so text() can tell a column without values from one that adds
        // up to 0.
        if (!v.isValid() || v.isNull())
            return;
        m_any = true;
        if (m_double || !(isDecimal(v) || isIntegralVariant(v))) {
            toDouble();
            m_sum += numberOf(v);
            return;
        }
        db::Decimal d = isDecimal(v) ? v.value<db::Decimal>() : db::Decimal{v.toLongLong(), 0};
        m_decimal |= isDecimal(v);
        if (!sameScale(m_exact, d) || __builtin_add_overflow(m_exact.units, d.units, &m_exact.units)) {
            toDouble();
            m_sum += d.toDouble();
        }
    }

    [[nodiscard]] QString text(const QString& mask) const
    {
        if (!m_any)
            return mask.isEmpty() ? QString() : FormatFloat(mask, 0);
        const double value = m_double ? m_sum : m_exact.toDouble();
        if (!mask.isEmpty())
            return FormatFloat(mask, value);
        if (m_double)
            return FormatFloat(QString(), value);
        return m_decimal ? FormatScaled(m_exact.units, m_exact.scale, true) : QString::number(m_exact.units);
    }

private:
    void toDouble()
    {
        // Carries the exact sum over just once; a second time would overwrite what has been added
        // to m_sum since.
        if (!m_double)
            m_sum = m_exact.toDouble();
        m_double = true;
    }

    bool m_any = false;
    bool m_double = false;
    bool m_decimal = false;
    db::Decimal m_exact;
    double m_sum = 0;
};

} // namespace

// Gives a result below, equal to or above 0. The pair goes to the first comparison that suits it:
// decimals by units, integers in 64 bits, mixed numbers as double, dates, times and flags of the
// same type, and text for the rest. Sorting and grouping both use it, so a change here also
// changes which rows form one group.
int compareGridValues(const QVariant& a, const QVariant& b)
{
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    // Empty values come before all others, hence last in a descending sort; two empty ones are
    // equal and so fall into one group.
    if (nullA || nullB)
        return sign(!nullA, !nullB);
    if (isDecimal(a) && isDecimal(b)) {
        // Scaled as copies: when they do not fit a common scale, the untouched originals go on to
        // the double comparison below.
        db::Decimal x = a.value<db::Decimal>(), y = b.value<db::Decimal>();
        if (sameScale(x, y))
            return sign(x.units, y.units);
    }
    if (isIntegralVariant(a) && isIntegralVariant(b))
        return sign(a.toLongLong(), b.toLongLong());
    if (isNumericVariant(a) && isNumericVariant(b))
        return sign(numberOf(a), numberOf(b));
    const int ta = a.metaType().id(), tb = b.metaType().id();
    if (ta == tb) {
        switch (ta) {
        case QMetaType::QDate:
            return sign(a.toDate(), b.toDate());
        case QMetaType::QDateTime:
            return sign(a.toDateTime(), b.toDateTime());
        case QMetaType::QTime:
            return sign(a.toTime(), b.toTime());
        case QMetaType::Bool:
            return sign(a.toBool(), b.toBool());
        default:
            break;
        }
    }
    return germanCollator().compare(a.toString(), b.toString());
}

GridViewModel::GridViewModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridViewModel::setSourceModel(QAbstractItemModel* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    // Filters hold texts from the old source's columns. Sort keys and group columns stay, as far
    // as rebuild() finds their columns in the new source.
    m_filters.clear();
    if (m_source) {
        connect(m_source, &QAbstractItemModel::modelReset, this, &GridViewModel::rebuild);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, &GridViewModel::rebuild);
        connect(m_source, &QAbstractItemModel::rowsInserted, this, &GridViewModel::rebuild);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, &GridViewModel::rebuild);
        connect(m_source, &QAbstractItemModel::columnsInserted, this, &GridViewModel::rebuild);
        connect(m_source, &QAbstractItemModel::columnsRemoved, this, &GridViewModel::rebuild);
        connect(m_source, &QAbstractItemModel::dataChanged, this, &GridViewModel::rebuild);
        connect(m_source, &QAbstractItemModel::headerDataChanged, this, &GridViewModel::headerDataChanged);
    }
    rebuild();
}

void GridViewModel::setSortKeys(const std::vector<SortKey>& keys)
{
    m_sortKeys = keys;
    rebuild();
}

void GridViewModel::setGroupColumns(const QList<int>& columns)
{
    m_groupColumns = columns;
    rebuild();
}

void GridViewModel::setColumnFilter(int column, const QStringList& texts)
{
    // An empty list means no filter, not a filter that hides every row.
    if (texts.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, QSet<QString>(texts.begin(), texts.end()));
    rebuild();
}

void GridViewModel::clearFilters()
{
    m_filters.clear();
    rebuild();
}

QStringList GridViewModel::columnFilter(int column) const
{
    const QSet<QString> set = m_filters.value(column);
    return {set.begin(), set.end()};
}

QStringList GridViewModel::distinctValues(int column) const
{
    if (!m_source)
        return {};
    std::vector<int> rows;
    QSet<QString> seen;
    // The column's own filter is left out, so that texts it hides at present are still offered;
    // the other filters apply. `rows` keeps the first source row of each text.
    for (int r = 0; r < m_source->rowCount(); ++r)
        if (passes(r, column) && !seen.contains(text(r, column))) {
            seen.insert(text(r, column));
            rows.push_back(r);
        }
    // Sorted by the raw values, not the texts, so that numbers and dates come in their natural
    // order.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return compareGridValues(raw(a, column), raw(b, column)) < 0; });
    QStringList out;
    for (int r : rows)
        out << text(r, column);
    return out;
}

bool GridViewModel::isGroupRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].sourceRow < 0;
}

int GridViewModel::sourceRow(int row) const
{
    return (row >= 0 && row < int(m_rows.size())) ? m_rows[size_t(row)].sourceRow : -1;
}

int GridViewModel::rowOfSource(int sourceRow) const
{
    // A row that is filtered out or lies in a collapsed group gives -1. The test for 0 and above
    // keeps an argument of -1 from matching a group row.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].sourceRow == sourceRow && sourceRow >= 0)
            return int(i);
    return -1;
}

void GridViewModel::revealSource(int sourceRow)
{
    if (m_groupColumns.isEmpty() || std::find(m_filtered.begin(), m_filtered.end(), sourceRow) == m_filtered.end())
        return;
    bool changed = false;
    QString path;
    // Walks from the outermost group inwards, since each key contains the key of the group around
    // it.
    for (int level = 0; level < m_groupColumns.size(); ++level) {
        path = groupKey(path, level, sourceRow);
        changed |= m_collapsed.remove(path);
    }
    if (changed)
        rebuild();
}

void GridViewModel::setExpanded(int row, bool expanded)
{
    if (!isGroupRow(row) || isExpanded(row) == expanded)
        return;
    if (expanded)
        m_collapsed.remove(m_rows[size_t(row)].key);
    else
        m_collapsed.insert(m_rows[size_t(row)].key);
    rebuild();
}

bool GridViewModel::isExpanded(int row) const
{
    return isGroupRow(row) && !m_collapsed.contains(m_rows[size_t(row)].key);
}

void GridViewModel::setAllExpanded(bool expanded)
{
    // This also forgets the state of the inner groups: after collapsing all, opening an outer
    // group shows its inner ones expanded.
    m_collapsed.clear();
    if (!expanded) {
        // Collapsing the outer groups is enough: the inner ones are hidden with them.
        for (const Row& r : m_rows)
            if (r.sourceRow < 0 && r.level == 0)
                m_collapsed.insert(r.key);
    }
    rebuild();
}

// Covers the rows that pass the filters, including those in collapsed groups. Count takes in rows
// whose cell is empty; the sum skips them.
QString GridViewModel::summaryText(int column, Summary kind) const
{
    if (kind == Summary::Count)
        return QString::number(m_filtered.size());
    Total total;
    for (int r : m_filtered)
        total.add(raw(r, column));
    const QString mask = m_source ? m_source->headerData(column, Qt::Horizontal, DisplayFormatRole).toString() : QString();
    return total.text(mask);
}

int GridViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridViewModel::columnCount(const QModelIndex& parent) const
{
    return (parent.isValid() || !m_source) ? 0 : m_source->columnCount();
}

QVariant GridViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_source || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[size_t(index.row())];
    if (row.sourceRow >= 0) {
        if (role == IsGroupRowRole)
            return false;
        return m_source->data(m_source->index(row.sourceRow, index.column()), role);
    }
    switch (role) {
    case IsGroupRowRole:
        return true;
    case GroupLevelRole:
        return row.level;
    case GroupExpandedRole:
        return !m_collapsed.contains(row.key);
    case Qt::DisplayRole: {
        // For example "Ort: Bonn (3)", the same in every column; the count covers the data rows of
        // inner groups as well.
        const int column = m_groupColumns[row.level];
        return QStringLiteral("%1: %2 (%3)")
            .arg(m_source->headerData(column, Qt::Horizontal).toString(), text(row.firstSource, column))
            .arg(row.count);
    }
    case Qt::EditRole:
        return raw(row.firstSource, m_groupColumns[row.level]);
    default:
        return {};
    }
}

QVariant GridViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && m_source)
        return m_source->headerData(section, orientation, role);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant GridViewModel::raw(int sourceRow, int column) const
{
    return m_source->data(m_source->index(sourceRow, column), Qt::EditRole);
}

QString GridViewModel::text(int sourceRow, int column) const
{
    return m_source->data(m_source->index(sourceRow, column), Qt::DisplayRole).toString();
}

bool GridViewModel::passes(int sourceRow, int exceptColumn) const
{
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
        if (it.key() != exceptColumn && !it.value().contains(text(sourceRow, it.key())))
            return false;
    return true;
}

// Gives the direction for a group column: a sort key on the same column decides, otherwise it is
// ascending.
bool GridViewModel::descending(int column) const
{
    for (const SortKey& k : m_sortKeys)
        if (k.column == column)
            return k.order == Qt::DescendingOrder;
    return false;
}

QString GridViewModel::groupKey(const QString& path, int level, int sourceRow) const
{
    // Case-folded like the comparison that forms the groups, so any row of a group finds its key.
    return path + QChar(0x1f) + QString::number(level) + u':' + text(sourceRow, m_groupColumns[level]).toCaseFolded();
}

void GridViewModel::rebuild()
{
    // A full reset, so persistent indexes into this model do not survive it.
    beginResetModel();
    m_rows.clear();
    m_filtered.clear();
    if (m_source) {
        // Settings for columns the source lacks are dropped for good; they do not return when it
        // gets more columns later. This must precede the steps below, which use the column numbers
        // unchecked.
        const int columns = m_source->columnCount();
        m_groupColumns.removeIf([&](int c) { return c < 0 || c >= columns; });
        std::erase_if(m_sortKeys, [&](const SortKey& k) { return k.column < 0 || k.column >= columns; });
        for (auto it = m_filters.begin(); it != m_filters.end();)
            it = (it.key() < 0 || it.key() >= columns) ? m_filters.erase(it) : std::next(it);

        for (int r = 0; r < m_source->rowCount(); ++r)
            if (passes(r, -1))
                m_filtered.push_back(r);

        // The values of the ordering columns, read once.
        std::vector<std::pair<int, bool>> keys; // column, descending
        // Group columns lead, so that rows of one group end up next to each other, as appendRows()
        // needs.
        for (int c : m_groupColumns)
            keys.emplace_back(c, descending(c));
        for (const SortKey& k : m_sortKeys)
            if (!m_groupColumns.contains(k.column))
                keys.emplace_back(k.column, k.order == Qt::DescendingOrder);
        if (!keys.empty()) {
            QHash<int, std::vector<QVariant>> values;
            for (const auto& [c, desc] : keys) {
                std::vector<QVariant>& v = values[c];
                v.resize(size_t(m_source->rowCount()));
                for (int r : m_filtered)
                    v[size_t(r)] = raw(r, c);
            }
            // Stable, so rows equal in all keys keep the order of the source.
            std::stable_sort(m_filtered.begin(), m_filtered.end(), [&](int a, int b) {
                for (const auto& [c, desc] : keys) {
                    const std::vector<QVariant>& v = values[c];
                    const int cmp = compareGridValues(v[size_t(a)], v[size_t(b)]);
                    if (cmp != 0)
                        return desc ? cmp > 0 : cmp < 0;
                }
                return false;
            });
        }
        appendRows(m_filtered, 0, m_filtered.size(), 0, QString());
    }
    endResetModel();
}

// Turns the sorted range from `begin` up to but not including `end` into visible rows, one
// recursion per group level. It cuts the range into runs of equal values, adds a group row for
// each and descends into the run. One group column with the values Bonn, Bonn, Ulm gives a group
// of 2, its two rows, a group of 1 and its row.
void GridViewModel::appendRows(const std::vector<int>& order, size_t begin, size_t end, int level, const QString& path)
{
    if (level >= m_groupColumns.size()) {
        for (size_t i = begin; i < end; ++i)
            m_rows.push_back({order[i], level, -1, 0, QString()});
        return;
    }
    const int column = m_groupColumns[level];
    size_t runBegin = begin;
    while (runBegin < end) {
        const QVariant value = raw(order[runBegin], column);
        size_t runEnd = runBegin + 1;
        while (runEnd < end && compareGridValues(raw(order[runEnd], column), value) == 0)
            ++runEnd;
        // sourceRow keeps its default here, which must be negative, since that is how isGroupRow()
        // tells a group.
        Row group;
        group.level = level;
        group.firstSource = order[runBegin];
        group.count = int(runEnd - runBegin);
        group.key = groupKey(path, level, order[runBegin]);
        m_rows.push_back(group);
        // The rows inside a collapsed group are left out of m_rows altogether, but `count` still
        // includes them.
        if (!m_collapsed.contains(group.key))
            appendRows(order, runBegin, runEnd, level + 1, group.key);
        runBegin = runEnd;
    }
}

} // namespace kovaro
