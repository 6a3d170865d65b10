#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace kovaro {

/// The backup reminder at exit: "Datensicherung" (1), "Beenden" (2) or "Zurück zu Kovaro" (3), and
/// the days until the next reminder.
class TWillSaveDlg : public QDialog
{
public:
    /// `backupTage`: the reminder interval at opening.
    TWillSaveDlg(const QDate& letzteSicherung, int backupTage, QWidget* parent = nullptr);

    /// The interval as entered, by the reminder's rule (negative 30, 0 becomes 1).
    [[nodiscard]] int BackupTage() const;
    [[nodiscard]] int BackupTageBeimOeffnen() const { return m_tageBeimOeffnen; }

    QLabel* LabelDatum = nullptr;
    QSpinBox* TageEdit = nullptr;
    QPushButton* SichernBtn = nullptr;
    QPushButton* BeendenBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;

    /// Shows the reminder and stores a changed interval (KOVA.INI and `TVars.BackupTage`):
    /// 1 back up, 2 end without, 3 back to the program.
    static int Ausfuehren(const QDate& letzteSicherung, QWidget* parent);

private:
    int m_tageBeimOeffnen = 30;
};

} // namespace kovaro
