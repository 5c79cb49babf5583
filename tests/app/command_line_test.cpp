// `quillet [FILE...]`: what the command line asks for, and the files it opens.
#include "app/command_line.h"

#include "app/commands/files.h"
#include "app/commands/tabs.h"
#include "base/paths.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

// Each case gives the full argument list with the program name first. A missing exitStatus means
// the editor goes on to start, and messageStart is matched only as a prefix of the message.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> files;
    std::optional<int> exitStatus;
    std::string messageStart;  // empty: no message
};

// The table also pins down some rules. A name that is not UTF-8 passes through unchanged. After
// "--", "-v" is taken as a file. Once -v, --help or an unknown option appears, no files are
// returned, whatever their position.
TEST(CommandLine, ReadsFilesOrAnswersWithTextAndAStatus) {
    const std::vector<CommandCase> cases = {
        {"nothing", {"quillet"}, {}, std::nullopt, ""},
        {"files in order",
         {"quillet", "b.txt", "a b.txt", "/x/c"},
         {"b.txt", "a b.txt", "/x/c"},
         std::nullopt,
         ""},
        {"a name that is no UTF-8", {"quillet", "caf\xE9.txt"}, {"caf\xE9.txt"}, std::nullopt, ""},
        {"a dash name after --", {"quillet", "--", "-v"}, {"-v"}, std::nullopt, ""},
        {"--version", {"quillet", "--version"}, {}, 0, "Quillet 0.3.0\n"},
        {"-v with files", {"quillet", "a.txt", "-v"}, {}, 0, "Quillet 0.3.0\n"},
        {"--help", {"quillet", "--help"}, {}, 0, "Usage: quillet [options] [FILE...]\n"},
        {"an unknown option",
         {"quillet", "--frobnicate", "a.txt"},
         {},
         2,
         "quillet: Unknown option 'frobnicate'.\nUsage: quillet [options] [FILE...]\n"},
    };
    for (const CommandCase& c : cases) {
        // The case name labels any failure, so the failing row of the table can be found.
        SCOPED_TRACE(c.name);
        const app::CommandLine command = app::readCommandLine(c.arguments);
        EXPECT_EQ(command.files, c.files);
        EXPECT_EQ(command.exitStatus, c.exitStatus);
        // An empty messageStart requires an empty message, not just any message.
        if (c.messageStart.empty()) {
            EXPECT_TRUE(command.message.isEmpty());
        } else {
            EXPECT_TRUE(command.message.startsWith(QString::fromStdString(c.messageStart)))
                << command.message.toStdString();
        }
    }
}

// SetUp is emptied so that no editor is started before the test chooses its files. Each test calls
// startWith instead, which passes the files as the last argument to runEditor.
class CommandLineFiles : public EditorTest {
  protected:
    void SetUp() override {}
    void startWith(std::vector<std::string> files) {
        auto scripted = std::make_unique<ScriptedDialogs>();
        // The raw pointer is kept before the unique_ptr moves into the session, which owns the
        // dialogs from then on.
        dialogs = scripted.get();
        // No update keys and the default settings with no load error, as in the fixture's own
        // start.
        session = app::runEditor(folder.file("Quillet/config.toml"), {},
                                 config::Loaded{config::Default(), std::nullopt},
                                 std::move(scripted), std::move(files));
        settle();
    }
};

// Four arguments: a readable file, the folder itself, a missing file in a missing folder, and
// another readable file. The folder is refused and the rest open in order, which gives three tabs
// with the last one, at index 2, active.
TEST_F(CommandLineFiles, OpenInOrderTheLastActiveAMissingOneBoundAndAnUnreadableOneReported) {
    writeAll(folder.file("one.txt"), "one");
    writeAll(folder.file("two.txt"), "two");
    startWith({folder.file("one.txt"), folder.path(), folder.file("new/notes.txt"),
               folder.file("two.txt")});

    ASSERT_EQ(dialogs->count(), 1u);  // the folder, refused as File > Open refuses it
    EXPECT_EQ(dialogs->dismiss().message,
              QString::fromUtf8(folder.path() + " is not a regular file"));
    ASSERT_EQ(session->workspace().size(), 3u);  // the untitled start-up tab was replaced
    EXPECT_EQ(text(*session->workspace().documents()[0]), "one");
    // The missing file becomes a tab bound to its path, unmodified and with nothing written yet.
    EXPECT_EQ(session->workspace().documents()[1]->path(), folder.file("new/notes.txt"));
    EXPECT_FALSE(session->workspace().documents()[1]->isModified());
    EXPECT_EQ(session->workspace().activeIndex(), 2);
    EXPECT_EQ(title(), QString::fromUtf8("two.txt \u2014 Quillet"));

    // The bound tab's first save creates the file, folder and all.
    session->workspace().activate(1);
    EXPECT_EQ(title(), QString::fromUtf8("notes.txt \u2014 Quillet"));
    // Typing before the save makes it write the text; the save has to create the missing new/
    // folder.
    type("first words");
    session->files().save();
    EXPECT_EQ(readAll(folder.file("new/notes.txt")), "first words");
}

// A relative argument is resolved against the working folder at start-up, and both paths come out
// absolute.
TEST_F(CommandLineFiles, ARelativePathIsTheWorkingFolders) {
    writeAll(folder.file("here.txt"), "here");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    startWith({"here.txt", "./later.txt"});
    // The working folder is restored before any ASSERT can return early, so later tests do not run
    // inside the temporary folder.
    std::filesystem::current_path(previous);
    ASSERT_EQ(session->workspace().size(), 2u);
    EXPECT_EQ(session->workspace().documents()[0]->path(), folder.file("here.txt"));
    EXPECT_EQ(session->workspace().documents()[1]->path(), folder.file("later.txt"));
}

// A recovery file under the settings folder makes the start-up ask about recovery. The
// command-line file opens only after that answer, behind the recovered tab, and is the active one.
TEST_F(CommandLineFiles, TheRecoveryQuestionComesFirst) {
    std::filesystem::create_directories(folder.file("Quillet/recovery"));
    writeAll(folder.file("Quillet/recovery/aaaa.recovery"), "path=\nrecovered");
    writeAll(folder.file("one.txt"), "one");
    startWith({folder.file("one.txt")});
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Recover unsaved tabs?");
    EXPECT_EQ(session->workspace().size(), 1u);  // nothing opened behind the question
    dialogs->answer(true);
    settle();
    ASSERT_EQ(session->workspace().size(), 2u);
    EXPECT_EQ(text(*session->workspace().documents()[0]), "recovered");
    EXPECT_EQ(text(*session->workspace().documents()[1]), "one");
    EXPECT_EQ(session->workspace().activeIndex(), 1);
}

}  // namespace
}  // namespace quillet::test
