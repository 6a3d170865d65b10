#pragma once

#include "bookkeeping/spez_konten.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace kovaro {

/// "Spezielle Konten zuordnen": the return-debit and dunning fee accounts of the current house for
/// residents and owners, stored at each change, and the switches that make them non-allocable,
/// written when the dialog closes with every account fitting its switch.
class TSpezKontenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSpezKontenDlg(int onr, QWidget* parent = nullptr);

    /// Picks an expense account of the house for side 0 (residents) or 1 (owners): its number and
    /// text, or nothing when cancelled. Set to the account picker unless a caller replaces it.
    std::function<std::optional<std::pair<int, QString>>(int onr, int knr, int seite)> KontoWaehlen;

    void ChooseSpezKonto(TSpezKonten::Konto k);
    void ClearSpezKonto(TSpezKonten::Konto k);

    QTabWidget* Tabs = nullptr;
    std::array<QLabel*, 4> KontoLabels{};
    std::array<QPushButton*, 4> WaehlenBtns{};
    std::array<QPushButton*, 4> RueckgaengigBtns{};
    QCheckBox* NichtBewUmlageCheck = nullptr;
    QCheckBox* NichtEigUmlageCheck = nullptr;
    QPushButton* ZurueckBtn = nullptr;

    [[nodiscard]] const TSpezKonten& Konten() const { return m_konten; }

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* baueSeite(bool eigentuemer);
    [[nodiscard]] bool schliessenErlaubt();
    int m_onr;
    TSpezKonten m_konten;
};

} // namespace kovaro
