#pragma once

#include "documents/tx_bearbeitung.h"

#include <memory>

class QPrinter;
class QWidget;

namespace kovaro {

/// The editor's printer: the platform's default printer, or the one chosen in the print dialog,
/// which the window keeps for its later prints. The dialog works on a printer that only holds the
/// choice; every job gets a QPrinter of its own made from it, so that no job inherits the state of
/// an earlier one.
class TxDruckerQt : public TxDrucker
{
public:
    explicit TxDruckerQt(QWidget* parent);
    ~TxDruckerQt() override;

    QPagedPaintDevice* Geraet(const QString& titel) override;
    bool Druckdialog(const QString& titel, int seiten, int& von, int& bis, int& kopien) override;
    [[nodiscard]] QString Name() const override;
    [[nodiscard]] QString Grund() const override;
    bool Angenommen(QString& grund) override;
    void Verwerfen() override;

private:
    QWidget* m_parent;
    std::unique_ptr<QPrinter> m_wahl;
    std::unique_ptr<QPrinter> m_auftrag;
    QString m_grund;
};

} // namespace kovaro
