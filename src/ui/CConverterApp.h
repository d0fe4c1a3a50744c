#pragma once
// The application object: prepares the process (GStreamer for the preview), answers
// --help and --version, runs the main window until it closes and cleans up.

#include <string>
#include <vector>

class CConverterApp {
public:
    CConverterApp(int& argc, char** argv);
    ~CConverterApp();
    CConverterApp(const CConverterApp&) = delete;
    CConverterApp& operator=(const CConverterApp&) = delete;

    // Runs the program; answers the process's exit code.
    int Run();

private:
    // Answers false when the program should not open its window (exit code in exitCode).
    bool InitInstance(int& exitCode);
    void ExitInstance();
    // --help and --version; true when one of them was asked and answered.
    bool AnswersWithoutWindow(int& exitCode);

    int& m_argc;
    char** m_argv;
    std::vector<std::string> m_startFiles;
};
