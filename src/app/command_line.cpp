#include "app/command_line.h"

#include <QCommandLineParser>
#include <cstdio>

#include "app/editor/text_bytes.h"
#include "build_settings.h"

namespace quillet::app {

namespace {

constexpr int kUsageStatus = 2;

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}, "Shows this help and exits."};
    QCommandLineOption version{{"v", "version"}, "Shows the version and exits."};

    Parser() {
        parser.setApplicationDescription(
            "A plain-text editor that keeps every byte of your files.");
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument("files",
                                     "Files to open, each in its own tab; a file that does "
                                     "not exist yet is created by the first save.",
                                     "[FILE...]");
    }

    // Qt names the program by the path it was started with (or a placeholder before the
    // application object exists); the usage line names the command people type.
    QString usage() const {
        QString text = parser.helpText();
        const qsizetype name = text.indexOf(' ') + 1;
        const qsizetype options = text.indexOf(" [options]");
        if (name > 0 && options > name) text.replace(name, options - name, "quillet");
        return text;
    }
};

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    QStringList texts;
    for (const std::string& argument : arguments) {
        const auto size = static_cast<qsizetype>(argument.size());
#ifdef _WIN32
        texts << QString::fromUtf8(argument.data(), size);  // see programArguments()
#else
        texts << QString::fromLocal8Bit(argument.data(), size);
#endif
    }
    Parser parsed;
    if (!parsed.parser.parse(texts)) {
        return {{}, kUsageStatus, "quillet: " + parsed.parser.errorText() + "\n" + parsed.usage()};
    }
    if (parsed.parser.isSet(parsed.help)) return {{}, 0, parsed.usage()};
    if (parsed.parser.isSet(parsed.version))
        return {{}, 0, "Quillet " + fromUtf8Bytes(build::kVersion) + "\n"};
    // A file name is bytes, and one that is not valid in the locale's encoding would not
    // survive the trip through QString: each is taken from the argument it came from, which
    // are in the same order.
    CommandLine command;
    size_t next = 1;
    for (const QString& file : parsed.parser.positionalArguments()) {
        while (next < arguments.size() && texts[static_cast<qsizetype>(next)] != file)
            ++next;
        if (next == arguments.size()) break;
        command.files.push_back(arguments[next++]);
    }
    return command;
}

int printCommandLineMessage(const CommandLine& command) {
    const QByteArray text = command.message.toLocal8Bit();
    std::FILE* stream = command.exitStatus == 0 ? stdout : stderr;
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stream);
    std::fflush(stream);
    return command.exitStatus.value_or(0);
}

}  // namespace quillet::app
