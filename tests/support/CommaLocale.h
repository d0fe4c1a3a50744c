#pragma once
// A locale that writes numbers with a decimal comma, as many users' desktops do. When the
// system has none, one is generated with localedef into a folder of the test run (the
// system's locale sources are needed for that).

#include <string>

namespace testsupport {

// The name of a usable decimal-comma locale for setlocale, or empty with `why` saying
// why there is none.
std::string commaLocaleName(std::string& why);

// Switches the numbers of the C library (LC_NUMERIC) to the comma locale for its lifetime.
class ScopedCommaNumbers {
public:
    ScopedCommaNumbers();
    ~ScopedCommaNumbers();
    ScopedCommaNumbers(const ScopedCommaNumbers&) = delete;
    ScopedCommaNumbers& operator=(const ScopedCommaNumbers&) = delete;

    bool active() const { return m_active; }
    // Why it is not active.
    const std::string& why() const { return m_why; }

private:
    std::string m_previous;
    std::string m_why;
    bool m_active = false;
};

// With REELSMITH_TEST_COMMA_LOCALE=1 in the environment, a whole test program runs with
// the comma locale's numbers (or skips every test, saying why, when none can be had).
void RunWithCommaNumbersWhenAsked();

} // namespace testsupport
