#pragma once

#include "heatingcosts/abr_firmen.h"
#include "heatingcosts/exchange_import.h"
#include "heatingcosts/export_sammlung.h"
#include "heatingcosts/hxv_zustand.h"

#include <QDialog>

#include <optional>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace kovaro {
class TNumberEdit;
namespace reports {
class PageSet;
}
} // namespace kovaro

namespace kovaro::heating {

/// "Heizkosten Export- und Import- Schnittstelle für Kovaro": the guided work area of the exchange
/// with a billing firm (start, export, costs of one house, import, A data sheet, settings).
class TMainForm : public QDialog
{
    Q_OBJECT

public:
    enum Seite { Startseite = 0, Export = 1, ExportSeite = 2, ImportSeite = 3, ASatzdaten = 4, Einstellungen = 5 };

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    HxvZustand Z;

    // Frame
    QStackedWidget* Notebook = nullptr;
    QPushButton* btnHilfe = nullptr;
    QPushButton* btnZurueck = nullptr;
    QPushButton* btnBeenden = nullptr;
    // Start page
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnEinstellungen = nullptr;
    // Export page
    QListWidget* SrcList_Export = nullptr;
    QListWidget* DstList_Export = nullptr;
    QPushButton* btnInclude = nullptr;
    QPushButton* btnIncludeAll = nullptr;
    QPushButton* btnExclude = nullptr;
    QPushButton* btnExcludeAll = nullptr;
    QPushButton* Btn_Kostenpunkte = nullptr;
    QPushButton* Btn_Daten_Speichern = nullptr;
    QPushButton* Btn_Anschreiben_Export = nullptr;
    // Cost page
    QLabel* lblHaus = nullptr;
    QLabel* lblZeitraum = nullptr;
    QTabWidget* KostenTabs = nullptr;
    QTableWidget* KostenGrid[5] = {};
    QTableWidget* NutzerGrid = nullptr;
    QLabel* lblLiegenschaft = nullptr;
    QLabel* lblBrennstoff = nullptr;
    QLabel* lblBrennZeitraum = nullptr;
    /// Why fuel costs of the house's books do not go to the firm (hidden when they all do).
    QLabel* lblBrennstoffHinweis = nullptr;
    QWidget* Bestandsfelder = nullptr;
    QLabel* lblMenge = nullptr;
    TNumberEdit* edAnfMenge = nullptr;
    TNumberEdit* edAnfBetrag = nullptr;
    QLineEdit* edAnfDatum = nullptr;
    TNumberEdit* edEndMenge = nullptr;
    TNumberEdit* edEndBetrag = nullptr;
    QLineEdit* edEndDatum = nullptr;
    QCheckBox* cbFertig = nullptr;
    // Settings page
    QTabWidget* EinstellungTabs = nullptr;
    QLineEdit* VerwFeld[10] = {};
    QTableWidget* FirmenGrid = nullptr;
    QLabel* lblStandardFirma = nullptr;
    QPushButton* btnASatzEinlesen = nullptr;
    QPushButton* btnVorschauD = nullptr;
    QPushButton* btnVorschauW = nullptr;
    QPushButton* btnUebernehmenD = nullptr;
    QPushButton* btnUebernehmenW = nullptr;
    QWidget* WasserPanel = nullptr;
    QPushButton* Btn_A_erstellen = nullptr;
    QPushButton* Btn_ShowAll_A = nullptr;
    // A data-sheet page
    QListWidget* SrcList_Aset = nullptr;
    QListWidget* DstList_ASet = nullptr;
    QPushButton* Btn_Include_A = nullptr;
    QPushButton* Btn_Include_All_A = nullptr;
    QPushButton* Btn_Exclude_A = nullptr;
    QPushButton* Btn_Exclude_All_A = nullptr;
    QPushButton* Btn_Wohnungen = nullptr;
    QPushButton* Btn_Datenblatt = nullptr;
    QPushButton* Btn_Anschreiben_ASatz = nullptr;

    /// Hooks the tests replace: the save dialog (empty text for cancel) and the report preview.
    std::function<QString(const QString& title, const QString& folder, const QString& proposed)> DateiWaehlen;
    std::function<void(std::shared_ptr<reports::PageSet>, bool drucken)> SeitenZeigen;
    /// The open dialog (empty text for cancel); the filter as "Text (Muster)" or the bare pattern.
    std::function<QString(const QString& title, const QString& filter, const QString& proposed)> DateiOeffnen;
    /// The take-over dialog of the staged results; the tests replace it.
    std::function<void(RueckSatz art)> BuchenZeigen;
    /// The take-over dialog of the staged A records; the tests replace it.
    std::function<void(const QString& kundennr)> ALesenZeigen;
    /// The unit choice of a house for the A data sheet; true when the units were stored. The tests
    /// replace it.
    std::function<bool(const ExportObjekt& haus, const QString& hausZeile)> WohnungenZeigen;
    /// The firm-choice dialog: calls `brief` with the firm chosen. The tests replace it.
    std::function<void(const std::function<void(const AbrFirma&)>& brief)> FirmaWaehlen;

    void showPage(int seite);
    void ExportClick();
    void ImportClick();
    void EinstellungenClick();
    void ZurueckClick();
    void Btn_KostenpunkteClick();
    void Btn_Daten_SpeichernClick();
    void Btn_Anschreiben_ExportClick();
    void Btn_A_einlesenClick();
    void Btn_Vorschau_DClick();
    void Btn_Vorschau_WClick();
    void Btn_Uebernehmen_DClick();
    void Btn_Uebernehmen_WClick();
    void SaveExportFiles();
    bool SpeichereBSatz();
    void FirmaHinzufuegen();
    void FirmaBearbeiten();
    void FirmaLoeschen();
    void FirmaAuswaehlen();
    void VerwSpeichernClick();
    void Btn_A_erstellenClick();
    void Btn_ShowAll_AClick();
    void Btn_Include_AClick();
    void Btn_Include_All_AClick();
    void Btn_Exclude_AClick();
    void Btn_Exclude_All_AClick();
    void Btn_WohnungenClick();
    void Btn_DatenblattClick();
    void Btn_Anschreiben_ASatzClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* baueStart();
    QWidget* baueExport();
    QWidget* baueKosten();
    QWidget* baueImport();
    QWidget* baueASatz();
    void hakenNurVomProgramm(QListWidget* liste);
    /// Moves `items` from `von` into `nach`, keeping `nach` sorted; unticked boxes with `mitHaken`.
    void eintraegeVerschieben(const QList<QListWidgetItem*>& items, QListWidget* von, QListWidget* nach, bool mitHaken);
    QWidget* baueEinstellungen();
    void seiteGewechselt(int seite);
    void fehler(const QString& text);
    void exportKnoepfe();
    void verschiebe(QListWidget* von, QListWidget* nach, bool alle);
    void setzeHaken(int zeile, bool an);
    bool alleAbgehakt() const;
    void speichereExportListe();
    bool waehleObjekt();
    void zeigeBrennstoffdaten();
    void ladeFirmen();
    BSatzEingabe bEingabe() const;
    void leseErgebnis(RueckSatz art);
    /// Checks the file name, shows the check hint, reads the file and stages its records with the
    /// protocol shown; nothing when the file is refused, unreadable or not read.
    std::optional<Einlesen> dateiEinlesen(RueckSatz art, ExchangeVersion v, const QString& pfad);
    void uebernimmErgebnis(RueckSatz art);
    void aKnoepfe();
    bool aAlleAbgehakt() const;
    void aVerschiebe(QListWidget* von, QListWidget* nach, bool alle);

    std::optional<ExportObjekt> m_haus;
    QmSchluessel m_schluessel;
    VerwAdresse m_verw;
    QList<AbrFirma> m_firmen;
    bool m_hakenSetzen = false;
    bool m_gezeigt = false;
};

} // namespace kovaro::heating
