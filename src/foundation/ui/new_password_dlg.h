#pragma once

#include <QDialog>

class QLineEdit;

namespace kovaro {

/// "Kennwort-Dialog" for a new start password: at least 4 characters (the fields take 8), typed the
/// same twice. On OK, NewPassword holds it; the caller stores only its hash.
class TNewPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNewPasswordDlg(QWidget* parent = nullptr);

    QString NewPassword;

    QLineEdit* firstField() const { return m_first; }
    QLineEdit* secondField() const { return m_second; }

public Q_SLOTS:
    void SpeichernClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_first;
    QLineEdit* m_second;
};

} // namespace kovaro
