#pragma once

#include "documents/archiv_liste.h"
#include "documents/termine.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kovaro {

class TDocPreview;

/// "Termin": one appointment with its date, time, subject, note, processor, done flag, assignment
/// (house and unit, owner address or contact) and attached document. It copies the choice lists of
/// its opener, works on one row of `TERMINE` (a new one after InitNewTermin, an existing one after
/// LoadZeit) and writes it when "&Speichern" passes its checks.
class TTerminDlg : public QDialog
{
    Q_OBJECT
public:
    /// `listen`: the opener's choice lists with their selection and view; `gnr` its device.
    TTerminDlg(const NwAuswahlListen& listen, std::optional<int> gnr, QWidget* parent = nullptr);
    ~TTerminDlg() override;

    /// Prepares a new appointment from the opener's view. Sets the new-entry flag.
    void InitNewTermin();
    /// Opens appointment `nr` and shows its time; clears the new-entry flag. False when it is gone.
    bool LoadZeit(int nr);
    /// Opens a row the caller filled (the resubmission copy); not a new entry.
    void LoadSatz(const TerminSatz& satz);

    [[nodiscard]] int nr() const { return m_satz.nr(); }
    [[nodiscard]] bool neuerEintrag() const { return m_neu; }
    [[nodiscard]] const TerminSatz& satz() const { return m_satz; }

    /// The file dialog of "&Neu auswählen"; Qt's unless replaced (the tests answer with a path).
    std::function<QString(const QString& startOrdner)> DateiWaehlen;

    void SpeichernClick();
    void NeuAuswaehlenClick();
    void EntfernenClick();
    void VorschauClick();

    QDateEdit* DatumEdit = nullptr;
    QLabel* WotagLabel = nullptr;
    QComboBox* ZeitCBox = nullptr;
    QCheckBox* ErledigtCheck = nullptr;
    QLineEdit* BetreffEdit = nullptr;
    QComboBox* BearbCBox = nullptr;
    QPlainTextEdit* BemerkungEdit = nullptr;
    QRadioButton* ObjektRadio = nullptr;
    QRadioButton* EigentuemerRadio = nullptr;
    QRadioButton* KontaktRadio = nullptr;
    QComboBox* HausCBox = nullptr;
    QPushButton* HausAuswBtn = nullptr;
    QComboBox* EinheitCBox = nullptr;
    QComboBox* EigCBox = nullptr;
    QComboBox* KontaktCBox = nullptr;
    QLineEdit* DokumentEdit = nullptr;
    QPushButton* NeuAuswaehlenBtn = nullptr;
    QPushButton* EntfernenBtn = nullptr;
    QPushButton* VorschauBtn = nullptr;

protected:
    void done(int r) override;

private:
    void zeigeSatz();
    void hausGewaehlt();
    void dokumentAnzeigen();
    void bearbeiterVerlassen();
    void kalenderKopie();
    [[nodiscard]] int hausNr() const;

    NwAuswahlListen m_listen;
    std::optional<int> m_gnr;
    TerminSatz m_satz;
    bool m_neu = false;
    bool m_fuellt = false;
    int m_linke = 0;
    QPointer<TDocPreview> m_vorschau;
};

} // namespace kovaro
