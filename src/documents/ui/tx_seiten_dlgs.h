#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace kovaro {

class TxDocument;

/// "Link": the text and the web address of a link; the caller presets both and the caption
/// ("Link bearbeiten", "Neuer Link") and reads them after OK.
class TtxHyperlinkDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TtxHyperlinkDlg(QWidget* parent = nullptr);

    QLineEdit* TextEdit;
    QLineEdit* LinkEdit;

    /// "&OK": refuses an empty text and a link that is no web address; closes with OK otherwise.
    void OkClick();
};

/// "Tabelle einfügen": a table of the entered columns (1–12) and rows (1–100) at the input position
/// of the editor's text.
class TtxInsertTabDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TtxInsertTabDlg(QTextEdit* editor, QWidget* parent = nullptr);

    QComboBox* Spalten;
    QComboBox* Zeilen;

    /// "&OK": inserts the table and closes; a count that is no number is reported and nothing
    /// inserted.
    void OkClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextEdit* m_editor;
};

/// "Seite einrichten": the paper size and the four margins of the document, shown and entered in
/// the editor's measuring unit. "OK" is enabled only for values the page can have.
class TtxPageSetupDlg : public QDialog
{
    Q_OBJECT
public:
    /// `papierIndex`: the editor's paper index (the entry last confirmed), written on OK.
    TtxPageSetupDlg(TxDocument& doc, int& papierIndex, QWidget* parent = nullptr);

    QComboBox* Papier;
    QLineEdit* Breite;
    QLineEdit* Hoehe;
    QLineEdit* Oben;
    QLineEdit* Links;
    QLineEdit* Rechts;
    QLineEdit* Unten;
    QPushButton* OkButton;

    void PapierChange(int index);
    /// Checks all six values and enables "OK" only when they fit.
    void WerteGeaendert();
    void OkClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TxDocument& m_doc;
    int& m_papierIndex;
};

} // namespace kovaro
