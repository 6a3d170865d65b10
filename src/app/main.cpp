#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kovaro"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kovaro"));
    w.show();
    return QApplication::exec();
}
