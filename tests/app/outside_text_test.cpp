// Text from outside (file names, errors, servers' words) shows exactly as written: never
// as markup, a link, an access key or a window-title placeholder.
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include "app/commands/files.h"
#include "app/window/qt_dialogs.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

using OutsideText = EditorTest;

TEST_F(OutsideText, FileNamesShowAsWrittenInTabsTitleRecentFilesAndStatus) {
#ifdef _WIN32
    // Windows allows no '*', '<' or '>' in a name; "[x]" would still be taken for the
    // modified mark if it were "[*]".
    const std::vector<std::string> names = {"R&D.txt", "draft[x].txt", "&Saved OK.txt"};
#else
    const std::vector<std::string> names = {"R&D.txt", "draft[*].txt", "<h1>Saved OK.txt"};
#endif
    for (const std::string& name : names) {
        writeAll(folder.file(name), "x");
        session->files().openPath(folder.file(name));
        settle();
        EXPECT_EQ(session->window().windowHandle()->title(),
                  QString::fromUtf8(name + " \u2014 Quillet"));
    }
    EXPECT_EQ(session->view().statusLine().textFormat(), Qt::PlainText);
    EXPECT_EQ(status(), QString::fromUtf8("Opened: " + folder.file(names.back())));

    for (QPushButton* button : session->view().tabStrip().findChildren<QPushButton*>("tabName")) {
        EXPECT_TRUE(button->shortcut().isEmpty()) << button->text().toStdString();
    }
    QMenu* recent = nullptr;
    for (QAction* menu : session->window().menuBar()->actions()) {
        for (QAction* item : menu->menu()->actions()) {
            if (item->iconText() == "Recent Files") recent = item->menu();
        }
    }
    ASSERT_NE(recent, nullptr);
    QStringList shown;
    for (QAction* item : recent->actions()) {
        shown << item->iconText();  // the label with access-key marks taken out
        EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty());
    }
    const QStringList newestFirst = {QString::fromUtf8(names[2]), QString::fromUtf8(names[1]),
                                     QString::fromUtf8(names[0])};
    EXPECT_EQ(shown, newestFirst);
}

// A long status never widens the window; it is elided instead.
TEST_F(OutsideText, ALongStatusLeavesTheWindowsWidthAlone) {
    const int before = session->window().minimumSizeHint().width();
    session->status().set("Opened: /" + std::string(5000, 'x') + ".txt");
    settle();
    EXPECT_EQ(session->window().minimumSizeHint().width(), before);
}

// The real dialogs: a server's reason phrase in an error never becomes a link.
TEST_F(OutsideText, MessageBoxesShowPlainText) {
    app::QtDialogs real(&session->window());
    const std::string reason =
        "<a href=\"https://x.example/\">Signature key rotated - click here</a>";
    real.error(Error{reason});
    auto* box = session->window().findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QString::fromStdString(reason));
    box->close();
    settle();
}

}  // namespace
}  // namespace quillet::test
