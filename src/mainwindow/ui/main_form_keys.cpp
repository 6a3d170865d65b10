// The main window's keyboard: the Ctrl keys of the main commands, the cursor keys that walk the
// ribbon tabs and the list combos of tab "Listen", the function keys, and the mouse wheel on those
// combos.
#include "mainwindow/ui/main_form.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/textfeld_tasten.h"
#include "mainwindow/ui/stammdaten_form.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QWheelEvent>

namespace kovaro {

namespace {

enum Tab { Verwaltung = 0, Buchhaltung = 1, Listen = 2, Abrechnungen = 3 };

const char* ctrlBefehl(int key)
{
    switch (key) {
    case Qt::Key_A: return "AutomatischeSollstellungClick";
    case Qt::Key_B: return "BEinAusClick";
    case Qt::Key_E: return "dxBarButtonSEVClick";
    case Qt::Key_G: return "Gerteverwaltung1Click";
    case Qt::Key_H: return "HStammdatenClick";
    case Qt::Key_K: return "Kontakte1Click";
    case Qt::Key_L: return "LieferantenKreditoren1Click";
    case Qt::Key_N: return "Nachweise1Click";
    case Qt::Key_O: return "BankingModul1Click";
    case Qt::Key_S: return "ASollstBuchenClick";
    case Qt::Key_T: return "Termine1Click";
    case Qt::Key_W: return "WStammdatenClick";
    case Qt::Key_Z: return "Zahlungstermine1Click";
    default: return nullptr;
    }
}

bool isFunctionKey(int key)
{
    return key >= Qt::Key_F2 && key <= Qt::Key_F8;
}

} // namespace

bool TMain::FormShortCut(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (mods & Qt::ControlModifier) {
        if (mods & Qt::AltModifier)
            return false;
        const char* id = ctrlBefehl(key.key());
        if (!id)
            return false;
        m_commands->trigger(QString::fromLatin1(id));
        return true;
    }
    if (mods & Qt::AltModifier)
        return false;

    const int tab = KlassikStil ? -1 : m_pageIndex;
    QWidget* focus = QApplication::focusWidget();
    // The list combos in the order the keys look at them.
    const QList<QComboBox*> combos{m_listenBank, m_listenKlassen, m_kontoVon, m_kontoBis, m_zeitCBox, m_listenHaus};
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (KlassikStil || tab < Verwaltung || tab > Abrechnungen)
            return false;
        // A period date keeps its cursor keys.
        if (tab == Listen && focus && (focus == m_dtVon || focus == m_dtBis || m_dtVon->isAncestorOf(focus) ||
                                       m_dtBis->isAncestorOf(focus)))
            return false;
        const int step = key.key() == Qt::Key_Left ? 3 : 1;
        SetRibbonTab((tab + step) % 4);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (KlassikStil || tab != Listen)
            return false;
        for (QComboBox* combo : combos) {
            if (!combo || (focus != combo && !combo->isAncestorOf(focus)))
                continue;
            const int index = combo->currentIndex();
            if (key.key() == Qt::Key_Up && index > 0)
                combo->setCurrentIndex(index - 1);
            else if (key.key() == Qt::Key_Down && index < combo->count() - 1)
                combo->setCurrentIndex(index + 1);
            return true;
        }
        return false;
    }
    case Qt::Key_F2:
        m_commands->trigger(QStringLiteral("Textverarbeitung1Click"));
        return true;
    case Qt::Key_F3:
        if (!KlassikStil)
            return false;
        BuchansichtAn = true;
        SwitchBuchansicht();
        return true;
    case Qt::Key_F4:
        if (!KlassikStil) {
            if (tab != Verwaltung && tab != Buchhaltung && tab != Abrechnungen)
                return false;
            if (m_stammdaten && m_stammdaten->PageIndex() == TStammdatenForm::Heute)
                m_stammdaten->ShowPage(TStammdatenForm::ObjekteUndWohnungen);
        }
        if (callSites.SucheFokussieren)
            callSites.SucheFokussieren();
        return true;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7: {
        const int n = key.key() - Qt::Key_F5;
        if (!KlassikStil)
            SetRibbonTab(n); // Verwaltung, Buchhaltung, Listen
        else if (callSites.ZeigeBuchungsansicht)
            callSites.ZeigeBuchungsansicht(n);
        return true;
    }
    case Qt::Key_F8:
        if (KlassikStil)
            return false;
        SetRibbonTab(Abrechnungen);
        return true;
    default:
        return false;
    }
}

bool TMain::MouseWheelToKey(QObject* /*watched*/, QEvent* event)
{
    if (event->type() != QEvent::Wheel || KlassikStil || m_pageIndex != Listen)
        return false;
    QWidget* focus = QApplication::focusWidget();
    for (QComboBox* combo : {m_listenBank, m_listenKlassen, m_kontoVon, m_kontoBis, m_zeitCBox, m_listenHaus}) {
        if (!combo || (focus != combo && !combo->isAncestorOf(focus)))
            continue;
        // Turned towards the user: the next item, as cursor down would.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        QKeyEvent down(QEvent::KeyPress, delta <= 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(combo, &down);
        return true;
    }
    return false;
}

void TMain::keyPressEvent(QKeyEvent* event)
{
    // Cursor keys arrive here only when the focused control left them alone.
    if (FormShortCut(*event))
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

bool TMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::Wheel)
        return QMainWindow::eventFilter(watched, event);
    // Only while this window is the active one: a modal dialog keeps its keys and its wheel.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || QApplication::activeModalWidget())
        return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::Wheel)
        return MouseWheelToKey(watched, event);
    // The Ctrl and function keys come before the focused control; the cursor keys after it.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // The editing keys of a text field stay with the field (Ctrl+A selects its text there).
    if (TextfeldBehaeltTaste(widget, *key))
        return QMainWindow::eventFilter(watched, event);
    if ((ctrl || isFunctionKey(key->key())) && widget != this && FormShortCut(*key))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kovaro
