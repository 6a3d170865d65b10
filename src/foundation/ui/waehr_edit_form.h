#pragma once

#include <QDialog>

namespace kovaro {

class TEnterEdit;

/// "Währung eingeben": the new currency symbol and the current one, both required.
class TWaehrEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWaehrEditForm(QWidget* parent = nullptr);

    TEnterEdit* EnterEdit1; ///< "Neue Währung:"
    TEnterEdit* EnterEdit2; ///< "Aktuelle Währung:"

public Q_SLOTS:
    void OKBtnClick();
};

} // namespace kovaro
