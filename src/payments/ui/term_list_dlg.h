#pragma once

#include "bookkeeping/dm_2.h"
#include "payments/zt_liste.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kovaro {

class DataGrid;
class SearchBox;
class THKAuswForm;
class TInputBetragVZweckDlg;
class ZTListenModel;

namespace reports {
class PrintTarget;
}

/// "Zahlungsplaner": the planned outgoing payments of a period, filtered by house, account and a
/// search text, with the sum of the marked open ones; creates, edits, changes in bulk, copies into
/// the next year, deletes and prints them, and posts the marked open ones (with their transfer
/// orders, printed at once when asked). The caller sets the start period kind, shows the dialog
/// modally and reads `Geaendert()`. Queries and writes live in `zt_liste.h` and `zt_buchen.h`.
class TTermListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTermListDlg(QWidget* parent = nullptr);
    ~TTermListDlg() override;

    /// The caller's period kind (11 from the counter of due payments, -1 from the menus); it
    /// matters only in the list view.
    int StartZeitArt = 0;
    /// A payment was created, saved or deleted while the dialog was open.
    [[nodiscard]] bool Geaendert() const { return m_geaendert; }

    /// What showing does: settings, the house filter following the current house, the view, the list.
    void Vorbereiten();
    /// Saves the settings (what closing does).
    void Schliessen();
    void done(int result) override;

    // --- Handlers -------------------------------------------------------------------------------------
    void LoadTermine();
    void UpdateSumme();
    void AlleMarkButtonClick();
    void KeineMarkSpeedButtonClick();
    void AFMarkBt3Click();
    void MarkErlButtonClick();
    void ZTNeuBitBtnClick();
    void ZTEditBitBtnClick();
    void ZTDElBitBtnClick();
    void JahrPlus1BitBtnClick();
    void OPBtnClick();
    void PrintBitBtnClick();
    void BitBtn2Click();
    void HKSButtonClick();
    /// "Heute" (true) or "Liste" (false).
    void dxBarButtonHeuteClick(bool heute);
    void ZeitCBoxChange();
    void VonMEditExit();
    void SuchF4EditExit();
    void ImageNebenSuchEditClick();

    /// The rows shown (without the placeholder) and the marked ones, in the grid's order; a marked
    /// group row is nullptr.
    [[nodiscard]] QList<ZTListenZeile> Zeilen() const;
    [[nodiscard]] QList<const ZTListenZeile*> Markiert() const;
    /// Marks the data rows whose ZTNR is given.
    void Markiere(const QList<int>& ztnrs);
    [[nodiscard]] bool PlatzhalterZeigt() const;
    [[nodiscard]] int HausFilter() const { return m_haus; }
    [[nodiscard]] int KontoFilter() const { return m_konto; }

    // --- Windows the handlers open; tests replace them --------------------------------------------------
    /// The payment editor on a payment (-1 new) of a house; true when it saved.
    std::function<bool(int ztnr, int haus)> EditorZeigen;
    std::function<bool(TInputBetragVZweckDlg&)> BetragVZweckZeigen;
    std::function<bool(THKAuswForm&)> HKAuswahlZeigen;
    /// The report selection on a report kind with the printout's header.
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> BerichtDrucken;
    BrennstoffmengeFrage FrageBrennstoffmenge;
    /// Where the transfer forms are printed.
    std::unique_ptr<reports::PrintTarget> Drucker;

    // --- Controls ---------------------------------------------------------------------------------------
    QPushButton* dxBarLargeButtonZurueck = nullptr;
    QPushButton* dxBarLargeButtonDrucken = nullptr;
    QPushButton* dxBarLargeButtonNeu = nullptr;
    QPushButton* dxBarButtonNeu = nullptr;
    QPushButton* dxBarButtonLoeschen = nullptr;
    QPushButton* dxBarButtonMarkAlle = nullptr;
    QPushButton* dxBarButtonMarkKeine = nullptr;
    QPushButton* dxBarButton4 = nullptr;
    QPushButton* dxBarButtonMarkErledigte = nullptr;
    QPushButton* dxBarLargeButtonJahrPlus1 = nullptr;
    QPushButton* dxBarLargeButton1 = nullptr;
    QToolButton* dxBarButtonHeute = nullptr;
    QToolButton* dxBarButtonListe = nullptr;
    QComboBox* ZeitCBox = nullptr;
    QLabel* VonLabel = nullptr;
    QLabel* BisLabel = nullptr;
    QDateEdit* VonMEdit = nullptr;
    QDateEdit* BisMEdit = nullptr;
    QPushButton* HKSButton = nullptr;
    QLabel* HausLabel = nullptr;
    QLabel* KontoLabel = nullptr;
    SearchBox* SuchF4Edit = nullptr;
    QToolButton* ImageNebenSuchEdit = nullptr;
    DataGrid* cxGridTermList = nullptr;
    QLabel* OffenLabel = nullptr;
    QLabel* SummeLabel = nullptr;
    QPushButton* OPBtn = nullptr;
    QCheckBox* UebDruckCheckBox = nullptr;
    QLabel* DatumLabel = nullptr;
    QLineEdit* DruckDatumEdit = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* AnzahlLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildLeiste();
    QWidget* buildFilter();
    QWidget* buildFuss();
    QWidget* buildStatus();
    [[nodiscard]] ZTListeFilter filter() const;
    void fillGrid(const QList<ZTListenZeile>& zeilen);
    void zeitraumSetzen(int art);
    void heuteZeitraum();
    void gruppieren(bool heute);
    [[nodiscard]] QList<int> markierteQuellZeilen() const;
    void bulkAendern();

    std::unique_ptr<ZTListenModel> m_model;
    int m_haus = -1;
    int m_konto = -1;
    QString m_hausText;
    QString m_kontoText;
    bool m_suche = false;
    bool m_heute = true;
    bool m_geaendert = false;
    bool m_sperre = false;   ///< a handler runs; the period handlers wait
    bool m_bereit = false;
    bool m_gespeichert = false;
};

} // namespace kovaro
