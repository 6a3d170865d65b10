#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;

namespace kovaro {

/// "QIF-Export": the files an export created in the export folder.
class TQIFStatDlg : public QDialog
{
    Q_OBJECT
public:
    TQIFStatDlg(const QStringList& dateien, const QString& ordner, QWidget* parent = nullptr);

    QLabel* OrdnerLabel = nullptr;
    QListWidget* DateiListe = nullptr;
};

} // namespace kovaro
