#pragma once

#include "payments/miet_erhoehung.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStatusBar;
class QToolButton;

namespace kovaro {

class TMyGrid;

/// "Miete, Nebenkosten oder Hausgeld erhöhen": one payment position of the current residents or
/// owners of chosen units of one house raised by mode and rounding, with the retroactive target
/// posting, the printed list and the circular letter. The amounts and the run are the core's
/// MietErhoehung; the dialog gathers the inputs and shows the list.
class TMietErhDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMietErhDlg(QWidget* parent = nullptr);
    ~TMietErhDlg() override;

    /// Prepares the dialog (settings, houses, current house) and shows it modally.
    int Execute();
    /// What Execute does before showing.
    void Vorbereiten();

    /// "Bewohner"/"Eigentümer" by the house kind, then the lists afresh.
    void mPutBewEigRButtonStatus();
    /// Positions, keys and the person list of the house and side.
    void LoadListe();
    /// The summary text of the chosen mode.
    void UpdateArtAnzeige();
    void BitBtn1Click(); ///< "&Erhöhen/Anpassen"
    void BitBtn2Click(); ///< "&Rundschreiben"
    void PrintBtnClick(); ///< "&Liste drucken"

    /// The house chosen in the dialog; 0 when none.
    [[nodiscard]] int Haus() const;
    [[nodiscard]] bool Eigentuemer() const;
    /// The number of marked rows.
    [[nodiscard]] int Markiert() const;
    /// The header of the printed list, as PrintBtnClick hands it on.
    [[nodiscard]] reports::BerichtKopf DruckKopf() const;

    /// Prints the list under the header with report kind "TMietErhDlg" or "TMietErhEigDlg" (by
    /// default through the report selection, the person list registered as "MietErhIBQuery").
    std::function<void(const QString& berichtTyp, const reports::BerichtKopf& kopf)> Drucken;
    /// Today, as the retroactive target postings are dated.
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };

    [[nodiscard]] MietErhoehung& Kern() { return *m_kern; }

    QComboBox* HausCBox = nullptr;
    QToolButton* HausSpeedButton = nullptr;
    QRadioButton* BewRButton = nullptr;
    QRadioButton* EigRButton = nullptr;
    QComboBox* PosCBox = nullptr;
    QLabel* StaffelLabel = nullptr;
    QComboBox* ComboBox1 = nullptr; ///< the mode
    QLabel* Label4 = nullptr;       ///< the mode's example
    QStackedWidget* ModusPanels = nullptr;
    std::array<QLineEdit*, 5> WertEdit{};     ///< amount or percentage per mode
    std::array<QComboBox*, 2> SchlCBox{};     ///< keys of modes 0 and 1
    std::array<QComboBox*, 3> RundCBox{};     ///< rounding of modes 0..2
    QLabel* ArtLabel = nullptr;
    QLineEdit* DatumEdit = nullptr;           ///< "Gültig ab"
    QCheckBox* RueckCheckBox = nullptr;
    QComboBox* VonMonatCBox = nullptr;
    QComboBox* VonJahrCBox = nullptr;
    QComboBox* BisMonatCBox = nullptr;
    QComboBox* BisJahrCBox = nullptr;
    QLabel* MonateLabel = nullptr;
    QComboBox* SchwelleCBox = nullptr;
    QLineEdit* Edit1 = nullptr;               ///< posting text
    TMyGrid* Grid = nullptr;
    QPushButton* AlleBtn = nullptr;
    QPushButton* KeineBtn = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* ZurueckBtn = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void done(int result) override;

private:
    QWidget* buildKopf();
    QWidget* buildModus();
    QWidget* buildRueckwirkend();
    QLayout* buildKnoepfe();
    void hausGewaehlt();
    void seiteGewaehlt();
    void monateAnzeigen();
    void anzahlAnzeigen();
    void einstellungenSchreiben() const;
    [[nodiscard]] int position() const;
    [[nodiscard]] int modus() const;

    std::unique_ptr<MietErhoehung> m_kern;
    QList<int> m_haeuser;
    std::vector<ErhoehungsPerson> m_personen;
    std::array<std::vector<ErhoehungsSchluessel>, 2> m_schluessel; ///< keys of modes 0 and 1
    std::array<int, 2> m_schluesselVorgabe{}; ///< KOVA.INI MEH SCHL1, SCHL2
    bool m_bereit = false;
};

} // namespace kovaro
