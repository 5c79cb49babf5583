// The Preferences dialog applies its four settings together on Save.
#include "app/commands/preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "editor_fixture.h"

namespace quillet::test {
namespace {

// field<Field>(row) takes the widget of one row of the front recorded dialog. qobject_cast yields
// nullptr if that widget is not of type Field.
class Preferences : public EditorTest {
  protected:
    template <typename Field>
    Field* field(int row) {
        return qobject_cast<Field*>(dialogs->front().rows.at(static_cast<size_t>(row)).field);
    }
};

TEST_F(Preferences, ShowsTheCurrentSettings) {
    app::showPreferences(session->settings(), session->dialogs());
    ASSERT_EQ(dialogs->front().title, "Preferences");
    const std::vector<app::FormRow>& rows = dialogs->front().rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label, "Theme");
    EXPECT_EQ(rows[3].label, "Update manifest");
    // The row order is 0 theme combo box, 1 wrap check box, 2 line-numbers check box, 3 update
    // address line edit.
    EXPECT_EQ(field<QComboBox>(0)->currentText(), "system");
    EXPECT_EQ(field<QComboBox>(0)->placeholderText(), "(Select one)");
    EXPECT_EQ(field<QCheckBox>(1)->text(), "Wrap long lines");
    EXPECT_TRUE(field<QCheckBox>(2)->isChecked());
    EXPECT_EQ(field<QLineEdit>(3)->text(), QString::fromUtf8(config::Default().UpdateURL));
    // The address is read whole, not cut off by a narrow field.
    const QLineEdit* address = field<QLineEdit>(3);
    // The field is at least as wide as its text, so the whole address is visible.
    EXPECT_GE(address->minimumWidth(), address->fontMetrics().horizontalAdvance(address->text()));
    // Answering false cancels, leaving the dialog list empty for the fixture.
    dialogs->answer(false);
}

TEST_F(Preferences, SaveAppliesEverythingAndCancelNothing) {
    app::showPreferences(session->settings(), session->dialogs());
    // Combo index 2 is the "dark" theme, as the checks after Save confirm.
    field<QComboBox>(0)->setCurrentIndex(2);
    field<QCheckBox>(1)->setChecked(false);
    field<QCheckBox>(2)->setChecked(false);
    // The surrounding spaces are trimmed on Save, as the UpdateURL check below shows.
    field<QLineEdit>(3)->setText("  https://example.org/updates/latest.toml  ");
    // The same four edits are cancelled first; none of them reaches the settings.
    dialogs->answer(false);
    EXPECT_EQ(session->settings().values(), config::Default());

    app::showPreferences(session->settings(), session->dialogs());
    field<QComboBox>(0)->setCurrentIndex(2);
    field<QCheckBox>(1)->setChecked(false);
    field<QCheckBox>(2)->setChecked(false);
    field<QLineEdit>(3)->setText("  https://example.org/updates/latest.toml  ");
    dialogs->answer(true);
    settle();
    EXPECT_EQ(session->settings().values().Theme, "dark");
    EXPECT_FALSE(session->settings().values().WordWrap);
    EXPECT_FALSE(session->settings().values().ShowLineNumbers);
    EXPECT_EQ(session->settings().values().UpdateURL, "https://example.org/updates/latest.toml");
    EXPECT_EQ(activeTab().editor().SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL), 0);
    // The file written on Save reads back equal to the settings held in memory.
    EXPECT_EQ(config::Load(folder.file("Quillet/config.toml")).config,
              session->settings().values());
    // The theme reached the application and the editor's colours.
    EXPECT_LT(QApplication::palette().color(QPalette::Base).lightness(), 100);
    EXPECT_LT(QColor(static_cast<QRgb>(activeTab().editor().SendScintilla(
                         QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT)))
                  .lightness(),
              100);
    QAction* numbers = nullptr;
    for (QAction* menu : session->window().menuBar()->actions()) {
        // iconText() drops the access-key '&', so it compares with the plain title.
        if (menu->iconText() != "View") continue;
        for (QAction* action : menu->menu()->actions()) {
            if (action->iconText() == "Line Numbers") numbers = action;
        }
    }
    ASSERT_NE(numbers, nullptr);
    EXPECT_FALSE(numbers->isChecked());

    // The theme goes back to system, undoing the dark palette set on the whole application before
    // the test ends.
    app::showPreferences(session->settings(), session->dialogs());
    field<QComboBox>(0)->setCurrentIndex(0);
    dialogs->answer(true);
    settle();
}

TEST_F(Preferences, AnAddressTooLongForTheSettingsFileIsRefused) {
    app::showPreferences(session->settings(), session->dialogs());
    // Soft hyphens are written as \u00ad, six bytes each in the settings file.
    field<QLineEdit>(3)->setText("https://example.org/" + QString(20000, QChar(0x00AD)));
    // Wrap is changed before Save, so the test can show that this valid change survives the
    // refusal too.
    field<QCheckBox>(1)->setChecked(false);
    dialogs->answer(true);
    // The refusal is a second dialog over the form. dismiss() takes it off, leaving the form at
    // the front.
    ASSERT_EQ(dialogs->count(), 2u);
    EXPECT_EQ(dialogs->dismiss().message, "Update manifest URL is too long");
    // The refusal applies none of the changes, not even the valid wrap change.
    EXPECT_EQ(session->settings().values(), config::Default());

    // The form is still open with every change in it: a shorter address saves them all.
    ASSERT_EQ(dialogs->front().title, "Preferences");
    EXPECT_FALSE(field<QCheckBox>(1)->isChecked());
    field<QLineEdit>(3)->setText("https://example.org/latest.toml");
    dialogs->answer(true);
    settle();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_FALSE(session->settings().values().WordWrap);
    EXPECT_EQ(session->settings().values().UpdateURL, "https://example.org/latest.toml");
}

}  // namespace
}  // namespace quillet::test
