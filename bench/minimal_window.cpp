// The floor for the start-up measurement: the smallest Qt Widgets program with a window,
// built the same way as the calculator.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(241, 128);
  window.show();
  return QApplication::exec();
}
