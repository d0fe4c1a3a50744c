#include "ConverterProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ConverterProcess::ConverterProcess(const std::vector<std::string>& argv) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const int rc = ::posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_input = in[1];
    m_output = out[0];
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        m_pid = -1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    m_reader = std::thread([this] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_output, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            std::lock_guard lock(m_mutex);
            m_text.append(buffer, static_cast<std::size_t>(n));
        }
        std::lock_guard lock(m_mutex);
        m_ended = true;
    });
}

ConverterProcess::~ConverterProcess() {
    if (m_pid > 0) {
        wait(30);
    }
    closeInput();
    if (m_reader.joinable()) {
        m_reader.join();
    }
    ::close(m_output);
}

void ConverterProcess::writeInput(const std::string& bytes) {
    if (m_input >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(m_input, bytes.data(), bytes.size());
    }
}

void ConverterProcess::closeInput() {
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
}

bool ConverterProcess::waitForOutput(const std::string& text, int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(m_mutex);
            if (m_text.find(text) != std::string::npos) {
                return true;
            }
            if (m_ended) {
                return false;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int ConverterProcess::wait(int timeoutSeconds) {
    if (m_pid <= 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = -1;
    if (m_reader.joinable()) {
        m_reader.join();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ConverterProcess::output() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}
