#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace kovaro {

struct HDAnteile;
class TNumberEdit;

/// "Anteil Haushaltsnahe Dienstleistungen, Handwerkerleistungen, Personalkosten nach §35a EStG": the
/// shares of one cost posting that count under §35a EStG, in four lines. Its user loads the stored
/// shares into the controls before each showing and reads them after OK; the dialog itself only reads
/// the account. Created once by each user.
class THDBetragEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THDBetragEditDlg(QWidget* parent = nullptr);

    // --- Set by the caller before showing ---------------------------------------------------------------
    QString BuchungsDatum;
    int Haus = 0;
    int HausArt = 0;     ///< OBJEKTE.BSONST: 0 rental house, 1 owners' association, 2 both
    QString KontoText;   ///< number and name
    int Knr = 0;
    QString BuchungsText;
    QString BetragText;  ///< "#,##0.00 €"
    double Betrag = 0;

    /// The rate combos list the eight VAT rates (fractions, 1..8) in percent.
    void SetMwstSaetze(const std::array<double, 9>& saetze);

    /// Puts stored shares into the four lines.
    void Zeigen(const HDAnteile& anteile);
    /// The four lines as shares entered for account `knr`.
    [[nodiscard]] HDAnteile Anteile(int knr) const;

    /// What showing does: amounts remembered, header and allocation line, the hint for an account set
    /// to not allocable, the line colours.
    void Vorbereiten();
    /// Leaving the labour amount of line 3 or 4.
    void ArbeitVerlassen(int zeile);
    /// A line's heading and text white when its amount is not 0, else the read-only colour.
    void FarbenAktualisieren();
    /// Leaving a text combo (1..4): a new text joins its list and the list of its pair.
    void TextVerlassen(int zeile);
    /// "&OK": the checks in their order; OK when all pass.
    void OKClick();
    void BitteLesenClick();

    /// The amount edits: 1, 2, 3, 4 the labour or expense amounts; material and total of lines 3, 4.
    std::array<TNumberEdit*, 5> BetragEdit{};
    TNumberEdit* Betrag3MaterialEdit = nullptr;
    TNumberEdit* Betrag3GesEdit = nullptr;
    TNumberEdit* Betrag4MaterialEdit = nullptr;
    TNumberEdit* Betrag4GesEdit = nullptr;
    std::array<QComboBox*, 5> TextCBox{};  ///< 1..4
    std::array<QLabel*, 5> Ueberschrift{}; ///< 1..4
    QCheckBox* CheckBoxAK3 = nullptr;
    QCheckBox* CheckBoxAK4 = nullptr;
    QComboBox* BMwstCBox3 = nullptr;
    QComboBox* BMwstCBox4 = nullptr;
    QLabel* Label1 = nullptr; ///< the allocation line
    QLabel* DatumLabel = nullptr;
    QLabel* KontoLabel = nullptr;
    QLabel* TextLabel = nullptr;
    QLabel* BetragLabel = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildKopf();
    QWidget* buildZeilen();
    void buildZeile(QGridLayout* grid, int zeile, int& row);
    [[nodiscard]] std::array<TNumberEdit*, 8> alleBetraege() const;
    [[nodiscard]] bool pruefe(int zeile, const QString& meldung);

    std::array<double, 8> m_gezeigt{};
    std::array<double, 5> m_zuletzt{}; ///< the labour amounts of lines 3 and 4 the net entry last acted on
};

} // namespace kovaro
