// The real dialog layer: what Enter does in Find and Replace, and a refused form.
#include "app/window/qt_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include "app/commands/files.h"
#include "app/commands/find_replace.h"
#include "app/commands/preferences.h"
#include "app/commands/tabs.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

class RealDialogs : public EditorTest {
  protected:
    // The session is started here with default settings, no loaded file and nullptr as the last
    // argument. The dialogs it shows are then found as real QDialog children of the window.
    void SetUp() override {
        session = app::runEditor(folder.file("Quillet/config.toml"), {},
                                 config::Loaded{config::Default(), std::nullopt}, nullptr);
        settle();
    }
    // The dialog shown last over the window.
    QDialog* topDialog() {
        // The last visible dialog that findChildren returns wins.
        QDialog* top = nullptr;
        for (QDialog* dialog : session->window().findChildren<QDialog*>()) {
            if (dialog->isVisible()) top = dialog;
        }
        return top;
    }
    void pressEnterIn(QLineEdit* field) {
        // Focus goes to the field first, so the key reaches the dialog as if the user typed it
        // there.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
};

TEST_F(RealDialogs, EnterInAFindFieldFindsTheNextMatch) {
    // "abc abc": the second match starts at offset 4, which is column 5.
    writeAll(folder.file("doc.txt"), "abc abc");
    session->files().openPath(folder.file("doc.txt"));
    settle();

    session->search().showReplace();
    QDialog* replace = topDialog();
    ASSERT_NE(replace, nullptr);
    // Index 0 is taken as the find field and index 1 as the replace field. Enter in either one
    // finds the next match.
    QLineEdit* find = replace->findChildren<QLineEdit*>().at(0);
    find->setText("abc");
    pressEnterIn(find);
    EXPECT_EQ(status(), "Found at line 1, column 1");
    EXPECT_TRUE(replace->isVisible());  // Replace stays open for the next step
    pressEnterIn(replace->findChildren<QLineEdit*>().at(1));
    EXPECT_EQ(status(), "Found at line 1, column 5");
    replace->close();
    settle();

    session->search().showFind();
    QDialog* findDialog = topDialog();
    ASSERT_NE(findDialog, nullptr);
    // The Find dialog has a single line edit.
    QLineEdit* entry = findDialog->findChild<QLineEdit*>();
    entry->setText("abc");
    pressEnterIn(entry);
    EXPECT_EQ(status(), "Found at line 1, column 1");
}

// Enter gives the answer that loses nothing: the tab stays, and so does the file another
// program changed.
TEST_F(RealDialogs, EnterAtAQuestionThatDiscardsOrOverwritesAnswersNo) {
    type("unsaved");
    app::closeTab(session->workspace(), session->dialogs(), 0);
    auto* question = qobject_cast<QMessageBox*>(topDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Close this tab and discard its unsaved changes?");
    // Return answers No, so the tab and its unsaved text stay.
    QTest::keyClick(question, Qt::Key_Return);
    settle();
    EXPECT_EQ(session->workspace().size(), 1u);
    EXPECT_EQ(text(activeTab()), "unsaved");

    const std::string path = folder.file("theirs.txt");
    writeAll(path, "mine");
    session->files().openPath(path);
    settle();
    type("x");
    // The file changes on disk after it was opened, so saving asks before overwriting it.
    writeAll(path, "changed by another program");
    session->files().save();
    question = qobject_cast<QMessageBox*>(topDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), "File changed on disk");
    // Return answers No, keeping the other program's text on disk.
    QTest::keyClick(question, Qt::Key_Return);
    settle();
    EXPECT_EQ(readAll(path), "changed by another program");
}

TEST_F(RealDialogs, APreferencesRefusalKeepsTheDialogOpen) {
    app::showPreferences(session->settings(), session->dialogs());
    // A QPointer becomes null if the dialog is deleted after an accepted save, which the final
    // check allows for.
    const QPointer<QDialog> preferences = topDialog();
    ASSERT_NE(preferences, nullptr);
    // The first check box is the wrap setting, as the WordWrap checks below show.
    preferences->findChild<QCheckBox*>()->setChecked(false);
    preferences->findChild<QLineEdit*>()->setText("https://example.org/" +
                                                  QString(20000, QChar(0x00AD)));
    pressEnterIn(preferences->findChild<QLineEdit*>());
    EXPECT_TRUE(preferences->isVisible());
    // The refusal box is a child of the Preferences dialog, not of the window.
    auto* refusal = preferences->findChild<QMessageBox*>();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->text(), "Update manifest URL is too long");
    // Wrap is still on: the refused Save applied nothing.
    EXPECT_TRUE(session->settings().values().WordWrap);
    refusal->close();
    preferences->findChild<QLineEdit*>()->setText("https://example.org/latest.toml");
    pressEnterIn(preferences->findChild<QLineEdit*>());
    EXPECT_TRUE(preferences.isNull() || !preferences->isVisible());  // closed, deleted soon
    EXPECT_FALSE(session->settings().values().WordWrap);
}

}  // namespace
}  // namespace quillet::test
