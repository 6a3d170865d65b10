// The ribbon's key tips: Alt alone shows them over the tabs and the quick-access bar, typed letters
// choose a tab (whose items then get tips of their own) or run an item, Escape steps back.
#include "foundation/ui/ribbon_bar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kovaro;

namespace {

// Builds a window with a three-tab ribbon and drives it with key events sent straight to the
// window, so the result does not depend on which window has the focus. What ran is recorded in a
// list of action texts, and what is offered is read from the ribbon's shown tips.
class RibbonKeyTipsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* v = new QVBoxLayout(&fenster);
        ribbon = new RibbonBar(&fenster);
        v->addWidget(ribbon);
        v->addWidget(new QLabel(QStringLiteral("Inhalt"), &fenster), 1);
        for (const char* tab : {"Verwaltung", "Buchhaltung", "Hilfe"})
            ribbon->addTab(QString::fromLatin1(tab));
        // "Hilfe" gets no tip of its own, so the ribbon has to make one up for it.
        ribbon->setTabKeyTip(0, QStringLiteral("F5"));
        ribbon->setTabKeyTip(1, QStringLiteral("F6"));
        // Two captions carry a mnemonic and "Lastschrift" has none, which covers both ways an item
        // gets its letter. It is also the disabled one.
        buchen = befehl("&Buchen");
        sollstellung = befehl("&Sollstellung");
        sperre = befehl("Lastschrift");
        sperre->setEnabled(false);
        RibbonGroup* g = ribbon->addGroup(1, QStringLiteral("Buchen"));
        g->addLargeButton(buchen);
        g->addSmallButton(sollstellung);
        g->addSmallButton(sperre);
        g->addItem(new QCheckBox(QStringLiteral("Alle &Objekte"), g));
        ribbon->addGroup(0, QStringLiteral("Haus"))->addLargeButton(befehl("Daten"));
        schnell = befehl("Schnell buchen");
        RibbonBar::setKeyTip(schnell, QStringLiteral("Strg-B"));
        ribbon->quickAccessBar()->addAction(schnell);
        ribbon->quickAccessBar()->addAction(befehl("Sichern"));
        fenster.resize(900, 400);
        fenster.show();
        // Lets the pending show and layout events run, so the widgets have their real places
        // before tips are laid over them.
        QApplication::processEvents();
    }

    QAction* befehl(const char* text)
    {
        auto* a = new QAction(QString::fromUtf8(text), &fenster);
        // The text is recorded with its ampersand, so a check has to name "&Sollstellung" and not
        // the caption as shown.
        QObject::connect(a, &QAction::triggered, &fenster, [this, a] { gelaufen << a->text(); });
        return a;
    }
    // Sends press and release as a pair. sendEvent returns after the event was handled, so the
    // events can live on the stack and the result can be checked at once.
    void taste(int key, const QString& text = {}, Qt::KeyboardModifiers mod = Qt::NoModifier, QWidget* ziel = nullptr)
    {
        QKeyEvent press(QEvent::KeyPress, key, mod, text);
        QApplication::sendEvent(ziel ? ziel : &fenster, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mod, text);
        QApplication::sendEvent(ziel ? ziel : &fenster, &release);
    }
    void alt() { taste(Qt::Key_Alt, {}, Qt::AltModifier); }
    void tippe(const QString& text)
    {
        // Works for the letters A to Z only: "s" becomes Key_A + 18, which is Key_S. Digits and
        // function keys go through taste directly.
        for (const QChar c : text)
            taste(Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
    }
    QStringList tipps() const
    {
        QStringList t;
        for (const auto& [tipp, w] : ribbon->shownKeyTips())
            t << tipp;
        return t;
    }
    // Finds the tip by the caption a user reads, so mnemonic marks and line breaks within a
    // button's text are removed before comparing. Gives an empty string when no shown tip belongs
    // to that caption.
    QString tippVon(const QString& caption) const
    {
        for (const auto& [tipp, w] : ribbon->shownKeyTips()) {
            // Read as a property, because not every widget with a tip needs to be a button.
            QString text = w->property("text").toString();
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            if (text.remove(u'&').remove(u'\n') == caption)
                return tipp;
        }
        return {};
    }

    QWidget fenster;
    RibbonBar* ribbon = nullptr;
    QAction* buchen = nullptr;
    QAction* sollstellung = nullptr;
    QAction* sperre = nullptr;
    QAction* schnell = nullptr;
    QStringList gelaufen;
};

} // namespace

TEST_F(RibbonKeyTipsTest, AltShowsTheTipsOfTabsQuickAccessAndApplicationButton)
{
    EXPECT_FALSE(ribbon->keyTipsShown());
    alt();
    ASSERT_TRUE(ribbon->keyTipsShown());
    const QStringList t = tipps();
    // The given tips as they stand; the others made up so that none begins with another.
    EXPECT_EQ(t.mid(0, 2), (QStringList{QStringLiteral("F5"), QStringLiteral("F6")}));
    EXPECT_TRUE(t.contains(QStringLiteral("Strg-B")));
    EXPECT_EQ(t.size(), 6) << t.join(u'|').toStdString(); // three tabs, two quick items, the application button
    for (const QString& a : t)
        for (const QString& b : t)
            if (a != b) {
                // Hyphen and case do not count when typing, so "Strg-B" is compared as STRGB and
                // rules out a tip "S". Otherwise the shorter tip would be complete before the
                // longer one could be typed.
                EXPECT_FALSE(QString(b).remove(u'-').toUpper().startsWith(QString(a).remove(u'-').toUpper()))
                    << a.toStdString() << " " << b.toStdString();
            }
    // The labels lie in the window, over their places.
    const QList<QLabel*> labels = fenster.findChildren<QLabel*>(QStringLiteral("KeyTip"));
    EXPECT_EQ(labels.size(), t.size());
    for (const QLabel* l : labels)
        EXPECT_TRUE(fenster.rect().contains(l->geometry())) << l->text().toStdString();

    alt();
    EXPECT_FALSE(ribbon->keyTipsShown()) << "Alt again hides them";
    EXPECT_TRUE(fenster.findChildren<QLabel*>(QStringLiteral("KeyTip")).isEmpty());

    // Alt with another key between press and release is a shortcut, not the tips.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    // Press and release are sent apart here, because the helper would put them directly after each
    // other and leave no room for the key between.
    QApplication::sendEvent(&fenster, &press);
    taste(Qt::Key_X, QStringLiteral("x"), Qt::AltModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(&fenster, &release);
    EXPECT_FALSE(ribbon->keyTipsShown());
    EXPECT_TRUE(gelaufen.isEmpty());
}

// Follows the tips through both levels: typing narrows the tab tips, a complete one opens its tab
// and shows the items' tips, and a complete item tip runs the item and hides everything.
TEST_F(RibbonKeyTipsTest, TypedTipsOpenATabAndRunItsItems)
{
    alt();
    tippe(QStringLiteral("F"));
    EXPECT_TRUE(ribbon->keyTipsShown());
    EXPECT_EQ(tipps(), (QStringList{QStringLiteral("F5"), QStringLiteral("F6")})) << "only the tips that still fit";
    tippe(QStringLiteral("Q"));
    EXPECT_EQ(tipps().size(), 2) << "a key that leads nowhere changes nothing";
    // Completes "F6", since the F typed before still counts and the Q was ignored.
    taste(Qt::Key_6, QStringLiteral("6"));
    EXPECT_EQ(ribbon->currentTab(), 1);
    ASSERT_TRUE(ribbon->keyTipsShown());
    // The tab's items by their mnemonic letters or their first letters; a disabled one runs nothing.
    EXPECT_EQ(tippVon(QStringLiteral("Buchen")), QStringLiteral("B"));
    EXPECT_EQ(tippVon(QStringLiteral("Sollstellung")), QStringLiteral("S"));
    EXPECT_EQ(tippVon(QStringLiteral("Lastschrift")), QStringLiteral("L"));
    // The mnemonic wins over the first letter, which would have been A.
    EXPECT_EQ(tippVon(QStringLiteral("Alle Objekte")), QStringLiteral("O"));
    EXPECT_EQ(tipps().size(), 4) << tipps().join(u'|').toStdString();
    // The tip of the disabled item is accepted and closes the tips, but its action is not
    // triggered. The small letter also shows that case does not matter.
    tippe(QStringLiteral("l"));
    EXPECT_TRUE(gelaufen.isEmpty());
    EXPECT_FALSE(ribbon->keyTipsShown());
    alt();
    // Opens the second tab with one key, so that Escape then has a level to go back to.
    taste(Qt::Key_F6);

    taste(Qt::Key_Escape);
    EXPECT_TRUE(ribbon->keyTipsShown());
    EXPECT_TRUE(tipps().contains(QStringLiteral("F5"))) << "Escape goes back to the tabs";
    taste(Qt::Key_F6); // the key itself chooses the tip "F6"
    tippe(QStringLiteral("s"));
    EXPECT_EQ(gelaufen, QStringList{QStringLiteral("&Sollstellung")});
    EXPECT_FALSE(ribbon->keyTipsShown());
    EXPECT_TRUE(fenster.findChildren<QLabel*>(QStringLiteral("KeyTip")).isEmpty());

    // "Strg-B" is typed as its letters; an item of the quick-access bar runs as clicked.
    alt();
    tippe(QStringLiteral("strgb"));
    EXPECT_EQ(gelaufen.last(), QStringLiteral("Schnell buchen"));
    EXPECT_FALSE(ribbon->keyTipsShown());

    alt();
    taste(Qt::Key_Escape);
    EXPECT_FALSE(ribbon->keyTipsShown()) << "Escape on the first level hides the tips";
    tippe(QStringLiteral("b"));
    // The two are "&Sollstellung" and "Schnell buchen"; the letter typed after Escape added
    // nothing.
    EXPECT_EQ(gelaufen.size(), 2) << "without the tips the letters are the controls' own";
}

TEST_F(RibbonKeyTipsTest, TheClassicStyleHasNoTips)
{
    // Without visible tabs Alt has nothing to show.
    ribbon->setTabsVisible(false);
    alt();
    EXPECT_FALSE(ribbon->keyTipsShown());
}
