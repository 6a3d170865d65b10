#pragma once

#include <QDate>
#include <QDialog>

#include <exception>
#include <utility>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace kovaro {

/// "Kovaro Was ist neu?": shown after a program update, where it also brings the database's
/// structure up to date, and from the menu.
class TWasIstNeuDlg : public QDialog
{
    Q_OBJECT
public:
    /// `programDate`: the date of the program file, shown as the current version.
    explicit TWasIstNeuDlg(const QDate& programDate, QWidget* parent = nullptr);

    /// Set by the start-up: the program file is newer than at the previous start, so showing the
    /// window runs the schema upgrade.
    bool ProgrammNeuer = false;

    /// Shows the window modally, with or without its portal panel. An upgrade that failed reaches
    /// the caller after the window has closed.
    int Execute(bool portalPanel);
    /// The check box "Diesen Bildschirm nicht mehr automatisch anzeigen".
    [[nodiscard]] bool nichtMehrAnzeigen() const;

    /// The upgrade the window runs (default: `TMain_DM.UpgradeSchemaB` of the program's data module).
    std::function<void()> Upgrade;

    QPushButton* weiterButton() const { return m_weiter; }
    QCheckBox* nichtMehrBox() const { return m_nichtMehr; }
    QLabel* bitteWartenLabel() const { return m_wait; }
    QLabel* versionLabel() const { return m_version; }
    QWidget* portalPanel() const { return m_portal; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void runUpgrade();
    void setBusy(bool busy);
    void openLink(const QString& link);

    QLabel* m_version;
    QLabel* m_wait;
    QCheckBox* m_nichtMehr;
    QPushButton* m_weiter;
    QWidget* m_portal;
    std::exception_ptr m_failure;
    bool m_upgradePending = false;
};

} // namespace kovaro
