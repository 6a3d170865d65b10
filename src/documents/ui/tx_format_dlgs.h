#pragma once

#include "documents/tx_formatierung.h"

#include <QDialog>
#include <QTextCharFormat>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTextEdit;

namespace kovaro {

class TxPart;

/// "Schriftart": font, size, style, underline, strike-through and position of the characters of
/// the selection. The caller presets it from the format at the input position and merges
/// Aenderung() into the selection after OK.
class TtxSchriftDlg : public QDialog
{
    Q_OBJECT
public:
    TtxSchriftDlg(const QTextCharFormat& format, const QFont& standard, QWidget* parent = nullptr);
    QFontComboBox* Schriftart;
    QComboBox* Groesse;
    QCheckBox* Fett;
    QCheckBox* Kursiv;
    QCheckBox* Unterstrichen;
    QCheckBox* Durchgestrichen;
    /// 0 normal, 1 hochgestellt, 2 tiefgestellt.
    QComboBox* Position;
    QLabel* Beispiel;
    /// "&OK": refuses a size that is no whole number from 1 to 1638.
    void OkClick();
    [[nodiscard]] QTextCharFormat Aenderung() const;

private:
    void beispielZeigen();
};

/// "Absatz": alignment, indents, spacing and line spacing of the paragraphs of the selection.
class TtxAbsatzDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TtxAbsatzDlg(const TxAbsatzAttribute& werte, QWidget* parent = nullptr);
    QComboBox* Ausrichtung;
    QLineEdit* EinzugLinks;
    QLineEdit* EinzugRechts;
    QLineEdit* ErsteZeile;
    QLineEdit* AbstandVor;
    QLineEdit* AbstandNach;
    QSpinBox* Zeilenabstand;
    /// "&OK": each length must be a number of centimetres in its range; the first wrong one is
    /// named and focused.
    void OkClick();
    [[nodiscard]] const TxAbsatzAttribute& Werte() const { return m_werte; }

private:
    TxAbsatzAttribute m_werte;
};

/// "Tabulatoren": the tab stops of the paragraphs of the selection.
class TtxTabulatorDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TtxTabulatorDlg(const std::vector<TxTabulator>& tabs, QWidget* parent = nullptr);
    QListWidget* Liste;
    QLineEdit* Position;
    QComboBox* Art;
    /// "&Setzen": adds the stop at the entered position, or changes the kind of the one there.
    void SetzenClick();
    /// "&Löschen": removes the selected stop.
    void LoeschenClick();
    void AlleLoeschenClick();
    [[nodiscard]] const std::vector<TxTabulator>& Tabs() const { return m_tabs; }

private:
    void fuellen();
    std::vector<TxTabulator> m_tabs;
};

/// "Suchen" and "Ersetzen": searches the text being edited from the input position and selects
/// what it finds; the replace form replaces the found text or every occurrence. Text of protected
/// fields is never changed.
class TtxSuchenDlg : public QDialog
{
    Q_OBJECT
public:
    TtxSuchenDlg(QTextEdit* editor, TxPart* part, bool ersetzen, QWidget* parent = nullptr);
    QLineEdit* SuchText;
    QLineEdit* ErsatzText;
    QCheckBox* GrossKlein;
    QCheckBox* GanzesWort;
    QCheckBox* Rueckwaerts;
    QPushButton* WeiterKnopf;
    QPushButton* ErsetzenKnopf;
    QPushButton* AlleKnopf;
    /// "&Weitersuchen": selects the next occurrence; says so when there is none.
    bool WeitersuchenClick();
    /// "&Ersetzen": replaces the selected occurrence, then looks for the next.
    void ErsetzenClick();
    /// "&Alle ersetzen": replaces every occurrence and says how many.
    void AlleErsetzenClick();

private:
    [[nodiscard]] TxSuche suche() const;
    QTextEdit* m_editor;
    TxPart* m_part;
};

/// "Aufzählung und Nummerierung": kind, bullet character or numbering style, level and the two
/// indents of the list at the input position.
class TtxListenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TtxListenDlg(const TxListAttribute& werte, QWidget* parent = nullptr);
    QComboBox* Art;
    QComboBox* Zeichen;
    QComboBox* Stil;
    QSpinBox* Ebene;
    QLineEdit* EinzugZeichen;
    QLineEdit* EinzugText;
    void OkClick();
    [[nodiscard]] const TxListAttribute& Werte() const { return m_werte; }

private:
    void artGeaendert();
    TxListAttribute m_werte;
};

/// "Tabelleneigenschaften": border, spacing, alignment and background of the table at the input
/// position.
class TtxTabellenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TtxTabellenDlg(const TxTabellenAttribute& werte, QWidget* parent = nullptr);
    QDoubleSpinBox* Rahmen;
    QDoubleSpinBox* ZellAbstand;
    QDoubleSpinBox* InnenAbstand;
    QComboBox* Ausrichtung;
    QCheckBox* MitHintergrund;
    QPushButton* FarbKnopf;
    /// The colour dialog (tests replace it): the chosen colour, nothing on cancel.
    std::function<std::optional<QColor>(const QColor& start)> FarbDialog;
    void FarbeClick();
    void OkClick();
    [[nodiscard]] const TxTabellenAttribute& Werte() const { return m_werte; }

private:
    void farbeZeigen();
    TxTabellenAttribute m_werte;
    QColor m_farbe;
};

} // namespace kovaro
