#pragma once

#include "foundation/datasets/dataset_table_model.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace kovaro {

class DataGrid;

/// "Konten": the one account picker of the program. It lists the accounts of one house (or of one
/// chart template) as a class tree or a flat list, searches, checks the kind of account its caller
/// expects, switches the house and prints the chart. Created once by the program block and shown
/// again and again; what a caller sets applies to one opening.
class TKtoAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TKtoAuswDlg(QWidget* parent = nullptr);
    ~TKtoAuswDlg() override;

    // --- Set by the caller before ShowKontenAuswahl ----------------------------------------------
    int Haus = 0;              ///< house number (template number in template mode)
    int AuswahlArt = 0;        ///< expected account kind; 0 none
    int KontoNr = 0;           ///< account to preselect
    bool VorlagenModus = false;///< list a chart template's STAMMKTO instead of the house's KONTEN
    bool OhneHausWahl = false; ///< hide "Objekt"
    /// The side filter of this opening: 0 residents, 1 owners, 2 both.
    int HausArt = 2;

    /// What OK took from the current row.
    struct TErgebnis
    {
        int KontoNr = 0;
        QString KontoNrStr;
        QString KontoBez;
        QString KontoText;
        QString SaldoText;
        int Klasse = 0;
        int BankNr = -1;
        int RLPos = -1;
        int SevKnr = 0;
        bool IstBewohnerSeite = false;
        bool Mit35aOderHeizung = false;
        std::array<QString, 6> Buchungstexte; ///< 1..5
        double UstVor = 0;
    };
    TErgebnis Ergebnis;

    /// Lists the accounts with side `hausArt` and shows the picker modally; true on OK.
    bool ShowKontenAuswahl(int hausArt);

    /// The listing as the opening does it, without showing the window (steps before exec).
    void Vorbereiten(int hausArt);
    /// Reads the list again with the current view, node, kind and search.
    void RefreshKontenListe();
    /// The values of the grid's current row, with the accounts dataset moved to it; false when the
    /// list has no current row.
    bool AktuelleZeile(TErgebnis& ergebnis);
    /// "&Auswahl": the checks, then the result and OK.
    void AuswahlClick();
    /// Tree (true) or list view.
    void SetBaumAnsicht(bool baum);
    [[nodiscard]] bool BaumAnsicht() const { return m_baumAnsicht; }
    /// Selects a node of the class tree by its text (a top node with children moves to its first child).
    void WaehleKnoten(const QString& text);
    [[nodiscard]] QString AktKnoten() const;
    /// Lists another house (as "Objekt" does after the house picker).
    void WechsleHaus(int onr);
    /// "&Drucken".
    void DruckenClick();

    /// The heading above the list ("Kontenliste", or "Sachkonten - Einnahmen").
    [[nodiscard]] QString Ueberschrift() const;

    // The controls callers and tests reach.
    QPushButton* AuswahlBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* EBBtn = nullptr;       ///< "Anfangsbestand (EB-Wert)": shown by callers for opening-balance mode
    QPushButton* BaumBtn = nullptr;
    QPushButton* ListeBtn = nullptr;
    QLabel* AnsichtLabel = nullptr;
    QPushButton* ObjektBtn = nullptr;
    QLineEdit* SuchEdit = nullptr;
    QPushButton* AlleBtn = nullptr;
    QCheckBox* AlleLieferantenCheck = nullptr; ///< hidden unless a caller shows it
    QWidget* BearbeitenPanel = nullptr;        ///< "&Neu", "&Ändern", "&Löschen"
    QPushButton* NeuBtn = nullptr;
    QPushButton* AendernBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* SpeichernBtn = nullptr;
    QPushButton* ImportierenBtn = nullptr;
    QTreeWidget* Baum = nullptr;
    QLabel* KontenLabel = nullptr; ///< "Konten: n"

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] const DatasetTableModel& model() const { return m_model; }

    /// The chart maintenance of the picker (new, change, delete, opening value, template save and
    /// import), installed by the chart maintenance; without them the buttons do nothing.
    std::function<void(TKtoAuswDlg& dlg)> KontoNeu, KontoAendern, KontoLoeschen, EBWertAendern, MusterSpeichern,
        MusterImportieren;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool managementMode() const;
    [[nodiscard]] bool ebModus() const;
    [[nodiscard]] QString boundsSection() const;
    void hausVorbereiten(bool immer);
    void sonderSaldenBerechnen();
    void listeAktivieren();
    /// The result fields of a grid row (the accounts dataset is moved to that row).
    TErgebnis ergebnisAus(int row);
    void objektClick();
    void knotenGewaehlt();
    void suchen();
    void spaltenAnpassen();

    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    QLabel* m_ueberschrift = nullptr;
    QWidget* m_baumPanel = nullptr;
    bool m_baumAnsicht = true;
    bool m_bereit = false;
    int m_hausArt = 2;
    QString m_hausCaption;
};

/// The account picker of the run (created by the program block; null until then).
extern TKtoAuswDlg* KtoAuswDlg;

} // namespace kovaro
