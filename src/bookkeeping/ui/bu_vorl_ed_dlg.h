#pragma once

#include "bookkeeping/buchungsvorlagen.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

/// "Buchungsvorlage ändern": house, account(s), text, amount and VAT rate of one posting template.
class TBuVorlEdDlg : public QDialog
{
    Q_OBJECT
public:
    /// `doppelt`: a double-entry template (with its credit account).
    explicit TBuVorlEdDlg(bool doppelt, QWidget* parent = nullptr);

    /// Shows the template; the VAT entry equal to its rate is preselected (none when it is no
    /// longer among the rates).
    void Laden(const Buchungsvorlage& v);
    /// The template as edited.
    [[nodiscard]] Buchungsvorlage Vorlage() const;
    void HausClick();
    void KontoSClick();
    void KontoHClick();
    /// "&Speichern": stores the template (the first rate when none is selected) and closes with OK.
    void SpeichernClick();

    /// The house picker preset to `onr`; the chosen house.
    std::function<std::optional<int>(int onr)> HausWahl;
    /// The account picker for the house with the kind code; the chosen account's display text.
    std::function<std::optional<QString>(int onr, int art)> KontoWahl;

    QLineEdit* HausEdit = nullptr;
    QLabel* KontoSLabel = nullptr;
    QLineEdit* KontoSEdit = nullptr;
    QLabel* KontoHLabel = nullptr;
    QLineEdit* KontoHEdit = nullptr;
    QPushButton* KontoHBtn = nullptr;
    QLineEdit* TextEdit = nullptr;
    QLineEdit* BetragEdit = nullptr;
    QComboBox* MwstCBox = nullptr;
    QPushButton* SpeichernBtn = nullptr;

private:
    bool m_doppelt = false;
    Buchungsvorlage m_v;
    QList<double> m_saetze;
};

} // namespace kovaro
