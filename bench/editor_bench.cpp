// The real editor state on Qt's offscreen platform: per-keystroke and caret-move cost at
// the end of a big document against the same in a 1 KiB document, and opening against
// reading the same bytes. Each figure is a ratio against its anchor from the same run.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/files.h"
#include "app/startup.h"
#include "app/tab_strip.h"
#include "support/sample_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using quillet::app::editorState;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One typed character at the end, through the key event, the change handler and a paint.
double keystroke(editorState& state) {
    quillet::app::documentTab& tab = *quillet::app::activeDoc(state);
    tab.editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QCoreApplication::processEvents();
    const auto start = Clock::now();
    QTest::keyClick(tab.editor, Qt::Key_X);
    QCoreApplication::processEvents();
    tab.editor->viewport()->repaint();
    return millisecondsSince(start);
}

// The caret to the end and back to the start, with a paint after each move.
double caretMove(editorState& state) {
    quillet::app::documentTab& tab = *quillet::app::activeDoc(state);
    tab.editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
    QCoreApplication::processEvents();
    const auto start = Clock::now();
    tab.editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QCoreApplication::processEvents();
    tab.editor->viewport()->repaint();
    return millisecondsSince(start);
}

struct Figures {
    double open = 0;
    double keystroke = 0;
    double caret = 0;
};

Figures measure(const std::string& folder, const std::string& file, int runs) {
    Figures figures;
    std::vector<double> opens;
    std::vector<double> keys;
    std::vector<double> carets;
    for (int run = 0; run < runs; ++run) {
        auto state = quillet::app::runEditor(folder + "/config/Quillet/config.toml", {},
                                             quillet::config::Default(), nullptr);
        QCoreApplication::processEvents();
        auto start = Clock::now();
        quillet::app::openPath(*state, file);
        QCoreApplication::processEvents();
        state->window->repaint();
        opens.push_back(millisecondsSince(start));
        for (int i = 0; i < 5; ++i)
            keys.push_back(keystroke(*state));
        for (int i = 0; i < 5; ++i)
            carets.push_back(caretMove(*state));
        state->window->closeDirectly();
        state.reset();
        QCoreApplication::processEvents();
    }
    figures.open = median(opens);
    figures.keystroke = median(keys);
    figures.caret = median(carets);
    return figures;
}

double readWithCat(const std::string& file) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        if (std::system(("cat '" + file + "' > /dev/null").c_str()) != 0) std::abort();
        times.push_back(millisecondsSince(start));
    }
    return median(times);
}

void ratio(const char* label, double subject, double anchor, const char* anchorLabel,
           double target) {
    std::printf("%-36s %8.2fx %s (%.2f ms vs %.2f ms; target <= %.1fx: %s)\n", label,
                subject / anchor, anchorLabel, subject, anchor, target,
                subject / anchor <= target ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const size_t bigSize =
        (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100) * quillet::bench::kMiB;
    const std::string folder = std::filesystem::temp_directory_path() / "quillet-editor-bench";
    std::filesystem::create_directories(folder);
    const std::string small = folder + "/small.txt";
    const std::string big = folder + "/big.txt";
    std::ofstream(small, std::ios::binary) << quillet::bench::sampleText(1024);
    std::ofstream(big, std::ios::binary) << quillet::bench::sampleText(bigSize);

    const Figures smallFigures = measure(folder, small, 5);
    const Figures bigFigures = measure(folder, big, 5);
    const double cat = readWithCat(big);
    std::printf("\nEditor figures, %zu MiB document against 1 KiB (medians):\n",
                bigSize / quillet::bench::kMiB);
    ratio("open", bigFigures.open, cat, "cat of the same file", 4.0);
    ratio("keystroke at the end", bigFigures.keystroke, smallFigures.keystroke, "the same in 1 KiB",
          2.0);
    ratio("caret move to the end", bigFigures.caret, smallFigures.caret, "the same in 1 KiB", 2.0);
    std::filesystem::remove_all(folder);
    return 0;
}
