#pragma once

#include <QDialog>

class QComboBox;
class QLabel;

namespace kovaro {

/// Chooses a free number for a new house (1..996, for the logged-in manager) or a new unit of the
/// current house (1..999), offered with three digits.
class TNumAusDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNumAusDlg(QWidget* parent = nullptr);

    /// Shows the free numbers (`nummer` preselected when it is free, else the first) modally. OK:
    /// `nummer` = the chosen number and `ok` true; Cancel: `ok` false.
    void Execute(bool haeuser, int& nummer, bool& ok);

    /// Fills the list without showing the dialog (Execute does this first).
    void Prepare(bool haeuser, int vorschlag);
    [[nodiscard]] QComboBox* comboBox() const { return m_combo; }
    [[nodiscard]] QLabel* captionLabel() const { return m_caption; }

public Q_SLOTS:
    void OKBtnClick();

private:
    QComboBox* m_combo;
    QLabel* m_caption;
    int m_helpContext = 14;
};

} // namespace kovaro
