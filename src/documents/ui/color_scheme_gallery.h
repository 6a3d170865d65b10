#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <vector>

namespace kovaro {

/// The list of colour schemes both colour pickers of the editor share: one entry per scheme with
/// its name and a strip of its colours 3 to 10, and a glyph of the scheme in force. The editor
/// places it nowhere, so "Default" stays in force; selecting another entry refills the pickers'
/// scheme colours and tints.
class TColorSchemeGallery : public QObject
{
    Q_OBJECT
public:
    /// `itemSize`: the side of one colour square of a strip.
    explicit TColorSchemeGallery(int itemSize, QObject* parent = nullptr);

    [[nodiscard]] int count() const { return int(m_eintraege.size()); }
    [[nodiscard]] QString name(int index) const { return m_eintraege.at(size_t(index)).name; }
    /// Eight squares one pixel apart: 8 × size + 7 wide, size high.
    [[nodiscard]] QPixmap strip(int index) const { return m_eintraege.at(size_t(index)).strip; }
    [[nodiscard]] int selected() const { return m_selected; }
    /// Colours 3, 4, 5 and 6 of the scheme in force in four quadrants, framed grey: 16 and 32 pixels.
    [[nodiscard]] const QPixmap& glyph() const { return m_glyph; }
    [[nodiscard]] const QPixmap& largeGlyph() const { return m_largeGlyph; }
    /// Puts scheme `index` in force (as a click on its entry) and raises itemClicked.
    void Select(int index);

Q_SIGNALS:
    void itemClicked(int index);

private:
    struct Eintrag
    {
        QString name;
        QPixmap strip;
    };
    std::vector<Eintrag> m_eintraege;
    int m_selected = -1;
    QPixmap m_glyph;
    QPixmap m_largeGlyph;
};

} // namespace kovaro
