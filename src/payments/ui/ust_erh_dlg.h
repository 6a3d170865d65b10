#pragma once

#include "payments/ust_umstellung.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace kovaro {

class TMyGrid;

/// "VZ und Hausgelder erhöhen": the residents and owners of every house who are shown VAT, with
/// the sum of their agreed payments, marked by the user and raised from the gross amount at 16 %
/// to the one at 19 %. The list and the raise are the core's UstUmstellung.
class TUstErhDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TUstErhDlg(QWidget* parent = nullptr);
    ~TUstErhDlg() override;

    /// Reads the list (the first time with the clean-up of the VAT flags) and shows it modally.
    int Execute();
    /// The list afresh, the selection cleared.
    void LoadListe();
    /// A row's marker changed: a row raised already asks first.
    void MyGrid1MarkerChanged(int row);
    void BitBtn1Click(); ///< "&Erhöhen/Anpassen"
    void BitBtn2Click(); ///< "&Rundschreiben"

    [[nodiscard]] int Markiert() const;
    [[nodiscard]] const std::vector<UstErhZeile>& Zeilen() const { return m_zeilen; }
    /// Today, which decides the graduated rent shown.
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };
    [[nodiscard]] UstUmstellung& Kern() { return *m_kern; }

    TMyGrid* Grid = nullptr;
    QLabel* ArtLabel = nullptr;
    QPushButton* AlleBtn = nullptr;
    QPushButton* KeineBtn = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QComboBox* RundCBox = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* ZurueckBtn = nullptr;

protected:
    void done(int result) override;

private:
    void anzahlAnzeigen();

    std::unique_ptr<UstUmstellung> m_kern;
    std::vector<UstErhZeile> m_zeilen;
    bool m_geladen = false;
    bool m_frage = false; ///< a question is open: markers set meanwhile are ours
};

} // namespace kovaro
