#pragma once

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QStyle>

#include <optional>

class QKeyEvent;
class QWidget;

namespace kovaro {

// The look of every form, its saved bounds and the Enter key. These take widgets, so they live
// here beside the global state rather than in it.

/// The application's style and palette for a colour style (0..20): window background, label font
/// and the odd rows of the grids; the icon theme when the desktop names none.
void ApplyApplicationStyle(int appStyle);

/// The program's widget style (Fusion) for QApplication::setStyle: a row of a list box, tree or
/// list keeps three pixels above and below its text, as the grids' rows do, so a capital umlaut's
/// dots, which reach above the font's ascent once the glyph is hinted, are not cut at the row.
[[nodiscard]] QStyle* ProgrammStil();

/// The common look of a form, called by its creation handler with the form itself (`IsVista`
/// false: nothing happens). A window gets the style's background and label colours and the
/// desktop's font; memos, tab bars and list boxes inside it get "Calibri" two points larger when
/// that font is installed.
void ApplyLookAndFeel(QWidget* component);

/// KOVAFORMS.INI [section]: "Width", "Height", "Left", "Top" (-1 or missing keeps the designed
/// value), then "wsMaximized" maximizes the form or returns it to normal.
void RestoreFormBounds(const QString& section, QWidget* form);
/// Replaces the section: a maximized form writes "wsMaximized" = 1 only, any other its bounds and
/// "wsMaximized" = 0. Section "Main" also keeps "BRUTTO/NETTO" (the postings view's gross/net switch).
void SaveFormBounds(const QString& section, QWidget* form, std::optional<bool> bruttoNetto = std::nullopt);

/// Places a large dialog beside the main window (`mainWindow` null: the application's main
/// window): maximized on small screens when the main window is, else widened and heightened to a
/// small main window. `name` is not used.
void FitToMainWindow(const QString& name, QWidget* dialog, QWidget* mainWindow = nullptr);

/// The shared key handler: Enter (either key) moves the focus to the next control of the form
/// and is consumed (true); any other key is left alone (false).
bool EnterToNextControl(QWidget* sender, QKeyEvent* event);
/// Makes Enter in the widget move on (for controls without a key handler of their own).
void InstallEnterToNextControl(QWidget* widget);

/// A window's least size, smaller on a screen that cannot show it (keeping room for the frame and
/// the panel); the largest size 2048 × 2048. Returns the size set.
QSize KleinsteGroesseSetzen(QWidget* window, QSize kleinste);

/// How much larger than at 96 dpi a window's fixed pixel sizes must be on its screen (1 at 96 dpi
/// and below; 1.5 at 144 dpi): forms laid out in pixels scale from 96 dpi to the screen's value.
[[nodiscard]] double SkalierungAb96(const QWidget* widget);
/// A pixel size laid out at 96 dpi, for the widget's screen.
[[nodiscard]] int Pixel96(const QWidget* widget, int pixel);
/// Tests set the factor that a screen of another resolution would give; nullopt: the screen's.
void SkalierungAb96Vorgeben(std::optional<double> faktor);

/// The screen position of a control's top-left corner (to drop a popup menu below a button).
[[nodiscard]] QPoint ControlScreenPos(const QWidget* control);

/// The shared file-open dialog: callers set the filter ("description|masks|…") and the initial
/// folder, then call ExecOpenDialog.
struct OpenDialogSettings
{
    QString Filter;
    QString InitialDir;
    QString Title = QStringLiteral("Öffnen");
};
extern OpenDialogSettings OpenDialogXP;
/// Runs the dialog; when a file was chosen, true with its path and the 1-based filter index.
bool ExecOpenDialog(QString& fileName, int& filterIndex);

/// Makes the Breeze icon theme available when the desktop names none; before the first window is
/// built (the program's application object does it) and again with the colour style.
void EnsureIconTheme();

/// An icon of the icon theme, or the style's standard icon when the theme lacks it.
[[nodiscard]] QIcon ThemeIcon(const QString& name, QStyle::StandardPixmap fallback);


} // namespace kovaro
