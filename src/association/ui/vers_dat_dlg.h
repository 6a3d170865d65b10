#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

struct AktVersammlungTyp;
struct VersammlungsDaten;

namespace db {
class UnitOfWork;
}

/// "Versammlungsdaten": place, date, time, chair, minute-taker, distribution, kind and key of one
/// meeting, and the choice of its participants. A new meeting is stored by the first successful
/// choice of participants and committed by "&Speichern"; "&Abbruch" rolls the shared transaction
/// back, taking the stored meeting and its participants with it.
class TVersDatDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TVersDatDlg(AktVersammlungTyp& akt, QWidget* parent = nullptr);
    ~TVersDatDlg() override;

    // --- Set by the caller before showing -----------------------------------------------------------
    int VerNr = 0; ///< 0: a new meeting
    int ONR = 0;

    /// Fills the key box and the house labels and reads the meeting (showing does it).
    void Vorbereiten();
    void OKBtnClick();
    void CancelBtnClick();
    void TeilnehmerBtnClick();

    /// A new meeting not stored yet, stored by "&Teilnehmer", or one that existed at opening.
    [[nodiscard]] bool Gespeichert() const { return m_gespeichert; }
    [[nodiscard]] bool SpeichernErlaubt() const { return m_speichernErlaubt; }

    QLineEdit* NummerEdit = nullptr;
    QLineEdit* VerartEdit = nullptr;
    QLineEdit* VerbezEdit = nullptr;
    QLineEdit* VerstrEdit = nullptr;
    QLineEdit* VerplzortEdit = nullptr;
    QDateEdit* VerdatEdit = nullptr;
    QLineEdit* VerzeitEdit = nullptr;
    QLineEdit* VlnameEdit = nullptr;
    QLineEdit* PfnameEdit = nullptr;
    QLineEdit* VerteilerEdit = nullptr;
    QComboBox* SchluesselCBox = nullptr;
    QLabel* ObjNrLabel = nullptr;
    QLabel* ObezLabel = nullptr;
    QLabel* OstrLabel = nullptr;
    QLabel* OplzortLabel = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* TeilnehmerBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QWidget* baueVersammlungsFelder();
    QWidget* baueHausFelder();
    /// The typed number when it is a whole number above 0; otherwise says so and gives 0.
    int pruefeNummer();
    void zeigen(const VersammlungsDaten& v);
    [[nodiscard]] VersammlungsDaten gelesen(int vernr) const;

    AktVersammlungTyp& m_akt;
    /// The dialog's work on the shared transaction: committed by "&Speichern", else rolled back.
    std::unique_ptr<db::UnitOfWork> m_unit;
    bool m_neu = true;              ///< the meeting did not exist when the dialog opened
    bool m_gespeichert = false;     ///< its row is in the database (perhaps not committed)
    bool m_speichernErlaubt = false;
};

} // namespace kovaro
