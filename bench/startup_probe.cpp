// The editor's own start-up, ending at its first paint: the subject of the start-up figure.
#include <QApplication>

#include "app/startup.h"
#include "support/first_paint.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::unique_ptr<quillet::app::Session> session = quillet::app::startFromSettings();
    quillet::bench::FirstPaintReporter reporter(&session->window());
    return QApplication::exec();
}
