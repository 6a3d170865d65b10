/*
 * Turns ledger rows into printable pages for pre-printed bank forms. sevFormZeilen first looks up
 * both parties of each row. The order list then goes to sevUebFormSeiten or sevLastFormSeiten,
 * which place every value at fixed millimetre positions and build one layout per order. Each
 * layout runs through the report engine separately, and the resulting pages are collected in one
 * page set in the order of the rows. The settings' offsets shift the whole form through the left
 * margin and a header height added to every field.
 */
#include "lettingmanagement/sev_formulare.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "lettingmanagement/sev_ueb_last.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"

#include <algorithm>
#include <cmath>

namespace kovaro::sev {

namespace {

constexpr double kSevFormRand = 10;          // page margins top, right and bottom
constexpr double kSevFormFeldHoehe = 4.5;
constexpr double kSevFormGrad = 10;

// Snaps a length to whole printer pixels and returns it in millimetres again: 1 mm is 3.8 pixels,
// rounded to 4, which gives about 1.053 mm, while 105 mm is exactly 399 pixels and stays 105.
double sevFormPixel(double mm)
{
    return std::round(mm * 3.8) / 3.8;
}

struct SevFormFeld
{
    // Millimetres from the left margin and from the end of the header, not from the paper's edge.
    double left, top;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    double width = 0; // 0: to the right edge, at most 100 mm
};

/// One page: the margins of the forms and one band over the printable area holding the fields.
reports::ReportLayout sevFormSeite(const QString& titel, double links, double kopf, const std::vector<SevFormFeld>& felder)
{
    reports::ReportLayout layout;
    layout.title = titel;
    layout.page.marginLeft = links;
    layout.page.marginTop = kSevFormRand;
    layout.page.marginRight = kSevFormRand;
    layout.page.marginBottom = kSevFormRand;
    reports::ReportBand band;
    band.name = QStringLiteral("Formular");
    band.type = reports::BandType::Title;
    band.height = 297 - 2 * kSevFormRand;
    // What is left of the A4 width: with a left margin of 10 this is 210 - 10 - 10 = 190 mm.
    const double breite = 210 - links - kSevFormRand;
    int n = 0;
    for (const SevFormFeld& f : felder) {
        reports::ReportElement e;
        e.name = QStringLiteral("Feld%1").arg(++n);
        e.type = reports::ElementType::Label;
        // With 190 mm available, a field at 8.7 is capped at 100 mm and one at 137.6 gets the
        // remaining 52.4 mm.
        const double w = f.width > 0 ? f.width : std::min(100.0, breite - f.left);
        // A large left offset can push a field past the right margin, which makes the computed
        // width zero or negative; the minimum of 1 mm keeps the rectangle valid.
        e.geometry = QRectF(f.left, kopf + f.top, std::max(1.0, w), kSevFormFeldHoehe);
        e.font.family = kSevFormSchrift;
        e.font.size = kSevFormGrad;
        e.alignment = f.alignment;
        e.text = f.text;
        band.elements.push_back(std::move(e));
    }
    layout.bands.push_back(std::move(band));
    return layout;
}

std::shared_ptr<reports::PageSet> sevFormSeiten(const QString& titel, const std::vector<reports::ReportLayout>& layouts, QString* error)
{
    auto alle = std::make_shared<reports::PageSet>();
    alle->title = titel;
    // The labels carry their final text, so the engine gets a registry without datasets.
    const DatasetRegistry keine;
    for (const reports::ReportLayout& layout : layouts) {
        reports::ReportEngine engine(keine);
        const std::shared_ptr<reports::PageSet> p = engine.prepare(QString::fromUtf8(layout.toJson()), error);
        // One failing form discards the pages collected so far, so the caller gets either the
        // complete set or nullptr. An empty order list is no failure and gives a page set without
        // pages.
        if (!p)
            return nullptr;
        for (const reports::ReportPage& page : p->pages)
            alle->pages.push_back(page);
    }
    return alle;
}

QString sevFormBetrag(Money betrag)
{
    return FormatFloat(QStringLiteral("0.00"), betrag.abs().toDouble());
}

} // namespace

QList<SevFormZeile> sevFormZeilen(db::Connection& conn, const QList<UebLastZeile>& zeilen)
{
    QList<SevFormZeile> liste;
    for (const UebLastZeile& z : zeilen) {
        SevFormZeile f;
        db::Query q(conn, QStringLiteral("select BEZEICHNUNG, INHABER, KONTO, BLZ from banken where NR=:INR"));
        q.bind("INR", z.sevBankNr);
        // A bank number without a match leaves the ordering party's fields empty; the row still
        // yields an order, so the result has as many entries as the input.
        if (q.execFirst()) {
            f.ageberBank = q.asString("BEZEICHNUNG");
            f.ageber = q.asString("INHABER");
            f.ageberBlz = q.asString("BLZ");
            f.ageberKonto = q.asString("KONTO");
        }
        const Gegenkonto g = GetGegenkonto(conn, z.onr, z.sevKnr, z.knr, z.liefKnr);
        f.empf = g.name;
        f.empfBank = g.bank;
        f.empfBlz = g.blz;
        f.empfKonto = g.konto;
        f.betrag = z.betrag;
        f.vzweck1 = z.text;
        liste << f;
    }
    return liste;
}

// A negative offset is cut to 0, so the transfer form can move down from the top margin but not
// above it: -3 gives 10, as 0 does.
double sevUebFormKopf(double druckrand)
{
    return kSevFormRand + std::max(0.0, sevFormPixel(druckrand));
}

// The 105 mm is added before the cut at 0, so here a negative offset does move the form up: 0
// gives 115 and -5 gives 110.
double sevLastFormKopf(double druckrand)
{
    return kSevFormRand + std::max(0.0, sevFormPixel(druckrand + 105));
}

std::shared_ptr<reports::PageSet> sevUebFormSeiten(const QList<SevFormZeile>& zeilen, const SevFormDruck& druck, QString* error)
{
    std::vector<reports::ReportLayout> layouts;
    // The layout already has the top margin, so it is taken off again; otherwise it would count
    // twice.
    const double kopf = sevUebFormKopf(druck.druckrand) - kSevFormRand;
    for (const SevFormZeile& z : zeilen) {
        std::vector<SevFormFeld> felder;
        // Both positions are given because the two copies are not a constant distance apart: the
        // bank name moves down by 105.3 mm, the recipient by 107.4 mm, and the date also changes
        // column.
        const auto zweimal = [&felder](double l1, double t1, double l2, double t2, const QString& text) {
            felder.push_back({l1, t1, text});
            felder.push_back({l2, t2, text});
        };
        zweimal(4.0, 86.0, 3.4, 191.3, z.ageberBank);
        zweimal(72.0, 86.0, 72.5, 191.3, z.ageberBlz);
        zweimal(60.3, 172.2, 121.7, 191.3, druck.datum);
        zweimal(8.7, 98.2, 8.7, 205.6, z.empf);
        zweimal(8.7, 107.2, 8.7, 214.0, z.empfKonto);
        zweimal(103.5, 107.2, 103.5, 214.0, z.empfBlz);
        zweimal(8.7, 115.6, 8.7, 222.5, z.empfBank);
        zweimal(82.8, 124.4, 83.9, 231.0, sevFormBetrag(z.betrag));
        zweimal(8.7, 132.8, 8.7, 239.4, z.vzweck1);
        zweimal(8.7, 141.3, 8.7, 247.9, z.vzweck2);
        zweimal(8.7, 150.0, 8.7, 256.9, z.ageber);
        zweimal(8.7, 158.5, 8.7, 264.8, z.ageberKonto);
        layouts.push_back(sevFormSeite(QStringLiteral("TSEVUebPrForm2"), druck.druckrandLinks + 10, kopf, felder));
    }
    return sevFormSeiten(QStringLiteral("Überweisungen"), layouts, error);
}

std::shared_ptr<reports::PageSet> sevLastFormSeiten(const QList<SevFormZeile>& zeilen, const SevFormDruck& druck, QString* error)
{
    const QString schluessel = druck.textKey == 0 ? QStringLiteral("04") : druck.textKey == 1 ? QStringLiteral("05") : QString();
    std::vector<reports::ReportLayout> layouts;
    const double kopf = sevLastFormKopf(druck.druckrand) - kSevFormRand;
    for (const SevFormZeile& z : zeilen) {
        // With no top offset these positions start 105 mm into the band, so 0.5 lies 115.5 mm
        // below the paper's edge. The account number's width of 60 ends it at 122.4; the default
        // of 100 could run to 162.4, into the text key at 160.3.
        const std::vector<SevFormFeld> felder = {
            {58.7, 0.5, z.ageberBank},
            {117.5, 0.5, z.ageberBlz},
            {62.4, 12.7, z.empf},
            {62.4, 21.2, z.empfKonto},
            {157.2, 21.2, z.empfBlz, Qt::AlignLeft, 30},
            {62.4, 29.6, z.empfBank},
            {137.6, 38.1, sevFormBetrag(z.betrag), Qt::AlignLeft, 40},
            {62.4, 46.6, z.vzweck1},
            {62.4, 55.0, z.vzweck2},
            {62.4, 63.5, z.ageber},
            {62.4, 72.0, z.ageberKonto, Qt::AlignLeft, 60},
            // The text key's box ends where the form's field ends: its right edge is fixed.
            {160.3, 72.0, schluessel, Qt::AlignRight, 10},
        };
        layouts.push_back(sevFormSeite(QStringLiteral("TSEVLastForm"), druck.druckrandLinks + 10, kopf, felder));
    }
    return sevFormSeiten(QStringLiteral("Lastschriften"), layouts, error);
}

} // namespace kovaro::sev
