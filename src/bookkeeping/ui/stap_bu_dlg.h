#pragma once

#include "bookkeeping/stapel.h"
#include "reports/report_engine.h"

#include <QDialog>
#include <QSet>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kovaro {

class TStapAuswDlg;

namespace reports {
class ReportLayout;
}

/// "Stapel buchen": the open items of the page's list in two lists, the upper one left out and the
/// batch below; date and account filters decide where each item starts, the user moves items
/// between them. Ends with "&Stapel buchen", "Stapel &löschen" or "&Abbruch".
class TStapBuDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TStapBuDlg(QWidget* parent = nullptr);
    ~TStapBuDlg() override;

    enum ErgebnisArt { Abbruch, Buchen, Loeschen };
    ErgebnisArt Ergebnis = Abbruch;
    /// The next voucher number of a house (the posting dialog's).
    std::function<int(int onr)> BelegNrLesen;
    /// The report selection of a kind with the dialog's report component; by default the program's.
    std::function<void(const QString& typ, reports::ReportEngine& designer)> Drucken;
    /// The account picker shown modally (tests answer it).
    std::function<int(TStapAuswDlg&)> KontoDialog;

    /// The open-item list in its order, the batch label, the page's balance text and value.
    void Setup(const QList<StapelPosten>& posten, const QString& stapelText, const QString& saldoText, Money saldo);
    void FillLists();
    void UpdateSums();
    /// Fills (once) and shows the account picker; true when an account was chosen.
    bool ChooseKonto();
    /// Moves the selected entries of `von` (last to first) to the end of `nach`.
    void MoveSelected(QListWidget* von, QListWidget* nach);
    void MoveAll(QListWidget* von, QListWidget* nach);
    void SetButtons();
    void PrintBitBtnClick();
    void StapelBuchenClick();
    void StapelLoeschenClick();
    /// What a loaded batch layout gets: the band "BAND2" prints only the batch's rows of the open-item
    /// list, the label "Daten" one line per batch entry.
    void BerichtAnpassen(reports::ReportLayout& layout) const;
    [[nodiscard]] reports::ReportEngine& Designer() { return m_designer; }

    /// The keys (StapelSchluessel) of the batch entries.
    [[nodiscard]] QSet<int> StapelBnrs() const;
    [[nodiscard]] Money StapelSumme() const { return m_summe; }
    [[nodiscard]] bool BelegNrSichtbar() const;
    [[nodiscard]] int BelegNr() const;

    QCheckBox* VorDatumCheck = nullptr;
    QLineEdit* DatumEdit = nullptr;
    QRadioButton* AlleKontenRB = nullptr;
    QRadioButton* EinKontoRB = nullptr;
    QToolButton* KontoBtn = nullptr;
    QListWidget* ObenListe = nullptr;
    QListWidget* StapelListe = nullptr;
    QPushButton* ObenMarkiertBtn = nullptr;
    QPushButton* ObenAlleBtn = nullptr;
    QPushButton* StapelMarkiertBtn = nullptr;
    QPushButton* StapelAlleBtn = nullptr;
    QLabel* StapelLabel = nullptr;
    QLabel* SummeLabel = nullptr;
    QLabel* KontostandLabel = nullptr;
    QLabel* NeuKontostandLabel = nullptr;
    QWidget* BelegNrPanel = nullptr;
    QLineEdit* BelegNrEdit = nullptr;
    QPushButton* BuchenBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QPushButton* PrintBtn = nullptr;

protected:
    void done(int result) override;

private:
    QWidget* filterBereich();
    QWidget* listenBereich();
    QWidget* summenBereich();
    QWidget* knopfLeiste();
    void belegNrStep(int delta);
    [[nodiscard]] bool leer();

    QList<StapelPosten> m_posten;
    QString m_saldoText;
    Money m_saldo;
    Money m_summe;
    int m_onr = -1;
    int m_knr = -1;
    bool m_setzen = false;
    bool m_belegVersteckt = false;
    TStapAuswDlg* m_auswahl = nullptr;
    reports::ReportEngine m_designer;
};

} // namespace kovaro
