// The profiles shipped in the program folder's outputset/: they list, load completely, use
// only options the converter accepts and name encoders that this machine's ffmpeg has.

#include "COMMON/CRealMediaEncoder.h"
#include "profiles/CProfilePanel.h"
#include "profiles/ConverterExtraOptions.h"
#include "profiles/OptionCatalogue.h"
#include "profiles/TextCompare.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The audience names the RealMedia encoder knows.
const std::set<std::string> kAudienceNames(g_aszAudienceNames, g_aszAudienceNames + AUDIENCE_COUNT);

// The encoder names this machine's ffmpeg lists.
std::set<std::string> ffmpegEncoders() {
    // A non-zero exit is recorded as a failure together with ffmpeg's output, but parsing goes on
    // with whatever was printed.
    const testsupport::RunResult run =
        testsupport::runProgram({"ffmpeg", "-hide_banner", "-encoders"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::set<std::string> names;
    std::istringstream lines(run.output);
    std::string flags, name;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        // Keeps the second word of each line whose first word is exactly six characters long,
        // skipping the "------" separator line.
        if (words >> flags >> name && flags.size() == 6 && flags != "------") {
            names.insert(name);
        }
    }
    return names;
}

// Walks the profile's singly linked option list from pFirst and returns the first entry whose key
// matches exactly, or nullptr if none does.
const COptionEntry* findEntry(const CProfile& profile, const std::string& key) {
    for (const COptionEntry* entry = profile.pFirst; entry != nullptr; entry = entry->pNext) {
        if (entry->szKey == key) {
            return entry;
        }
    }
    return nullptr;
}

class ShippedProfiles : public ::testing::Test {
protected:
    // Every test lists the profiles from outputset/ in the program folder before it runs.
    void SetUp() override { m_panel.ListProfiles(testsupport::appFolder() + "outputset/"); }
    CProfilePanel m_panel;
};

TEST_F(ShippedProfiles, AtLeastFourteenWithDistinctNames) {
    const std::vector<std::string>& names = m_panel.ProfileNames();
    EXPECT_GE(names.size(), 14u);
    // Building a set removes duplicates, so equal sizes mean that every name is unique. NameTable
    // must have one row per name.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(m_panel.NameTable().size(), names.size());
}

TEST_F(ShippedProfiles, EachLoadsWithEveryOptionAccepted) {
    for (const std::string& name : m_panel.ProfileNames()) {
        SCOPED_TRACE(name);
        CProfile profile;
        // ASSERT inside the loop ends the whole test on the first profile that fails to load,
        // because the checks after it need a loaded profile.
        ASSERT_EQ(m_panel.bLoadProfile(name, &profile), 1);
        EXPECT_FALSE(profile.szSName.empty());
        EXPECT_FALSE(profile.szFormat.empty());
        EXPECT_FALSE(profile.szExtName.empty());
        // The extension is stored without its dot.
        EXPECT_EQ(profile.szExtName.find('.'), std::string::npos);
        EXPECT_GT(profile.nTotal, 0);
        EXPECT_EQ(static_cast<std::size_t>(profile.nTotal), profile.parameterTable.size());
        for (const COptionEntry* entry = profile.pFirst; entry != nullptr; entry = entry->pNext) {
            // Unknown keys come back as an entry whose szKey is null. Such a key is accepted only
            // if the converter lists it as an extra option.
            const bool inCatalogue = FindOptionInfo(entry->szKey)->szKey != nullptr;
            EXPECT_TRUE(inCatalogue || IsConverterExtraOption(entry->szKey)) << entry->szKey;
            // Choices written in the file must replace the catalogue's, so they must be taken.
            if (!entry->szChoicesText.empty()) {
                EXPECT_FALSE(entry->choices.empty()) << entry->szKey;
            }
            // The access field is either empty or exactly "READONLY".
            EXPECT_TRUE(entry->szAccess.empty() || entry->szAccess == "READONLY") << entry->szKey;
        }
    }
}

TEST_F(ShippedProfiles, CodecsAreEncodersOfThisFfmpeg) {
    const std::set<std::string> encoders = ffmpegEncoders();
    ASSERT_FALSE(encoders.empty());
    int realMedia = 0;
    for (const std::string& name : m_panel.ProfileNames()) {
        SCOPED_TRACE(name);
        CProfile profile;
        ASSERT_EQ(m_panel.bLoadProfile(name, &profile), 1);
        const COptionEntry* vcodec = findEntry(profile, "vcodec");
        const COptionEntry* acodec = findEntry(profile, "acodec");
        // In the one RealMedia profile, vcodec holds audience names rather than ffmpeg encoders.
        // Its value and every choice must be audience names the RealMedia encoder knows, and the
        // ffmpeg check is skipped.
        if (EqualsIgnoringCase(profile.szFormat, "rm")) {
            ++realMedia;
            ASSERT_NE(vcodec, nullptr);
            EXPECT_TRUE(kAudienceNames.count(vcodec->szValue) == 1) << vcodec->szValue;
            for (const std::string& choice : vcodec->choices) {
                EXPECT_TRUE(kAudienceNames.count(choice) == 1) << choice;
            }
            continue;
        }
        const COptionEntry* videoOff = findEntry(profile, "vn");
        // A profile counts as sound-only when vn is "True", in any letter case. Only such a
        // profile may lack vcodec; every profile needs acodec.
        const bool audioOnly = videoOff != nullptr && EqualsIgnoringCase(videoOff->szValue, "True");
        EXPECT_TRUE(audioOnly || vcodec != nullptr);
        ASSERT_NE(acodec, nullptr);
        // The list holds both pointers, and a missing vcodec is skipped.
        for (const COptionEntry* codec : {vcodec, acodec}) {
            if (codec == nullptr) {
                continue;
            }
            EXPECT_EQ(codec->szAccess, "READONLY") << codec->szKey;
            // Both the offered choices and the current value must be encoders this ffmpeg lists.
            std::vector<std::string> names = codec->choices;
            names.push_back(codec->szValue);
            for (std::string encoder : names) {
                // The converter names the MP3 encoder for "mp3".
                encoder = encoder == "mp3" ? "libmp3lame" : encoder;
                EXPECT_TRUE(encoders.count(encoder) == 1) << encoder;
            }
        }
    }
    EXPECT_EQ(realMedia, 1);
}

} // namespace
