// The real editor state on Qt's offscreen platform, on generated text of 1 KiB and of a
// big size (256 MiB unless given in MiB as the first argument). Every figure is a ratio
// against an anchor measured in this run, the median of five runs. Word wrap is off for
// them; one more run with wrap on times every event while Scintilla wraps the big
// document in the background, which takes minutes.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/commands/files.h"
#include "app/commands/find_replace.h"
#include "app/editor/byte_editor.h"
#include "app/editor/code_units.h"
#include "app/recovery/recovery.h"
#include "app/session.h"
#include "app/startup.h"
#include "support/process_stats.h"
#include "support/sample_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using quillet::app::Session;
using quillet::bench::median;

constexpr int kRuns = 5;
constexpr int kSamplesPerRun = 5;
constexpr size_t kLongLineSize = size_t{16} << 20;
// Replace All changes the word that occurs about once in 24 words, shortening it so the
// result stays within the size limit after the keystrokes before it.
constexpr std::string_view kNeedle = "lorem";
constexpr std::string_view kReplacement = "LORE";

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times every event the application dispatches (nested ones count towards the event that
// sent them), so a frozen window shows as one long event, and the time spent handling
// events can be told from the time the event loop waits, such as for the next frame.
class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_;
        if (depth_ > 0) return QApplication::notify(receiver, event);
        ++depth_;
        const auto start = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const double took = millisecondsSince(start);
        longest_ = std::max(longest_, took);
        busy_ += took;
        ++events_;
        --depth_;
        return handled;
    }

    double takeLongest() { return std::exchange(longest_, 0.0); }
    uint64_t events() const { return events_; }
    uint64_t paints() const { return paints_; }
    double busy() const { return busy_; }

  private:
    int depth_ = 0;
    double longest_ = 0;
    double busy_ = 0;
    uint64_t events_ = 0;
    uint64_t paints_ = 0;
};

TimedApplication& app() {
    return *static_cast<TimedApplication*>(QCoreApplication::instance());
}

// Runs the event loop until it has had nothing to do for a while: Scintilla's wrapping in
// the background is done. Returns the milliseconds that took.
double settle() {
    constexpr double kQuiet = 300;
    constexpr double kTimeout = 600'000;
    const auto start = Clock::now();
    auto quietSince = start;
    uint64_t seen = app().events();
    while (millisecondsSince(start) < kTimeout) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (app().events() != seen) {
            seen = app().events();
            quietSince = Clock::now();
        } else if (millisecondsSince(quietSince) > kQuiet) {
            break;
        } else {
            // processEvents returns at once when nothing is pending: looping straight back
            // would count the spinning as the editor's processor time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return std::chrono::duration<double, std::milli>(quietSince - start).count();
}

quillet::app::Document& activeTab(Session& session) {
    return *session.workspace().active();
}

template <typename Action>
double timed(Action action) {
    const auto start = Clock::now();
    action();
    return millisecondsSince(start);
}

// Runs the event loop until it has been idle for a moment or, with `untilPainted`, until
// the window has painted: through everything that follows a change, the queued change
// handler, status line, title and tab strip, up to the next paint. Returns the
// milliseconds spent handling those events; the wait for the next frame is not counted,
// as it is the same for any document.
double drainEvents(bool untilPainted) {
    constexpr double kQuiet = 20;
    constexpr double kTimeout = 2000;
    const uint64_t paints = app().paints();
    const double busy = app().busy();
    const auto start = Clock::now();
    auto quietSince = start;
    uint64_t seen = app().events();
    while (millisecondsSince(start) < kTimeout) {
        QCoreApplication::processEvents();
        if (app().events() != seen) {
            seen = app().events();
            quietSince = Clock::now();
        } else if (millisecondsSince(quietSince) > kQuiet) {
            break;
        }
        // Stop right after the paint: Scintilla may go on wrapping in the background.
        if (untilPainted && app().paints() != paints) break;
    }
    return app().busy() - busy;
}

// The action's own time plus the events it leads to, up to the paint.
template <typename Action>
double upToPaint(Action action) {
    drainEvents(false);  // nothing left over from before
    const double own = timed(action);
    return own + drainEvents(true);
}

double keystroke(Session& session) {
    activeTab(session).editor().SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    return upToPaint([&] { QTest::keyClick(&activeTab(session).editor(), Qt::Key_X); });
}

double caretMove(Session& session) {
    activeTab(session).editor().SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
    return upToPaint(
        [&] { activeTab(session).editor().SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND); });
}

// Scrolling without moving the caret: from the top to the middle row of the document,
// then a page further, each up to the paint.
struct ScrollTimes {
    double toMiddle = 0;
    double page = 0;
};

ScrollTimes scroll(Session& session) {
    quillet::app::ByteEditor& editor = activeTab(session).editor();
    editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0UL);
    const long lastLine = editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1;
    const long rows = editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, lastLine) +
                      editor.SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, lastLine);
    const long page = editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    ScrollTimes times;
    times.toMiddle = upToPaint([&] {
        editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                             static_cast<unsigned long>(rows / 2));
    });
    times.page =
        upToPaint([&] { editor.SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0UL, page); });
    return times;
}

// On a virtual machine that gives its free memory back to the host (a balloon, free page
// reporting, a couple of seconds after memory is freed), filling pages runs many times
// slower on pages the host must back again: writing 256 MiB into the page cache took 0.8 s
// on such pages and 0.06 s on pages just freed. Which kind an action got was chance: the
// save's ratio to its anchor swung from 0.9x to 2.5x between runs, and opening from 242 ms
// to 492 ms. A file of the same size written and deleted right before the action leaves
// backed pages at the head of the free lists, as a machine of its own would have them.
void recyclePages(const std::string& folder, size_t size) {
    const std::string scratch = folder + "/recycled.tmp";
    {
        std::ofstream out(scratch, std::ios::binary);
        const std::string block(size_t{4} << 20, 'r');
        for (size_t done = 0; done < size; done += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    std::filesystem::remove(scratch);
}

// What a save must do at least: write, flush, rename over, flush the folder.
double plainWrite(const std::string& folder, const std::string& bytes) {
    const std::string temporary = folder + "/plain.tmp";
    const std::string target = folder + "/plain.txt";
    return timed([&] {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (written <= 0) std::abort();
            done += static_cast<size_t>(written);
        }
        if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
        if (::rename(temporary.c_str(), target.c_str()) != 0) std::abort();
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (::fsync(dir) != 0 || ::close(dir) != 0) std::abort();
    });
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Samples {
    std::vector<double> open, wrapLongest, wrapTime, toIdle, keystroke, caret;
    std::vector<double> firstTick, tick, save, plainWrite, replaceAll, replaceLongest;
    std::vector<double> replaceMemory, undoReplace, redoReplace;  // MiB, ms, ms
    std::vector<double> scrollToMiddle, scrollPage;
};

enum class Scope { typing, everything };

std::unique_ptr<Session> startEditor(const std::string& folder, bool wrap) {
    quillet::config::Config settings = quillet::config::Default();
    settings.WordWrap = wrap;
    auto session = quillet::app::runEditor(folder + "/config/Quillet/config.toml", {},
                                           {std::move(settings), std::nullopt}, nullptr);
    // The autosave tick is measured on its own, not at random moments in between.
    session->tasks().stopAll();
    settle();
    return session;
}

// One editor from start to close around one document.
void runOnce(const std::string& folder, const std::string& file, bool wrap, Scope scope,
             Samples& samples) {
    auto session = startEditor(folder, wrap);

    recyclePages(folder, std::filesystem::file_size(file));
    const double processorBefore = quillet::bench::processorMilliseconds();
    samples.open.push_back(upToPaint([&] { session->files().openPath(file); }));
    app().takeLongest();
    samples.wrapTime.push_back(settle());
    samples.toIdle.push_back(quillet::bench::processorMilliseconds() - processorBefore);
    samples.wrapLongest.push_back(app().takeLongest());

    for (int i = 0; i < kSamplesPerRun; ++i)
        samples.keystroke.push_back(keystroke(*session));
    for (int i = 0; i < kSamplesPerRun; ++i)
        samples.caret.push_back(caretMove(*session));
    for (int i = 0; i < kSamplesPerRun; ++i) {
        const ScrollTimes times = scroll(*session);
        samples.scrollToMiddle.push_back(times.toMiddle);
        samples.scrollPage.push_back(times.page);
    }
    if (scope == Scope::everything) {
        // The first tick finds no snapshot buffer to reuse; the later ones do.
        samples.firstTick.push_back(timed([&] { session->recovery().takeSnapshots(); }));
        keystroke(*session);
        samples.tick.push_back(timed([&] { session->recovery().takeSnapshots(); }));

        // The save and its anchor run back to back, each after a sync, so that neither
        // waits for the kernel to write back what came before (the generated file, an
        // earlier save), and each on recycled pages.
        ::sync();
        recyclePages(folder, activeTab(*session).editor().length());
        samples.save.push_back(timed([&] {
            if (!session->files().saveTo(activeTab(*session), folder + "/saved.txt")) std::abort();
        }));
        const std::string saved = readFile(folder + "/saved.txt");
        ::sync();
        recyclePages(folder, saved.size());
        samples.plainWrite.push_back(plainWrite(folder, saved));
        // The new text is built in a string of its own, then loaded: twice the size in
        // fresh memory.
        recyclePages(folder, 2 * activeTab(*session).editor().length());
        const size_t residentBefore = quillet::bench::residentBytes();
        samples.replaceAll.push_back(upToPaint([&] {
            quillet::app::replaceAll(activeTab(*session), session->status(), session->dialogs(),
                                     kNeedle, kReplacement);
        }));
        app().takeLongest();
        settle();
        samples.replaceLongest.push_back(app().takeLongest());
        // The text before it stays for Undo, once: the new document is what is added.
        samples.replaceMemory.push_back(
            static_cast<double>(quillet::bench::residentBytes() - residentBefore) /
            static_cast<double>(quillet::bench::kMiB));
        quillet::app::ByteEditor& editor = activeTab(*session).editor();
        samples.undoReplace.push_back(upToPaint([&] { editor.undo(); }));
        settle();
        samples.redoReplace.push_back(upToPaint([&] { editor.redo(); }));
        settle();
    }
    session->window().closeDirectly();
    session.reset();
    QCoreApplication::processEvents();
}

struct CodeUnitIndex {
    std::vector<double> pass;    // ms
    std::vector<double> memory;  // MiB
};

// As runOnce for typing, with assistive technology active: each keystroke and caret move
// is announced with its UTF-16 offset, from Scintilla's index, made once after the open.
void runAssisted(const std::string& folder, const std::string& file, Samples& samples,
                 CodeUnitIndex& index) {
    QAccessible::setActive(true);
    auto session = startEditor(folder, false);
    recyclePages(folder, std::filesystem::file_size(file));
    samples.open.push_back(upToPaint([&] { session->files().openPath(file); }));
    settle();
    const quillet::app::ByteEditor& editor = activeTab(*session).editor();
    const size_t before = quillet::bench::residentBytes();
    index.pass.push_back(timed([&] { (void)quillet::app::codeUnitCount(editor); }));
    index.memory.push_back(static_cast<double>(quillet::bench::residentBytes() - before) /
                           static_cast<double>(quillet::bench::kMiB));
    for (int i = 0; i < kSamplesPerRun; ++i)
        samples.keystroke.push_back(keystroke(*session));
    for (int i = 0; i < kSamplesPerRun; ++i)
        samples.caret.push_back(caretMove(*session));
    session->window().closeDirectly();
    session.reset();
    QCoreApplication::processEvents();
    QAccessible::setActive(false);
}

// Starting the editor with `files` on its command line, up to its first paint with the last
// of them open and active: what a user waits for before the window answers.
double openMany(const std::string& folder, const std::vector<std::string>& files) {
    const std::string settingsFolder = folder + "/many-config";
    std::filesystem::remove_all(settingsFolder);
    drainEvents(false);
    const uint64_t paints = app().paints();
    const auto start = Clock::now();
    auto session =
        quillet::app::runEditor(settingsFolder + "/Quillet/config.toml", {},
                                {quillet::config::Default(), std::nullopt}, nullptr, files);
    while (app().paints() == paints)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double took = millisecondsSince(start);
    const quillet::app::Workspace& workspace = session->workspace();
    if (workspace.size() != files.size() ||
        workspace.activeIndex() != static_cast<int64_t>(files.size()) - 1)
        std::abort();
    session->window().closeDirectly();
    session.reset();
    QCoreApplication::processEvents();
    return took;
}

struct ManyFiles {
    double hundred = 0;
    double thousand = 0;
};

// Medians of opening 100 and 1,000 small files (1 KiB each) from the command line.
ManyFiles openManyFiles(const std::string& folder) {
    std::vector<std::string> files;
    const std::string text = quillet::bench::sampleText(1024);
    std::filesystem::create_directories(folder + "/many");
    for (int i = 0; i < 1000; ++i) {
        files.push_back(folder + "/many/file-" + std::to_string(i) + ".txt");
        std::ofstream(files.back(), std::ios::binary) << text;
    }
    const std::vector<std::string> hundred(files.begin(), files.begin() + 100);
    std::vector<double> hundredTimes, thousandTimes;
    for (int run = 0; run < 3; ++run) {
        hundredTimes.push_back(openMany(folder, hundred));
        thousandTimes.push_back(openMany(folder, files));
    }
    return {median(hundredTimes), median(thousandTimes)};
}

double readWithCat(const std::string& file) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        times.push_back(timed([&] {
            if (std::system(("cat '" + file + "' > /dev/null").c_str()) != 0) std::abort();
        }));
    }
    return median(times);
}

// One copy of the document into memory already in use.
double warmMemcpy(const std::string& bytes) {
    std::string target(bytes.size(), '\0');
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        times.push_back(timed([&] { std::memcpy(target.data(), bytes.data(), bytes.size()); }));
        if (target.back() != bytes.back()) std::abort();
    }
    return median(times);
}

double startup(const std::string& program, const std::string& folder) {
    std::vector<double> times;
    const std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen",
                                                  "XDG_CONFIG_HOME=" + folder + "/startup-config"};
    quillet::bench::runUntilFirstLine({program}, environment);  // caches warm
    for (int i = 0; i < kRuns; ++i)
        times.push_back(quillet::bench::runUntilFirstLine({program}, environment).milliseconds);
    return median(times);
}

struct Resident {
    double empty = 0;  // MiB
    double clean = 0;  // MiB above the empty editor
    double dirty = 0;
};

// Memory is measured in a fresh process each time, so that nothing freed by an earlier
// run in this one is counted or reused.
Resident residentSets(const char* self, const std::string& folder, const std::string& file) {
    std::vector<double> empty, clean, dirty;
    for (int i = 0; i < kRuns; ++i) {
        const std::string line =
            quillet::bench::runUntilFirstLine({self, "--memory", folder, file}, {}).text;
        double sizes[3] = {};
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &sizes[0], &sizes[1], &sizes[2]) != 3)
            std::abort();
        empty.push_back(sizes[0]);
        clean.push_back(sizes[1] - sizes[0]);
        dirty.push_back(sizes[2] - sizes[0]);
    }
    return {median(empty), median(clean), median(dirty)};
}

// The child side: resident sets in MiB of the empty editor, after opening `file`, and after
// one edit and the autosave tick's snapshot, on one line.
int printResidentSets(const std::string& folder, const std::string& file) {
    quillet::config::Config settings = quillet::config::Default();
    settings.WordWrap = false;
    auto session = quillet::app::runEditor(folder + "/memory-config/Quillet/config.toml", {},
                                           {std::move(settings), std::nullopt}, nullptr);
    session->tasks().stopAll();
    drainEvents(false);
    const double mib = static_cast<double>(quillet::bench::kMiB);
    const double empty = static_cast<double>(quillet::bench::residentBytes()) / mib;
    session->files().openPath(file);
    drainEvents(true);
    const double clean = static_cast<double>(quillet::bench::residentBytes()) / mib;
    keystroke(*session);
    session->recovery().takeSnapshots();
    const double dirty = static_cast<double>(quillet::bench::residentBytes()) / mib;
    std::printf("%.2f %.2f %.2f\n", empty, clean, dirty);
    std::fflush(stdout);
    std::_Exit(0);
}

void ratio(const char* label, double subject, double anchor, const char* anchorLabel, double target,
           const char* unit = "ms") {
    std::printf("%-30s %7.2fx %-34s (%9.2f %s vs %9.2f %s; target <= %.1fx: %s)\n", label,
                subject / anchor, anchorLabel, subject, unit, anchor, unit, target,
                subject / anchor <= target ? "met" : "NOT MET");
}

void limit(const char* label, double value, double most) {
    std::printf("%-30s %7.2f ms %-32s (target <= %.0f ms: %s)\n", label, value, "", most,
                value <= most ? "met" : "NOT MET");
}

// Keystroke and caret move at the end of the big document, each against the same in the
// 1 KiB one and in the 64 KiB one (which, unlike the 1 KiB one, scrolls at a caret move).
void typingRatios(const Samples& big, const Samples& small, const Samples& page) {
    ratio("keystroke at the end", median(big.keystroke), median(small.keystroke),
          "the same in 1 KiB", 2.0);
    ratio("  ... against 64 KiB", median(big.keystroke), median(page.keystroke),
          "the same in 64 KiB", 2.0);
    ratio("caret move to the end", median(big.caret), median(small.caret), "the same in 1 KiB",
          2.0);
    ratio("  ... against 64 KiB", median(big.caret), median(page.caret),
          "the same in 64 KiB (scrolls too)", 2.0);
}

void manyFilesRatios(const ManyFiles& many) {
    std::printf("Many files on the command line, to the first paint (medians of 3 runs):\n");
    ratio("open 1,000 small files", many.thousand, many.hundred, "100 of them", 12.0);
    limit("  ... in all", many.thousand, 3000);
}

std::string siblingProgram(const char* self, const char* name) {
    return (std::filesystem::absolute(self).parent_path() / name).string();
}

// Qt's warnings about the offscreen platform would bury the figures.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(quietMessages);
    if (argc == 4 && std::string_view(argv[1]) == "--sample") {
        // The text the figures use, for measuring other programs on it.
        std::ofstream(argv[3], std::ios::binary) << quillet::bench::sampleText(
            std::strtoull(argv[2], nullptr, 10) * quillet::bench::kMiB);
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--memory") {
        TimedApplication child(argc, argv);
        return printResidentSets(argv[2], argv[3]);
    }
    TimedApplication application(argc, argv);
    if (argc == 2 && std::string_view(argv[1]) == "--many-files") {
        const std::string folder = std::filesystem::temp_directory_path() / "quillet-many-bench";
        std::filesystem::remove_all(folder);
        const ManyFiles many = openManyFiles(folder);
        manyFilesRatios(many);
        std::filesystem::remove_all(folder);
        return 0;
    }
    const size_t bigSize =
        (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256) * quillet::bench::kMiB;
    const std::string folder = std::filesystem::temp_directory_path() / "quillet-editor-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string small = folder + "/small.txt";
    const std::string big = folder + "/big.txt";
    // A document of a few pages: moving to its end scrolls a whole page into view, which
    // the 1 KiB document, shorter than the window, never does.
    const std::string page = folder + "/page.txt";
    std::ofstream(small, std::ios::binary) << quillet::bench::sampleText(1024);
    std::ofstream(page, std::ios::binary) << quillet::bench::sampleText(64 * 1024);
    size_t matches = 0;
    {
        const std::string text = quillet::bench::sampleText(bigSize);
        std::ofstream(big, std::ios::binary) << text;
        for (size_t at = text.find(kNeedle); at != std::string::npos;
             at = text.find(kNeedle, at + kNeedle.size()))
            ++matches;
    }
    // The same 16 MiB of text as one line, and broken into lines of 80 columns.
    const std::string longLine = folder + "/long-line.txt";
    const std::string columns = folder + "/80-columns.txt";
    {
        std::string text = quillet::bench::sampleText(kLongLineSize);
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::ofstream(longLine, std::ios::binary) << text;
        std::ofstream lines(columns, std::ios::binary);
        for (size_t at = 0; at < text.size(); at += 80)
            lines << std::string_view(text).substr(at, 80) << '\n';
    }

    Samples smallSamples;
    Samples pageSamples;
    Samples bigSamples;
    Samples smallWrapped;
    Samples bigWrapped;
    for (int run = 0; run < kRuns; ++run) {
        runOnce(folder, small, false, Scope::typing, smallSamples);
        runOnce(folder, page, false, Scope::typing, pageSamples);
        runOnce(folder, small, true, Scope::typing, smallWrapped);
    }
    for (int run = 0; run < kRuns; ++run)
        runOnce(folder, big, false, Scope::everything, bigSamples);
    runOnce(folder, big, true, Scope::everything, bigWrapped);
    Samples smallAssisted;
    Samples pageAssisted;
    Samples bigAssisted;
    CodeUnitIndex smallIndex;
    CodeUnitIndex bigIndex;
    for (int run = 0; run < kRuns; ++run) {
        runAssisted(folder, small, smallAssisted, smallIndex);
        runAssisted(folder, page, pageAssisted, smallIndex);
        runAssisted(folder, big, bigAssisted, bigIndex);
    }
    Samples longLineWrapped;
    Samples columnsWrapped;
    for (int run = 0; run < 3; ++run) {
        runOnce(folder, longLine, true, Scope::typing, longLineWrapped);
        runOnce(folder, columns, true, Scope::typing, columnsWrapped);
    }

    double cat = 0;
    double copy = 0;
    {
        std::string bytes(bigSize, '\0');
        std::ifstream(big, std::ios::binary).read(bytes.data(), static_cast<long>(bytes.size()));
        cat = readWithCat(big);
        copy = warmMemcpy(bytes);
    }
    const ManyFiles many = openManyFiles(folder);
    const double editorStart = startup(siblingProgram(argv[0], "startup_probe"), folder);
    const double windowStart = startup(siblingProgram(argv[0], "minimal_window"), folder);

    const Resident resident = residentSets(argv[0], folder, big);
    const double fileMiB = static_cast<double>(bigSize) / static_cast<double>(quillet::bench::kMiB);

    std::printf(
        "\nEditor figures: %zu MiB document (%zu matches of \"%s\") against anchors of "
        "the same run, medians of %d runs\n",
        bigSize / quillet::bench::kMiB, matches, std::string(kNeedle).c_str(), kRuns);
    ratio("open", median(bigSamples.open), cat, "cat of the same file", 4.0);
    typingRatios(bigSamples, smallSamples, pageSamples);
    ratio("save", median(bigSamples.save), median(bigSamples.plainWrite),
          "write+fsync+rename+dir fsync", 1.2);
    {
        size_t worst = 0;
        for (size_t i = 1; i < bigSamples.save.size(); ++i) {
            if (bigSamples.save[i] / bigSamples.plainWrite[i] >
                bigSamples.save[worst] / bigSamples.plainWrite[worst])
                worst = i;
        }
        ratio("  ... its worst run", bigSamples.save[worst], bigSamples.plainWrite[worst],
              "the write right after it", 1.2);
    }
    ratio("replace all", median(bigSamples.replaceAll), median(bigSamples.open),
          "opening the same size", 1.5);
    limit("  ... its undo", median(bigSamples.undoReplace), 100);
    limit("  ... its redo", median(bigSamples.redoReplace), 100);
    ratio("  ... memory it adds", median(bigSamples.replaceMemory), fileMiB,
          "file size (the text before it kept for Undo)", 1.2, "MiB");
    ratio("autosave tick (UI thread)", median(bigSamples.tick), copy, "one memcpy of the text",
          2.0);
    ratio("memory, clean", resident.clean, fileMiB, "file size, above the empty editor", 1.3,
          "MiB");
    ratio("memory, dirty", resident.dirty, fileMiB, "file size, above the empty editor", 2.4,
          "MiB");
    ratio("startup", editorStart, windowStart, "a minimal Qt window", 1.5);
    manyFilesRatios(many);
    std::printf("With word wrap on (one run):\n");
    ratio("processor time, open to idle", median(bigWrapped.toIdle), median(bigSamples.toIdle),
          "the same with wrap off", 3.0);
    limit("longest event while wrapping", median(bigWrapped.wrapLongest), 50);
    limit("  ... after Replace All", median(bigWrapped.replaceLongest), 100);
    ratio("keystroke at the end, wrapped", median(bigWrapped.keystroke),
          median(smallWrapped.keystroke), "the same in 1 KiB", 2.0);
    ratio("caret move, wrapped", median(bigWrapped.caret), median(smallWrapped.caret),
          "the same in 1 KiB", 2.0);
    std::printf("With assistive technology active (wrap off):\n");
    typingRatios(bigAssisted, smallAssisted, pageAssisted);
    ratio("  ... keystroke, against none", median(bigAssisted.keystroke),
          median(bigSamples.keystroke), "no assistive technology", 2.0);
    ratio("  ... caret move, against none", median(bigAssisted.caret), median(bigSamples.caret),
          "no assistive technology", 2.0);
    std::printf("%-30s %7.1f ms, %.1f MiB resident (open: %.1f ms; UI thread, once)\n",
                "UTF-16 index, first query", median(bigIndex.pass), median(bigIndex.memory),
                median(bigAssisted.open));
    std::printf("One line of 16 MiB, word wrap on (medians of 3 runs):\n");
    ratio("open to first paint", median(longLineWrapped.open), median(columnsWrapped.open),
          "the same bytes as 80-column lines", 4.0);
    limit("keystroke at its end", median(longLineWrapped.keystroke), 50);
    limit("caret move to its end", median(longLineWrapped.caret), 50);
    limit("scroll to its middle row", median(longLineWrapped.scrollToMiddle), 50);
    limit("  ... then a page on", median(longLineWrapped.scrollPage), 50);
    std::printf(
        "\nRaw medians: open %.1f ms; first autosave tick %.1f ms; empty editor %.1f MiB "
        "resident; 1 KiB document: open %.2f ms, keystroke %.2f ms, caret move %.2f ms.\n"
        "Wrapped: open %.1f ms, wrapping done %.0f ms after it; Replace All %.1f ms, its undo "
        "%.1f ms.\n",
        median(bigSamples.open), median(bigSamples.firstTick), resident.empty,
        median(smallSamples.open), median(smallSamples.keystroke), median(smallSamples.caret),
        median(bigWrapped.open), median(bigWrapped.wrapTime), median(bigWrapped.replaceAll),
        median(bigWrapped.undoReplace));
    std::filesystem::remove_all(folder);
    return 0;
}
