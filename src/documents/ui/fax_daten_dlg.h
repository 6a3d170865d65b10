#pragma once

#include "documents/ordner_baum.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace kovaro {

/// What the fax dialog needs to know of the manager and the installation.
struct FaxAbsender
{
    bool faxMoeglich = false;
    QString name;
    QString firma;
    QString mail;
    QString faxServer;
    int land = 1;
};

/// "Fax": the recipients with their fax numbers, the sender, the documents and the archive folder of
/// a fax run. Faxes go out as mails to the fax-by-mail gateway; OK turns every recipient line into
/// such an address for the senders.
class TFaxDatenDlg : public QDialog
{
    Q_OBJECT
public:
    /// `ini`: the KOVA.INI that keeps the folder choice.
    TFaxDatenDlg(db::Connection& conn, const FaxAbsender& absender, const QString& ini, QWidget* parent = nullptr);
    ~TFaxDatenDlg() override;

    // --- Set by the caller before showing ------------------------------------------------------
    QStringList Anhaenge; ///< full paths; the first is the produced document
    /// Copies the recipient lines only on the first showing (the statement run).
    bool EmpfaengerBehalten = false;
    /// The chosen lines of the recipient dialog, taken over when shown.
    void setEmpfaenger(const QStringList& zeilen);
    void setNachweisSichtbar(bool on);

    // --- Results after OK -------------------------------------------------------------------------
    QStringList Adressen;
    QString AbsenderAdresse;
    int OrdnerNr = 0;
    [[nodiscard]] QStringList Empfaenger() const;
    [[nodiscard]] bool NachweisErzeugen() const;

    /// Prepares the lists as showing does, then runs modally: true after "&Senden".
    bool Execute();

    // --- Handlers the tests drive ---------------------------------------------------------------
    void OKBtnClick();
    void AnhangHinzufuegen(const QString& pfad);
    void AnhangEntfernen();
    void AnhangVorschau();
    void Vorbereiten();

    QComboBox* CBoxAbsender;
    QWidget* PanelNachweisErzeugen;
    QCheckBox* cxCheckBoxNachweis;
    QComboBox* cxComboBoxArchiv;
    QListWidget* ListBoxFaxe;
    QComboBox* cxComboBoxAnhaenge;
    QLabel* LabelEmpfaenger;
    QLabel* LabelAnhaenge;

private:
    void anhaengeZeigen();
    void statusZeigen();

    QList<OrdnerWahl> m_ordner;
    QStringList m_neueEmpfaenger;
    bool m_empfaengerGefuellt = false;
    QString m_ini;
    QString m_faxServer;
    int m_land = 1;
};

} // namespace kovaro
