#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kovaro {

class TMain_DM;

/// "Netzwerkverbindung zum Kovaro Server-PC aufbauen": the connection data of a network workstation,
/// at start-up (ExecuteStart) and from the running program (ExecuteSettings), with the database
/// administrator password the server expects. A password that connected is stored in this PC's
/// settings file (readable by its owner only).
class TNetzIniDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNetzIniDlg(TMain_DM& dm, QWidget* parent = nullptr);

    /// QDialog::Accepted when connected; ModalNo when the user cancelled (the start is abandoned).
    int ExecuteStart();
    /// The same from the running program, which keeps its own connection: "Verbinden" only tries
    /// the new data and stores them; after OK the restart notice.
    int ExecuteSettings();
    /// Connects both databases (usable without showing the dialog): 1 or 0.
    int ConnectDatabase(const QString& databaseName);

    /// The result of a cancelled dialog.
    static constexpr int ModalNo = 7;

    // For tests: the fields as the user sees them.
    QLineEdit* ipField(int i) const { return m_ip[i]; }
    QLineEdit* pathField() const { return m_path; }
    QLineEdit* passwordField() const { return m_password; }
    QLabel* errorLabel() const { return m_error; }

public Q_SLOTS:
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    int BuildAndConnect();
    void fillFromIni();

    TMain_DM& m_dm;
    QLineEdit* m_ip[4];
    QLineEdit* m_path;
    QLineEdit* m_password;
    QLabel* m_error;
    /// Opened from the running program: `TVars` keeps the names the program runs on.
    bool m_laufend = false;
    QString m_databaseName;
    QString m_gbakName;
};

} // namespace kovaro
