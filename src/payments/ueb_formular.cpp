/*
 * Prints transfer orders onto pre-printed forms by placing bare field values at fixed millimetre
 * positions. UebFormularSeiten copies the orders into a memory dataset, has uebFormLayout build a
 * layout from the position tables of the chosen form, and passes that layout as JSON to the report
 * engine. Each order becomes one detail band in which every field appears twice, once per copy of
 * the form. The dataset's field names must match those in the tables, as they are the only link
 * between value and position.
 */
#include "payments/ueb_formular.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/memory_dataset.h"
#include "reports/layout_builder.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"

#include <algorithm>
#include <cmath>

namespace kovaro {

namespace {

// Used by the data fields, the detail band and the registry entry alike; the name has to be the
// same in all three for the values to be found.
const QString kUebFormDataset = QStringLiteral("UebFormMemData");

/// A field and its two places on the form (left, top in mm within the band).
struct UebFormFeld
{
    const char* feld;
    double l1, t1, l2, t2;
};

// New form (`TUebPrForm2`) and old form (`TUebPrForm`): copy 1 and copy 2 of each field.
constexpr UebFormFeld kUebNeuesFormular[] = {
    {"AGEBERBANK", 4.0, 86.0, 3.4, 191.3},   {"AGEBERBLZ", 72.0, 86.0, 72.5, 191.3}, {"EMPF", 8.7, 98.2, 8.7, 205.6},
    {"EMPFKONTO", 8.7, 107.2, 8.7, 214.0},   {"EMPFBLZ", 103.5, 107.2, 103.5, 214.0}, {"EMPFBANK", 8.7, 115.6, 8.7, 222.5},
    {"BETRAG", 82.8, 124.4, 83.9, 231.0},    {"VZWECK1", 8.7, 132.8, 8.7, 239.4},   {"VZWECK2", 8.7, 141.3, 8.7, 247.9},
    {"AGEBER", 8.7, 150.0, 8.7, 256.9},      {"AGEBERKONTO", 8.7, 158.5, 8.7, 264.8},
};
constexpr UebFormFeld kUebAltesFormular[] = {
    {"AGEBERBANK", 57.1, 0.5, 56.6, 105.8},  {"AGEBERBLZ", 115.9, 0.5, 112.2, 105.8}, {"EMPF", 61.9, 12.7, 61.9, 120.1},
    {"EMPFKONTO", 61.9, 21.7, 61.9, 128.6},  {"EMPFBLZ", 156.6, 21.7, 156.6, 128.6}, {"EMPFBANK", 61.9, 30.2, 61.9, 137.1},
    {"BETRAG", 136.0, 38.9, 137.1, 145.5},   {"VZWECK1", 61.9, 47.4, 61.9, 154.0},   {"VZWECK2", 61.9, 55.8, 61.9, 162.5},
    {"AGEBER", 61.9, 64.6, 61.9, 171.4},     {"AGEBERKONTO", 61.9, 73.0, 61.9, 179.4},
};
// The date is not a dataset field but a label with the same text for every order: two places on
// the new form, three on the old one.
constexpr QPointF kUebNeuDatum[] = {{60.3, 172.2}, {121.7, 191.3}};
constexpr QPointF kUebAltDatum[] = {{92.1, 88.4}, {61.4, 191.0}, {61.1, 223.8}};
constexpr QPointF kUebAltZwanzig[] = {{179.9, 73.0}, {179.9, 179.4}};

constexpr double kUebFeldHoehe = 4.5;
constexpr double kUebBandHoehe = 272.0;

/// A field's width: to the right edge of the page area, at most 100 mm.
double uebFeldBreite(double left)
{
    // A field at 8.7 mm gets the full 100 mm; one at 156.6 mm gets 195 - 156.6 = 38.4 mm.
    return std::min(100.0, 195.0 - left);
}

reports::ReportLayout uebFormLayout(const UebFormularDruck& druck)
{
    using namespace reports;
    ReportLayout layout;
    layout.title = druck.neuesFormular ? QStringLiteral("TUebPrForm2") : QStringLiteral("TUebPrForm");
    // The positions in the tables are measured from this margin, so changing the 10 moves every
    // field sideways on the paper.
    layout.page.marginLeft = druck.druckrandLinks + 10;
    layout.page.marginTop = 0;
    layout.page.marginRight = 0;
    layout.page.marginBottom = 0;
    layout.font = ReportFont{QStringLiteral("DejaVu Sans Mono"), 10, druck.neuesFormular};
    layout.printIfEmpty = false;

    // The header band moves every form down by the margin correction, in the printer's whole
    // pixels of 3.8 per millimetre.
    const double kopf = std::max(0.0, std::round(druck.druckrand * 3.8) / 3.8);
    // A correction of 2 mm is 7.6 pixels, rounded to 8, which gives a band of about 2.1 mm. A
    // negative correction gives height 0, so the forms can only be moved down.
    layout.bands.push_back(makeBand(QStringLiteral("Kopf"), BandType::PageHeader, kopf));

    std::vector<ReportElement> elemente;
    // One counter runs through both lambdas and keeps the element names unique although each field
    // appears twice: AGEBERBANK1, AGEBERBANK2, AGEBERBLZ3, and after the 22 fields the first date
    // label, Text23.
    int n = 0;
    const auto felder = [&](const auto& tabelle) {
        for (const UebFormFeld& f : tabelle) {
            const QString name = QString::fromLatin1(f.feld);
            for (const QPointF& p : {QPointF(f.l1, f.t1), QPointF(f.l2, f.t2)})
                elemente.push_back(makeDataField(name + QString::number(++n), kUebFormDataset, name,
                                                 QRectF(p.x(), p.y(), uebFeldBreite(p.x()), kUebFeldHoehe)));
        }
    };
    const auto texte = [&](const auto& orte, const QString& text) {
        for (const QPointF& p : orte)
            elemente.push_back(makeLabel(QStringLiteral("Text") + QString::number(++n), text,
                                         QRectF(p.x(), p.y(), 30, kUebFeldHoehe)));
    };
    if (druck.neuesFormular) {
        felder(kUebNeuesFormular);
        texte(kUebNeuDatum, druck.datum);
    } else {
        felder(kUebAltesFormular);
        texte(kUebAltDatum, druck.datum);
        texte(kUebAltZwanzig, QStringLiteral("20"));
    }
    // The header and the form together must not exceed the 297 mm of an A4 page. The form keeps
    // its 272 mm until the header is higher than 25 mm; with 30 mm it shrinks to 267.
    ReportBand band = makeBand(QStringLiteral("Formular"), BandType::Detail,
                               std::min(kUebBandHoehe, 297.0 - kopf), std::move(elemente));
    // Binding the band to the dataset makes it repeat for each order.
    band.dataset = kUebFormDataset;
    layout.bands.push_back(std::move(band));
    return layout;
}

} // namespace

std::shared_ptr<reports::PageSet> UebFormularSeiten(const QList<UebAuftrag>& auftraege, const UebFormularDruck& druck,
                                                    QString* error)
{
    MemoryDataset daten;
    // The order of these names must match the order of the values in appendRow below, since a row
    // is given by position. All fields are text, the amount included, because it is formatted
    // beforehand.
    for (const char* feld : {"AGEBERBANK", "AGEBERBLZ", "EMPF", "EMPFKONTO", "EMPFBLZ", "EMPFBANK", "BETRAG", "VZWECK1",
                             "VZWECK2", "AGEBER", "AGEBERKONTO"})
        daten.addField(QString::fromLatin1(feld), FieldType::Text);
    // Every field prints as stored; the amount as ",0.00".
    for (const UebAuftrag& a : auftraege)
        daten.appendRow({db::DbValue(a.AgeberBank), db::DbValue(a.AgeberBlz), db::DbValue(a.Empf), db::DbValue(a.EmpfKonto),
                         db::DbValue(a.EmpfBlz), db::DbValue(a.EmpfBank), db::DbValue(a.Betrag.toString()),
                         db::DbValue(a.VZweck1), db::DbValue(a.VZweck2), db::DbValue(a.Ageber), db::DbValue(a.AgeberKonto)});
    // Appending is finished, so the dataset is set back to its first row before the engine reads
    // it.
    daten.first();
    DatasetRegistry registry;
    registry.add(kUebFormDataset, &daten);
    reports::ReportEngine engine(registry);
    return engine.prepare(QString::fromUtf8(uebFormLayout(druck).toJson()), error);
}

} // namespace kovaro
