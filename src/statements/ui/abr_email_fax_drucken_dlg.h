#pragma once

#include "reports/document_handoff.h"
#include "statements/abr_ausgabe.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kovaro {

/// "Abrechnung per EMail oder Fax senden, restliche Drucken": sends each recipient's statement the
/// way the recipient wants it, prints the rest and files PDF proofs in the archive. The output loop
/// itself is the core's (statements/abr_ausgabe.h), handed in as `Ausgabe`.
class TAbrEMailFaxDruckenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAbrEMailFaxDruckenDlg(QWidget* parent = nullptr);

    // --- Set by the caller before showing ---
    QString BerichtTyp;
    QString Titel;                 ///< the statement title (`AbrTitel`)
    QStringList Zeilen;            ///< the chosen recipient lines
    int AnzDrucken = 0, AnzEMail = 0, AnzFax = 0;
    AbrAusgabeAuftrag Vorlage;     ///< house, statement mode and period year of the outputs
    /// Runs the output loop for an order (statements or heating costs).
    std::function<AbrAusgabeErgebnis(const AbrAusgabeAuftrag&)> Ausgabe;
    /// The layout choice of the preview button: the modal result (2 = cancelled) and the choice.
    std::function<int(const QString& typ, AbrLayoutWahl& wahl)> ChooseAbrBericht;
    /// The archive folders and the layout lookup (the core's routines by default).
    std::function<std::vector<AbrArchivOrdner>()> ArchivOrdner;
    std::function<AbrLayoutWahl(const QString& typ, int nr)> LayoutLesen;

    // --- State ---
    int LayoutNr = -1;
    int ProduzierteEMails = 0, ProduzierteFaxe = 0;
    QList<int> OrdnerNummern;      ///< parallel to the folder combo, "0" first
    /// What the e-mail and fax buttons handed to a bulk sender that is not there yet.
    [[nodiscard]] const QList<SendAbrechnungenAuftrag>& NichtGesendet() const { return m_nichtGesendet; }

    // --- Controls ---
    QLabel *HausLabel = nullptr, *NKLabel = nullptr, *BerichtLabel = nullptr;
    QPushButton *cxButtonEmail = nullptr, *cxButtonFax = nullptr, *cxButtonDruck = nullptr, *cxButtonNachweise = nullptr,
                *cxButtonVorschau = nullptr, *OKBtn = nullptr, *BtnHelp = nullptr;
    QLabel *EMailStatus = nullptr, *FaxStatus = nullptr, *DruckStatus = nullptr, *NachweisStatus = nullptr;
    QComboBox* ArchivCombo = nullptr;
    QCheckBox* PortalCheckBox = nullptr;
    QLabel* StatusPanels[3] = {};

    // --- Handlers (also driven by the tests) ---
    void FormShow();
    void FormClose();
    void cxButtonDruckClick();
    void cxButtonEmailClick();
    void cxButtonFaxClick();
    void cxButtonNachweiseClick();
    void cxButtonVorschauClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    AbrAusgabeErgebnis ausgeben(int ausgabe, int ordner, bool portal);
    void senden(int ausgabe);

    bool m_initialisieren = true;
    QStringList m_anhaengeEMail, m_anhaengeFax;
    QStringList m_gewaehltEMail, m_gewaehltFax;
    QList<SendAbrechnungenAuftrag> m_nichtGesendet;
};

} // namespace kovaro
