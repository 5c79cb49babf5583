// What one build of QScintilla shows for a fixed set of documents, fonts, widths and
// seeded edit scripts, read through Scintilla's own messages and written one fact per line.
// The same source is built against our patched library and against stock QScintilla;
// compare.py puts the two dumps side by side.
//
// Every line starts with the case it belongs to, so the first difference names a repro:
//   <document> <font> <width> <wrap> <step> <fact...>
#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QThread>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <Qsci/qsciscintillabase.h>

#include "ILoader.h"

namespace {

using Sci = QsciScintillaBase;

struct Sample {
    const char* name;
    std::string text;
};

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Documents of every kind of text the editor keeps byte for byte.
std::vector<Sample> samples() {
    return {
        {"ascii", "The quick brown fox jumps over the lazy dog.\nint main() { return 0; }\n" +
                      repeat("words of prose that wrap ", 12) + "\n"},
        {"long-words", repeat("abcdefghij", 40) + "\n" + repeat("x ", 150) + "\n"},
        {"tabs", "\tone\n\t\ttwo\tthree\n  \t mixed\t\tend\n"},
        {"line-ends", "crlf\r\nlone cr\rlf\n\r\ncr cr lf\r\r\nlast"},
        {"latin-greek-cyrillic",
         "caf\xC3\xA9 na\xC3\xAFve \xCE\xA9mega \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 " +
             repeat("\xC3\xA9t\xC3\xA9 ", 30) + "\n"},
        {"cjk",
         repeat("\xE4\xB8\xAD\xE6\x96\x87 text \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E, ", 12) + "\n"},
        {"hangul",
         repeat("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xED\x85\x8D\xEC\x8A\xA4\xED\x8A\xB8 ", 14) +
             "END\n1. \xED\x95\x9C \xE2\x86\x92 x\n"},
        {"devanagari",
         repeat("\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 abc ",
                12) +
             "\n"},
        {"thai",
         repeat("\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5 x ", 15) +
             "\n"},
        {"arabic-hebrew",
         "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 world \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D end\n"},
        {"emoji-marks",
         "emoji \xF0\x9F\x98\x80 and cafe\xCC\x81 a \xCC\x81"
         "b\n"},
        {"invalid-nul-controls",
         std::string("bad \xC3 byte \xFF\xFE nul\0here \x01\x1F c1 \xC2\x85 \xC2\x9F\n", 36)},
        {"separators", "line\xE2\x80\xA8separator\xE2\x80\xA9paragraph\n"},
        {"bom", "\xEF\xBB\xBFword word " + repeat("after the mark ", 10) + "\n"},
    };
}

// Snippets the edit scripts insert: line ends, pieces of characters, whole characters.
const std::vector<std::string> kSnippets = {"x",
                                            " ",
                                            "\n",
                                            "\r",
                                            "\r\n",
                                            "\xC3",
                                            "\xA9",
                                            "\xC3\xA9",
                                            "\xE4\xB8\xAD",
                                            "\xED\x95\x9C ",
                                            "word ",
                                            std::string("\0", 1),
                                            "\t",
                                            "\xF0\x9F\x98\x80",
                                            "long line of words here "};

void load(Sci& editor, const std::string& text) {
    auto* loader = reinterpret_cast<ILoader*>(
        editor.SendScintilla(Sci::SCI_CREATELOADER, static_cast<unsigned long>(text.size()),
                             static_cast<long>(Sci::SC_DOCUMENTOPTION_STYLES_NONE)));
    if (loader->AddData(text.data(), static_cast<Sci_Position>(text.size())) != 0) std::abort();
    void* document = loader->ConvertToDocument();
    editor.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, document);
    editor.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, document);
    editor.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    editor.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1L);
    editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    editor.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
}

// Idle time wraps what is left: small documents are wrapped whole by both builds.
void settle() {
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

std::string textOf(Sci& editor) {
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    const auto* bytes =
        reinterpret_cast<const char*>(editor.SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    return {bytes, static_cast<size_t>(length)};
}

// UTF-16 code units of bytes as Scintilla counts them: an invalid byte is one unit.
long utf16Units(std::string_view bytes) {
    long units = 0;
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t width = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 1;
        bool valid = width > 1 && i + width <= bytes.size();
        for (size_t k = 1; valid && k < width; ++k)
            valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (valid && width == 3) {
            const unsigned second = static_cast<unsigned char>(bytes[i + 1]);
            valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
        }
        if (valid && width == 4) {
            const unsigned second = static_cast<unsigned char>(bytes[i + 1]);
            valid = !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }
        if (!valid) width = 1;
        units += width == 4 ? 2 : 1;
        i += width;
    }
    return units;
}

void dump(Sci& editor, const std::string& key, bool positions) {
    const std::string text = textOf(editor);
    uint64_t hash = 1469598103934665603ULL;
    for (const char byte : text)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    std::printf("%s bytes %zu %016" PRIx64 "\n", key.c_str(), text.size(), hash);
    const long lines = editor.SendScintilla(Sci::SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line) {
        const long start = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const long index = editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line,
                                                Sci::SC_LINECHARACTERINDEX_UTF16);
        std::printf(
            "%s line %ld start %ld rows %ld u16 %ld oracle %ld bom %d\n", key.c_str(), line, start,
            editor.SendScintilla(Sci::SCI_WRAPCOUNT, line), index,
            utf16Units(std::string_view(text).substr(0, static_cast<size_t>(start))),
            std::string_view(text).substr(static_cast<size_t>(start)).starts_with("\xEF\xBB\xBF")
                ? 1
                : 0);
    }
    if (!positions) return;
    for (long position = 0; position <= static_cast<long>(text.size()); ++position) {
        const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
        const long x = editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position);
        const long y = editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position);
        std::printf("%s pos %ld line %ld x %ld y %ld\n", key.c_str(), position, line, x, y);
    }
    const long height = editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL);
    for (long y = height / 2; y < 400; y += height) {
        for (long x = 5; x < 600; x += 37) {
            std::printf("%s hit %ld %ld -> %ld\n", key.c_str(), x, y,
                        editor.SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE,
                                             static_cast<unsigned long>(x), y));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--shot") {
        // The Korean line of the issue at 420 pixels, wrapped, in the fixed-pitch font, with
        // a selection: a picture to put beside the other build's.
        Sci editor;
        editor.resize(420, 200);
        editor.show();
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        editor.SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_DEFAULT,
                             fixed.family().toUtf8().constData());
        editor.SendScintilla(Sci::SCI_STYLECLEARALL);
        load(editor,
             repeat("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xED\x85\x8D\xEC\x8A\xA4\xED\x8A\xB8 ",
                    14) +
                 "END");
        editor.SendScintilla(Sci::SCI_SETWRAPMODE, static_cast<long>(Sci::SC_WRAP_WORD));
        editor.SendScintilla(Sci::SCI_SETSEL, 10UL, 40L);
        settle();
        return editor.grab().save(argv[2]) ? 0 : 1;
    }
    const unsigned seed = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1;
    const int scripts = argc > 2 ? std::atoi(argv[2]) : 2;
    struct FontChoice {
        const char* name;
        QFont font;
    };
    const FontChoice fonts[] = {
        {"fixed", QFontDatabase::systemFont(QFontDatabase::FixedFont)},
        {"proportional", QFont("DejaVu Sans", 10)},
    };
    for (const Sample& sample : samples()) {
        for (const FontChoice& font : fonts) {
            for (const int width : {300, 520}) {
                for (const bool wrap : {false, true}) {
                    Sci editor;
                    editor.resize(width, 400);
                    editor.show();
                    editor.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
                    editor.SendScintilla(Sci::SCI_SETEOLMODE, static_cast<long>(Sci::SC_EOL_LF));
                    editor.SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_DEFAULT,
                                         font.font.family().toUtf8().constData());
                    editor.SendScintilla(
                        Sci::SCI_STYLESETSIZE, Sci::STYLE_DEFAULT,
                        static_cast<long>(font.font.pointSize() > 0 ? font.font.pointSize() : 10));
                    editor.SendScintilla(Sci::SCI_STYLECLEARALL);
                    editor.SendScintilla(Sci::SCI_SETMARGINWIDTHN, 1, 0L);
                    load(editor, sample.text);
                    editor.SendScintilla(
                        Sci::SCI_SETWRAPMODE,
                        static_cast<long>(wrap ? Sci::SC_WRAP_WORD : Sci::SC_WRAP_NONE));
                    settle();
                    const std::string key = std::string(sample.name) + " " + font.name + " " +
                                            std::to_string(width) + " " +
                                            (wrap ? "wrap" : "nowrap");
                    dump(editor, key + " loaded", true);
                    if (!wrap || width != 300) continue;
                    // A document made through the loader, as the editor makes the next one
                    // while this one is shown, must leave this view's rows alone.
                    {
                        const long lines = editor.SendScintilla(Sci::SCI_GETLINECOUNT);
                        std::vector<long> before;
                        for (long line = 0; line < lines; ++line)
                            before.push_back(
                                editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
                        auto* loader = reinterpret_cast<ILoader*>(editor.SendScintilla(
                            Sci::SCI_CREATELOADER, 16UL,
                            static_cast<long>(Sci::SC_DOCUMENTOPTION_STYLES_NONE)));
                        loader->Release();
                        for (long line = 0; line < lines; ++line)
                            std::printf("%s view %ld %ld %ld\n", (key + " loader").c_str(), line,
                                        before[static_cast<size_t>(line)],
                                        editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
                        // Stock's view is left without its rows: a new document sets it right.
                        load(editor, sample.text);
                        settle();
                    }
                    // Seeded edit scripts, with undo and redo, on this document.
                    for (int script = 0; script < scripts; ++script) {
                        std::mt19937 random(seed * 1000 + static_cast<unsigned>(script));
                        for (int step = 0; step < 12; ++step) {
                            const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
                            const unsigned choice = random() % 6;
                            const auto at = static_cast<unsigned long>(random() % (length + 1));
                            if (choice <= 2) {
                                const std::string& snippet = kSnippets[random() % kSnippets.size()];
                                editor.SendScintilla(Sci::SCI_SETTARGETRANGE, at,
                                                     static_cast<long>(at));
                                editor.SendScintilla(Sci::SCI_REPLACETARGET,
                                                     static_cast<unsigned long>(snippet.size()),
                                                     snippet.data());
                            } else if (choice == 3) {
                                const long count = std::min<long>(length - static_cast<long>(at),
                                                                  static_cast<long>(random() % 12));
                                editor.SendScintilla(Sci::SCI_DELETERANGE, at, count);
                            } else if (choice == 4) {
                                editor.SendScintilla(Sci::SCI_UNDO);
                            } else {
                                editor.SendScintilla(Sci::SCI_REDO);
                            }
                            settle();
                            dump(editor,
                                 key + " script" + std::to_string(script) + "-" +
                                     std::to_string(step),
                                 step % 4 == 3);
                        }
                    }
                }
            }
        }
    }
    return 0;
}
