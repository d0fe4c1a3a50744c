/*
 * Finds a locale whose LC_NUMERIC writes a decimal comma and applies it to test runs.
 * commaLocaleName first tries the system's de_DE.UTF-8, then a copy made by localedef into a
 * per-user folder or the one REELSMITH_TEST_LOCALE_DIR names, and caches its answer for the
 * process. ScopedCommaNumbers switches LC_NUMERIC to that locale and back, using the folder kept
 * in g_localeFolder for the lookup, and a gtest global environment holds one for the whole program
 * when REELSMITH_TEST_COMMA_LOCALE is "1".
 */
#include "support/CommaLocale.h"

#include "platform/process/ChildProcess.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>


namespace testsupport {

namespace {

constexpr const char* kLocale = "de_DE.UTF-8";

bool writesComma() {
    char text[16];
    // The test is on real output: 7.5 must print as "7,5", so a locale that loads but keeps a
    // decimal point counts as unusable.
    std::snprintf(text, sizeof text, "%.1f", 7.5);
    return std::string(text) == "7,5";
}

// The folder LOCPATH names while a generated locale is looked up; empty for the system's.
std::string g_localeFolder;

// Sets LC_NUMERIC to the locale, looked up in `folder` when one is given (LOCPATH is put
// back at once: it would otherwise steer every locale of the programs the tests start).
bool setNumbers(const char* name, const std::string& folder) {
    const char* previous = std::getenv("LOCPATH");
    // The old value is copied before setenv runs, because setenv may replace the storage the
    // getenv pointer refers to.
    const std::string saved = previous != nullptr ? previous : "";
    if (!folder.empty()) {
        ::setenv("LOCPATH", folder.c_str(), 1);
    }
    // The locale data is loaded during this call, so LOCPATH only has to be in place around it.
    const bool ok = std::setlocale(LC_NUMERIC, name) != nullptr;
    if (previous != nullptr) {
        ::setenv("LOCPATH", saved.c_str(), 1);
    } else {
        ::unsetenv("LOCPATH");
    }
    return ok;
}

// Tries the locale; leaves LC_NUMERIC as it was either way.
bool usable(const char* name, const std::string& folder) {
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool ok = setNumbers(name, folder) && writesComma();
    std::setlocale(LC_NUMERIC, previous.c_str());
    return ok;
}

bool runLocaledef(const std::string& folder) {
    process::LaunchOptions options;
    // The output goes to folder/de_DE.UTF-8, a folder named after the locale holding its category
    // files such as LC_NUMERIC, which is the layout a LOCPATH lookup reads.
    options.argv = {"localedef", "-i", "de_DE", "-f", "UTF-8", folder + "/" + kLocale};
    options.input = process::Stream::Inherit;
    options.output = process::Stream::Null;
    options.error = process::Stream::Null;
    process::ChildProcess child;
    if (!child.start(options)) {
        return false;
    }
    const auto status = child.wait(std::chrono::milliseconds(-1));
    // localedef answers 1 for warnings and still writes the locale.
    return status && status->signal == 0 && status->code <= 1;
}

} // namespace

std::string commaLocaleName(std::string& why) {
    // These statics cache the outcome: after the first call every call gives back the same name
    // and reason without running localedef again.
    static std::string name;
    static std::string reason;
    static bool looked = false;
    if (looked) {
        why = reason;
        return name;
    }
    looked = true;
    if (usable(kLocale, {})) {
        name = kLocale;
        return name;
    }
    namespace fs = std::filesystem;
    const char* given = std::getenv("REELSMITH_TEST_LOCALE_DIR");
    const fs::path folder =
        given != nullptr && *given != '\0'
            ? fs::path(given)
            : fs::temp_directory_path() / ("reelsmith-test-locale-" + std::to_string(::getuid()));
    std::error_code ec;
    // Generation runs only when LC_NUMERIC is absent, so a locale left by an earlier run is
    // reused.
    if (!fs::exists(folder / kLocale / "LC_NUMERIC", ec)) {
        // Made beside and moved into place, so that suites running at once never see half.
        const fs::path scratch = folder.string() + ".new-" + std::to_string(::getpid());
        fs::create_directories(scratch, ec);
        if (runLocaledef(scratch.string())) {
            fs::create_directories(folder, ec);
            // If another suite moved its copy in first, this rename can fail; ec swallows that and
            // the copy already in place is checked below.
            fs::rename(scratch / kLocale, folder / kLocale, ec);
        }
        // Runs whether or not localedef or the rename worked, so no scratch folder is left behind.
        fs::remove_all(scratch, ec);
    }
    const bool ok = usable(kLocale, folder.string());
    if (ok) {
        name = kLocale;
        // Kept so ScopedCommaNumbers can point LOCPATH at the same folder when it sets the locale.
        g_localeFolder = folder.string();
    } else {
        reason = "no decimal-comma locale: the system has no de_DE.UTF-8 and localedef could "
                 "not make one in " +
                 folder.string();
    }
    why = reason;
    return name;
}

// The previous numbers are captured before anything changes, so the destructor restores exactly
// what was in force at construction.
ScopedCommaNumbers::ScopedCommaNumbers() : m_previous(std::setlocale(LC_NUMERIC, nullptr)) {
    const std::string name = commaLocaleName(m_why);
    m_active = !name.empty() && setNumbers(name.c_str(), g_localeFolder);
    // A locale that was found but still fails to set leaves why empty, so a reason is supplied
    // here.
    if (!m_active && m_why.empty()) {
        m_why = "the comma locale could not be set";
    }
}

ScopedCommaNumbers::~ScopedCommaNumbers() {
    std::setlocale(LC_NUMERIC, m_previous.c_str());
}

namespace {

class CommaNumbersEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_numbers = std::make_unique<ScopedCommaNumbers>();
        if (!m_numbers->active()) {
            // m_numbers stays set when skipping, and TearDown resets it either way, which puts
            // LC_NUMERIC back.
            GTEST_SKIP() << m_numbers->why();
        }
        std::printf("Numbers in this run are written with a decimal comma (LC_NUMERIC %s)\n",
                    std::setlocale(LC_NUMERIC, nullptr));
    }
    void TearDown() override { m_numbers.reset(); }

private:
    std::unique_ptr<ScopedCommaNumbers> m_numbers;
};

} // namespace

void RunWithCommaNumbersWhenAsked() {
    const char* asked = std::getenv("REELSMITH_TEST_COMMA_LOCALE");
    // Only the exact value "1" turns this on; gtest takes ownership of the environment it is
    // given.
    if (asked != nullptr && std::string(asked) == "1") {
        ::testing::AddGlobalTestEnvironment(new CommaNumbersEnvironment());
    }
}

} // namespace testsupport
