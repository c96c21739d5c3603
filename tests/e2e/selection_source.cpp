// A program of the tests' own that holds a selected text with the focus, as
// an editor would when the user has selected a word in it.
#include <QApplication>
#include <QLineEdit>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLineEdit edit;
  edit.setWindowTitle(QStringLiteral("selection source"));
  edit.setText(argc > 1 ? QString::fromUtf8(argv[1]) : QString());
  edit.resize(300, 40);
  edit.selectAll();
  edit.show();
  edit.activateWindow();
  return QApplication::exec();
}
