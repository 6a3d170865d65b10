#pragma once

#include "reports/report_layout_list.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kovaro {

/// "Neuen Bericht gestalten": the name of a new layout and the layout it starts as a copy of.
class TQRDNeuDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TQRDNeuDlg(QWidget* parent = nullptr);

    /// Offers the layouts in list order with the one numbered `aktNr` preselected (else the first);
    /// true on "Weiter" with a name and a layout chosen.
    bool Execute(const std::vector<reports::StoredLayout>& layouts, int64_t aktNr);

    /// After Execute: the entered name and the number of the layout to copy.
    [[nodiscard]] QString Name() const;
    int64_t QuellNr = -1;

    QLineEdit* NameEdit = nullptr;
    QComboBox* LayoutCombo = nullptr;
    QPushButton* WeiterBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

public Q_SLOTS:
    void WeiterBtnClick();

private:
    std::vector<int64_t> m_nummern;
};

} // namespace kovaro
