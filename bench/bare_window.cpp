// The floor to compare against: a Qt Widgets window of the program's size and
// nothing else; with the argument "text", one line of text in it, which makes
// Qt load its fonts as any window with text must.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.resize(809, 544);
  if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
    auto* label = new QLabel(QStringLiteral("Text to translate:"), &window);
    label->move(28, 44);
    label->adjustSize();  // measures the text, as a laid-out window does before it is shown
  }
  window.show();
  return QApplication::exec();
}
