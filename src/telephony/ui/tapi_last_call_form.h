#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QTableView;

namespace kovaro {
class DatasetTableModel;
class MemoryDataset;
} // namespace kovaro

namespace kovaro::telephony {

/// "Entgangene Anrufe": the missed calls of the memory table, newest last, read-only; a missed
/// caller is called back through the contact action.
class TTAPILASTCALLForm : public QWidget
{
    Q_OBJECT
public:
    TTAPILASTCALLForm(MemoryDataset& calls, QWidget* parent = nullptr);

    /// Reads the table again (it grows while the program runs).
    void Reload();
    /// "Zurückrufen": the focused row's number and name through `ContactAction`.
    void btnAnrufClick();

    /// The contact action of the global state (number, name); set by the program.
    std::function<void(const QString&, const QString&)> ContactAction;

    QTableView* cxGridLastCall = nullptr;
    QPushButton* btnAnruf = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    MemoryDataset& m_calls;
    DatasetTableModel* m_model = nullptr;
};

} // namespace kovaro::telephony
