/*
 * Gives windows their colours, fonts, row heights and saved bounds, and offers helpers for Enter,
 * pixel scaling, icons and the open dialog. ApplyApplicationStyle sets style and palette for the
 * whole application and records the number in AppStyle, which ApplyLookAndFeel reads later for
 * single forms. RestoreFormBounds and SaveFormBounds use the same keys of one INI section, so a
 * change to one needs the matching change in the other. Enter handling comes down to
 * EnterToNextControl, called directly or through a shared event filter.
 */
#include "foundation/ui/look.h"

#include "foundation/colour_style.h"
#include "foundation/file_filter.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/ui/fenster_im_bildschirm.h"
#include "foundation/window_fit.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace kovaro {

// Shared by all callers. ExecOpenDialog only reads it, so a filter or folder stays in force until
// another caller sets its own.
OpenDialogSettings OpenDialogXP;

namespace {

const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kLookLeft = QStringLiteral("Left");
const QString kLookTop = QStringLiteral("Top");
const QString kMaximized = QStringLiteral("wsMaximized");

// Used for the application palette and for single windows, so both change the same three roles and
// leave the others as they were.
void setStyleColours(QPalette& p, const ColourStyle& s)
{
    p.setColor(QPalette::Window, s.background);
    p.setColor(QPalette::WindowText, s.labelFont);
    p.setColor(QPalette::AlternateBase, s.oddRow);
}

// qobject_cast also accepts subclasses, so a QListWidget counts as a QListView; tables and trees
// do not match.
bool takesContentFont(const QWidget* w)
{
    return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QListView*>(w);
}

// Walks down the widget tree. The window gets its font before its children are visited, so a child
// that inherits it starts from the desktop font when the two points are added.
void applyLook(QWidget* w, const ColourStyle& style)
{
    if (w->isWindow()) {
        QPalette p = w->palette();
        setStyleColours(p, style);
        w->setPalette(p);
        w->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    } else if (takesContentFont(w)) {
        static const bool calibri = QFontDatabase::hasFamily(QStringLiteral("Calibri"));
        // The family test keeps repeated calls from adding up: 9 points become 11 on the first
        // call, and the second finds Calibri and changes nothing.
        if (calibri && w->font().family() != QLatin1String("Calibri")) {
            QFont f = w->font();
            f.setFamily(QStringLiteral("Calibri"));
            f.setPointSizeF(f.pointSizeF() + 2);
            w->setFont(f);
        }
    }
    // Child windows such as dialogs are left out together with everything inside them.
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow())
            applyLook(cw, style);
}

/// Fusion with rows as high as their font needs: the style gives a row no more than its text's
/// ascent and descent and cuts each cell at its row.
class SchriftRaumStil : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    [[nodiscard]] QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                         const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        // A font height of 15 gives a row of at least 15 + 2 * 3 = 21 pixels; a row the base style
        // makes taller keeps its height.
        if (type == CT_ItemViewItem && option)
            s.setHeight(std::max(s.height(), option->fontMetrics.height() + 2 * kZeilenRand));
        return s;
    }

    /// A label of text as high as its text gets a little room above it, where the dots of a
    /// capital umlaut are drawn; labels that set their own margins keep them.
    void polish(QWidget* widget) override
    {
        // Polishing a label again adds no more room: after the first time its contents margins are
        // no longer null, so the condition below fails.
        QProxyStyle::polish(widget);
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->margin() == 0 && label->contentsMargins().isNull() &&
                                                       label->pixmap().isNull() && !label->movie())
            label->setContentsMargins(0, kLabelRand, 0, 0);
    }
    using QProxyStyle::polish;

private:
    static constexpr int kZeilenRand = 3;
    static constexpr int kLabelRand = 2;
};

/// Sends Enter on as the platform's next-control key would.
class EnterFilter : public QObject
{
public:
    using QObject::QObject;
    // Returning true for Enter keeps the key press from the widget itself. The Tab sent in its
    // place passes through this filter too, but is not Enter and so goes on to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            if (auto* w = qobject_cast<QWidget*>(watched))
                return EnterToNextControl(w, static_cast<QKeyEvent*>(event));
        return false;
    }
};

} // namespace

QStyle* ProgrammStil()
{
    // Makes a new object on each call. The proxy owns the Fusion style passed to it, and
    // QApplication::setStyle takes over the proxy.
    return new SchriftRaumStil(QStyleFactory::create(QStringLiteral("Fusion")));
}

void ApplyApplicationStyle(int appStyle)
{
    AppStyle = appStyle;
    QApplication::setStyle(ProgrammStil());
    // Taken from the style just set, not from the current palette, so nothing of an earlier colour
    // style remains.
    QPalette p = QApplication::style()->standardPalette();
    setStyleColours(p, colourStyle(appStyle));
    QApplication::setPalette(p);
    EnsureIconTheme();
}

void EnsureIconTheme()
{
    // "hicolor" is the icon fallback theme and counts as no theme. Once "breeze" has been set,
    // later calls return here.
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
        return;
    // Without a desktop (a headless run, a bare X server) Qt searches no system icon folder: add them.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(dir))
            paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
}

void ApplyLookAndFeel(QWidget* component)
{
    if (!IsVista || !component)
        return;
    applyLook(component, colourStyle(AppStyle));
}

void RestoreFormBounds(const QString& section, QWidget* form)
{
    // The size is restored before the position, because the frame rectangle below is computed from
    // the form's size. A value of -1 keeps what the form has.
    const IniFile ini(iniPath(ini::FormsIni));
    const int width = ini.ReadInteger(section, kWidth, -1);
    const int height = ini.ReadInteger(section, kHeight, -1);
    const int left = ini.ReadInteger(section, kLookLeft, -1);
    const int top = ini.ReadInteger(section, kLookTop, -1);
    if (width != -1 || height != -1)
        form->resize(width != -1 ? width : form->width(), height != -1 ? height : form->height());
    if (left != -1 || top != -1) {
        // The stored position is the frame's, as the form's position always is. A frame that would
        // reach past the screen the position lies on (saved on a larger or a second screen, or by a
        // window whose title bar had been pushed above the screen) is moved onto that screen before
        // the form appears; one larger than the screen keeps its top-left corner on it and is shrunk
        // when it is shown (InstallWindowPlacement).
        const QMargins rahmen = FensterRahmen(form);
        QRect frame(QPoint(left != -1 ? left : form->x(), top != -1 ? top : form->y()), form->size().grownBy(rahmen));
        // Looks for the screen one pixel inside the frame's corner. If no screen holds that point,
        // the form's own screen is used, then the primary one.
        const QScreen* screen = QGuiApplication::screenAt(frame.topLeft() + QPoint(1, 1));
        if (!screen)
            screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        if (screen && form->isWindow()) {
            const QRect frei = screen->availableGeometry();
            // On a screen from 0 with 1920 pixels, a frame 800 wide stored at 1500 moves to 1920 -
            // 800 = 1120. One 2000 wide only has its corner kept within 0..1919. The length test
            // also keeps the upper limit of the first clamp from falling below the lower one.
            const auto hinein = [](int pos, int laenge, int anfang, int platz) {
                return laenge <= platz ? std::clamp(pos, anfang, anfang + platz - laenge) : std::clamp(pos, anfang, anfang + platz - 1);
            };
            frame.moveTo(hinein(frame.left(), frame.width(), frei.left(), frei.width()),
                         hinein(frame.top(), frame.height(), frei.top(), frei.height()));
        }
        form->move(frame.topLeft());
    }
    if (ini.ReadBool(section, kMaximized, false))
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    else if (form->windowState() & Qt::WindowMaximized)
        form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
}

void SaveFormBounds(const QString& section, QWidget* form, std::optional<bool> bruttoNetto)
{
    const auto n = [](int v) { return QString::number(v); };
    QList<std::pair<QString, QString>> values;
    if (form->isMaximized()) {
        // Without stored bounds the next RestoreFormBounds reads -1 four times and leaves the
        // designed size and position as they are.
        values.append({kMaximized, n(1)});
    } else {
        // The client area's size and the frame's position: what RestoreFormBounds sets again.
        values.append({kMaximized, n(0)});
        values.append({kWidth, n(form->width())});
        values.append({kHeight, n(form->height())});
        const QRect rahmen = FensterRahmenLage(form);
        values.append({kLookLeft, n(rahmen.x())});
        values.append({kLookTop, n(rahmen.y())});
    }
    // The switch is written only when the caller passes a value; for other sections a passed value
    // is ignored.
    if (bruttoNetto && section.compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0)
        values.append({QStringLiteral("BRUTTO/NETTO"), n(*bruttoNetto ? 1 : 0)});
    IniFile ini(iniPath(ini::FormsIni));
    ini.ReplaceSection(section, values);
}

void FitToMainWindow(const QString& /*name*/, QWidget* dialog, QWidget* mainWindow)
{
    if (!mainWindow)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w)) {
                mainWindow = w;
                break;
            }
    if (!dialog || !mainWindow)
        return;
    const QScreen* screen = mainWindow->screen();
    // Without a screen a size of 1280 x 1024 is assumed, so the fit can still be computed.
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1280, 1024);
    const WindowFit fit = FitToMainWindowBounds(screenSize, mainWindow->isMaximized(), mainWindow->geometry(),
                                                dialog->geometry());
    if (fit.maximize) {
        dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
        return;
    }
    // The maximized state is removed first, so that the geometry applies to a normal window.
    dialog->setWindowState(dialog->windowState() & ~Qt::WindowMaximized);
    dialog->setGeometry(fit.geometry);
}

// Only the key is compared, not the modifiers, so Shift+Enter also moves forward. The Tab is
// delivered synchronously, and the result is true whether or not the focus moved.
bool EnterToNextControl(QWidget* sender, QKeyEvent* event)
{
    if (!sender || !event || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return false;
    // The key the platform moves to the next control with; the form's chain decides where.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(sender, &tab);
    event->accept();
    return true;
}

void InstallEnterToNextControl(QWidget* widget)
{
    // One filter serves all widgets and belongs to the application object. Installing it again on
    // the same widget does not make it run twice.
    static EnterFilter* filter = new EnterFilter(qApp);
    widget->installEventFilter(filter);
}

namespace {
// Holds the forced factor for SkalierungAb96, which reads it, and SkalierungAb96Vorgeben, which
// writes it through the returned reference. It starts empty.
std::optional<double>& vorgegebeneSkalierung()
{
    static std::optional<double> faktor;
    return faktor;
}
} // namespace

double SkalierungAb96(const QWidget* widget)
{
    // A forced factor is returned as it is, without the lower limit of 1 applied below.
    if (const std::optional<double>& f = vorgegebeneSkalierung())
        return *f;
    const double dpi = widget ? widget->logicalDpiY() : 96.0;
    // Sizes are never reduced: 72 dpi gives 1, not 0.75. A null widget counts as 96 dpi.
    return std::max(1.0, dpi / 96.0);
}

int Pixel96(const QWidget* widget, int pixel)
{
    // At 144 dpi 22 pixels become 33, and 5 become 7.5, rounded to 8.
    return qRound(pixel * SkalierungAb96(widget));
}

void SkalierungAb96Vorgeben(std::optional<double> faktor)
{
    vorgegebeneSkalierung() = faktor;
}

// A child's position is relative to its parent and is mapped from there; without a parent it
// already is a screen position. Null gives (0, 0).
QPoint ControlScreenPos(const QWidget* control)
{
    if (!control)
        return {};
    const QWidget* parent = control->parentWidget();
    return parent ? parent->mapToGlobal(control->pos()) : control->pos();
}

// Both parameters are also inputs or outputs of the caller: filterIndex preselects a filter, and
// on false neither of them has been changed.
bool ExecOpenDialog(QString& fileName, int& filterIndex)
{
    const QStringList filters = QtNameFilters(ParseFileFilter(OpenDialogXP.Filter));
    QFileDialog dlg(QApplication::activeWindow(), OpenDialogXP.Title, OpenDialogXP.InitialDir);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // An index outside 1..size, such as 0, leaves the dialog's own preselection.
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dlg.selectNameFilter(filters[filterIndex - 1]);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    fileName = dlg.selectedFiles().first();
    // indexOf gives -1 for a filter not in the list, so the caller then gets 0, for example when
    // no filters were set.
    filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

QIcon ThemeIcon(const QString& name, QStyle::StandardPixmap fallback)
{
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QApplication::style()->standardIcon(fallback);
}

// Width and height are limited separately: with 1366 x 768 available, a request for 1400 x 700
// becomes 1326 x 700. Without a primary screen the request is used unchanged.
QSize KleinsteGroesseSetzen(QWidget* window, QSize kleinste)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        kleinste = kleinste.boundedTo(QSize(s->availableGeometry().width() - 40, s->availableGeometry().height() - 60));
    window->setMinimumSize(kleinste);
    window->setMaximumSize(2048, 2048);
    return kleinste;
}

} // namespace kovaro
