#pragma once

#include "reports/bericht_kopf.h"
#include "statements/haus_abrechnung.h"

#include <QDialog>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kovaro {

class AuswahlListen;

/// "Hausabrechnungen": house statements, surplus statements and VAT lists of one or several houses
/// over a chosen period. The caller sets the collective flag and the kind and calls
/// ShowHausAbrechnung; the figures come from HAUSABR_EA and USTLISTE through the list data module's
/// datasets, each statement leaves through the report selection.
class THausAbrDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THausAbrDlg(QWidget* parent = nullptr);
    ~THausAbrDlg() override;

    bool Sammel = false; ///< collective mode
    int Art = 0;         ///< 0 house statement, 1 surplus statement, 2 VAT list

    /// One statement to output: its report kind, its header and whether the report selection is
    /// shown first. Returns false when it was cancelled.
    struct Auftrag
    {
        QString typ;
        reports::BerichtKopf kopf;
        bool fragen = true;
        int onr = 0;                ///< the house of a single statement, 0 collective
        hausabr::Parameter param;   ///< what the procedure got
    };
    /// Where the statements go; the report selection unless replaced.
    std::function<bool(const Auftrag&)> Ausgabe;
    /// The print-mode question ("Wie möchten Sie drucken?"); TTwoOptDlg unless replaced.
    std::function<bool(bool& erstFragen)> DruckModusFrage;
    /// The main window's status line while the houses are run through (empty text hides it).
    std::function<void(const QString&)> Status;

    /// Shows the dialog; after "&Weiter" asks the print mode and outputs the statements.
    void ShowHausAbrechnung();
    /// The output after the dialog closed with OK (step by step as ShowHausAbrechnung runs it).
    void Ausgeben();

    void DruckeHausabrechnung();
    void DruckeUstListe();
    void SetzeBestandsSummen();
    /// One output under the print mode; false when it was cancelled.
    bool DruckeBericht(const QString& typ, const QString& text);
    /// One output with the report selection always shown.
    bool ZeigeBericht(const QString& typ, const QString& text);

    /// The dialog's choices as the statement follows them.
    [[nodiscard]] hausabr::Auswahl Auswahl() const;
    /// The chosen houses' numbers in list order.
    [[nodiscard]] QList<int> GewaehlteHaeuser() const;
    [[nodiscard]] AuswahlListen* Listen() const { return m_listen; }
    [[nodiscard]] const hausabr::Optionen& Optionen() const { return m_optionen; }
    [[nodiscard]] bool ErstFragen() const { return m_optionen.erstFragen; }

    // Controls the tests reach.
    QComboBox* AbrArtCBox = nullptr;
    QLabel* TitelLabel = nullptr;
    QLineEdit* TitelEdit = nullptr;
    QComboBox* ZeitCBox = nullptr;
    QLabel* VonLabel = nullptr;
    QDateEdit* VonMaskEdit = nullptr;
    QLabel* BisLabel = nullptr;
    QDateEdit* BisMaskEdit = nullptr;
    QCheckBox* QTCheckBox = nullptr;
    QComboBox* QuartalCBox = nullptr;
    QComboBox* JahrCBox = nullptr;
    QGroupBox* OptionenGroup = nullptr;
    QRadioButton* IstBuchRButton = nullptr;
    QRadioButton* SollBuchRButton = nullptr;
    QRadioButton* DatumRadioButton = nullptr;
    QRadioButton* WDatumRadioButton = nullptr;
    QLabel* OptionenLabel = nullptr;
    QCheckBox* MieteCheckBox = nullptr;
    QCheckBox* GNCheckBox = nullptr;
    QCheckBox* BestandCheckBox = nullptr;
    QLabel* MietWegLabel = nullptr;
    QComboBox* MietWegCBox = nullptr;
    QCheckBox* SortCheckBox = nullptr;
    QListWidget* NichtListe = nullptr;
    QListWidget* AuswahlListe = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

public Q_SLOTS:
    void OKBtnClick();
    void AbrArtCBoxChange();
    void ZeitCBoxChange();
    void QTCheckBoxClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void baueKopf();
    void baueZeitraum();
    void baueOptionen();
    void baueListen();
    void baueLeiste();
    void mSetOptionenStatus();
    void datumGeaendert();
    void fuelleZeitraum(int art);
    void beimZeigen();
    [[nodiscard]] reports::BerichtKopf kopf(const QString& titel) const;
    bool ausgeben(const QString& typ, const QString& text, bool fragen, int onr);
    bool ausgabeStandard(const Auftrag& a);

    hausabr::Optionen m_optionen;
    QGroupBox* m_zeitraumBox = nullptr;
    QGridLayout* m_listenGrid = nullptr;
    QHBoxLayout* m_leiste = nullptr;
    QString m_hausZeile;
    std::pair<QString, QString> m_erg;
    AuswahlListen* m_listen = nullptr;
    bool m_gezeigt = false;
    bool m_fuellen = false;
    QString m_zeitraumText;
    int m_aktHaus = 0;
    hausabr::Parameter m_param;
};

} // namespace kovaro
