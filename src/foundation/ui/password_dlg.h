#pragma once

#include "foundation/managers.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

/// "Kennwort-Dialog": asks for a manager's start password before his data may be changed or a house
/// assigned to him. Three wrong entries end it.
class TPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    /// True when the password `expectedHash` was made from, or the master password, was entered;
    /// true at once, without showing anything, when the manager has no password (empty hash).
    /// `changeMode` asks for the old password.
    [[nodiscard]] bool Execute(bool changeMode, const QString& expectedHash);

    QLineEdit* passwordField() const { return m_password; }
    QLabel* prompt() const { return m_prompt; }

public Q_SLOTS:
    void WeiterClick();

private:
    QLabel* m_prompt;
    QLineEdit* m_password;
    QString m_expected;
    WrongPasswordCounter m_wrong{3};
};

} // namespace kovaro
