#include "foundation/ui/ribbon_bar.h"

#include "foundation/ui/look.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace kovaro {

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

QToolButton* makeRibbonButton(QAction* action, QMenu* menu, bool split, bool large, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    b->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(large ? kLargeIcon : kSmallIcon, large ? kLargeIcon : kSmallIcon));
    if (large) {
        // A long caption goes on two lines, broken between words; the caption of a relabelled
        // command (the manager's name) is broken again.
        const auto wrap = [action] {
            const QString wrapped = RibbonGroup::wrapCaption(action->text());
            if (action->iconText() != wrapped)
                action->setIconText(wrapped);
        };
        wrap();
        QObject::connect(action, &QAction::changed, b, wrap);
    }
    if (menu) {
        b->setMenu(menu);
        b->setPopupMode(split ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    }
    if (large) {
        // Wide enough for the whole caption and the menu's arrow: a ribbon never elides its buttons.
        b->setMinimumWidth(std::max(56, b->sizeHint().width()));
        QObject::connect(action, &QAction::changed, b, [b] { b->setMinimumWidth(std::max(56, b->sizeHint().width())); });
    }
    b->setSizePolicy(QSizePolicy::Fixed, large ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    return b;
}

} // namespace

// --- RibbonGroup ------------------------------------------------------------------------------------

QAction* RibbonBefehl(QWidget* window, const QString& name, const QString& caption, const QString& icon, const QKeySequence& key,
                      const QString& hint)
{
    auto* a = new QAction(ThemeIcon(icon, QStyle::SP_FileIcon), caption, window);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setToolTip(hint.isEmpty() ? QString(caption).remove(u'&') : hint);
    a->setStatusTip(hint);
    window->addAction(a);
    return a;
}

RibbonGroup::RibbonGroup(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setObjectName(caption);
    // A group never gets less than it needs: a narrow window folds groups, or at last scrolls the
    // row, instead of cutting the texts of its items (the current house and unit).
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("ribbonGroupBody"));
    m_layout->addWidget(m_body);
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(4, 2, 4, 0);
    outer->setSpacing(0);
    m_row = new QHBoxLayout;
    m_row->setSpacing(2);
    outer->addLayout(m_row, 1);
    m_caption = new QLabel(caption, m_body);
    m_caption->setAlignment(Qt::AlignCenter);
    QFont f = m_caption->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    m_caption->setFont(f);
    m_caption->setEnabled(false);
    outer->addWidget(m_caption);

    m_foldButton = new QToolButton(this);
    m_foldButton->setObjectName(caption + QStringLiteral("_gefaltet"));
    m_foldButton->setAutoRaise(true);
    m_foldButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_foldButton->setIconSize(QSize(kLargeIcon, kLargeIcon));
    m_foldButton->setText(caption + QStringLiteral(" \u25BE"));
    m_foldButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_foldButton->hide();
    m_layout->addWidget(m_foldButton);
    connect(m_foldButton, &QToolButton::clicked, this, &RibbonGroup::dropDown);

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
}

QWidget* RibbonGroup::itemBox(QWidget* item)
{
    if (!item || qobject_cast<RibbonGroup*>(item))
        return item;
    QWidget* parent = item->parentWidget();
    // An item without a caption sits in the group's body itself.
    return !parent || parent->objectName() == QLatin1String("ribbonGroupBody") ? item : parent;
}

int RibbonGroup::unfoldedWidth() const
{
    return m_body->sizeHint().width();
}

int RibbonGroup::foldedWidth() const
{
    return m_foldButton->sizeHint().width();
}

void RibbonGroup::setFolded(bool folded)
{
    if (folded == m_folded)
        return;
    m_folded = folded;
    if (folded) {
        // The button shows the icon of the group's first command.
        if (m_foldButton->icon().isNull())
            for (auto* b : m_body->findChildren<QToolButton*>())
                if (!b->icon().isNull()) {
                    m_foldButton->setIcon(b->icon());
                    break;
                }
        m_layout->removeWidget(m_body);
        m_popup->layout()->addWidget(m_body);
        m_body->show();
        m_foldButton->show();
    } else {
        m_popup->hide();
        m_popup->layout()->removeWidget(m_body);
        m_layout->insertWidget(0, m_body);
        m_body->show();
        m_foldButton->hide();
    }
}

void RibbonGroup::dropDown()
{
    m_popup->adjustSize();
    m_popup->move(m_foldButton->mapToGlobal(QPoint(0, m_foldButton->height())));
    m_popup->show();
}

QString RibbonGroup::wrapCaption(const QString& text)
{
    QString caption = text;
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    caption.replace(u'\n', u' ');
    // Short captions stay on one line; a longer one breaks at the blank that gives the narrower
    // widest line.
    if (caption.size() <= 10 || !caption.contains(u' '))
        return caption;
    int best = -1;
    int bestWidth = INT_MAX;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] != u' ')
            continue;
        const int width = std::max(int(caption.left(i).size()), int(caption.size() - i - 1));
        if (width < bestWidth) {
            bestWidth = width;
            best = i;
        }
    }
    caption[best] = u'\n';
    return caption;
}

QString RibbonGroup::caption() const
{
    return m_caption->text();
}

void RibbonGroup::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

QToolButton* RibbonGroup::addLargeButton(QAction* action, QMenu* menu, bool split)
{
    QToolButton* b = makeRibbonButton(action, menu, split, true, m_body);
    connect(b, &QToolButton::triggered, m_popup, &QWidget::hide);
    place(b, true);
    return b;
}

QToolButton* RibbonGroup::addSmallButton(QAction* action, QMenu* menu, bool split)
{
    QToolButton* b = makeRibbonButton(action, menu, split, false, m_body);
    connect(b, &QToolButton::triggered, m_popup, &QWidget::hide);
    place(b, false);
    return b;
}

QWidget* RibbonGroup::addItem(QWidget* widget, const QString& caption)
{
    if (caption.isEmpty()) {
        widget->setParent(m_body);
        place(widget, false);
        return widget;
    }
    auto* box = new QWidget(m_body);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto* label = new QLabel(caption, box);
    label->setBuddy(widget);
    h->addWidget(label);
    h->addWidget(widget, 1);
    place(box, false);
    return box;
}

void RibbonGroup::place(QWidget* w, bool large)
{
    if (large) {
        m_row->addWidget(w);
        m_smallColumn = nullptr;
        return;
    }
    if (!m_smallColumn || m_smallCount == 3) {
        m_smallColumn = new QGridLayout;
        m_smallColumn->setSpacing(0);
        m_smallColumn->setContentsMargins(0, 0, 0, 0);
        m_row->addLayout(m_smallColumn);
        m_smallCount = 0;
    }
    m_smallColumn->addWidget(w, m_smallCount++, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

// --- RibbonBar --------------------------------------------------------------------------------------

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dxRibbonMain"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 0);
    top->setSpacing(4);
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("ApplicationMenuButton"));
    m_appButton->setText(QStringLiteral("Kovaro"));
    m_appButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    m_appMenu = new QMenu(m_appButton);
    m_appButton->setMenu(m_appMenu);
    top->addWidget(m_appButton);
    m_quickAccess = new QToolBar(QStringLiteral("Schnellstartleiste"), this);
    m_quickAccess->setObjectName(QStringLiteral("Schnellstartleiste"));
    m_quickAccess->setIconSize(QSize(kSmallIcon, kSmallIcon));
    m_quickAccess->setToolButtonStyle(Qt::ToolButtonIconOnly);
    top->addWidget(m_quickAccess);
    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    top->addWidget(m_tabs);
    top->addStretch(1);
    outer->addLayout(top);

    m_pages = new QStackedWidget(this);
    m_pages->setFrameShape(QFrame::StyledPanel);
    m_pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pages->setFixedHeight(104);
    outer->addWidget(m_pages);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        const int old = m_current;
        m_current = index;
        m_pages->setCurrentIndex(index);
        fitGroups();
        Q_EMIT tabChanging(index, old);
    });
}

int RibbonBar::addTab(const QString& caption)
{
    // A window narrower than the groups scrolls the row instead of squeezing the buttons' captions.
    auto* scroll = new QScrollArea(m_pages);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* page = new QWidget(scroll);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addStretch(1);
    scroll->setWidget(page);
    // A caption that changes (the current house) or a group shown or hidden fits the row anew.
    page->installEventFilter(this);
    m_pages->addWidget(scroll);
    m_groups.emplace_back();
    const QSignalBlocker block(m_tabs);
    const int index = m_tabs->addTab(caption);
    if (m_current < 0) {
        m_current = 0;
        m_pages->setCurrentIndex(0);
    }
    return index;
}

RibbonGroup* RibbonBar::addGroup(int tab, const QString& caption)
{
    QWidget* page = static_cast<QScrollArea*>(m_pages->widget(tab))->widget();
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    auto* g = new RibbonGroup(caption, page);
    // Before the closing stretch, with a separator line after the group.
    row->insertWidget(row->count() - 1, g);
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->insertWidget(row->count() - 1, line);
    m_groups[size_t(tab)].push_back(g);
    return g;
}

int RibbonBar::tabCount() const
{
    return m_tabs->count();
}

QString RibbonBar::tabText(int tab) const
{
    return m_tabs->tabText(tab);
}

int RibbonBar::currentTab() const
{
    return m_tabs->currentIndex();
}

void RibbonBar::setCurrentTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

std::vector<RibbonGroup*> RibbonBar::groups(int tab) const
{
    return tab >= 0 && size_t(tab) < m_groups.size() ? m_groups[size_t(tab)] : std::vector<RibbonGroup*>{};
}

RibbonGroup* RibbonBar::group(int tab, const QString& caption) const
{
    for (RibbonGroup* g : groups(tab))
        if (g->caption() == caption)
            return g;
    return nullptr;
}

QSize RibbonBar::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    int widest = 0;
    for (int i = 0; i < m_pages->count(); ++i)
        widest = std::max(widest, static_cast<QScrollArea*>(m_pages->widget(i))->widget()->sizeHint().width());
    hint.setWidth(std::max(hint.width(), widest + 2 * m_pages->frameWidth()));
    return hint;
}

void RibbonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitGroups();
}

bool RibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        fitGroupsLater();
    return QWidget::eventFilter(watched, event);
}

void RibbonBar::fitGroupsLater()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        fitGroups();
    });
}

void RibbonBar::fitGroups()
{
    const int tab = m_pages->currentIndex();
    if (tab < 0 || size_t(tab) >= m_groups.size())
        return;
    QWidget* page = static_cast<QScrollArea*>(m_pages->widget(tab))->widget();
    std::vector<RibbonGroup*> shown;
    int rest = page->sizeHint().width();
    for (RibbonGroup* g : m_groups[size_t(tab)]) {
        if (g->isHidden())
            continue;
        shown.push_back(g);
        rest -= g->isFolded() ? g->foldedWidth() : g->unfoldedWidth();
    }
    const int room = m_pages->contentsRect().width();
    std::vector<bool> folded(shown.size(), false);
    const auto width = [&] {
        int w = rest;
        for (size_t i = 0; i < shown.size(); ++i)
            w += folded[i] ? shown[i]->foldedWidth() : shown[i]->unfoldedWidth();
        return w;
    };
    // Groups fold from the right (the left ones hold the current house and unit) until the row
    // fits; a group whose button is no narrower than the group stays as it is. Then a folded group
    // unfolds again, from the right, wherever the row still fits with it.
    for (size_t i = shown.size(); i-- > 0 && width() > room;)
        folded[i] = shown[i]->foldedWidth() < shown[i]->unfoldedWidth();
    for (size_t i = shown.size(); i-- > 0;) {
        if (!folded[i])
            continue;
        folded[i] = false;
        if (width() > room)
            folded[i] = true;
    }
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->setFolded(folded[i]);
}

void RibbonBar::setTabsVisible(bool visible)
{
    m_tabs->setVisible(visible);
    m_pages->setVisible(visible);
}

void RibbonBar::setTabKeyTip(int tab, const QString& keyTip)
{
    m_tabs->setTabData(tab, keyTip);
    m_tabs->setTabToolTip(tab, keyTip.isEmpty() ? QString() : QStringLiteral("Taste ") + keyTip);
}

QString RibbonBar::tabKeyTip(int tab) const
{
    return m_tabs->tabData(tab).toString();
}

void RibbonBar::setKeyTip(QAction* action, const QString& keyTip)
{
    action->setProperty("keyTip", keyTip);
    if (!keyTip.isEmpty())
        action->setToolTip(QString(action->text()).remove(u'&') + QStringLiteral(" (") + keyTip + u')');
}

QString RibbonBar::keyTip(const QAction* action)
{
    return action->property("keyTip").toString();
}

void RibbonBar::setRecentDocuments(const QStringList& names)
{
    // A click on an entry may refill the pane (the editor opens the template and lists it first):
    // the entry that was clicked goes only after its signal.
    for (QAction* a : std::as_const(m_recent)) {
        m_appMenu->removeAction(a);
        a->deleteLater();
    }
    m_recent.clear();
    if (m_recentSection) {
        m_appMenu->removeAction(m_recentSection);
        m_recentSection->deleteLater();
    }
    m_recentSection = nullptr;
    bool any = false;
    for (const QString& n : names)
        any = any || !n.trimmed().isEmpty();
    if (!any)
        return;
    m_recentSection = m_appMenu->addSection(QStringLiteral("Zuletzt verwendete Dokumente"));
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].trimmed().isEmpty())
            continue;
        QAction* a = m_appMenu->addAction(QStringLiteral("&%1 %2").arg(m_recent.size() + 1).arg(names[i]));
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { Q_EMIT recentDocumentClicked(i); });
        m_recent << a;
    }
}

} // namespace kovaro
