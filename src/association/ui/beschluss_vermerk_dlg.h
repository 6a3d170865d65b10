#pragma once

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kovaro {

/// "Vermerk": a dated note on a resolution. The caller fills the fields and the date before showing
/// it and reads them after it closed with OK.
class TBeschlussVermerkDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBeschlussVermerkDlg(QWidget* parent = nullptr);

    /// The resolution the note belongs to, shown read-only.
    void setBeschluss(int lfdnr, const QString& thema);
    /// The editors' list of the combo (filled at opening).
    QStringList Bearbeiterliste;

    void OKBtnClick();

    QLabel* LfdNrLabel = nullptr;
    QLabel* ThemaLabel = nullptr;
    QPlainTextEdit* VermerkEdit = nullptr;
    QComboBox* BearbeiterCBox = nullptr;
    QDateEdit* DatumEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kovaro
