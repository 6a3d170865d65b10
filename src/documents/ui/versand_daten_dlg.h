#pragma once

#include "documents/ordner_baum.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace kovaro {

/// What the e-mail and fax dialogs share: sender, recipient list, attachments, the archive folder
/// of automatic records, the keep-recipients mode and the stored window bounds. The senders read
/// the results after OK.
class TVersandDatenDlg : public QDialog
{
    Q_OBJECT
public:
    ~TVersandDatenDlg() override;

    // --- Set by the caller before showing ------------------------------------------------------
    QStringList Anhaenge; ///< full paths; the first is the produced document
    /// Copies the recipient lines only on the first showing (the statement run).
    bool EmpfaengerBehalten = false;
    /// The chosen lines of the recipient dialog, taken over when shown.
    void setEmpfaenger(const QStringList& zeilen);
    void setNachweisSichtbar(bool on);

    // --- Results after OK -------------------------------------------------------------------------
    QStringList Adressen; ///< one per recipient line
    int OrdnerNr = 0;     ///< the folder of automatic records (0 for none)
    [[nodiscard]] QStringList Empfaenger() const;
    [[nodiscard]] bool NachweisErzeugen() const;

    // --- Handlers the tests drive ---------------------------------------------------------------
    void AnhangHinzufuegen(const QString& pfad);
    virtual void AnhangEntfernen() = 0;
    void AnhangVorschau();

    QComboBox* CBoxAbsender;
    QWidget* PanelNachweisErzeugen;
    QCheckBox* cxCheckBoxNachweis;
    QComboBox* cxComboBoxArchiv;
    QComboBox* cxComboBoxAnhaenge;
    QLabel* LabelEmpfaenger;
    QLabel* LabelAnhaenge;

protected:
    /// `formular` names the window's bounds section; `ini`, `section` and `archivSchluessel` the
    /// KOVA.INI entry that keeps the folder choice.
    TVersandDatenDlg(db::Connection& conn, const QString& formular, const QString& ini, const QString& section,
                     const QString& archivSchluessel, QWidget* parent);

    void done(int r) override;

    /// The panel with " Nachweis automatisch erzeugen" and the folder choice (hidden at first).
    [[nodiscard]] QWidget* nachweisPanel();
    /// The recipient box with its list.
    [[nodiscard]] QGroupBox* empfaengerBox(const QString& titel, const QString& listenName, QWidget* parent);
    /// The attachment bar: preview (`vorschauText`, in front when `vorschauVorn`), combo, add, remove.
    [[nodiscard]] QHBoxLayout* anhangZeile(const QString& vorschauText, bool vorschauVorn);
    [[nodiscard]] QHBoxLayout* statusZeile();
    [[nodiscard]] QHBoxLayout* knopfZeile(int hilfe);
    /// Loads the folders and restores the window bounds; the subclass calls it at the end of its
    /// constructor.
    void fertigstellen();

    /// Copies the recipient lines unless keep-recipients mode has them already; true when copied.
    bool empfaengerUebernehmen();
    void anhaengeZeigen();
    virtual void statusZeigen() = 0;
    /// OK's first step: a checked archive box needs a real folder. False after the message.
    [[nodiscard]] bool ordnerPruefen();
    /// OK's last step: the folder number and close.
    void annehmen();
    virtual void OKBtnClick() = 0;
    [[nodiscard]] int archivAuswahl() const;

    QListWidget* m_liste = nullptr;
    QString m_ini;

private:
    QList<OrdnerWahl> m_ordner;
    QStringList m_neueEmpfaenger;
    bool m_empfaengerGefuellt = false;
    QString m_formular;
    QString m_section;
    QString m_archivSchluessel;
};

/// Sends message i of n to the address of recipient line i of `d`. A line the picker marked as
/// without address never reaches the transport: it fails with the program's own status line
/// (`FehlendeAdresseText`), not with a server's answer.
bool VersandAnEmpfaenger(const TVersandDatenDlg& d, bool fax, int i, int n, const QString& betreff, const QString& text,
                         const QStringList& anhaenge);

} // namespace kovaro
