#pragma once

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace kovaro {

/// "Journal der Buchungen mit Anteilen § 35 a EStG": the period of the household-services journal,
/// one of the shared period kinds (the house's billing period preselected) or dates of one's own.
class TJournalHDDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TJournalHDDlg(QWidget* parent = nullptr);

    /// The house whose periods the kinds compute.
    int Onr = 0;

    /// Sets the period kind as the combo does: edits shown (hidden for the whole period) and filled.
    void ZeitCBoxChange(int art);
    /// Presets the dates (the statement period for the billing-period kind).
    void SetDaten(const QDate& von, const QDate& bis);
    [[nodiscard]] int ZeitraumArt() const;
    [[nodiscard]] QDate Von() const;
    [[nodiscard]] QDate Bis() const;
    /// "&Weiter": the dates become the session's period.
    void OKBtnClick();

    QComboBox* ZeitCBox = nullptr;
    QDateEdit* VonMEdit = nullptr;
    QDateEdit* BisMEdit = nullptr;
    QLabel* VonLabel = nullptr;
    QLabel* BisLabel = nullptr;
    QPushButton* OKBtn = nullptr;

private:
    void VonMEditChange();
    bool m_intern = false;
};

} // namespace kovaro
