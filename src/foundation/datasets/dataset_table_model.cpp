/*
 * Takes a snapshot of a dataset's visible rows for a Qt view, which then reads the copy and not
 * the dataset. load() moves the dataset's current row through the rows and fills m_values and
 * m_texts in step, with m_columns giving the column order for both. Fields must be chosen before
 * load(), while captions are kept by name and outlast a reload.
 */
#include "foundation/datasets/dataset_table_model.h"

#include "foundation/datasets/report_dataset.h"
#include "foundation/format_mask.h"
#include "foundation/result_table_model.h"

#include <algorithm>

namespace kovaro {

DatasetTableModel::DatasetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetTableModel::load(ReportDataset& dataset)
{
    beginResetModel();
    m_columns.clear();
    m_values.clear();
    m_texts.clear();
    std::vector<int> felder;
    if (m_fields.isEmpty()) {
        for (int f = 0; f < dataset.fieldCount(); ++f)
            felder.push_back(f);
    } else {
        // A missing field gives -1 and keeps its place, so positions here still match m_fields.
        for (const QString& name : m_fields)
            felder.push_back(dataset.fieldIndex(name));
    }
    // A missing field takes its name from m_fields at the number of columns added so far: for
    // fields A and B without B in the dataset, one column exists when B's turn comes, so
    // m_fields[1] names it.
    for (int f : felder)
        m_columns << (f < 0 ? m_fields[qsizetype(m_columns.size())] : dataset.fieldName(f)).toUpper();
    // Values can only be read from the current row, so the loop has to move it; the old position
    // is put back afterwards.
    const int aktuell = dataset.currentRow();
    for (int r = 0; r < dataset.rowCount(); ++r) {
        dataset.setCurrentRow(r);
        std::vector<db::DbValue> werte;
        QStringList texte;
        for (int f : felder) {
            werte.push_back(f < 0 ? db::DbValue() : dataset.value(f));
            texte << (f < 0 ? QString() : CellText(dataset, f));
        }
        m_values.push_back(std::move(werte));
        m_texts.push_back(texte);
    }
    if (aktuell >= 0)
        dataset.setCurrentRow(aktuell);
    endResetModel();
}

// Whether a display rule applied is found by comparison: if displayText() equals the text
// FormatValue() gives without a mask, a decimal of scale 2 is formatted again with two fixed
// decimals.
QString DatasetTableModel::CellText(const ReportDataset& dataset, int field)
{
    QString text = dataset.displayText(field);
    const db::DbValue v = dataset.value(field);
    // The plain text of a decimal drops trailing zeros ("690,5", "800"); a rule of the dataset wins.
    if (const auto* d = std::get_if<db::Decimal>(&v); d && d->scale == 2 && text == FormatValue(QString(), v))
        text = FormatFloat(QStringLiteral("#,##0.00"), *d);
    return text;
}

// The columns stay, so the header remains above an empty grid.
void DatasetTableModel::clear()
{
    beginResetModel();
    m_values.clear();
    m_texts.clear();
    endResetModel();
}

void DatasetTableModel::setCaption(const QString& column, const QString& caption)
{
    // Upper-casing matches the names load() stores, so a caption can be set before its column
    // exists.
    m_captions.insert(column.toUpper(), caption);
}

int DatasetTableModel::columnIndex(const QString& name) const
{
    return int(m_columns.indexOf(name.toUpper()));
}

db::DbValue DatasetTableModel::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (row < 0 || row >= rowCount() || c < 0)
        return {};
    return m_values[size_t(row)][size_t(c)];
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so Qt expects 0 for a valid parent.
    return parent.isValid() ? 0 : int(m_values.size());
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_texts[size_t(index.row())][index.column()];
    if (role == Qt::EditRole)
        return toVariant(m_values[size_t(index.row())][size_t(index.column())]);
    // Amounts and numbers stand right-aligned, as in every other grid; a number shown as words (a
    // contract's number with its holder's name, say) reads as text and stands left.
    if (role == Qt::TextAlignmentRole) {
        // Only letters count as words: "-1.200,00" stays right-aligned, "5 km" goes left.
        const bool zahl = isNumberValue(m_values[size_t(index.row())][size_t(index.column())]) &&
                          !std::any_of(m_texts[size_t(index.row())][index.column()].cbegin(),
                                       m_texts[size_t(index.row())][index.column()].cend(),
                                       [](QChar c) { return c.isLetter(); });
        return QVariant::fromValue(zahl ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = m_columns[section];
    if (role == ColumnNameRole)
        return name;
    if (role == Qt::DisplayRole)
        return m_captions.value(name, name);
    // Tells a caption that was set from the column name used as the fallback above.
    if (role == CaptionedRole)
        return m_captions.contains(name);
    return {};
}

} // namespace kovaro
