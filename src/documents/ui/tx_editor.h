#pragma once

#include <QTextEdit>
#include <QWidget>

#include <vector>

class QLabel;
class QStatusBar;
class QToolButton;

namespace kovaro {

class TxDocument;
class TxPart;

/// The text surface over one part of a document: a QTextEdit on the part's QTextDocument whose
/// protected fields only go as a whole. Typing, input methods, pasting, dropping, cutting and
/// deleting that would change part of a field are refused (`TxPart::EditAllowed`); the caret may
/// stand inside a field, and a first Backspace or Delete at a field's edge selects the field, so
/// that the next one removes it whole. Text typed next to a field never joins it. The page breaks
/// of the main text are drawn where the printed pages break.
class TxTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TxTextEdit(QWidget* parent = nullptr);

    /// Shows and edits `part` (not owned); `pageHeightPx` is the height of the text on a page in
    /// pixels, 0 for a part that does not break into pages (headers, footer).
    void setPart(TxPart* part, int textWidthPx, int pageHeightPx);
    [[nodiscard]] TxPart* part() const { return m_part; }
    void setPageHeight(int pageHeightPx);

    /// The tops (document pixels) of the pages after the first, as the layout breaks them now.
    [[nodiscard]] const std::vector<double>& pageBreaks() const;
    /// The page (1-based) a document position lies on, and the line on that page (1-based).
    [[nodiscard]] int pageOf(int pos) const;
    [[nodiscard]] int lineOnPage(int pos) const;
    [[nodiscard]] int pageCount() const { return int(pageBreaks().size()) + 1; }

    /// Magnifies the view (1 shows 100 %): the text, its lines and pages stay laid out as they are.
    void setZoom(double factor);
    [[nodiscard]] double zoom() const { return m_zoom; }
    /// A point of the viewport in the coordinates of the laid-out text.
    [[nodiscard]] QPointF toLayout(const QPointF& viewportPos) const;

Q_SIGNALS:
    /// An edit was refused because it would have changed part of a field.
    void refused();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    [[nodiscard]] bool allowed(int from, int to) const;
    void zoomScrollRanges();
    void zoomCursorVisible();
    void paintZoomed(QPaintEvent* e);
    /// The event at the viewport point that QTextEdit maps to the same text position unmagnified.
    [[nodiscard]] QPointF unzoomed(const QPointF& viewportPos) const;
    [[nodiscard]] bool caretFormatIsField() const;
    void insertPlain(const QString& text);
    void refuse();
    void layoutChanged();

    TxPart* m_part = nullptr;
    QTextDocument* m_blank = nullptr;
    int m_pageHeightPx = 0;
    mutable std::vector<double> m_breaks;
    mutable bool m_breaksValid = false;
    mutable QSizeF m_breaksSize;
    mutable int m_breaksRevision = -1;
    double m_zoom = 1.0;
};

/// The ruler above the text: centimetres across the text width, with the left, first-line and
/// right indents of the paragraph at the caret.
class TxRuler : public QWidget
{
    Q_OBJECT
public:
    explicit TxRuler(QWidget* parent = nullptr);
    void setTextWidth(int px, int leftOffsetPx);
    /// `rightPx` is measured from the right edge of the text.
    void setIndents(int leftPx, int firstPx, int rightPx = 0);
    [[nodiscard]] int leftIndentPx() const { return m_left; }
    [[nodiscard]] int firstIndentPx() const { return m_first; }
    [[nodiscard]] int rightIndentPx() const { return m_right; }
    /// The magnification of the text below (1 at 100 %).
    void setZoom(double factor);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_width = 0;
    int m_offset = 0;
    int m_left = 0;
    int m_first = 0;
    int m_right = 0;
    double m_zoom = 1.0;
};

/// The editing surface of a text document with its ruler and status bar: the main text at the
/// page's text width, or the header, first-page header or footer in its place while that part is
/// selected (`HeaderFooter` selection, reported by partActivated and partDeactivated). The text
/// editor and the agenda editor show their documents in it.
class TxEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TxEditor(QWidget* parent = nullptr);

    /// Shows a document (not owned), its main text selected. Null shows nothing.
    void setDocument(TxDocument* doc);
    [[nodiscard]] TxDocument* document() const { return m_doc; }
    /// Selects a part for editing (txMainText, txHeader, txFirstHeader, txFooter): false when the
    /// document has no such part.
    bool SelectPart(int flag);
    [[nodiscard]] int selectedPart() const { return m_selected; }
    /// The part being edited.
    [[nodiscard]] TxPart* currentPart() const;

    [[nodiscard]] TxTextEdit* textEdit() const { return m_edit; }
    [[nodiscard]] TxRuler* ruler() const { return m_ruler; }
    [[nodiscard]] QStatusBar* statusBar() const { return m_status; }
    /// "Seite n/m", "Zeile l", "Spalte c" as the status bar shows them.
    [[nodiscard]] QStringList statusTexts() const;
    /// A note at the right of the status bar (what the last run did); it stays until the next one.
    void setHinweis(const QString& text);
    [[nodiscard]] QString hinweis() const;
    /// Refreshes the part buttons (after headers or the footer were switched on or off).
    void refreshParts();
    /// Magnifies the text and its ruler (percent, 10 to 500).
    void setZoom(int percent);

Q_SIGNALS:
    /// The user changed the text (`TXChange`).
    void changed();
    void partActivated(int flag);
    void partDeactivated(int flag);

private:
    void updateStatus();
    void updateRuler();
    int textWidthPx() const;
    int bodyHeightPx() const;

    TxDocument* m_doc = nullptr;
    int m_selected = 16;
    TxRuler* m_ruler;
    QWidget* m_partBar;
    QLabel* m_partLabel;
    std::vector<std::pair<int, QToolButton*>> m_partButtons;
    TxTextEdit* m_edit;
    QStatusBar* m_status;
    QLabel* m_pageLabel;
    QLabel* m_lineLabel;
    QLabel* m_columnLabel;
    QLabel* m_hinweisLabel;
    bool m_loading = false;
};

} // namespace kovaro
