#pragma once

#include "reports/document_handoff.h"

#include <memory>

class QWidget;

namespace kovaro {

class TEMailDatenDlg;
class TFaxDatenDlg;

/// The documents subsystem's side of the print preview and the statement output: an exported file
/// is filed in the archive through the record dialog, a document or the produced statements are
/// sent by e-mail or fax through the recipient dialog and the composition dialogs.
class DokumenteHandoff : public DocumentHandoff
{
public:
    explicit DokumenteHandoff(QWidget* fenster = nullptr);
    ~DokumenteHandoff() override;

    bool NachweisErstellen(int onr, const QString& dokumentPfad) override;
    /// Whether the fax dialog would offer a sender: mail and a fax server are set up.
    bool FaxAbsenderVorhanden() override;
    /// True only when at least one message went out.
    bool SendDokument(const SendDokumentAuftrag& auftrag) override;
    [[nodiscard]] bool SendAbrechnungenVerfuegbar() const override { return true; }
    bool SendAbrechnungen(const SendAbrechnungenAuftrag& auftrag, int& gesendet) override;

    /// The composition dialogs of document runs, made on first use; they keep subject, text and
    /// settings from one run to the next.
    [[nodiscard]] TEMailDatenDlg& emailDlg();
    [[nodiscard]] TFaxDatenDlg& faxDlg();

private:
    QWidget* m_fenster;
    std::unique_ptr<TEMailDatenDlg> m_email;
    std::unique_ptr<TFaxDatenDlg> m_fax;
};

} // namespace kovaro
