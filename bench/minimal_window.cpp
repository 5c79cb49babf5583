// The anchor of the start-up figure: a Qt program that shows one empty window of the
// editor's size and ends at its first paint.
#include <QApplication>
#include <QWidget>

#include "support/first_paint.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1050, 720);
    window.show();
    quillet::bench::FirstPaintReporter reporter(&window);
    return QApplication::exec();
}
