// The tests of our QScintilla patches drive Scintilla on Qt's offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Wine hands a program no variable whose name starts with QT_: the offscreen
    // platform's font folder comes under a name of ours there.
    if (const QByteArray fonts = qgetenv("QUILLET_TEST_FONT_DIR"); !fonts.isEmpty())
        qputenv("QT_QPA_FONTDIR", fonts);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
