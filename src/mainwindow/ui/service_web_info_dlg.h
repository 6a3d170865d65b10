#pragma once

#include <QDate>
#include <QDialog>

class QLabel;

namespace kovaro {

/// "Eine neue Programmversion (Servicedatei)  ist verfügbar": asks whether to open the download
/// page of a newer service file. Returns 6 (Yes) or 7 (No).
class TServiceWebInfoDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TServiceWebInfoDlg(const QDate& webDatum, QWidget* parent = nullptr);

    QLabel* LabelInfo = nullptr;
    QLabel* cxLabelDatum = nullptr;
    QLabel* LabelInfo2 = nullptr;
};

} // namespace kovaro
