#pragma once

#include "foundation/result_table_model.h"
#include "statements/hd_bescheinigung.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace kovaro {

class DataGrid;
class TJournalHDDlg;

namespace reports {
struct BerichtKopf;
}

/// A position list with the kind letters and key names shown in place of the numbers.
class HDListenModell : public ResultTableModel
{
    Q_OBJECT
public:
    explicit HDListenModell(QObject* parent = nullptr) : ResultTableModel(parent) {}
    int onr = -1;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    mutable QHash<QString, QString> m_schluesselTexte; ///< key column texts by house and keys
};

/// "Bescheinigungen lt. §35a bearbeiten": one position of the household-services overview with the
/// postings the computation shares out; a posting opens in the posting dialog.
class THDGesBetragEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THDGesBetragEdDlg(QWidget* parent = nullptr);

    /// Shows the postings of the position; true when a posting was changed.
    bool ShowPosition(const HDRahmen& rahmen, const HDPosition& position, bool bewohner, const QString& schluessel,
                      const Money& betrag);
    /// "&Buchung bearbeiten" (and a double-click): the current posting in the posting dialog.
    void BtnBuchEdClick();

    /// Opens a posting for a change; the changed posting's number or -1. By default the posting dialog.
    std::function<int(int bnr)> BuchungBearbeiten;

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] const ResultTableModel& model() const { return m_model; }

    QLabel* ArtLabel = nullptr;
    QLabel* TextLabel = nullptr;
    QLabel* SchluesselLabel = nullptr;
    QLabel* BetragLabel = nullptr;
    QPushButton* BtnBuchEd = nullptr;
    QPushButton* OKBtn = nullptr;

private:
    void laden();

    HDRahmen m_rahmen;
    HDPosition m_position;
    bool m_bewohner = true;
    bool m_geaendert = false;
    HDListenModell m_model;
    DataGrid* m_grid = nullptr;
};

/// "Bescheinigungen haushaltsnahe Dienstleistungen lt. §35a - Objekt …": the positions of the
/// statement period on the residents' and owners' tabs, the certificate texts, and the computation
/// of every person's shares before the certificates print.
class THDGesBetragDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THDGesBetragDlg(QWidget* parent = nullptr);
    ~THDGesBetragDlg() override;

    /// Set by the caller before showing.
    HDRahmen Rahmen;
    QString HausText; ///< the house caption of the printouts

    /// The date label ("Abrechnung … bis …").
    QLabel* ZeitraumLabel = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* BewohnerSeite = nullptr;
    QWidget* EigentuemerSeite = nullptr;
    QWidget* TexteSeite = nullptr;
    QPlainTextEdit* MemoEinl = nullptr;
    QPlainTextEdit* MemoAbschl = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BtnBuchEdit = nullptr;
    QPushButton* btnDrucken = nullptr;
    QPushButton* btnBuchDrucken = nullptr;
    QLabel* StatusLabel = nullptr;
    QProgressBar* Fortschritt = nullptr;

    /// Reopens both lists and places the cursor on the position of posting `bnr` (0: the first).
    void OpenPositionen(int bnr = 0);
    void OKBtnClick();
    void BtnBuchEditClick();
    void btnDruckenClick();
    void btnBuchDruckenClick();
    /// "&Buchungsjournal drucken": the journal of both sides for the journal dialog's period.
    void PrintJournal(bool bewohner);

    /// Whether the residents' tab is current (else the owners').
    [[nodiscard]] bool BewohnerAktiv() const;
    [[nodiscard]] DataGrid* grid(bool bewohner) const { return bewohner ? m_gridBew : m_gridEig; }
    [[nodiscard]] const ResultTableModel& model(bool bewohner) const { return bewohner ? m_bew : m_eig; }
    [[nodiscard]] THDGesBetragEdDlg& PositionDlg() { return *m_positionDlg; }
    [[nodiscard]] TJournalHDDlg& JournalDlg() { return *m_journalDlg; }
    [[nodiscard]] bool TexteGeaendert() const { return m_texteGeaendert; }

    /// The printout of a report kind with its header, after its dataset is open. Replaced by tests;
    /// by default the report selection of the kind.
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> BerichtDrucken;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    DataGrid* baueListe(QWidget* seite, HDListenModell& model, const char* name);
    void seiteGewechselt(int index);
    [[nodiscard]] std::optional<HDPosition> aktuellePosition() const;

    HDListenModell m_bew, m_eig;
    DataGrid* m_gridBew = nullptr;
    DataGrid* m_gridEig = nullptr;
    THDGesBetragEdDlg* m_positionDlg = nullptr;
    TJournalHDDlg* m_journalDlg = nullptr;
    bool m_texteGeaendert = false;
    bool m_laden = false;
};

} // namespace kovaro
