#pragma once

#include "association/beschluss_abstimmung.h"
#include "association/versammlung.h"
#include "reports/report_engine.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kovaro {

/// "Assistent für WEG-Versammlungen": leads through an owners' meeting of the current house in six
/// steps: choose or create the meeting, its agenda, the prints, the vote entry, the result print and
/// the transfer of items into the resolution collection.
class TVersStepDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TVersStepDlg(QWidget* parent = nullptr);
    ~TVersStepDlg() override;

    /// The meeting the steps work on.
    [[nodiscard]] const AktVersammlungTyp& AktVersammlung() const { return m_akt; }
    /// Shows the current meeting in the three labels and enables the steps that need one.
    void ShowVersammlung();

    void btnNeuClick();
    void btnThemenClick();
    void btnAusdruckeClick();
    void btnAuswertungClick();
    void btnAusDruckClick();
    void btnImportBeschlussClick();

    /// Prints the agenda (mode 1), the ballot (mode 3) or the results (mode 4) of the current meeting
    /// through the wizard's report component; `nurAbgestimmte` and `mitBeschreibung` feed the band rules.
    void Drucken(DruckModus modus, bool nurAbgestimmte, bool mitBeschreibung);
    /// The attendance list of the current meeting through the report selection's own printing.
    void AnwesenheitslisteDrucken();

    /// The layout choice for a report kind (tests replace it); by default the report selection in
    /// the caller's-component mode.
    std::function<void(const QString& typ, reports::ReportEngine& designer)> Berichtsauswahl;
    /// The report selection for the attendance list in its ordinary mode (tests replace it).
    std::function<void(const QString& typ)> BerichtDirekt;
    [[nodiscard]] reports::ReportEngine& designer() { return m_designer; }
    [[nodiscard]] DruckModus druckModus() const { return m_modus; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* btnNeu = nullptr;
    QPushButton* btnThemen = nullptr;
    QPushButton* btnAusdrucke = nullptr;
    QPushButton* btnAuswertung = nullptr;
    QPushButton* btnAusDruck = nullptr;
    QPushButton* btnImportBeschluss = nullptr;
    QCheckBox* NurAbgestimmtCheck = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void done(int result) override;

private:
    QPushButton* schritt(QLayout* spalte, int nr, const QString& text, void (TVersStepDlg::*aktion)());
    void keineVersammlung();
    /// Whether the meeting has an item put to the vote; otherwise the message and false.
    bool themenZurAbstimmung();
    void bandRegeln(reports::ReportLayout& layout);

    AktVersammlungTyp m_akt;
    DruckModus m_modus = DruckModus::Keiner;
    bool m_nurAbgestimmte = false;
    bool m_mitBeschreibung = false;
    reports::ReportEngine m_designer;
};

} // namespace kovaro
