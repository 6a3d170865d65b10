/*
 * Makes the printed sheet that goes with a DTAUS file: the shipped layout is read from the
 * program's resources, its captions are filled from the sheet's values, and the report engine
 * turns it into pages. Printing builds on the same page function, and a failure at any step
 * travels back through the error text. The values are taken as given; nothing is recalculated from
 * the file.
 */
#include "payments/dtaus_cover_sheet.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/tvars.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"

#include <QFile>

namespace kovaro {

namespace {

// An empty result tells the caller to stop; the message is set only if the caller passed a place
// for it.
QString layoutText(QString* error)
{
    QFile file(QStringLiteral(":/data/reports/layouts/%1.qr2").arg(kDtausCoverSheetReportNr));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Das Formular des Datenträger-Begleitzettels fehlt.");
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

/// The check sums as the bank's forms show them: whole numbers right-aligned in twelve places.
QString checkSum(int64_t value)
{
    // Pads but does not cut: 4567 gets eight blanks in front, while a sum of more than twelve
    // digits keeps them all.
    return QString::number(qlonglong(value)).rightJustified(12, u' ');
}

// The captions are addressed by name, so these names have to match those in the layout. The holder
// is set twice, as account holder and as sender.
void fill(reports::ReportLayout& layout, const DtausCoverSheet& sheet)
{
    layout.setCaption(QStringLiteral("Titel"), sheet.isCredit ? QStringLiteral("Sammel-Überweisung an:")
                                                              : QStringLiteral("Sammel-Einziehungsauftrag an:"));
    layout.setCaption(QStringLiteral("AnzahlText"), sheet.isCredit ? QStringLiteral("Anzahl der Überweisungen:")
                                                                   : QStringLiteral("Anzahl der Lastschriften:"));
    layout.setCaption(QStringLiteral("Datei"), sheet.fileName);
    layout.setCaption(QStringLiteral("Bank"), sheet.bankName);
    layout.setCaption(QStringLiteral("Datum"), sheet.date);
    layout.setCaption(QStringLiteral("Anzahl"), QString::number(sheet.count));
    // Without the global Vars the amount is followed by a blank and no currency symbol.
    layout.setCaption(QStringLiteral("Summe"),
                      sheet.sum.toString() + u' ' + (Vars ? Vars->GeldSymbol : QString()));
    layout.setCaption(QStringLiteral("KontoSumme"), checkSum(sheet.kontoSum));
    layout.setCaption(QStringLiteral("BlzSumme"), checkSum(sheet.blzSum));
    layout.setCaption(QStringLiteral("Inhaber"), sheet.holder);
    layout.setCaption(QStringLiteral("Inhaber2"), sheet.holderLine2);
    layout.setCaption(QStringLiteral("Absender"), sheet.holder);
    layout.setCaption(QStringLiteral("Blz"), sheet.blz);
    layout.setCaption(QStringLiteral("Konto"), sheet.konto);
}

} // namespace

QString DtausCoverSheet::addressLine(const QString& street, const QString& town)
{
    if (street.isEmpty() && town.isEmpty())
        return QString();
    return street + QStringLiteral(", ") + town;
}

std::shared_ptr<reports::PageSet> DtausCoverSheetPages(const DtausCoverSheet& sheet, QString* error)
{
    const QString text = layoutText(error);
    if (text.isEmpty())
        return nullptr;
    // An empty registry, as the values come in through the captions and not from datasets.
    // Declared before the engine, it outlives it.
    const DatasetRegistry none;
    reports::ReportEngine engine(none);
    // Set before prepare is called, so that the captions are filled in the loaded layout. Holding
    // the sheet by reference is enough, as the engine ends with this function.
    engine.afterLayoutLoaded = [&sheet](reports::ReportLayout& layout) { fill(layout, sheet); };
    return engine.prepare(text, error);
}

bool PrintDtausCoverSheet(const DtausCoverSheet& sheet, reports::PrintTarget& printer, QString* error)
{
    const std::shared_ptr<reports::PageSet> pages = DtausCoverSheetPages(sheet, error);
    // Without pages the printer is not called, and the error keeps the reason the pages failed.
    return pages && printer.printPages(*pages, error);
}

} // namespace kovaro
