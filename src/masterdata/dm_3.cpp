/*
 * Holds the equipment register's datasets with their statements and publishes them by name for the
 * report layouts. The constructor opens none of them; OeffneGeraet points the four that depend on
 * a record at one number. Construction sets the global DM_3 and destruction takes the names and
 * the pointer back.
 */
#include "masterdata/dm_3.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/main_dm.h"

namespace kovaro {

TDM_3* DM_3 = nullptr;

TDM_3::TDM_3(TMain_DM& mainDM)
    : LiegenIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from LIEGEN")),
      TechDataIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from TECHDATA where NR=:ID")),
      LFotosIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from LFOTOS where LIEGNR=:ID order by ID")),
      LDokumenteIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from LDOKUMENTE where LIEGNR=:ID order by ID")),
      GeraetIBQuery(mainDM.IBDatabase1,
                    QStringLiteral("select L.*, T.FREITEXT1, T.FREITEXT2, T.FREITEXT3, T.FREITEXT4, T.FREITEXT5, "
                                   "T.FREITEXT6, T.FREITEXT7, T.FREITEXT8, T.FREITEXT9, T.FREITEXT10, T.FREITEXT11, "
                                   "T.FREITEXT12, T.FREIWERT1, T.FREIWERT2, T.FREIWERT3, T.FREIWERT4, T.FREIWERT5, "
                                   "T.FREIWERT6, T.FREIWERT7, T.FREIWERT8, T.FREIWERT9, T.FREIWERT10, T.FREIWERT11, "
                                   "T.FREIWERT12 from LIEGEN L left join TECHDATA T on T.NR = L.NR where L.NR=:ID"))
{
    // The handlers are empty until a dialog installs them, and calling an empty std::function
    // would throw.
    LFotosIBDataSet.afterScroll = [this](MemoryDataset&) {
        if (ShowFoto)
            ShowFoto();
    };
    LDokumenteIBDataSet.afterScroll = [this](MemoryDataset&) {
        if (ShowDokument)
            ShowDokument();
    };
    const std::pair<const char*, ReportDataset*> datasets[] = {
        {"LiegenIBDataSet", &LiegenIBDataSet},   {"TechDataIBDataSet", &TechDataIBDataSet},
        {"LFotosIBDataSet", &LFotosIBDataSet},   {"LDokumenteIBDataSet", &LDokumenteIBDataSet},
        {"GeraetIBQuery", &GeraetIBQuery},
    };
    DatasetRegistry& registry = dataModuleDatasets();
    for (const auto& [name, ds] : datasets) {
        registry.add(QString::fromLatin1(name), ds);
        m_registered << QString::fromLatin1(name);
    }
    DM_3 = this;
}

TDM_3::~TDM_3()
{
    // The registry holds plain pointers to members, so the names must go before the members are
    // destroyed.
    DatasetRegistry& registry = dataModuleDatasets();
    for (const QString& name : m_registered)
        registry.remove(name);
    // Leaves the pointer alone if another instance has replaced this one.
    if (DM_3 == this)
        DM_3 = nullptr;
}

// All four statements share the parameter :ID, which is set while the dataset is closed so that
// opening reads the new record. LiegenIBDataSet has no parameter and is left as it is.
void TDM_3::OeffneGeraet(int nr)
{
    for (QueryDataset* ds : {&TechDataIBDataSet, &LFotosIBDataSet, &LDokumenteIBDataSet, &GeraetIBQuery}) {
        ds->close();
        ds->setParam(QStringLiteral("ID"), db::DbValue(int64_t(nr)));
        ds->open();
    }
}

} // namespace kovaro
