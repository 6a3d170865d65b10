#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

namespace kovaro {

class RecordDataset;

/// "Zuletzt durchgeführte Erhöhungen": per payment the current amount with the date of its last
/// increase and the previous amount with the date from which it applied, edited in the resident or
/// owner row the unit dialog keeps.
class TErhStatusDlg : public QDialog
{
    Q_OBJECT
public:
    TErhStatusDlg(RecordDataset& person, QWidget* parent = nullptr);

    /// Row n (1..8): caption and visibility, set before showing.
    void setPosition(int n, const QString& caption, bool visible);
    /// Shows the row values; "&Zurück" writes the typed values into the row.
    int exec() override;

    std::array<QLabel*, 9> PosLabel{};
    std::array<QLineEdit*, 9> ZEdit{}, ZDatumEdit{}, ZAEdit{}, ZADatumEdit{};
    QLabel* StaffelHinweis = nullptr;

private:
    void zurueck();
    RecordDataset& m_person;
};

} // namespace kovaro
