#pragma once

#include "documents/ordner_baum.h"
#include "documents/tx_document.h"
#include "documents/versand_daten.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QWidget;

namespace kovaro {

class TxEditor;

/// What the e-mail dialog needs to know of the manager.
struct EMailAbsender
{
    bool emailMoeglich = false;
    QString name;
    QString firma;
    QString mail;
};

/// "E-Mail": sender, subject, the text with its «Briefanrede» and «Name» placeholders, stored
/// templates per recipient kind, attachments and the archive folder of an e-mail run. The senders
/// read the fields after OK.
class TEMailDatenDlg : public QDialog
{
    Q_OBJECT
public:
    TEMailDatenDlg(db::Connection& conn, const EMailAbsender& absender, const QString& ini, QWidget* parent = nullptr);
    ~TEMailDatenDlg() override;

    // --- Set by the caller before showing ------------------------------------------------------
    QStringList Anhaenge;
    bool EmpfaengerBehalten = false;
    void setEmpfaenger(const QStringList& zeilen);
    void setNachweisSichtbar(bool on);

    // --- Results after OK -------------------------------------------------------------------------
    QStringList Adressen;
    int OrdnerNr = 0;
    [[nodiscard]] QStringList Empfaenger() const;
    [[nodiscard]] bool NachweisErzeugen() const;
    [[nodiscard]] QString Betreff() const;
    [[nodiscard]] TxDocument& Text() { return m_text; }
    [[nodiscard]] int EmpfaengerArt() const { return m_art; }

    /// Prepares for the recipient group as showing does, then runs modally: true after "&Senden".
    bool Execute(int gruppe);

    // --- Handlers the tests drive ---------------------------------------------------------------
    void Vorbereiten(int gruppe);
    void OKBtnClick();
    void PlatzhalterEinfuegen(bool briefanrede);
    void VorlageWaehlen(int index);
    void VorlageSpeichern();
    void VorlageLoeschen();
    void AnhangHinzufuegen(const QString& pfad);
    void AnhangEntfernen();
    void AnhangVorschau();
    /// Asks for a template name (tests replace it); nullopt when cancelled.
    std::function<std::optional<QString>(const QString& vorschlag)> NameAbfrage;

    QComboBox* CBoxAbsender;
    QComboBox* CBoxBetreff;
    QComboBox* CBoxVorlagen;
    TxEditor* TXEMail;
    QWidget* PanelNachweisErzeugen;
    QCheckBox* cxCheckBoxNachweis;
    QComboBox* cxComboBoxArchiv;
    QListWidget* ListBoxEmails;
    QComboBox* cxComboBoxAnhaenge;
    QLabel* LabelEmpfaenger;
    QLabel* LabelAnhaenge;

private:
    void vorlagenListeLaden(int auswahlNr);
    void vorlageLaden(int nr);
    void anhaengeZeigen();
    void statusZeigen();
    [[nodiscard]] QString vorlagenSchluessel() const;

    db::Connection& m_conn;
    TxDocument m_text;
    QList<EmailVorlage> m_vorlagen;
    QList<OrdnerWahl> m_ordner;
    QStringList m_neueEmpfaenger;
    bool m_empfaengerGefuellt = false;
    bool m_ersteAnzeige = true;
    int m_art = 0;
    QString m_ini;
};

} // namespace kovaro
