/*
 * Checks a print job before and after it runs, and holds the printer name chosen for the session.
 * bereit belongs before the job, angenommen after the painter has ended; both return false on
 * failure and put a message in `fehler`. PDF output is judged by its file name or the written
 * file, a printer by Qt's printer list and by CUPS.
 */
#include "foundation/ui/druck_system.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace kovaro::druck {

namespace {

// Returns false in every case, so a failing check can set its message and leave in one statement;
// `fehler` may be null.
bool setze(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

bool inDatei(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

} // namespace

QString bezeichnung(const QPrinter& printer)
{
    if (inDatei(printer))
        return printer.outputFileName();
    return printer.printerName().isEmpty() ? QStringLiteral("Standarddrucker") : printer.printerName();
}

namespace {
// Hands out a reference, so setzeSitzungsDrucker changes the very string that standardDrucker
// reads; empty means no choice for this session.
QString& sitzungsDrucker()
{
    static QString name;
    return name;
}
} // namespace

QString standardDrucker()
{
    return sitzungsDrucker().isEmpty() ? QPrinterInfo::defaultPrinterName() : sitzungsDrucker();
}

void setzeSitzungsDrucker(const QString& druckerName)
{
    sitzungsDrucker() = druckerName;
}

bool bereit(const QString& druckerName, QString* fehler)
{
    const QString name = druckerName.isEmpty() ? standardDrucker() : druckerName;
    if (name.isEmpty())
        return setze(fehler, QStringLiteral("Es ist kein Drucker eingerichtet."));
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return setze(fehler, QStringLiteral("Der Drucker \"%1\" ist nicht eingerichtet oder nicht erreichbar.").arg(name));
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest)
        return true; // not a CUPS queue: the platform's print support decides
    // cupsGetOption returns pointers into `dest`, so both texts are copied before cupsFreeDests. A
    // missing option becomes an empty string, and only an explicit "false" refuses the job.
    const QString annehmend = QString::fromUtf8(cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options));
    const QString grund = QString::fromUtf8(cupsGetOption("printer-state-message", dest->num_options, dest->options));
    cupsFreeDests(1, dest);
    if (annehmend == QLatin1String("false"))
        return setze(fehler, QStringLiteral("Der Drucker \"%1\" nimmt zur Zeit keine Druckaufträge an%2.")
                                 .arg(name, grund.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(grund)));
    return true;
}

bool bereit(const QPrinter& printer, QString* fehler)
{
    if (inDatei(printer)) {
        if (printer.outputFileName().isEmpty())
            return setze(fehler, QStringLiteral("Es ist keine PDF-Datei für den Druck angegeben."));
        return true;
    }
    // The overload by name would take an empty name as the standard printer, so it is refused here
    // first.
    if (printer.printerName().isEmpty())
        return setze(fehler, QStringLiteral("Es ist kein Drucker eingerichtet."));
    return bereit(printer.printerName(), fehler);
}

bool angenommen(const QPrinter& printer, QString* fehler)
{
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return setze(fehler, QStringLiteral("Der Druck auf \"%1\" ist fehlgeschlagen.").arg(bezeichnung(printer)));
    if (inDatei(printer)) {
        const QFileInfo datei(printer.outputFileName());
        // An empty file counts as a failure too, since a file can be created without anything
        // being written to it.
        if (!datei.exists() || datei.size() == 0)
            return setze(fehler, QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.").arg(printer.outputFileName()));
        return true;
    }
    // Qt hands the job to CUPS in this thread as the painter ends and does not look at the answer;
    // the answer of that last call is still there (bereit() leaves a good one before the job).
    const ipp_status_t status = cupsLastError();
    // Status codes up to this one mean success, higher ones are errors. CUPS keeps the last status
    // per thread, so call this in the printing thread with no other CUPS request since the painter
    // ended.
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
        return setze(fehler, QStringLiteral("Der Drucker \"%1\" hat den Druckauftrag abgelehnt: %2")
                                 .arg(bezeichnung(printer), QString::fromUtf8(cupsLastErrorString())));
    return true;
}

} // namespace kovaro::druck
