#pragma once

#include <QDialog>

namespace kovaro {

/// "Informationen zum Bewohnerwechsel": what must be entered before a resident change. "&Weiter"
/// (OK) lets the change go on, "&Abbruch" (Cancel) stops it.
class TWechsInfDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TWechsInfDlg(QWidget* parent = nullptr);
};

} // namespace kovaro
