/*
 * Maps dataset names, regardless of case, to datasets it does not own, and resolves field
 * references against them. Every add, remove or clear raises a generation counter. A FieldRef
 * remembers its last lookup with that counter, so a remembered pointer is no longer used once the
 * registry has changed. A dataset must therefore be removed here before it is destroyed.
 */
#include "foundation/datasets/dataset_registry.h"

namespace kovaro {

void DatasetRegistry::add(const QString& name, ReportDataset* dataset)
{
    // Raised even when a name is registered again with the same pointer, as a new dataset may lie
    // at an old one's address.
    ++m_generation;
    const QString key = name.toUpper();
    if (dataset) {
        m_datasets.insert(key, dataset);
        // The key is upper case, so the spelling given is kept separately for `names`.
        m_names.insert(key, name);
    } else {
        m_datasets.remove(key);
        m_names.remove(key);
    }
}

void DatasetRegistry::remove(const QString& name)
{
    add(name, nullptr);
}

void DatasetRegistry::clear()
{
    ++m_generation;
    m_datasets.clear();
    m_names.clear();
}

ReportDataset* DatasetRegistry::find(const QString& name) const
{
    return m_datasets.value(name.toUpper(), nullptr);
}

QStringList DatasetRegistry::names() const
{
    QStringList result = m_names.values();
    result.sort(Qt::CaseInsensitive);
    return result;
}

bool DatasetRegistry::resolve(const FieldRef& ref, const ReportDataset*& dataset, int& field) const
{
    // A dataset that is re-opened by a caller may change its columns; the name check catches that.
    if (ref.cachedGeneration == m_generation && ref.cachedDataset && ref.cachedField >= 0 &&
        ref.cachedField < ref.cachedDataset->fieldCount() &&
        ref.cachedDataset->fieldName(ref.cachedField).compare(ref.field, Qt::CaseInsensitive) == 0) {
        dataset = ref.cachedDataset;
        field = ref.cachedField;
        return true;
    }
    const ReportDataset* ds = find(ref.dataset);
    const int f = ds ? ds->fieldIndex(ref.field) : -1;
    // A failed lookup is stored as well, but null or -1 never passes the test above, so it is
    // searched anew next time. On failure the caller's `dataset` and `field` stay unchanged.
    ref.cachedDataset = ds;
    ref.cachedField = f;
    ref.cachedGeneration = m_generation;
    if (!ds || f < 0)
        return false;
    dataset = ds;
    field = f;
    return true;
}

db::DbValue DatasetRegistry::value(const FieldRef& ref) const
{
    const ReportDataset* ds = nullptr;
    int f = -1;
    return resolve(ref, ds, f) ? ds->value(f) : db::DbValue();
}

DatasetRegistry& dataModuleDatasets()
{
    static DatasetRegistry registry;
    return registry;
}

QString DatasetRegistry::displayText(const FieldRef& ref) const
{
    const ReportDataset* ds = nullptr;
    int f = -1;
    return resolve(ref, ds, f) ? ds->displayText(f) : QString();
}

} // namespace kovaro
