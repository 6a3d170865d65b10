#pragma once

#include <QDialog>

namespace kovaro {

class TEnterEdit;

/// "Name des Feldes ändern": one name of at most 18 characters (callers may allow more).
class TFreiEinDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFreiEinDlg(QWidget* parent = nullptr);

    TEnterEdit* EnterEdit1; ///< "Name:"

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kovaro
