/*
 * Runs a program as a child process with input on a pipe and standard output and error merged onto
 * one pipe, while a background thread copies everything from that pipe into a text buffer shared
 * under a mutex. The thread signals a condition variable whenever text arrives and when the pipe
 * ends, which is what waitForOutput blocks on. A test writes or closes input, waits for expected
 * text, then calls wait for the exit code. The destructor waits up to 30 seconds, closes input and
 * joins the reader.
 */
#include "ConverterProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <unistd.h>

ConverterProcess::ConverterProcess(const std::vector<std::string>& argv) {
    process::LaunchOptions options;
    options.argv = argv;
    options.input = process::Stream::Pipe;
    options.error = process::Stream::Output;
    // As the engine starts it: told to end, never killed, when its caller goes.
    options.deathSignal = SIGTERM;
    if (!m_child.start(options)) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(m_child.startError());
        // Marking the run as ended lets waitForOutput return at once, since no reader thread will
        // ever signal.
        m_ended = true;
        return;
    }
    m_reader = std::thread([this, fd = m_child.output().get()] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // Zero means end of file, once every write end of the pipe is closed; a negative value
            // is a read error; either one stops the thread.
            if (n <= 0) {
                break;
            }
            std::lock_guard lock(m_mutex);
            m_text.append(buffer, static_cast<std::size_t>(n));
            m_changed.notify_all();
        }
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    });
}

ConverterProcess::~ConverterProcess() {
    if (m_child.running()) {
        wait(30);
    }
    closeInput();
    if (m_reader.joinable()) {
        m_reader.join();
    }
}

void ConverterProcess::writeInput(const std::string& bytes) {
    m_child.writeInput(bytes);
}

void ConverterProcess::closeInput() {
    m_child.input().reset();
}

bool ConverterProcess::waitForOutput(const std::string& text, int timeoutSeconds) {
    std::unique_lock lock(m_mutex);
    // The predicate also stops on m_ended, so a process that exits without the text does not hold
    // the wait for the whole timeout.
    return m_changed.wait_for(lock, std::chrono::seconds(timeoutSeconds), [&] {
        return m_text.find(text) != std::string::npos || m_ended;
    }) && m_text.find(text) != std::string::npos;
}

int ConverterProcess::wait(int timeoutSeconds) {
    if (!m_child.running()) {
        // A child that has already ended returns its stored status, or -1 when none was recorded.
        return m_child.exitStatus() ? m_child.exitStatus()->combined() : -1;
    }
    if (!m_child.wait(std::chrono::seconds(timeoutSeconds))) {
        m_child.signal(SIGKILL);
        // A negative timeout waits with no limit, so the killed child is reaped before -1 is
        // returned.
        m_child.wait(std::chrono::milliseconds(-1));
        return -1;
    }
    // Joining the reader here means output() afterwards holds all the text read up to the end of
    // the pipe.
    if (m_reader.joinable()) {
        m_reader.join();
    }
    return m_child.exitStatus()->combined();
}

std::string ConverterProcess::output() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}
