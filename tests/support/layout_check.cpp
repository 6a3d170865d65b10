#include "support/layout_check.h"

#include "foundation/grid_view_model.h"
#include "foundation/ui/ribbon_bar.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QRegularExpression>

#include <functional>

namespace kovaro::test {

namespace {

QString path(const QWidget* w)
{
    QStringList parts;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        parts.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
        if (p->isWindow())
            break;
    }
    return parts.join(u'/');
}

/// Visible on the screen: the widget and every parent up to its window are shown.
bool showing(const QWidget* w)
{
    return w->isVisibleTo(w->window()) && w->window()->isVisible() && w->width() > 0;
}

QString plain(const QString& text)
{
    QString t = text;
    // A mnemonic "&" takes no room; "&&" shows one.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t;
}

/// The widest line of a text.
int textWidth(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

void note(QStringList& out, const QWidget* w, const QString& text, int needs, int has)
{
    out << QStringLiteral("%1: '%2' needs %3 px, has %4 px").arg(path(w), text).arg(needs).arg(has);
}

/// The part of a widget that its parents leave in sight: a control pushed past the edge of its box
/// or window is cut there even when it has its full size. The content of a scrolled area counts as
/// in sight (it is reached by scrolling, not cut).
QRect shownRect(const QWidget* w)
{
    QRect r = w->rect();
    for (const QWidget* child = w; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* p = child->parentWidget();
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
            return w->rect();
        r.translate(child->pos());
        r &= p->rect();
    }
    return r;
}

int shownWidth(const QWidget* w)
{
    return std::min(w->width(), shownRect(w).width());
}

/// A control lower than its text line: the row it sits in was squeezed and the text is cut at the
/// bottom or runs into its neighbours.
void checkHeight(const QWidget* w, const QString& text, int needs, QStringList& out)
{
    const int has = std::min(w->height(), shownRect(w).height());
    if (needs > has + 1)
        out << QStringLiteral("%1: '%2' needs %3 px of height, has %4 px").arg(path(w), text).arg(needs).arg(has);
}

void checkLabel(const QLabel* l, QStringList& out)
{
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return;
    QString text = l->text();
    if (Qt::mightBeRichText(text) || l->textFormat() == Qt::RichText) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    if (l->textFormat() != Qt::PlainText && l->buddy())
        text = plain(text);
    const QFontMetrics fm = l->fontMetrics();
    const int room = l->contentsRect().width() - (l->width() - shownWidth(l)) - 2 * l->margin() - std::max(0, l->indent());
    if (!l->wordWrap())
        checkHeight(l, text, int(text.count(u'\n')) * fm.lineSpacing() + fm.height(), out);
    if (l->wordWrap()) {
        // A wrapped label is cut when a word is wider than the label or the lines do not fit below
        // each other.
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(word) > room + 1)
                note(out, l, word, fm.horizontalAdvance(word), room);
        const int needed = l->heightForWidth(l->width());
        if (needed > l->height() + 2)
            out << QStringLiteral("%1: '%2' needs %3 px of height, has %4 px").arg(path(l), text).arg(needed).arg(l->height());
        return;
    }
    const int needs = textWidth(fm, text);
    if (needs > room + 1)
        note(out, l, text, needs, room);
}

void checkButton(const QAbstractButton* b, QStringList& out)
{
    if (b->text().isEmpty())
        return;
    // The button's own size hint is what its caption, icon, indicator and frame take.
    int needs = b->sizeHint().width();
    if (qobject_cast<const QPushButton*>(b)) {
        // Not the style's least width of a push button: a narrow button with a short caption ("...",
        // ">>") is not cut.
        const QStyle* style = b->style();
        int inner = b->fontMetrics().horizontalAdvance(plain(b->text())) +
                    2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) + style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
        if (!b->icon().isNull())
            inner += b->iconSize().width() + 4;
        if (static_cast<const QPushButton*>(b)->menu())
            inner += style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
        needs = std::min(needs, inner);
    }
    if (auto* tb = qobject_cast<const QToolButton*>(b)) {
        if (tb->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        needs = tb->sizeHint().width();
    }
    const int has = shownWidth(b);
    if (needs > has + 1)
        note(out, b, plain(b->text()), needs, has);
    checkHeight(b, plain(b->text()), b->fontMetrics().height(), out);
}

/// A field too narrow for the text it shows scrolls it: the start of the text is out of sight.
void checkLineEdit(const QLineEdit* e, QStringList& out)
{
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
        return;
    // QLineEdit's own margin of 2 on either side and the cursor.
    const int needs = e->fontMetrics().horizontalAdvance(e->text()) + 5;
    const int has = e->contentsRect().width() - e->textMargins().left() - e->textMargins().right();
    if (needs > has)
        note(out, e, e->text(), needs, has);
}

/// A drop-down list too narrow for its chosen entry elides it ("Prozent der Sollmiete (lt.
/// Stammdaten Bewohner" without its ")"). An editable one shows its entry in a line edit, checked
/// as such.
void checkComboBox(const QComboBox* c, QStringList& out)
{
    if (c->isEditable() || c->currentText().isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = false;
    opt.currentText = c->currentText();
    const QRect feld = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    int needs = c->fontMetrics().horizontalAdvance(c->currentText());
    if (!c->itemIcon(c->currentIndex()).isNull())
        needs += c->iconSize().width() + 4;
    const int has = std::min(feld.width(), feld.width() - (c->width() - shownWidth(c)));
    if (needs > has + 1)
        note(out, c, c->currentText(), needs, has);
}

void checkGroupBox(const QGroupBox* g, QStringList& out)
{
    if (g->title().isEmpty())
        return;
    const int needs = g->fontMetrics().horizontalAdvance(plain(g->title())) + 16;
    if (needs > shownWidth(g))
        note(out, g, plain(g->title()), needs, shownWidth(g));
}

void checkTabBar(const QTabBar* bar, QStringList& out)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QString text = plain(bar->tabText(i));
        const int needs = bar->fontMetrics().horizontalAdvance(text) + 8;
        const int has = bar->tabRect(i).width();
        if (needs > has)
            note(out, bar, text, needs, has);
    }
}

void checkHeader(const QHeaderView* h, QStringList& out)
{
    if (h->orientation() != Qt::Horizontal || !h->model())
        return;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s) || h->sectionSize(s) <= 0)
            continue;
        const QString text = h->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // A grid's filter button covers the right end of its captions.
        int needs = textWidth(h->fontMetrics(), text) + 2 * margin + h->property("kovaroCaptionReserve").toInt();
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
            needs += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + margin;
        if (needs > h->sectionSize(s) + 1)
            note(out, h, text, needs, h->sectionSize(s));
    }
}

/// The items of the first screenful of rows: a text that does not fit its cell is elided.
void checkItems(const QAbstractItemView* view, QStringList& out)
{
    const QAbstractItemModel* m = view->model();
    if (!m || view->textElideMode() == Qt::ElideNone)
        return;
    const auto* tree = qobject_cast<const QTreeView*>(view);
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < std::min(m->rowCount(parent), 40); ++r) {
            // A group row of the shared grid draws its caption in bold across the whole row.
            if (const QModelIndex g = m->index(r, 0, parent); g.data(GridViewModel::IsGroupRowRole).toBool()) {
                QFont bold = view->font();
                bold.setBold(true);
                const int indent = 20 + 16 * (g.data(GridViewModel::GroupLevelRole).toInt() + 1);
                const int needs = QFontMetrics(bold).horizontalAdvance(g.data().toString()) + indent;
                if (needs > view->viewport()->width())
                    note(out, view, g.data().toString(), needs, view->viewport()->width());
                continue;
            }
            for (int c = 0; c < m->columnCount(parent); ++c) {
                const QModelIndex i = m->index(r, c, parent);
                const QRect rect = view->visualRect(i);
                if (rect.isEmpty() || !view->viewport()->rect().intersects(rect))
                    continue;
                const QString text = i.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                QFont font = view->font();
                if (const QVariant f = i.data(Qt::FontRole); f.isValid())
                    font = f.value<QFont>();
                // The style's text margin on either side, as the item delegate draws it.
                const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
                int needs = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
                if (!i.data(Qt::DecorationRole).isNull())
                    needs += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
                if (needs > rect.width())
                    note(out, view, text, needs, rect.width());
            }
            if (tree && tree->isExpanded(m->index(r, 0, parent)))
                walk(m->index(r, 0, parent), depth + 1);
        }
    };
    walk(QModelIndex(), 0);
}

} // namespace

QStringList cutTexts(QWidget* window)
{
    QStringList out;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : std::as_const(widgets)) {
        if (!showing(w) || w->window() != window)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            checkLabel(l, out);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            checkButton(b, out);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            checkLineEdit(e, out);
        else if (auto* c = qobject_cast<QComboBox*>(w); c && smallScreenChecks())
            checkComboBox(c, out);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            checkGroupBox(g, out);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            checkTabBar(t, out);
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            checkHeader(h, out);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w))
            checkItems(v, out);
    }
    return out;
}

QString screenshotDir()
{
    const QString dir = workDir() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

QStringList checkWindow(QWidget* window, const QString& name)
{
    window->show();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    window->grab().save(screenshotDir() + u'/' + name + QStringLiteral(".png"));
    return cutTexts(window);
}

::testing::AssertionResult textsFit(QWidget* window, const QString& name)
{
    const QStringList cut = checkWindow(window, name);
    window->hide();
    if (cut.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name.toStdString() << ":\n  " << cut.join(QStringLiteral("\n  ")).toStdString();
}

namespace {

/// The checks that only the small-screen check makes (the drop-down lists' entries and the
/// window's title), while it runs.
bool& smallScreenFlag()
{
    static bool on = false;
    return on;
}

/// A title wider than its window's title bar is cut by the window manager ("Neues Haus… mann
/// <PH>"). The bar's font is taken as the window's own in bold, and the bar keeps room for the
/// window's icon and three buttons.
void checkTitle(const QWidget* window, QStringList& out)
{
    const QString title = window->windowTitle();
    if (title.isEmpty())
        return;
    QFont bold = window->font();
    bold.setBold(true);
    const int needs = QFontMetrics(bold).horizontalAdvance(title) + kTitleBarButtons;
    if (needs > window->width())
        out << QStringLiteral("%1: the title '%2' needs %3 px, has %4 px").arg(path(window), title).arg(needs).arg(window->width());
}

} // namespace

bool smallScreenChecks()
{
    return smallScreenFlag();
}

QStringList checkDropDowns(QWidget* window, const QString& name)
{
    QStringList out;
    const QRect small(QPoint(0, 0), QSize(1024, 768));
    for (RibbonGroup* g : window->findChildren<RibbonGroup*>()) {
        if (!g->isFolded() || !g->foldButton()->isVisibleTo(window))
            continue;
        g->foldButton()->click();
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) {
            out << QStringLiteral("%1: the group '%2' drops nothing down").arg(path(g), g->caption());
            continue;
        }
        // The panel keeps inside the screen the window is on, and that is a 1024×768 one at most.
        const QRect screen = small;
        const QRect at = popup->frameGeometry();
        if (!screen.contains(at))
            out << QStringLiteral("%1: the drop-down of '%2' opens at %3,%4 %5×%6, outside the screen %7×%8")
                       .arg(path(g), g->caption())
                       .arg(at.x())
                       .arg(at.y())
                       .arg(at.width())
                       .arg(at.height())
                       .arg(screen.width())
                       .arg(screen.height());
        popup->grab().save(screenshotDir() + u'/' + name + QStringLiteral("_") +
                           (g->objectName().isEmpty() ? g->caption() : g->objectName()) + QStringLiteral(".png"));
        out << cutTexts(popup);
        popup->hide();
        QApplication::processEvents();
    }
    return out;
}

::testing::AssertionResult textsFitSmallest(QWidget* window, const QString& name, bool mitTitel, SmallScreenRoom room)
{
    window->show();
    QApplication::processEvents();
    // The layout has set its minimum by now unless the window set a smaller one of its own.
    const QSize smallest = window->minimumSize().expandedTo(QSize(1, 1));
    window->resize(smallest);
    smallScreenFlag() = mitTitel;
    QStringList cut = checkWindow(window, name);
    if (mitTitel)
        checkTitle(window, cut);
    cut << checkDropDowns(window, name);
    smallScreenFlag() = false;
    window->hide();
    const QSize allowed = room == SmallScreenRoom::ListWindow ? QSize(kListWindowWidth, kListWindowHeight)
                                                             : QSize(kSmallScreenWidth, kSmallScreenHeight);
    if (smallest.width() > allowed.width() || smallest.height() > allowed.height())
        cut.prepend(QStringLiteral("%1: its smallest size %2×%3 exceeds %4×%5")
                        .arg(name)
                        .arg(smallest.width())
                        .arg(smallest.height())
                        .arg(allowed.width())
                        .arg(allowed.height()));
    if (cut.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name.toStdString() << ":\n  " << cut.join(QStringLiteral("\n  ")).toStdString();
}

int Tinte(const QImage& bild, QRect r, int breite)
{
    r.setWidth(breite);
    r &= bild.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += 255 - qGray(bild.pixel(x, y));
    return n;
}

} // namespace kovaro::test
