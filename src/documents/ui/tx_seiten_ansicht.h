#pragma once

#include <QImage>
#include <QList>
#include <QScrollArea>

class QLabel;

namespace kovaro {

class TxDocument;

/// The pages one below the other on a grey ground, 8 pixels apart, each on a white sheet.
[[nodiscard]] QImage TxSeitenStapel(const QList<QImage>& seiten);

/// A read-only view of a document's pages, painted through the page painter at a zoom, or a text in
/// place of the pages (nothing to show).
class TxSeitenAnsicht : public QScrollArea
{
    Q_OBJECT
public:
    explicit TxSeitenAnsicht(QWidget* parent = nullptr);

    /// Shows every page of the document at `zoom` percent of its natural size.
    void zeigeDokument(const TxDocument& doc, int zoom);
    void zeigeText(const QString& text);

    /// The text shown in place of the pages; empty while pages are shown.
    [[nodiscard]] QString text() const;
    /// The pages shown (0 while a text is shown).
    [[nodiscard]] int seiten() const { return m_seiten; }

private:
    QLabel* m_bild;
    int m_seiten = 0;
};

} // namespace kovaro
