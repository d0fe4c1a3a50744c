#include "ui/CConverterApp.h"

#include "COMMON/AppFolder.h"
#include "batch/AppSettings.h"
#include "batch/TaskListFile.h"
#include "ui/AppCommandLine.h"
#include "ui/CMainDlg.h"

#include <QApplication>
#include <QIcon>

#include <gst/gst.h>

#include <iostream>

namespace {

std::string ProgramName(char** argv) {
    const std::string path = argv != nullptr && argv[0] != nullptr ? argv[0] : "reelsmith";
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

CConverterApp::CConverterApp(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

CConverterApp::~CConverterApp() = default;

bool CConverterApp::InitInstance(int& exitCode) {
    const AppCommandLine line =
        ParseAppCommandLine(std::vector<std::string>(m_argv + 1, m_argv + m_argc));
    switch (line.action) {
    case AppCommandLine::Action::Help:
        std::cout << AppUsageText(ProgramName(m_argv));
        exitCode = 0;
        return false;
    case AppCommandLine::Action::Version:
        // The same name and version the window's title shows.
        InitSettings();
        std::cout << g_szSoftName << " " << g_szVersion << "\n";
        exitCode = 0;
        return false;
    case AppCommandLine::Action::Error:
        std::cerr << ProgramName(m_argv) << ": " << line.error << "\n"
                  << "Try '" << ProgramName(m_argv) << " --help' for more information.\n";
        exitCode = 2;
        return false;
    case AppCommandLine::Action::Run:
        break;
    }
    // A launcher may hand over file:// addresses instead of paths.
    for (const std::string& file : line.files) {
        m_startFiles.push_back(LocalPathFromArgument(file));
    }
    // The preview's media framework, for this thread and every later one. Without it the
    // window still opens; the preview then shows nothing.
    gst_init_check(nullptr, nullptr, nullptr);
    return true;
}

void CConverterApp::ExitInstance() {
    // GStreamer is left to the end of the process: deinitialising it is only safe once no
    // pipeline or element of any thread is left, which the preview does not promise.
}

bool CConverterApp::AnswersWithoutWindow(int& exitCode) {
    // Help and version answer on a terminal without a display; other options wait until
    // Qt has taken its own (-platform, -style, ...) out of the command line.
    const AppCommandLine line =
        ParseAppCommandLine(std::vector<std::string>(m_argv + 1, m_argv + m_argc));
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") ||
                         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    // A mistake is told at once when no window could open anyway.
    const bool mistakeWithoutDisplay = line.action == AppCommandLine::Action::Error && !display;
    if (line.action != AppCommandLine::Action::Help &&
        line.action != AppCommandLine::Action::Version && !mistakeWithoutDisplay) {
        return false;
    }
    InitInstance(exitCode);
    return true;
}

int CConverterApp::Run() {
    int exitCode = 0;
    if (AnswersWithoutWindow(exitCode)) {
        return exitCode;
    }
    QApplication application(m_argc, m_argv);
    QApplication::setApplicationName(QStringLiteral("Reelsmith"));
    QApplication::setDesktopFileName(QStringLiteral("reelsmith"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("reelsmith"),
                         QIcon(QString::fromStdString(GetAppFolder() + "icons/reelsmith.svg"))));
    if (!InitInstance(exitCode)) {
        return exitCode;
    }
    {
        CMainDlg window;
        window.KeepTaskList(TaskListFilePath());
        window.AddStartFiles(m_startFiles);
        // The window's own loop is the program's loop; what it answers does not matter.
        window.exec();
    }
    ExitInstance();
    return 0;
}
