/*
 * Keeps number masks in a hash under one upper-cased "DATASET.FIELD" key, which storing and
 * looking up both build through formatKeyOf; FormatFloat does the formatting.
 */
#include "foundation/display_formats.h"

#include "foundation/numbers.h"

namespace kovaro {

namespace {
QString formatKeyOf(const QString& dataset, const QString& field)
{
    return dataset.toUpper() + u'.' + field.toUpper();
}
} // namespace

void DisplayFormats::set(const QString& dataset, const QString& field, const QString& mask)
{
    // A second mask for the same field replaces the first.
    m_masks.insert(formatKeyOf(dataset, field), mask);
}

QString DisplayFormats::mask(const QString& dataset, const QString& field) const
{
    return m_masks.value(formatKeyOf(dataset, field));
}

QString DisplayFormats::format(const QString& dataset, const QString& field, double value) const
{
    return FormatFloat(mask(dataset, field), value);
}

void DisplayFormats::clear()
{
    m_masks.clear();
}

} // namespace kovaro
