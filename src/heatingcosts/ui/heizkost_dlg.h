#pragma once

#include "heatingcosts/heizkost_druck.h"
#include "heatingcosts/heizkost_einstellungen.h"
#include "heatingcosts/heizkosten_rechnung.h"
#include "statements/abr_aufruf.h"

#include <QDialog>

#include <functional>
#include <optional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace kovaro {

class TNumberEdit;
struct HeizkostenVersand;

/// "Heizkostenabrechnung": the heating-cost settings of the current house on five pages (kind of
/// statement, total heating costs, warm water, extra costs, result), the internal statement run
/// with its dispatch, and the two annexes. Every figure comes from the heating-cost computation;
/// the settings are stored when the dialog closes.
class THeizkostDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THeizkostDlg(QWidget* parent = nullptr);
    ~THeizkostDlg() override;

    // --- Private state of the statement, readable for tests ---------------------------------------
    bool BewohnerSeite = true;
    bool Angezeigt = false;
    bool AnlageModus = false;
    QString HeizEinheit;
    QString HKVonText, HKBisText;
    [[nodiscard]] const heating::HeizHaus& haus() const { return m_haus; }
    [[nodiscard]] const heating::HeizkostenRechnung& rechnung() const { return m_rechnung; }

    // --- Calls into other windows (tests replace them) --------------------------------------------
    /// The statement front end in mode 10: the run id of a confirmed run, nothing when cancelled.
    std::function<std::optional<int>(const abrechnung::Lauf& lauf)> Abrechnungslauf;
    /// The dispatch dialog of the heating statement ("THeizKDlg").
    std::function<void(const HeizkostenVersand& versand)> Versand;
    /// The report selection of the annexes ("THeizGesK") with the annex's report component.
    std::function<int(const QString& typ, heating::HeizAnlageGeraet& geraet)> AnlageDrucken;
    /// The report selection in choose-only mode for the statement's previews.
    std::function<int(const QString& typ, heating::HeizBerichtGeraet& geraet, AbrLayoutWahl& wahl)> BerichtWaehlen;

    // --- Loading and closing ------------------------------------------------------------------------
    /// Loading at show (also run by the first show).
    void FormShow();
    /// Saving at close; runs once, also from `done`.
    void Speichern();
    /// Closes the dialog whatever the result, saving first.
    void done(int result) override;

    // --- Handlers -------------------------------------------------------------------------------------
    void HeizKOVARButtonClick();
    void HeizExternRButtonClick();
    void VersorgungClick();
    void BrennstoffCBoxChange();
    void cbHeizwertChange();
    void FernWEinhCBoxChange();
    void FernWEinhCBoxExit();
    void KontenCBoxChange();
    void MwstCBoxChange();
    void DBEdit1Exit();
    void DBEdit2Exit();
    void DBEdit3Exit();
    void NeuBerechnenExit();
    void DBEdit10Exit();
    void DBEdit11Exit();
    void ProzentExit(int nr); ///< 1..4: BUSCHLPROZ1, BUSCHLPROZ2, WUSCHLPROZ1, WUSCHLPROZ2
    void UpDownClick(int nr, bool hoch);
    void MethodeClick();
    void cxButtonHeizHausBerechClick();
    void cxButtonWWHausBerechnenClick();
    void btnDruckHKAbrClick();
    void btnDruckAnlHKAbrClick();
    void btnDruckAnlKWAbrClick();
    void WeiterClick();
    void ZurueckClick();
    /// Opens the exchange window of the billing firms.
    void btnKOVAHKClick();

    /// The statement's report choice while a run is dispatched (choose-only, previews only).
    int PrintHeizkostAbrechnung(AbrLayoutWahl& wahl);
    /// Prints the heating annex (false) or the cold-water annex (true).
    void PrintAnlage(bool kaltWasser);
    /// What the layouts are filled with now.
    [[nodiscard]] heating::HeizDruckDaten DruckDaten() const;
    /// What the statement letters are filled with: the layouts' data and the house's place of
    /// issue. Throws DbError.
    [[nodiscard]] heating::HeizDruckDaten BriefDaten() const;
    /// Recomputes from the edits and shows the results.
    void BerechneHeizkosten();

    // --- Controls ---------------------------------------------------------------------------------
    QStackedWidget* Notebook = nullptr;
    QLabel* Seite1Kopf = nullptr;
    QRadioButton *HeizKOVARButton = nullptr, *HeizExternRButton = nullptr;
    QRadioButton *BrennstoffArtRButton = nullptr, *BrennstoffArt2RButton = nullptr, *FernwaermeRButton = nullptr;
    QComboBox* BrennstoffCBox = nullptr;
    QLabel* EinheitLabel = nullptr;
    QComboBox* FernWEinhCBox = nullptr;
    QLabel* ExtBrennLabel = nullptr;
    QComboBox* cbHeizExtBrenn = nullptr;
    QPushButton *btnKOVAHK = nullptr, *btnInfo = nullptr;

    QTabWidget* KostenTabs = nullptr;
    QComboBox* KontenCBox = nullptr;
    QTableWidget* BrennstGrid = nullptr;
    QWidget *AnfangPanel = nullptr, *RestPanel = nullptr;
    TNumberEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr;
    QLabel *ZwischenMengeLabel = nullptr, *ZwischenBetragLabel = nullptr, *RestwertLabel = nullptr,
           *BewertungLabel = nullptr, *VerbrauchLabel = nullptr, *BrennKostenLabel = nullptr;
    QList<QLabel*> EinheitLabels, PreisLabels;
    QComboBox* MwstCBox = nullptr;
    QTableWidget* HeizNkGrid = nullptr;
    QLabel* HeizNkSummeLabel = nullptr;

    QRadioButton *HeizPara9RButton = nullptr, *HeizProzRButton = nullptr, *rbEnergieWarmwasser = nullptr;
    TNumberEdit *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr, *edDBEnergWW = nullptr, *DBEdit27 = nullptr;
    TNumberEdit *DBEdit10 = nullptr, *DBEdit11 = nullptr;
    QLabel *HeizwertLabel = nullptr, *KwhLabel = nullptr;
    QComboBox* cbHeizwert = nullptr;
    QPushButton *cxButtonHeizHausBerech = nullptr, *cxButtonWWHausBerechnen = nullptr;
    QLabel *GesamtverbrauchLabel = nullptr, *WWEinheitenLabel = nullptr, *WWProzentLabel = nullptr;
    QLabel *HeizAnteilLabel = nullptr, *WWAnteilLabel = nullptr;

    QTableWidget *WWZusatzGrid = nullptr, *HeizZusatzGrid = nullptr, *KaltWasserGrid = nullptr;
    QComboBox* KaltWasserCBox = nullptr;
    QLabel *KaltWasserLabel = nullptr, *KaltWasserErgLabel = nullptr;

    QLabel *GesHeizKLabel = nullptr, *GesWWKLabel = nullptr;
    QComboBox *BUSchlCBox = nullptr, *BUschl2CBox = nullptr, *WUschlCBox = nullptr, *WUschl2CBox = nullptr;
    TNumberEdit *DBEdit12 = nullptr, *DBEdit13 = nullptr, *DBEdit14 = nullptr, *DBEdit15 = nullptr;
    QPushButton* UpDown[5][2] = {}; ///< [1..4][0 down, 1 up]
    QCheckBox* UstAnlagenCheck = nullptr;
    QPushButton *btnDruckHKAbr = nullptr, *btnDruckAnlHKAbr = nullptr, *btnDruckAnlKWAbr = nullptr;

    QPushButton *btnZurueck = nullptr, *btnWeiter = nullptr, *btnSchliessen = nullptr, *btnHilfe = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSeite0();
    QWidget* buildSeite1();
    QWidget* buildSeite2();
    QWidget* buildSeite3();
    QWidget* buildSeite4();
    void buildLeiste(QBoxLayout* root);

    void brennstoffartUpdate(bool vonHeizwert);
    void einheitPruefen();
    void einheitUebernehmen();
    void navigation();
    void zeigeSeite(int seite);
    void ladeKosten();
    void ladeBrennstoff();
    void fuelleGrid(QTableWidget* grid, int iheizk);
    void fuelleSchluessel();
    void speichereSchluessel();
    void leseEingaben();
    void zeigeEingaben();
    void zeigeErgebnisse();
    void prozentEditsSetzen();
    [[nodiscard]] heating::Versorgung versorgung() const;
    [[nodiscard]] TNumberEdit* prozentEdit(int nr) const;
    [[nodiscard]] double& prozentWert(int nr);
    [[nodiscard]] int brennKostKto() const;

    heating::HeizHaus m_haus;
    heating::HeizkostenRechnung m_rechnung;
    heating::BrennstoffKonten m_konten;
    AbrSchluessel m_schluessel{};
    bool m_geladen = false;
    bool m_gespeichert = false;
    bool m_kontenGeladen = false;
};

} // namespace kovaro
