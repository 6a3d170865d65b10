#pragma once

#include "foundation/datasets/report_dataset.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kovaro {

/// A reference `Dataset.FIELD` as layouts write it. Remembers where it was found last, so a report
/// run looks each reference up once.
struct FieldRef
{
    QString dataset;
    QString field;

    mutable const ReportDataset* cachedDataset = nullptr;
    mutable int cachedField = -1;
    mutable quint64 cachedGeneration = 0;
};

/// The named datasets of one report run, filled by the caller (query results, memory tables),
/// found by name without regard to case. The registry does not own them.
class DatasetRegistry
{
public:
    /// Registers a dataset under a name, replacing one of the same name; nullptr removes it.
    void add(const QString& name, ReportDataset* dataset);
    void remove(const QString& name);
    void clear();

    [[nodiscard]] ReportDataset* find(const QString& name) const;
    /// The registered names as they were given, sorted without regard to case (for pickers).
    [[nodiscard]] QStringList names() const;
    [[nodiscard]] bool contains(const QString& name) const { return find(name) != nullptr; }

    /// The dataset and column a reference names; false when either is missing.
    bool resolve(const FieldRef& ref, const ReportDataset*& dataset, int& field) const;
    /// The current value of a reference; null when the dataset or column is missing.
    [[nodiscard]] db::DbValue value(const FieldRef& ref) const;
    /// The displayed text of a reference (display handler or display mask of the dataset).
    [[nodiscard]] QString displayText(const FieldRef& ref) const;

private:
    QHash<QString, ReportDataset*> m_datasets; // keys upper-cased
    QHash<QString, QString> m_names;           // upper-cased key -> name as registered
    quint64 m_generation = 1;                  // changes with every registration
};

/// The datasets of the program's data modules, registered by each module when it is created and
/// read by every report component: stored layouts bind them by name. A caller that prints a
/// dataset of its own registers it here for the run.
[[nodiscard]] DatasetRegistry& dataModuleDatasets();

/// The report engine's callers name the datasets by their old namespace.
namespace reports {
using kovaro::FieldRef;
using kovaro::DatasetRegistry;
using kovaro::dataModuleDatasets;
} // namespace reports

} // namespace kovaro
