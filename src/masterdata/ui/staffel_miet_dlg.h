#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

namespace kovaro {

class RecordDataset;

/// "Eingabe von bis zu 10 Staffelmieten": the graduated-rent steps of the resident row the unit
/// dialog keeps in edit state. It closes only with valid steps and then sets Z1 to the step that
/// applies today.
class TStaffelMietDlg : public QDialog
{
    Q_OBJECT
public:
    TStaffelMietDlg(RecordDataset& bewohner, QWidget* parent = nullptr);

    /// Resident and unit line shown under "Bewohner:".
    QString BewohnerText;

    /// Shows the steps of the row and runs modally.
    int exec() override;
    /// The checks; on success the steps and Z1 go into the row and the dialog closes with OK.
    bool CheckEingaben();

    std::array<QLineEdit*, 11> BetragEdit{}, DatumEdit{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RecordDataset& m_bewohner;
    QLabel* m_bewohnerLabel;
};

} // namespace kovaro
