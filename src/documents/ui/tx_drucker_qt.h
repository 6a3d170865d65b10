#pragma once

#include "documents/tx_bearbeitung.h"

#include <memory>

class QPrinter;
class QWidget;

namespace kovaro {

/// The editor's printer: the platform's default printer, or the one chosen in the print dialog,
/// which the window keeps for its later prints.
class TxDruckerQt : public TxDrucker
{
public:
    explicit TxDruckerQt(QWidget* parent);
    ~TxDruckerQt() override;

    QPagedPaintDevice* Geraet(const QString& titel) override;
    bool Druckdialog(int seiten, int& von, int& bis, int& kopien) override;

private:
    QWidget* m_parent;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace kovaro
