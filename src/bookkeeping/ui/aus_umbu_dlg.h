#pragma once

#include "bookkeeping/dm_2.h"
#include "foundation/beleg_zaehler.h"
#include "foundation/money.h"

#include <QDate>
#include <QDialog>
#include <QList>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

class TNumberEdit;

/// "Umbuchen (auf bis zu 5 andere Sachkonten)": moves an amount from an expense or income account of
/// the house onto up to five other accounts of the same kind (the postings: `SchreibeUmbuchung`).
class TAusUmbuDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAusUmbuDlg(QWidget* parent = nullptr);

    // --- Set by the opener ---------------------------------------------------------------------
    int Haus = 0;
    int VonKnr = 0;
    QString VonText;       ///< caption of the "from" account
    bool Einnahme = false; ///< income direction
    double Mwst = 0;       ///< the entry's VAT rate in percent
    QString Text;          ///< the entry's text
    QDate Datum;           ///< the re-posting date preset
    BrennstoffmengeFrage FrageBrennstoffmenge;

    /// Refuses a reserve account as the source, else shows the dialog; true on OK.
    bool Execute();
    /// What showing does: amounts cleared, value dates today, the combos filled and preset.
    void Vorbereiten();
    /// The re-posting date changed: every value date follows it.
    void DatumGeaendert();
    /// Leaving the date field after a change: the reminder of the value dates.
    void DatumVerlassen();
    /// "&w" of row `zeile` (0..4).
    void WDatumClick(int zeile);
    /// "&Umbuchen": the checks, then the postings; the dialog closes with OK.
    void UmbuchenClick();

    Money Summe;   ///< the re-posted total (after OK)
    /// The running voucher number the postings take: the caller hands its own in and takes it
    /// back after OK.
    BelegZaehler Beleg;
    std::array<QDate, 5> WDatum{};

    QLabel* VonLabel = nullptr;
    QLineEdit* DatumEdit = nullptr;
    std::array<QCheckBox*, 5> AufKontoCheck{};
    std::array<TNumberEdit*, 5> BetragEdit{};
    std::array<QComboBox*, 5> KontoCBox{};
    std::array<QComboBox*, 5> MwstCBox{};
    std::array<QLineEdit*, 5> TextEdit{};
    std::array<QLabel*, 5> WDatumLabel{};
    std::array<QPushButton*, 5> WDatumBtn{};
    QPushButton* UmbuchenBtn = nullptr;

private:
    void wDatumZeigen();
    QList<int> m_knrs;
    QDate m_datum;
};

} // namespace kovaro
