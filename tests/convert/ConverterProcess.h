#pragma once
// The built converter run as the engine runs it: input on a pipe that stays open until
// the test closes it, standard output and error read together from one pipe.

#include "platform/process/ChildProcess.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ConverterProcess {
public:
    // Starts argv[0] with the given arguments; the test fails when it cannot.
    explicit ConverterProcess(const std::vector<std::string>& argv);
    ~ConverterProcess();
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;

    int pid() const { return m_child.pid(); }
    void writeInput(const std::string& bytes);
    void closeInput();
    // Waits until the output holds `text`; false after `timeoutSeconds` (a guard only).
    bool waitForOutput(const std::string& text, int timeoutSeconds);
    // Waits for the end; answers the exit code (128 + signal), or -1 after the guard time,
    // when the process is killed.
    int wait(int timeoutSeconds);
    std::string output() const;

private:
    process::ChildProcess m_child;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_text;
    bool m_ended = false;
};
