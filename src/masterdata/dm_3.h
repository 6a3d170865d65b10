#pragma once

#include "foundation/datasets/query_dataset.h"

#include <QStringList>

#include <functional>

namespace kovaro {

class TMain_DM;

/// The equipment register's data module: the list of records, the technical data, photos and
/// documents of one record, and the record joined with its technical data for its data sheet.
/// Created by the program block after the list modules and alive for the whole run; its datasets
/// are registered for the report layouts.
class TDM_3
{
public:
    explicit TDM_3(TMain_DM& mainDM);
    ~TDM_3();
    TDM_3(const TDM_3&) = delete;
    TDM_3& operator=(const TDM_3&) = delete;

    QueryDataset LiegenIBDataSet;
    QueryDataset TechDataIBDataSet;
    QueryDataset LFotosIBDataSet;
    QueryDataset LDokumenteIBDataSet;
    QueryDataset GeraetIBQuery;

    /// Opens the technical data, photos, documents and the record sheet of record `nr`.
    void OeffneGeraet(int nr);

    /// Called whenever the focused photo or document changes (the record dialog installs them).
    std::function<void()> ShowFoto, ShowDokument;

private:
    QStringList m_registered;
};

/// The one instance while it lives; null otherwise.
extern TDM_3* DM_3;

} // namespace kovaro
