#include "documents/ui/tx_drucker_qt.h"

#include "foundation/safe_file_name.h"
#include "foundation/ui/druck_system.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <optional>

namespace kovaro {

namespace {

bool pdfAusgabe(const QPrinter& p)
{
    return p.outputFormat() == QPrinter::PdfFormat;
}

} // namespace

TxDruckerQt::TxDruckerQt(QWidget* parent) : m_parent(parent), m_wahl(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The printer chosen for the session under "Drucker einrichten", which the print menu offers first.
    if (const QString name = druck::standardDrucker(); !name.isEmpty())
        m_wahl->setPrinterName(name);
}

TxDruckerQt::~TxDruckerQt() = default;

QString TxDruckerQt::Name() const
{
    if (pdfAusgabe(*m_wahl))
        return QStringLiteral("PDF-Datei ") + QDir::toNativeSeparators(m_wahl->outputFileName());
    if (!m_wahl->printerName().isEmpty())
        return m_wahl->printerName();
    return druck::standardDrucker();
}

QPagedPaintDevice* TxDruckerQt::Geraet(const QString& titel)
{
    m_auftrag.reset();
    m_grund.clear();
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (pdfAusgabe(*m_wahl)) {
        // A folder or no name at all is what the dialog offers when nothing was typed.
        const QString datei = m_wahl->outputFileName();
        if (datei.isEmpty() || QFileInfo(datei).isDir()) {
            m_grund = QStringLiteral("Für die Ausgabe in eine PDF-Datei ist kein Dateiname angegeben.");
            return nullptr;
        }
        job->setOutputFormat(QPrinter::PdfFormat);
        job->setOutputFileName(datei);
    } else {
        // Qt would print on the default printer in place of one that is gone: checked first.
        const QString name = Name();
        if (!druck::bereit(name, &m_grund))
            return nullptr;
        job->setPrinterName(name);
        job->setDuplex(m_wahl->duplex());
        job->setColorMode(m_wahl->colorMode());
    }
    job->setDocName(titel);
    // Pages are placed from the paper's corner; every copy is a sheet of the one job.
    job->setFullPage(true);
    job->setCopyCount(1);
    m_auftrag = std::move(job);
    return m_auftrag.get();
}

QString TxDruckerQt::Grund() const
{
    return m_grund;
}

bool TxDruckerQt::Angenommen(QString& grund)
{
    return !m_auftrag || druck::angenommen(*m_auftrag, &grund);
}

void TxDruckerQt::Verwerfen()
{
    if (m_auftrag)
        m_auftrag->abort();
}

bool TxDruckerQt::Druckdialog(const QString& titel, int seiten, int& von, int& bis, int& kopien)
{
    // The name the dialog proposes for the PDF file output comes from the document.
    m_wahl->setDocName(titel);
    if (pdfAusgabe(*m_wahl) && (m_wahl->outputFileName().isEmpty() || QFileInfo(m_wahl->outputFileName()).isDir()))
        m_wahl->setOutputFileName(
            QDir::home().filePath(titel.isEmpty() ? QStringLiteral("dokument.pdf") : SafeFileName(titel) + QStringLiteral(".pdf")));
    m_wahl->setCopyCount(1);
    m_wahl->setPrintRange(QPrinter::AllPages);
    m_wahl->setFromTo(1, seiten);
    QPrintDialog dialog(m_wahl.get(), m_parent);
    dialog.setMinMax(1, seiten);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    von = 1;
    bis = seiten;
    if (m_wahl->printRange() == QPrinter::PageRange && m_wahl->fromPage() > 0) {
        von = m_wahl->fromPage();
        bis = m_wahl->toPage() > 0 ? m_wahl->toPage() : seiten;
    }
    kopien = std::max(1, m_wahl->copyCount());
    m_wahl->setCopyCount(1);
    return true;
}

} // namespace kovaro
