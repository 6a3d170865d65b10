/*
 * Lays out debit slips and Bankeinzahlungsscheine as printable pages, one page per debit, for
 * filling in pre-printed paper. Each debit becomes a one-band layout whose labels sit at fixed
 * millimetre positions with their text already inserted. The finished layouts then go through the
 * report engine one by one, and their pages are gathered in a single page set. Both kinds of form
 * share the helpers for label, page and page set; they differ in positions, fonts and in the slip
 * figures computed beforehand for the Bankeinzahlungsschein.
 */
#include "payments/lastschrift_formulare.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/numbers.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"

#include <cmath>

namespace kovaro {

namespace {

// Grid density used for rounding positions in LastFormMillimeter; the label coordinates themselves
// are in millimetres.
constexpr double kFormPixelProMm = 3.8;
const QString kFormSans = QStringLiteral("DejaVu Sans");

void formText(reports::ReportBand& band, const QString& name, double left, double top, double width,
              const QString& text, const QString& family = kFormSans, double size = 10,
              Qt::Alignment alignment = Qt::AlignLeft)
{
    reports::ReportElement e;
    e.name = name;
    e.type = reports::ElementType::Label;
    // The label height follows the font size: size 10 gives a box 5 mm high, size 7 one of 3.5 mm.
    e.geometry = QRectF(left, top, width, size * 0.5);
    e.font.family = family;
    e.font.size = size;
    e.alignment = alignment;
    e.text = text;
    band.elements.push_back(std::move(e));
}

/// A layout of one page: no margins but the given ones, one title band that holds the whole page.
reports::ReportLayout formSeite(const QString& title, double marginLeft, double marginTop)
{
    reports::ReportLayout layout;
    layout.title = title;
    layout.page.marginLeft = marginLeft;
    layout.page.marginTop = marginTop;
    layout.page.marginRight = 0;
    layout.page.marginBottom = 0;
    reports::ReportBand band;
    band.name = QStringLiteral("Formular");
    band.type = reports::BandType::Title;
    // The band takes the height left below the top margin. Both forms pass a top margin of 0, so a
    // label's top counts from the upper edge of the page.
    band.height = 296.6 - marginTop;
    layout.bands.push_back(std::move(band));
    return layout;
}

/// Prepares the page of every layout and puts them into one page set.
std::shared_ptr<reports::PageSet> formSeiten(const QString& title, const std::vector<reports::ReportLayout>& seiten,
                                             QString* error)
{
    // An empty list of layouts ends as an empty page set, not as a null pointer; null is kept for
    // a layout that could not be prepared.
    auto alle = std::make_shared<reports::PageSet>();
    alle->title = title;
    // The registry stays empty because the labels carry their final text and the layouts refer to
    // no dataset.
    const DatasetRegistry keine;
    for (const reports::ReportLayout& layout : seiten) {
        reports::ReportEngine engine(keine);
        // The engine takes its layout as JSON text, so each layout is serialised first. The
        // caller's error pointer goes along to receive the reason.
        const std::shared_ptr<reports::PageSet> pages = engine.prepare(QString::fromUtf8(layout.toJson()), error);
        // One failing page gives up the whole set, so a caller never receives part of the forms.
        if (!pages)
            return nullptr;
        for (const reports::ReportPage& p : pages->pages)
            alle->pages.push_back(p);
    }
    return alle;
}

QString formBetrag(Money betrag)
{
    // Fixed two decimals, so a whole amount such as 50 still shows its decimal places. The
    // conversion to double serves the display alone.
    return FormatFloat(QStringLiteral("0.00"), betrag.toDouble());
}

} // namespace

// Rounds to the nearest step of the 3.8 per mm grid. 105 mm is exactly 399 steps and stays 105,
// while 106 mm is 402.8 steps, becomes 403 and returns about 106.05.
double LastFormMillimeter(double mm)
{
    return std::round(mm * kFormPixelProMm) / kFormPixelProMm;
}

// Builds one page per debit in the order given. `druckrand` moves the whole block of fields down
// and `druckrandLinks` moves it right, so the print can be aligned with the paper without touching
// single positions.
std::shared_ptr<reports::PageSet> LastFormSeiten(const std::vector<Lastschrift>& unten, int textKey, double druckrand,
                                                 double druckrandLinks, QString* error)
{
    // A text key other than 0 or 1 leaves the field blank on the form.
    const QString schluessel = textKey == 0 ? QStringLiteral("04") : textKey == 1 ? QStringLiteral("05") : QString();
    std::vector<reports::ReportLayout> seiten;
    for (const Lastschrift& l : unten) {
        // The 10 mm are added to the left margin, so a label at left 0 starts 10 mm further in
        // than the user's setting.
        reports::ReportLayout layout = formSeite(QStringLiteral("Lastschrift"), druckrandLinks + 10, 0);
        reports::ReportBand& b = layout.bands.front();
        // The header band of the form: the pre-printed part begins below it.
        const double y = LastFormMillimeter(druckrand + 105);
        // Tops below are offsets from y. Only y is rounded to the grid, which keeps the distances
        // between the fields as written.
        formText(b, QStringLiteral("AgeberBank"), 0, y, 110, l.ageberBank);
        formText(b, QStringLiteral("AgeberBLZ"), 120, y, 60, l.ageberBlz);
        formText(b, QStringLiteral("Empf"), 0, y + 10, 130, l.empf);
        formText(b, QStringLiteral("EmpfKonto"), 0, y + 19, 60, l.empfKonto);
        formText(b, QStringLiteral("EmpfBLZ"), 65, y + 19, 40, l.empfBlz);
        formText(b, QStringLiteral("Betrag"), 140, y + 19, 40, formBetrag(l.betrag), kFormSans, 10, Qt::AlignRight);
        formText(b, QStringLiteral("EmpfBank"), 0, y + 28, 110, l.empfBank);
        // The prefix made from house number and credit account goes in front of the first purpose
        // line only; the second is printed as it stands.
        formText(b, QStringLiteral("VZweck1"), 0, y + 37, 180, LastschriftPraefix(l.onr, l.kstrHaben) + l.vzweck1);
        formText(b, QStringLiteral("VZweck2"), 0, y + 44, 180, l.vzweck2);
        formText(b, QStringLiteral("AGeber"), 0, y + 54, 110, l.ageber);
        formText(b, QStringLiteral("AgeberKonto"), 120, y + 54, 60, l.ageberKonto);
        formText(b, QStringLiteral("Textschluessel"), 170, y + 63, 10, schluessel);
        seiten.push_back(std::move(layout));
    }
    return formSeiten(QStringLiteral("Lastschriften"), seiten, error);
}

// Returns the reason for the first debit whose account and bank code are refused, or an empty
// string when none is. BesrFormSeiten makes no such check itself, so the question belongs before
// it.
QString BesrFormVerweigerung(const std::vector<Lastschrift>& unten)
{
    for (const Lastschrift& l : unten)
        if (const QString r = BesrTextRefusal(l.ageberKonto, l.ageberBlz); !r.isEmpty())
            return r;
    return QString();
}

std::shared_ptr<reports::PageSet> BesrFormSeiten(const std::vector<Lastschrift>& unten, const BesrSettings& settings,
                                                 QString* error)
{
    std::vector<reports::ReportLayout> seiten;
    for (const Lastschrift& l : unten) {
        // Reference, amounts and coding line come from one computed slip, so the repeated fields
        // on the page agree with each other.
        const BesrSlip slip = ComputeBesrSlip(l.ageberKonto, l.ageberBlz, l.betrag, settings);
        reports::ReportLayout layout = formSeite(QStringLiteral("Bankeinzahlungsschein"), 0, 0);
        // The size is given explicitly under "Custom", and with zero margins the coordinates below
        // count from the page's corner.
        layout.page.paper = QStringLiteral("Custom");
        layout.page.width = 210.1;
        layout.page.height = 296.6;
        reports::ReportBand& b = layout.bands.front();
        const QString& ocr = kBesrOcrFont;
        // The payee block is printed twice, 59.8 mm apart. The suffix completes the label names,
        // for example "AgeberBankLinks" and "AgeberBankRechts".
        for (const auto& [suffix, left] : {std::pair{"Links", 2.6}, std::pair{"Rechts", 62.4}}) {
            const QString s = QString::fromLatin1(suffix);
            formText(b, QStringLiteral("AgeberBank") + s, left, 197.1, 56, l.ageberBank, kFormSans, 9);
            formText(b, QStringLiteral("Ageber") + s, left, 209.6, 56, l.ageber, kFormSans, 9);
            formText(b, QStringLiteral("AgeberStr") + s, left, 213.8, 56, l.ageberStr, kFormSans, 9);
            formText(b, QStringLiteral("AgeberPlzOrt") + s, left, 218.0, 56, l.ageberPlzOrt, kFormSans, 9);
        }
        formText(b, QStringLiteral("lblCodeOben"), 123.6, 224.4, 84, slip.referenceGrouped, ocr, 10);
        formText(b, QStringLiteral("TeilnehmerLinks"), 25.9, 231.8, 30, slip.participant, ocr, 10);
        formText(b, QStringLiteral("TeilnehmerRechts"), 86.8, 231.8, 30, slip.participant, ocr, 10);
        formText(b, QStringLiteral("EmpfRechts"), 124.4, 239.2, 80, l.empf, kFormSans, 9);
        formText(b, QStringLiteral("EmpfStrRechts"), 124.6, 243.4, 80, l.empfStr, kFormSans, 9);
        formText(b, QStringLiteral("EmpfPlzOrtRechts"), 124.6, 247.7, 80, l.empfPlzOrt, kFormSans, 9);
        // Francs are right-aligned to end at 40.2 mm on the left part and 101.6 mm on the right,
        // while the Rappen start 6.1 mm after that. Longer amounts therefore grow to the left,
        // away from the Rappen field.
        formText(b, QStringLiteral("FrankenLinks"), 20.9, 240.8, 19.3, slip.francs, ocr, 10, Qt::AlignRight);
        formText(b, QStringLiteral("FrankenRechts"), 82.3, 240.8, 19.3, slip.francs, ocr, 10, Qt::AlignRight);
        formText(b, QStringLiteral("RappenLinks"), 46.3, 240.8, 8, slip.rappen, ocr, 10);
        formText(b, QStringLiteral("RappenRechts"), 107.7, 240.8, 8, slip.rappen, ocr, 10);
        // The same grouped reference as at the top, in size 7 so that it suits the narrower 57 mm
        // field.
        formText(b, QStringLiteral("lblCodeLinks1"), 2.6, 249.0, 57, slip.referenceGrouped, ocr, 7);
        formText(b, QStringLiteral("EmpfLinks"), 2.6, 257.2, 56, l.empf, kFormSans, 9);
        formText(b, QStringLiteral("EmpfStrLinks"), 2.6, 261.4, 56, l.empfStr, kFormSans, 9);
        formText(b, QStringLiteral("EmpfPlzOrtLinks"), 2.6, 265.6, 56, l.empfPlzOrt, kFormSans, 9);
        formText(b, QStringLiteral("lblLOC"), 70.1, 263.0, 12, slip.loc, ocr, 10);
        // The coding line ends 7.6 mm inside the right edge of the page, whatever its width.
        formText(b, QStringLiteral("lblCodeUnten"), 40, 275.2, 210 - 7.6 - 40, slip.codingLine, ocr, 10, Qt::AlignRight);
        // The same code is printed twice at the same left position, 8.4 mm apart.
        formText(b, QStringLiteral("lblRotCode1"), 177.8, 275.2, 30, slip.redCode, ocr, 10);
        formText(b, QStringLiteral("lblRotCode2"), 177.8, 283.6, 30, slip.redCode, ocr, 10);
        seiten.push_back(std::move(layout));
    }
    return formSeiten(QStringLiteral("Bankeinzahlungsscheine"), seiten, error);
}

} // namespace kovaro
