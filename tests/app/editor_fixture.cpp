/*
 * Collects the text of each tab's name button from the window's tab strip, in layout order, for
 * tests to compare.
 */
#include "editor_fixture.h"

#include <QLayout>
#include <QPushButton>

namespace quillet::test {

QStringList EditorTest::tabLabels() const {
    QStringList labels;
    QLayout* strip = session->view().tabStrip().layout();
    for (int i = 0; i < strip->count(); ++i) {
        // Layout items without a widget are skipped.
        if (QWidget* group = strip->itemAt(i)->widget()) {
            labels << group->findChild<QPushButton*>("tabName")->text();
        }
    }
    return labels;
}

}  // namespace quillet::test
