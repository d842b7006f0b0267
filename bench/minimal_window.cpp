// The floor for the start-up measurement: the smallest Qt Widgets program with a window and
// one line edit (so that fonts and text rendering are loaded, as for any form), built the
// same way as the calculator.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(241, 128);
  QLineEdit field(&window);
  window.show();
  return QApplication::exec();
}
