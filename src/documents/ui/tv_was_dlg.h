#pragma once

#include "documents/mail_versand.h"

#include <QDialog>

class QAction;
class QLabel;
class QRadioButton;
class QShowEvent;
class QResizeEvent;
class QTreeWidget;

namespace kovaro {

class RibbonBar;
class TAnWenDlg;
class TvOrdnerBox;

/// The starter of the external word processor (a detached process unless replaced; the tests
/// record it).
ProgrammStarter& TextverarbeitungStarter();

/// "Textverarbeitung starten": a letter with the external word processor. The user picks a document
/// of a folder, the recipient dialog writes the mail-merge data source `serienbr.doc`, the archive
/// records are filed when asked for, and the word processor is started with the document.
class TTVWasDlg : public QDialog
{
    Q_OBJECT
public:
    /// `anWen` the recipient dialog the caller prepared (not owned).
    explicit TTVWasDlg(TAnWenDlg* anWen, QWidget* parent = nullptr);
    ~TTVWasDlg() override;

    /// A document to open without the choice (a recently used one); cleared by StartLetter.
    QString Dokument;
    /// The caller wrote the data source itself: no recipient choice.
    bool DatenquelleFertig = false;

    /// Writes the letter with the word processor `programPath` (empty: the one found on the system)
    /// for house, unit, resident and owner account, owner address and contact (−1 where not given).
    void StartLetter(const QString& programPath, int onr, int enr, int bewohnerKnr, int eigentuemerKnr, int eigNr,
                     int kontaktKnr);
    /// The archive records of the chosen recipients, when the recipient dialog asked for them.
    void WriteNachweise();
    /// Lists the documents of the folder in the folder box.
    void LoadDokumente();
    /// The chosen document's full path; empty when the folder lists none.
    [[nodiscard]] QString GewaehltesDokument() const;

    /// "&Weiter" and "&Abbruch".
    void WeiterClick();
    void AbbruchClick();

    TvOrdnerBox* cxShellComboBox1 = nullptr;
    QTreeWidget* cxGridDokumentvorlage = nullptr;
    QLabel* cxLabelDoc = nullptr;
    QLabel* LabelKeineDokumente = nullptr;
    QRadioButton* RadioButtonSeriendruck = nullptr;
    QRadioButton* RadioButtonKeinSeriendruck = nullptr;
    QLabel* StatusLabel = nullptr;
    QAction* WeiterBtn = nullptr;
    QAction* AbbruchBtn = nullptr;
    QAction* HilfeBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void fokusGeaendert();
    void ordnerMerken();
    /// Starts the word processor with `dokument` (may be empty); a failure is shown.
    void programmStarten(const QString& programm, const QString& dokument);

    TAnWenDlg* m_anWen;
    RibbonBar* m_ribbon = nullptr;
    bool m_reagieren = false;
    bool m_ersteAnzeige = true;
};

} // namespace kovaro
