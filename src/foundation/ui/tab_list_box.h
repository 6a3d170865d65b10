#pragma once

#include "foundation/tab_percentages.h"

#include <QListWidget>

namespace kovaro {

/// A list box whose items are divided by tab characters into columns; the tab stops lie at
/// percentages of the list's width (`TabPercentages`, e.g. "10, 30, 60") and follow its width.
class TTabListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TTabListBox(QWidget* parent = nullptr);

    [[nodiscard]] QString TabPercentages() const { return FormatTabPercentages(m_percentages); }
    /// Throws EOrderException for a wrong list (nothing changes then).
    void SetTabPercentages(const QString& text);

    /// The tab stops in pixels from the item's left edge; empty: the default stops.
    [[nodiscard]] QList<int> tabStops() const;

private:
    TabPercentageList m_percentages{};
};

} // namespace kovaro
