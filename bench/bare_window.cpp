// The floor to compare against: a Qt Widgets window of the program's size and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.resize(809, 544);
  window.show();
  return QApplication::exec();
}
