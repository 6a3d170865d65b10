#include "documents/ui/tx_drucker_qt.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace kovaro {

TxDruckerQt::TxDruckerQt(QWidget* parent) : m_parent(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

TxDruckerQt::~TxDruckerQt() = default;

QPagedPaintDevice* TxDruckerQt::Geraet(const QString& titel)
{
    if (m_printer->outputFormat() == QPrinter::NativeFormat && QPrinterInfo::availablePrinters().isEmpty())
        return nullptr;
    m_printer->setDocName(titel);
    // Pages are placed from the paper's corner; every copy is a sheet of the one job.
    m_printer->setFullPage(true);
    m_printer->setCopyCount(1);
    return m_printer.get();
}

bool TxDruckerQt::Druckdialog(int seiten, int& von, int& bis, int& kopien)
{
    m_printer->setCopyCount(1);
    m_printer->setPrintRange(QPrinter::AllPages);
    m_printer->setFromTo(1, seiten);
    QPrintDialog dialog(m_printer.get(), m_parent);
    dialog.setMinMax(1, seiten);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    von = 1;
    bis = seiten;
    if (m_printer->printRange() == QPrinter::PageRange && m_printer->fromPage() > 0) {
        von = m_printer->fromPage();
        bis = m_printer->toPage() > 0 ? m_printer->toPage() : seiten;
    }
    kopien = std::max(1, m_printer->copyCount());
    m_printer->setCopyCount(1);
    return true;
}

} // namespace kovaro
