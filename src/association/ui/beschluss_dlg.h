#pragma once

#include "association/beschluss_sammlung.h"
#include "foundation/result_table_model.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kovaro {

namespace db {
class UnitOfWork;
class Zeilensperre;
}

class DataGrid;
class TDocPreview;

/// "Beschluss oder Regelung": one resolution of the collection with its notes and documents. A new
/// or copied resolution is stored with its number as soon as the dialog opens, so that the number
/// is taken, and removed again unless the dialog is left by saving. What the dialog writes is one
/// unit of work that closing commits; notes and a failed save commit it on the way.
class TBeschlussDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBeschlussDlg(QWidget* parent = nullptr);
    ~TBeschlussDlg() override;

    // --- Set by the list before each use ------------------------------------------------------------
    int ONR = 0;
    QStringList Stichworte;
    QStringList Bearbeiterliste;
    /// The shared document preview (owned by the list window).
    TDocPreview* Vorschau = nullptr;
    /// The file-open dialog of "&Hinzufügen" (tests replace it): the chosen file, empty for none.
    std::function<QString(QWidget* parent)> DateiWaehlen;

    /// Each shows the dialog modally; true when it was left by saving.
    bool ExecuteNew();
    bool ExecuteCopy(int quelleLfdnr);
    bool ExecuteEdit(int lfdnr);
    /// The resolution as the dialog holds it (after closing: as stored, or as it was).
    [[nodiscard]] const Beschluss& Daten() const { return m_b; }

    void OKBtnClick();
    void CancelBtnClick();
    void VermerkHilfeClick();
    void VermerkHinzufuegenClick();
    void VermerkBearbeitenClick();
    void VermerkEntfernenClick();
    void DokumentHinzufuegenClick();
    void DokumentBearbeitenClick();
    void DokumentEntfernenClick();
    void DokumentVorschauClick();

    QLineEdit* LfdNrEdit = nullptr;
    QComboBox* ArtCBox = nullptr;
    QLineEdit* GehoertZuEdit = nullptr;
    QDateEdit* DatumEdit = nullptr;
    QLineEdit* OrtEdit = nullptr;
    QComboBox* StichwortCBox = nullptr;
    QLineEdit* ThemaEdit = nullptr;
    QPlainTextEdit* WortlautEdit = nullptr;
    QPlainTextEdit* VermerkEdit = nullptr;
    QToolButton* VermerkHilfeBtn = nullptr;
    QComboBox* BearbeiterCBox = nullptr;
    QDateEdit* BearbDatumEdit = nullptr;
    DataGrid* VermerkeGrid = nullptr;
    QPushButton* VermHinzuBtn = nullptr;
    QPushButton* VermBearbBtn = nullptr;
    QPushButton* VermEntfBtn = nullptr;
    DataGrid* DokumenteGrid = nullptr;
    QPushButton* DokHinzuBtn = nullptr;
    QPushButton* DokVorschauBtn = nullptr;
    QPushButton* DokEntfBtn = nullptr;
    QPushButton* DokBearbBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    [[nodiscard]] const ResultTableModel& vermerke() const { return m_vermerke; }
    [[nodiscard]] const ResultTableModel& dokumente() const { return m_dokumente; }

protected:
    void done(int result) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Modus { Neu, Kopie, Bearbeiten };
    bool ausfuehren(Modus modus);
    void felderZeigen();
    void felderUebernehmen();
    /// Checks and stores; false (after its message) when the dialog must stay open.
    bool pruefenUndSpeichern();
    /// Drops the edit; a new or copied resolution goes again.
    void verwerfen();
    void listenLaden();
    [[nodiscard]] int aktuelleNr(DataGrid* grid, const ResultTableModel& model) const;
    /// The file of the chosen document row; empty, after saying why, when none is chosen or the file
    /// is gone ("… " + wozu + " nicht möglich.").
    QString gewaehlteDokumentDatei(const QString& wozu) const;
    bool vermerkDialog(BeschlussVermerk& v);
    /// Commits what the dialog wrote so far and goes on in a fresh unit.
    void festschreiben();

    Beschluss m_b;
    Modus m_modus = Modus::Bearbeiten;
    int m_lfdnrBeimOeffnen = 0; ///< the number the stored row has until it is saved
    bool m_offen = false;       ///< the resolution is being edited
    /// The dialog's writes from opening to closing (the new row, documents, the save or removal).
    std::unique_ptr<db::UnitOfWork> m_einheit;
    /// The resolution held while the window edits it.
    std::unique_ptr<db::Zeilensperre> m_sperre;
    ResultTableModel m_vermerke;
    ResultTableModel m_dokumente;
};

} // namespace kovaro
