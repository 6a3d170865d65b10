#pragma once

#include <QDialog>

class QListWidget;

namespace kovaro::telephony {

/// "Supported Lines": the lines that belong to the opened phone, the first preselected.
class TSelLineDlg : public QDialog
{
    Q_OBJECT
public:
    TSelLineDlg(const QStringList& names, QWidget* parent = nullptr);
    /// Shows the lines modally; the chosen index (the first when the choice is cancelled).
    static int Choose(QWidget* parent, const QStringList& names);

    QListWidget* LineList = nullptr;
};

} // namespace kovaro::telephony
