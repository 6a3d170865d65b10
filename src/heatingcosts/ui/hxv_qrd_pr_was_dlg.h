#pragma once

#include <QDialog>

#include <functional>

namespace kovaro::heating {

/// "Übergabeprotokoll drucken": the control lists before the files are written.
class THXVQRDPrWasDlg : public QDialog
{
    Q_OBJECT

public:
    explicit THXVQRDPrWasDlg(QWidget* parent = nullptr);
    /// Shows (`drucken` false) or prints both control lists.
    std::function<void(bool drucken)> Listen;
};

} // namespace kovaro::heating
