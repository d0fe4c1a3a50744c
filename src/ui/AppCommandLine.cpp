#include "ui/AppCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <QUrl>

AppCommandLine ParseAppCommandLine(const std::vector<std::string>& args) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // The parser's first word is the program's name.
    QStringList words{QStringLiteral("reelsmith")};
    for (const std::string& arg : args) {
        words << QString::fromStdString(arg);
    }
    const bool understood = parser.parse(words);
    // Help wins over anything else on the line, also a mistake.
    if (parser.isSet(help)) {
        return AppCommandLine{AppCommandLine::Action::Help, {}, {}};
    }
    AppCommandLine result;
    if (!understood) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString name = unknown.isEmpty() ? QString() : unknown.front();
        result.action = AppCommandLine::Action::Error;
        result.error = unknown.isEmpty()
                           ? parser.errorText().toStdString()
                           : "unknown option " + std::string(name.size() == 1 ? "-" : "--") +
                                 name.toStdString();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = AppCommandLine::Action::Version;
        return result;
    }
    for (const QString& file : parser.positionalArguments()) {
        result.files.push_back(file.toStdString());
    }
    return result;
}

std::string LocalPathFromArgument(const std::string& arg) {
    if (arg.rfind("file://", 0) != 0) {
        return arg;
    }
    // Tolerant: a stray "%" that starts no escape stays a "%" of the name.
    QUrl url(QString::fromStdString(arg), QUrl::TolerantMode);
    if (!url.isValid() || !url.isLocalFile()) {
        return arg;
    }
    if (url.host() == QLatin1String("localhost")) {
        url.setHost(QString());
    } else if (!url.host().isEmpty()) {
        return arg; // another host's file is not ours to open
    }
    return url.toLocalFile().toStdString();
}

std::string AppUsageText(const std::string& program) {
    return "Usage: " + program +
           " [FILE...]\n"
           "Opens the Reelsmith window, a batch video converter. Files and folders given\n"
           "here are added to the task list (a folder adds the videos inside it).\n"
           "\n"
           "  -h, --help       show this text and exit\n"
           "  -v, --version    show the program's name and version and exit\n"
           "  --               every argument after this one is a file\n"
           "\n"
           "Converting from a terminal without a window: reelsmith-cli --help\n";
}
