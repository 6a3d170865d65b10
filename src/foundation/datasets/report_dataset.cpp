/*
 * Gives datasets their name lookup and display texts, built on the virtual column and row
 * functions. Display rules are kept by upper-case field name, and a handler goes before a mask.
 */
#include "foundation/datasets/report_dataset.h"

#include "foundation/format_mask.h"

namespace kovaro {

int ReportDataset::fieldIndex(const QString& name) const
{
    const int n = fieldCount();
    // If two columns share a name, the first one is found.
    for (int i = 0; i < n; ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ReportDataset::setDisplayHandler(const QString& field, DisplayHandler handler)
{
    // An empty handler removes the entry, so the field's mask applies again and displayText()
    // never calls an empty function.
    if (handler)
        m_handlers.insert(field.toUpper(), std::move(handler));
    else
        m_handlers.remove(field.toUpper());
}

void ReportDataset::setDisplayFormat(const QString& field, const QString& mask)
{
    m_displayFormats.insert(field.toUpper(), mask);
}

QString ReportDataset::displayText(int field) const
{
    if (field < 0 || field >= fieldCount())
        return QString();
    const db::DbValue v = value(field);
    if (!m_handlers.isEmpty() || !m_displayFormats.isEmpty()) {
        const QString key = fieldName(field).toUpper();
        if (const auto it = m_handlers.constFind(key); it != m_handlers.cend())
            return (*it)(*this, v);
        if (const auto it = m_displayFormats.constFind(key); it != m_displayFormats.cend())
            return FormatValue(*it, v);
    }
    return FormatValue(QString(), v);
}

} // namespace kovaro
