#pragma once

#include "statements/abrechnung_schritte.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace kovaro {

class MainCommands;
class QueryDataset;

/// The settlement-steps page of tab "Abrechnungen": numbered steps on three tabs (operating costs,
/// WEG statement, budget plan) for the current house and its statement period, and the house
/// statements' navigation bar. The runs themselves belong to the statement, association and
/// payment subsystems (`aufrufe`).
class TAbrechnungsSeite : public QWidget
{
    Q_OBJECT
public:
    TAbrechnungsSeite(MainCommands& commands, abrechnung::Aufrufe& aufrufe, QWidget* parent = nullptr);
    ~TAbrechnungsSeite() override;

    /// `TMain.RefreshAbrechnungsseite`: tabs by house kind, the period texts, step 2a, the kind-2
    /// choices and the budget-plan periods.
    void RefreshAbrechnungsseite();

    // --- Tab "Nebenkostenabrechnung" ----------------------------------------------------------------
    void MietNKButtonClick();
    void MietNKSammelClick();
    void MietUmlKontrollButtonClick();
    void MietKontrollButtonClick();
    void MietGNButtonClick();
    void MietNeueVZButtonClick();
    void MietAnzZaehlerstaendeSpeichernButtonClick();
    void cxButtonHDBewClick();
    // --- Tab "WEG-Abrechnung" -----------------------------------------------------------------------
    void WEGAbrButtonClick();
    void WEGRuecklagenButtonClick();
    void WEGGeldButtonClick();
    void WEGSammelListButtonClick();
    void WEGKontrollListButtonClick();
    void WEGGNButtonClick();
    void WEGAntZaehlerstaendeSpeichernClick();
    void cxButtonHDClick();
    void cxButtonRLVermoegenClick();
    // --- Tab "Wirtschaftsplan" ----------------------------------------------------------------------
    void WiplNeuesJahrButtonClick();
    void WiplGelanteKostenButtonClick();
    void cxButton2aClick();
    void WiplGesButtonClick();
    void WiplEinzelnButtonClick();
    void WiplNeuHausgeldButtonClick();
    // --- Ribbon group "Aktuelles Objekt" ------------------------------------------------------------
    /// "Anteile" (0) and "Zählerstände" (1).
    void AnteileZaehlerClick(int modus);

    [[nodiscard]] QTabWidget* cxPageControlAbr() const { return m_tabs; }
    [[nodiscard]] QLabel* AbrTitelLabel() const { return m_titel; }
    [[nodiscard]] QWidget* dxNavBarListen() const { return m_navBar; }
    /// A step's button by its handler name.
    [[nodiscard]] QPushButton* schritt(const QString& handler) const { return m_schritte.value(handler); }
    [[nodiscard]] QLabel* schrittText(const QString& handler) const { return m_texte.value(handler); }
    [[nodiscard]] const HausKontext& haus() const { return m_haus; }
    [[nodiscard]] int wiplJahr() const { return m_wiplJahr; }

    QRadioButton* EBGemeinsamRadio = nullptr;
    QRadioButton* EBGetrenntRadio = nullptr;
    QRadioButton* WiplEigentuemerRadio = nullptr;
    QRadioButton* WiplGemeinsamRadio = nullptr;
    QCheckBox* NullwerteCheck = nullptr;
    QComboBox* SortCBox = nullptr;
    QCheckBox* MieterZuerstCheck = nullptr;
    QCheckBox* AltNeuNullCheck = nullptr;

private:
    QWidget* buildNebenkosten();
    QWidget* buildWeg();
    QWidget* buildWirtschaftsplan();
    QWidget* buildNavBar();
    /// A step: number button and clickable caption on one row, both running `handler`.
    void addSchritt(QGridLayout* grid, int row, const QString& nummer, const QString& caption, const char* name,
                    void (TAbrechnungsSeite::*handler)(), bool erster = false);
    QLabel* addHinweis(QGridLayout* grid, int row, const QString& text);
    /// The steps and the navigation bar offer only what is connected ("Noch nicht verfügbar"), and
    /// "bereits erstellt" shows only over a stored statement of the house and its period.
    void schritteAnbieten();
    void navKnopfAnbieten(const QString& id);
    void zeigeBereich(bool sichtbar);
    void lauf(abrechnung::Lauf lauf);
    void bericht(const QString& typ, QueryDataset& daten, const reports::BerichtKopf& kopf);
    /// The current tab's title text.
    void titelSetzen();
    [[nodiscard]] int hausArt() const;
    /// The budget plan's four dates as texts, from the business-year dialog.
    [[nodiscard]] std::array<QString, 4> wiplDaten() const;

    MainCommands& m_commands;
    abrechnung::Aufrufe& m_aufrufe;
    QLabel* m_titel;
    QWidget* m_navBar;
    QTabWidget* m_tabs;
    QWidget* m_nkTab;
    QWidget* m_wegTab;
    QWidget* m_wiplTab;
    QWidget* m_wegWahl = nullptr;
    QWidget* m_wiplWahl = nullptr;
    QHash<QString, QPushButton*> m_schritte;
    QHash<QString, QLabel*> m_texte;
    /// Per step: whether the window it opens is connected.
    QHash<QString, std::function<bool()>> m_verbunden;
    QHash<QString, QToolButton*> m_navKnoepfe;
    QLabel* m_nkErstellt = nullptr;
    QLabel* m_wegErstellt = nullptr;
    std::unique_ptr<QueryDataset> m_liste;
    HausKontext m_haus;
    int m_gemerkterTab = abrechnung::Weg;
    int m_wiplJahr = 0;
    bool m_refreshing = false;
};

} // namespace kovaro
