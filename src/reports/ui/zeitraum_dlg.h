#pragma once

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;

namespace kovaro {

/// "Auswahl Zeitraum": a period by period kind, with the two dates of the kind for a house.
class TZeitraumDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TZeitraumDlg(QWidget* parent = nullptr);

    int ONR = 0; ///< the house whose billing period kind 4 means

    [[nodiscard]] int Art() const;
    [[nodiscard]] QString ArtText() const;
    [[nodiscard]] QDate Von() const;
    [[nodiscard]] QDate Bis() const;
    [[nodiscard]] QComboBox* artCombo() const { return m_art; }
    [[nodiscard]] QDateEdit* vonEdit() const { return m_von; }
    [[nodiscard]] QDateEdit* bisEdit() const { return m_bis; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void artChanged();

    QComboBox* m_art;
    QDateEdit* m_von;
    QDateEdit* m_bis;
    QLabel* m_vonLabel;
    QLabel* m_bisLabel;
    bool m_bereit = false;
};

} // namespace kovaro
