#pragma once

#include <QString>
#include <QStringList>

namespace kovaro {

/// One document to send to recipients the user picks (`TAnWenDlg.SendDokument`); −1 = not given.
struct SendDokumentAuftrag
{
    int onr = -1;
    int enr = -1;
    QString pfad;          ///< the document file
    int kontaktKnr = -1;
    int eigNr = -1;
    int eigKnr = -1;
    int bewKnr = -1;
    int ausgabe = 18;      ///< 18 e-mail, 44 fax
    int empfaengerGruppe = 1; ///< 1 residents, 2 owners, 3 contacts, 4 suppliers, 5 owner addresses
};

/// Statements produced one PDF per recipient and handed to the bulk sender in one go
/// (`TAnWenDlg.SendAbrechnungen`): the recipient lines in order and their attachments.
struct SendAbrechnungenAuftrag
{
    int ausgabe = 18;        ///< 18 e-mail, 44 fax
    QString betreff;         ///< "E-Mail " / "Fax " and the statement title
    QStringList empfaenger;  ///< the recipient lines (with their "<…>" address part)
    QStringList anhaenge;    ///< one PDF per recipient line
};

/// What the print preview hands to the documents subsystem: the archive record of an exported file
/// and the sending of a PDF by e-mail or fax. The documents subsystem installs its implementation;
/// until it does, nothing is archived or sent and the preview says so.
class DocumentHandoff
{
public:
    virtual ~DocumentHandoff() = default;
    /// The archive list (`TNwListDlg`) filtered to the house with unit account, owner and contact −1,
    /// and a new archive record (`TNWDlg.InitNewNachweis`) for the document with an empty subject,
    /// shown modally. True when the record was saved.
    virtual bool NachweisErstellen(int onr, const QString& dokumentPfad) = 0;
    /// Whether the fax data dialog offers a sender (`TFaxDatenDlg.CBoxAbsender` not empty).
    virtual bool FaxAbsenderVorhanden() = 0;
    /// The recipient dialog (`TAnWenDlg`, selection-only mode off) with the e-mail and fax data
    /// dialogs showing their archive-record option; lets the user pick recipients and sends. True
    /// when something was sent.
    virtual bool SendDokument(const SendDokumentAuftrag& auftrag) = 0;
    /// Whether the bulk sending of produced statements is built (false until the documents
    /// subsystem provides it).
    [[nodiscard]] virtual bool SendAbrechnungenVerfuegbar() const { return false; }
    /// Sends produced statements without writing archive records; `gesendet` gets the number sent.
    /// False when cancelled or a send failed (the sender showed its own messages).
    virtual bool SendAbrechnungen(const SendAbrechnungenAuftrag& auftrag, int& gesendet)
    {
        (void)auftrag;
        gesendet = 0;
        return false;
    }
};

/// Installs the documents subsystem's hand-off (not owned); nullptr removes it.
void setDocumentHandoff(DocumentHandoff* handoff);
[[nodiscard]] DocumentHandoff* documentHandoff();

} // namespace kovaro
