// The editor's tests run on Qt's offscreen platform, with one application object.
#include <QApplication>

#include <gtest/gtest.h>

#include "app/editor/editor_accessibility.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // As the program does before it makes any editor; tests make editors of their own too.
    quillet::app::installEditorAccessibility();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
