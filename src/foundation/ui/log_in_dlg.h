#pragma once

#include "foundation/managers.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kovaro {

/// The login: chooses the current manager and checks his start password. At the program's start a
/// cancel or the fifth wrong password ends the program (through the program terminator).
class TLogInDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TLogInDlg(QWidget* parent = nullptr);

    /// The chosen manager's number (also in `TVars.AktVerwalter`); 0 when there is no manager; -1
    /// when cancelled (AktVerwalter -1). With `switching` false (program start) the remembered
    /// manager is preselected and a cancel ends the program; with `switching` true (after
    /// "Anmelden" in the manager list) AktVerwalter is preselected and a cancel only closes.
    /// One manager without a password is chosen without showing the dialog.
    [[nodiscard]] int Execute(bool switching);

    QComboBox* managerBox() const { return m_combo; }
    QLineEdit* passwordField() const { return m_password; }
    QLabel* notProtectedLabel() const { return m_notProtected; }
    QLabel* houseCountLabel() const { return m_houses; }
    [[nodiscard]] QString statusText(int panel) const;

public Q_SLOTS:
    void AnmeldenClick();
    void CancelClick();

protected:
    /// Enter anywhere in the dialog, the manager box included, logs in.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void managerChanged(int index);
    void showSelection();

    QList<ManagerListRow> m_rows; ///< number, name and whether a password is set; no hashes
    QComboBox* m_combo;
    QLineEdit* m_password;
    QLabel* m_notProtected;
    QLabel* m_houses;
    QLabel* m_status[2];
    WrongPasswordCounter m_wrong{5};
    bool m_switching = false;
    bool m_eventsOn = false;
};

} // namespace kovaro
