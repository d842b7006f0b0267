// A bare Qt window of a fixed size, WIDTH HEIGHT in 96-dpi pixels: what a compositor that
// imposes a state does with any window that keeps its own size, without the program's refusal.
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) return 2;
  QWidget window;
  window.setFixedSize(QString::fromLocal8Bit(argv[1]).toInt(),
                      QString::fromLocal8Bit(argv[2]).toInt());
  QLineEdit field(&window);
  window.show();
  return QApplication::exec();
}
