#pragma once

#include "reports/document_handoff.h"

class QWidget;

namespace kovaro {

/// The documents subsystem's side of the print preview: an exported file is filed in the archive
/// through the record dialog. Sending is not built here: it says so and sends nothing.
class DokumenteHandoff : public DocumentHandoff
{
public:
    explicit DokumenteHandoff(QWidget* fenster = nullptr) : m_fenster(fenster) {}

    bool NachweisErstellen(int onr, const QString& dokumentPfad) override;
    /// Whether the fax dialog would offer a sender: mail and a fax server are set up.
    bool FaxAbsenderVorhanden() override;
    bool SendDokument(const SendDokumentAuftrag& auftrag) override;

private:
    QWidget* m_fenster;
};

} // namespace kovaro
