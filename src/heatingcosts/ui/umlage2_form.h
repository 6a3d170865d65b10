#pragma once

#include "heatingcosts/exchange_import.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTabWidget;

namespace kovaro::heating {

/// "Umlageschlüssel": the fixed-amount keys of one house that receive the firm's heating (D) and
/// cold-water (W) results. The same key for both is refused; the key of the dialog's kind is required.
class TForm_Umlage2 : public QDialog
{
    Q_OBJECT

public:
    /// Opens the dialog for house `onr` unless the house has no fixed-amount key (then says so).
    /// Returns whether the choice was stored.
    static bool Zeigen(int onr, RueckSatz art, QWidget* parent = nullptr);

    TForm_Umlage2(int onr, RueckSatz art, const QString& hausZeile, const QStringList& eintraege, QWidget* parent = nullptr);

    QLabel* lbl_Obj = nullptr;
    QTabWidget* Tabs = nullptr;
    QComboBox* CmbUmlage = nullptr;
    QComboBox* CmbUmlageWasser = nullptr;
    void ZurueckClick();

private:
    void geaendert(QComboBox* box);
    int m_onr;
    RueckSatz m_art;
    bool m_hkGeaendert = false;
    bool m_wasserGeaendert = false;
    bool m_laden = true;
};

} // namespace kovaro::heating
