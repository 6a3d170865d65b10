#include "foundation/ui/ribbon_bar.h"

#include "foundation/ui/look.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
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

/// A tip as it is typed: its letters and digits, upper case ("Strg-B" is typed S, T, R, G, B).
QString tippTasten(const QString& tipp)
{
    QString tasten;
    for (const QChar c : tipp)
        if (c.isLetterOrNumber())
            tasten += c.toUpper();
    return tasten;
}

/// Whether a tip would make another one unreachable: one may not begin with the other.
bool tippKollidiert(const QString& tasten, const QStringList& belegt)
{
    for (const QString& b : belegt)
        if (b.startsWith(tasten) || tasten.startsWith(b))
            return true;
    return false;
}

/// A tip for an item without one: its mnemonic letter, the first letters of its words, its other
/// letters, a digit, at last a letter with a digit; none when all are taken.
QString freierTipp(const QString& caption, QStringList& belegt, bool ziffernZuerst)
{
    QStringList kandidaten;
    const auto dazu = [&kandidaten](QChar c) {
        if (c.unicode() < 128 && c.isLetterOrNumber() && !kandidaten.contains(QString(c.toUpper())))
            kandidaten << QString(c.toUpper());
    };
    const auto ziffern = [&kandidaten] {
        for (char d = '1'; d <= '9'; ++d)
            if (!kandidaten.contains(QString(QChar::fromLatin1(d))))
                kandidaten << QString(QChar::fromLatin1(d));
    };
    if (ziffernZuerst)
        ziffern();
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&') {
            dazu(caption[i + 1]);
            break;
        }
        ++i;
    }
    QString text = caption;
    text.remove(u'&');
    bool wortAnfang = true;
    for (const QChar c : text) {
        if (wortAnfang)
            dazu(c);
        wortAnfang = !c.isLetterOrNumber();
    }
    for (const QChar c : text)
        dazu(c);
    ziffern();
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char d = '1'; d <= '9'; ++d)
            kandidaten << QString(QChar::fromLatin1(a)) + QChar::fromLatin1(d);
    for (const QString& k : std::as_const(kandidaten))
        if (!tippKollidiert(k, belegt)) {
            belegt << k;
            return k;
        }
    return {};
}

/// The caption a key tip is found from: a button's text, else the label that names the control.
QString tippCaption(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QToolButton*>(w))
        return b->defaultAction() ? b->defaultAction()->text() : b->text();
    if (const auto* c = qobject_cast<const QCheckBox*>(w); c && !c->text().isEmpty())
        return c->text();
    if (const QWidget* box = w->parentWidget())
        for (const QLabel* l : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->buddy() == w)
                return l->text();
    return w->toolTip().isEmpty() ? w->objectName() : w->toolTip();
}

} // namespace

// --- RibbonGroup ------------------------------------------------------------------------------------

namespace {

/// The caption of a folded group, as narrow as its large buttons' are: broken on two lines as
/// theirs, the arrow that drops the group down at the end of the second line.
QString foldCaption(const QString& caption)
{
    QString text = RibbonGroup::wrapCaption(caption);
    text += text.contains(u'\n') ? QStringLiteral(" \u25BE") : QStringLiteral("\n\u25BE");
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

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
    m_caption = new QLabel(QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&")), m_body);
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
    m_foldButton->setText(foldCaption(caption));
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

QList<QWidget*> RibbonGroup::keyTipItems() const
{
    if (m_folded)
        return {m_foldButton};
    QList<QWidget*> items;
    for (QWidget* w : m_body->findChildren<QWidget*>()) {
        const bool waehlbar = qobject_cast<QToolButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
                              qobject_cast<QAbstractSpinBox*>(w);
        // The parts of a combo or date item (its line edit, its buttons) are chosen with it.
        if (!waehlbar || !w->isVisibleTo(m_body))
            continue;
        bool teil = false;
        for (QWidget* p = w->parentWidget(); p && p != m_body; p = p->parentWidget())
            teil = teil || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p);
        if (!teil)
            items << w;
    }
    return items;
}

void RibbonGroup::dropDown()
{
    m_popup->ensurePolished();
    m_popup->adjustSize();
    // A group folded near the right or lower edge of a small screen drops its items to the left
    // or above its button, never past the edge where they could not be reached. Placed again once
    // shown: the panel takes its final size only then.
    const auto platzieren = [this] {
        QPoint at = m_foldButton->mapToGlobal(QPoint(0, m_foldButton->height()));
        if (const QScreen* screen = m_foldButton->screen()) {
            const QRect frei = screen->availableGeometry();
            const QSize size = m_popup->frameGeometry().size();
            if (at.x() + size.width() > frei.right() + 1)
                at.setX(frei.right() + 1 - size.width());
            at.setX(std::max(at.x(), frei.left()));
            if (at.y() + size.height() > frei.bottom() + 1)
                at.setY(m_foldButton->mapToGlobal(QPoint(0, 0)).y() - size.height());
            at.setY(std::max(at.y(), frei.top()));
        }
        m_popup->move(at);
    };
    platzieren();
    m_popup->show();
    platzieren();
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
    m_foldButton->setText(foldCaption(QString(caption).replace(u'&', QStringLiteral("&&"))));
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

    // The Alt key and the keys typed while the tips show reach the ribbon before any control.
    qApp->installEventFilter(this);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        const int old = m_current;
        m_current = index;
        m_pages->setCurrentIndex(index);
        fitGroups();
        Q_EMIT tabChanging(index, old);
    });
}

RibbonBar::~RibbonBar()
{
    hideKeyTips();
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
    switch (event->type()) {
    case QEvent::LayoutRequest:
        fitGroupsLater();
        break;
    case QEvent::KeyPress: {
        if (!gehoertZumFenster(watched))
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_tipEbene > 0) {
            if (key->key() == Qt::Key_Alt) {
                hideKeyTips();
                return true;
            }
            return keyTipTaste(key);
        }
        // Alt alone, without another key before it is released, shows the tips.
        m_altAllein = key->key() == Qt::Key_Alt && !key->isAutoRepeat() && (key->modifiers() & ~Qt::AltModifier) == 0;
        break;
    }
    case QEvent::KeyRelease: {
        if (!gehoertZumFenster(watched))
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt && m_altAllein && m_tipEbene == 0) {
            m_altAllein = false;
            if (m_tabs->isVisible()) {
                showKeyTips();
                return true;
            }
        }
        break;
    }
    case QEvent::ShortcutOverride:
        // While the tips show, every key is theirs, the keys of shortcuts as well.
        if (m_tipEbene > 0 && gehoertZumFenster(watched)) {
            event->accept();
            return true;
        }
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt)
            m_altAllein = false;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        m_altAllein = false;
        if (m_tipEbene > 0)
            hideKeyTips();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Resize:
    case QEvent::Move:
        if (m_tipEbene > 0 && watched == window())
            hideKeyTips();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool RibbonBar::gehoertZumFenster(QObject* watched) const
{
    const auto* w = qobject_cast<const QWidget*>(watched);
    return w && w->window() == window() && isVisible();
}

void RibbonBar::showKeyTips()
{
    zeigeKeyTips(1);
}

void RibbonBar::hideKeyTips()
{
    for (const QPointer<QLabel>& l : std::as_const(m_tippLabels))
        delete l.data();
    m_tippLabels.clear();
    m_tipps.clear();
    m_tipEbene = 0;
    m_getippt.clear();
}

QList<std::pair<QString, QWidget*>> RibbonBar::shownKeyTips() const
{
    QList<std::pair<QString, QWidget*>> tipps;
    for (size_t i = 0; i < m_tipps.size(); ++i)
        if (m_tippLabels[qsizetype(i)] && !m_tippLabels[qsizetype(i)]->isHidden())
            tipps.emplace_back(m_tipps[i].tipp, m_tipps[i].anker.data());
    return tipps;
}

void RibbonBar::zeigeKeyTips(int ebene)
{
    hideKeyTips();
    QStringList belegt;
    std::vector<KeyTipZiel> ohneTipp; // the items whose tip is made up, after those with one
    std::vector<bool> ziffern;
    const auto dazu = [&](KeyTipZiel z, bool zifferZuerst = false) {
        if (z.tipp.isEmpty()) {
            ohneTipp.push_back(std::move(z));
            ziffern.push_back(zifferZuerst);
            return;
        }
        belegt << tippTasten(z.tipp);
        m_tipps.push_back(std::move(z));
    };
    if (ebene == 1) {
        for (int t = 0; t < m_tabs->count(); ++t)
            if (m_tabs->isTabVisible(t))
                dazu({tabKeyTip(t), m_tabs, t});
        for (QAction* a : m_quickAccess->actions()) {
            QWidget* w = m_quickAccess->widgetForAction(a);
            if (!w || !a->isVisible())
                continue;
            const auto* b = qobject_cast<QToolButton*>(w);
            const QAction* befehl = b && b->defaultAction() ? b->defaultAction() : a;
            dazu({keyTip(befehl), w, -1}, true);
        }
        if (m_appButton->isVisible())
            dazu({QString(), m_appButton, -1});
    } else {
        for (RibbonGroup* g : groups(currentTab()))
            if (!g->isHidden())
                for (QWidget* w : g->keyTipItems())
                    dazu({QString(), w, -1});
    }
    for (size_t i = 0; i < ohneTipp.size(); ++i) {
        KeyTipZiel& z = ohneTipp[i];
        const QString caption = z.tab >= 0                      ? m_tabs->tabText(z.tab)
                                : z.anker.data() == m_appButton ? m_appButton->text()
                                                                : tippCaption(z.anker.data());
        z.tipp = freierTipp(caption, belegt, ziffern[i]);
        if (!z.tipp.isEmpty())
            m_tipps.push_back(std::move(z));
    }
    if (m_tipps.empty())
        return;
    m_tipEbene = ebene;
    QWidget* fenster = window();
    for (const KeyTipZiel& z : m_tipps) {
        auto* l = new QLabel(z.tipp, fenster);
        l->setObjectName(QStringLiteral("KeyTip"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A disabled item shows its tip dimmed; choosing it does nothing.
        const bool aktiv = z.tab >= 0 || (z.anker && z.anker->isEnabled());
        l->setStyleSheet(QStringLiteral("QLabel { background: #fffbe0; color: %1; border: 1px solid #8a8a8a; "
                                        "border-radius: 2px; padding: 0px 3px; font-weight: bold; }")
                             .arg(aktiv ? QStringLiteral("#1e1e1e") : QStringLiteral("#a0a0a0")));
        l->adjustSize();
        // Centred on the lower edge of the tab or item, inside the window.
        const QRect ziel = z.tab >= 0 ? m_tabs->tabRect(z.tab) : z.anker->rect();
        QPoint p = z.anker->mapTo(fenster, QPoint(ziel.center().x(), ziel.bottom()));
        p -= QPoint(l->width() / 2, l->height() / 2);
        p.setX(std::clamp(p.x(), 0, std::max(0, fenster->width() - l->width())));
        p.setY(std::clamp(p.y(), 0, std::max(0, fenster->height() - l->height())));
        // Tips wider than their small buttons (the quick-access bar's) move right of the one before.
        for (bool verschoben = true; verschoben;) {
            verschoben = false;
            for (const QPointer<QLabel>& vorher : std::as_const(m_tippLabels))
                if (vorher && QRect(p, l->size()).intersects(vorher->geometry())) {
                    p.setX(vorher->geometry().right() + 2);
                    verschoben = true;
                }
        }
        l->move(p);
        l->show();
        l->raise();
        m_tippLabels << l;
    }
}

bool RibbonBar::keyTipTaste(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        if (m_tipEbene == 2)
            zeigeKeyTips(1);
        else
            hideKeyTips();
        return true;
    }
    QString getippt;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        getippt = QKeySequence(key).toString(); // "F5" chooses the tip "F5" at once
    else if (const QString t = tippTasten(event->text()); !t.isEmpty())
        getippt = m_getippt + t;
    else
        return true; // Shift and the like: the tips stay
    bool passt = false;
    for (size_t i = 0; i < m_tipps.size(); ++i) {
        const QString tasten = tippTasten(m_tipps[i].tipp);
        if (tasten == getippt) {
            const KeyTipZiel ziel = m_tipps[i];
            waehleKeyTip(ziel);
            return true;
        }
        passt = passt || tasten.startsWith(getippt);
    }
    // A key that leads nowhere is ignored; the tips that still fit stay shown.
    if (!passt)
        return true;
    m_getippt = getippt;
    for (size_t i = 0; i < m_tipps.size(); ++i)
        if (m_tippLabels[qsizetype(i)])
            m_tippLabels[qsizetype(i)]->setVisible(tippTasten(m_tipps[i].tipp).startsWith(m_getippt));
    return true;
}

void RibbonBar::waehleKeyTip(const KeyTipZiel& ziel)
{
    if (ziel.tab >= 0) {
        setCurrentTab(ziel.tab);
        // The owner may keep the tab it has.
        if (currentTab() == ziel.tab)
            zeigeKeyTips(2);
        else
            hideKeyTips();
        return;
    }
    QPointer<QWidget> w = ziel.anker;
    hideKeyTips();
    if (!w || !w->isEnabled())
        return;
    if (auto* b = qobject_cast<QToolButton*>(w.data())) {
        if (b->menu() && b->popupMode() == QToolButton::InstantPopup)
            b->showMenu();
        else
            b->click();
    } else if (auto* c = qobject_cast<QComboBox*>(w.data())) {
        c->setFocus(Qt::ShortcutFocusReason);
        c->showPopup();
    } else if (auto* c = qobject_cast<QCheckBox*>(w.data())) {
        c->setFocus(Qt::ShortcutFocusReason);
        c->click();
    } else {
        w->setFocus(Qt::ShortcutFocusReason);
    }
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
