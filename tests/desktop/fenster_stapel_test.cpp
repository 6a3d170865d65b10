// The run's own desktop, as the tests of window order use it: a dialog opened over a window
// becomes the active window, as a window manager makes it.
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(TestDesktopTest, AModalDialogOverTheMainWindowIsTheActiveWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QMainWindow haupt;
    haupt.resize(800, 600);
    haupt.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&haupt));

    QDialog dialog(&haupt);
    bool aktiv = false;
    QTimer::singleShot(0, &dialog, [&] {
        aktiv = QTest::qWaitForWindowActive(&dialog);
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(aktiv);
}
