// The producer library tavix/encsession.so on its own, loaded as the encoder loads it: the
// factory's identifiers, calls out of order, property bags and the audience loader.
#include "AudienceFile.h"
#include "COMMON/CRealMediaEncoder.h"
#include "COMMON/ProducerInterfaces.h"
#include "platform/SharedLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// An identifier that no case expects the factory to make; it stands for any request the library
// does not know.
constexpr ProducerGuid UNKNOWN_ID = {
    0x12345678, 0x1234, 0x1234, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}};

class ProducerLibrary : public ::testing::Test {
protected:
    // Loads the library from the program folder and finds its two exports by name. An assertion
    // here stops the test before it runs on a missing library or factory.
    void SetUp() override {
        library =
            platform::loadSharedLibrary((testsupport::appFolder() + "tavix/encsession.so").c_str());
        ASSERT_NE(library, nullptr) << platform::lastLibraryError();
        setAccessPath = reinterpret_cast<SetAccessPathFunction>(
            platform::findLibraryExport(library, PRODUCER_EXPORT_SET_ACCESS_PATH));
        auto create = reinterpret_cast<CreateJobFactoryFunction>(
            platform::findLibraryExport(library, PRODUCER_EXPORT_CREATE_JOB_FACTORY));
        ASSERT_NE(setAccessPath, nullptr);
        ASSERT_NE(create, nullptr);
        // A null out pointer must be refused with E_POINTER before the real call.
        EXPECT_EQ(create(nullptr), E_POINTER);
        ProducerJobFactory* raw = nullptr;
        ASSERT_EQ(create(&raw), PRODUCER_OK);
        // From here the factory lives in the fixture and serves every helper below.
        factory.attach(raw);
        ASSERT_TRUE(factory);
    }
    // The factory is let go before the library is unloaded, so its release still has the library's
    // code to run.
    void TearDown() override {
        factory.reset();
        platform::unloadSharedLibrary(library);
    }

    // Asks the factory for `iid` by its plain create method and puts whatever pointer came back
    // into `object`. When creation fails and the pointer stays null, `object` stays empty. The
    // result code is returned for the caller to check.
    template <class T> std::int32_t make(const ProducerGuid& iid, ProducerRef<T>& object) {
        void* p = nullptr;
        const std::int32_t hr = factory->CreateInstance(iid, &p);
        object.attach(p);
        return hr;
    }
    template <class T>
    std::int32_t makeFromBag(const ProducerGuid& iid, ProducerPropertyBag* bag,
                             ProducerRef<T>& object) {
        void* p = nullptr;
        // The two trailing zeros are passed as they are in every call here.
        const std::int32_t hr = factory->CreateInstanceFromBag(iid, bag, &p, 0, 0);
        object.attach(p);
        return hr;
    }
    // Makes a property bag holding the given text settings. EXPECT is used instead of ASSERT
    // because gtest's ASSERT macros only work in functions returning void. After a failure the bag
    // is still returned and the failure recorded.
    ProducerRef<ProducerPropertyBag>
    bagWith(std::initializer_list<std::pair<const char*, const char*>> texts) {
        ProducerRef<ProducerPropertyBag> bag;
        EXPECT_EQ(make(IID_PROPERTY_BAG, bag), PRODUCER_OK);
        for (const auto& [name, value] : texts) {
            EXPECT_EQ(bag->SetText(name, value), PRODUCER_OK);
        }
        return bag;
    }
    // Each call makes a fresh loader and points it at the program folder's "plugin1" audiences.
    // The load result goes out through `hr`, and the returned audience is empty when the load
    // fails.
    ProducerRef<ProducerAudience> loadAudience(std::uint32_t index, std::int32_t& hr) {
        ProducerRef<ProducerAudienceLoader> loader;
        EXPECT_EQ(make(IID_AUDIENCE_LOADER, loader), PRODUCER_OK);
        const std::string folder = testsupport::appFolder() + "plugin1";
        EXPECT_EQ(loader->SetAudienceFolder(folder.c_str()), PRODUCER_OK);
        ProducerRef<ProducerAudience> audience;
        hr = loader->LoadAudience(index, audience.put(), 0);
        return audience;
    }

    platform::LibraryHandle library = nullptr;
    SetAccessPathFunction setAccessPath = nullptr;
    ProducerRef<ProducerJobFactory> factory;
};

} // namespace

TEST_F(ProducerLibrary, AccessPathList) {
    // The list holds zero-ended "name=folder" texts closed by an empty text. Each literal gets a
    // closing zero from C++ after its last written one, which supplies that empty text.
    EXPECT_EQ(setAccessPath(nullptr), E_POINTER);
    EXPECT_EQ(setAccessPath("DT_Plugins=/P/plugin5\0DT_Codecs=/P/plugin2\0"), PRODUCER_OK);
    // The literal is two zeros, so the first text is already the empty one.
    EXPECT_EQ(setAccessPath("\0"), PRODUCER_OK); // an empty list
    // A text without '=' and a text with an empty name before '=' are both refused with a negative
    // result.
    EXPECT_LT(setAccessPath("no setting here\0"), 0);
    EXPECT_LT(setAccessPath("=folder\0"), 0);
}

// Each case must give a negative result and leave the out pointer empty. Method 3 is the plain
// create and method 4 the create from a bag. File inputs, prefilters and destinations are made
// only from a bag, and an event sink is not made by the factory at all.
TEST_F(ProducerLibrary, FactoryRefusesWhatItDoesNotMake) {
    struct Case {
        const char* name;
        const ProducerGuid& iid;
        bool fromBag;
    } cases[] = {
        {"unknown, method 3", UNKNOWN_ID, false},
        {"unknown, method 4", UNKNOWN_ID, true},
        {"file input by method 3", IID_FILE_INPUT, false},
        {"file destination by method 3", IID_FILE_DESTINATION, false},
        {"event sink", IID_ENCODE_EVENT_SINK, false},
        {"file input without bag", IID_FILE_INPUT, true},
        {"prefilter without bag", IID_PREFILTER, true},
        {"destination without bag", IID_FILE_DESTINATION, true},
    };
    for (const Case& c : cases) {
        ProducerRef<ProducerUnknown> object;
        const std::int32_t hr =
            c.fromBag ? makeFromBag(c.iid, nullptr, object) : make(c.iid, object);
        EXPECT_LT(hr, 0) << c.name;
        EXPECT_FALSE(object) << c.name;
    }
    // A null out pointer answers E_POINTER in both create methods.
    EXPECT_EQ(factory->CreateInstance(IID_ENCODING_JOB, nullptr), E_POINTER);
    EXPECT_EQ(factory->CreateInstanceFromBag(IID_OUTPUT_PROFILE, nullptr, nullptr, 0, 0),
              E_POINTER);
}

// A bag is accepted only when its "pluginType" matches what it makes. File inputs also need
// "filename", and destinations need "pluginName" "rn-file-realmedia" as well. Acceptance must show
// both in the result code and in a filled pointer.
TEST_F(ProducerLibrary, BagsMustNameWhatTheyMake) {
    struct Case {
        const char* name;
        const ProducerGuid& iid;
        std::vector<std::pair<const char*, const char*>> texts;
        bool accepted;
    } cases[] = {
        {"input", IID_FILE_INPUT, {{"pluginType", "avFileInput"}, {"filename", "/x.avi"}}, true},
        {"input without file", IID_FILE_INPUT, {{"pluginType", "avFileInput"}}, false},
        {"input of another type", IID_FILE_INPUT, {{"pluginType", "x"}, {"filename", "/a"}}, false},
        {"black level", IID_PREFILTER, {{"pluginType", "blackLevelPrefilter"}}, true},
        {"audio gain", IID_PREFILTER, {{"pluginType", "audioGainPrefilter"}}, true},
        {"unknown prefilter", IID_PREFILTER, {{"pluginType", "sharpenPrefilter"}}, false},
        {"destination",
         IID_FILE_DESTINATION,
         {{"pluginType", "fileDestination"},
          {"pluginName", "rn-file-realmedia"},
          {"filename", "/a.rm"}},
         true},
        {"destination of another kind",
         IID_FILE_DESTINATION,
         {{"pluginType", "fileDestination"}, {"pluginName", "rn-file-mp4"}, {"filename", "/a.rm"}},
         false},
    };
    for (const Case& c : cases) {
        ProducerRef<ProducerPropertyBag> bag;
        ASSERT_EQ(make(IID_PROPERTY_BAG, bag), PRODUCER_OK);
        for (const auto& [name, value] : c.texts) {
            ASSERT_EQ(bag->SetText(name, value), PRODUCER_OK);
        }
        ProducerRef<ProducerUnknown> object;
        const std::int32_t hr = makeFromBag(c.iid, bag.get(), object);
        EXPECT_EQ(hr >= 0, c.accepted) << c.name;
        EXPECT_EQ(static_cast<bool>(object), c.accepted) << c.name;
    }
}

// A value is kept with the type it was set with. Reading the unsigned "outputWidth" as text fails,
// and so does reading a missing name in either type.
TEST_F(ProducerLibrary, PropertyBagKeepsTypedValues) {
    ProducerRef<ProducerPropertyBag> bag;
    ASSERT_EQ(make(IID_PROPERTY_BAG, bag), PRODUCER_OK);
    EXPECT_EQ(bag->SetUnsigned("outputWidth", 352), PRODUCER_OK);
    EXPECT_EQ(bag->SetText("videoMode", "normal"), PRODUCER_OK);
    EXPECT_EQ(bag->SetDouble("gain", 6.0), PRODUCER_OK);
    std::uint32_t value = 0;
    EXPECT_EQ(bag->GetUnsigned("outputWidth", &value), PRODUCER_OK);
    EXPECT_EQ(value, 352u);
    const char* text = nullptr;
    EXPECT_EQ(bag->GetText("videoMode", &text), PRODUCER_OK);
    EXPECT_STREQ(text, "normal");
    EXPECT_LT(bag->GetText("outputWidth", &text), 0); // not a text
    EXPECT_LT(bag->GetUnsigned("missing", &value), 0);
    EXPECT_LT(bag->GetText("missing", &text), 0);
    EXPECT_EQ(bag->GetText("videoMode", nullptr), E_POINTER);
    EXPECT_EQ(bag->SetText(nullptr, "x"), E_POINTER);
    // Position 3 of the bag answers E_NOTIMPL.
    EXPECT_EQ(bag->Placeholder3(), E_NOTIMPL);
    // The generic identifier answers; another does not.
    void* same = nullptr;
    // The query for the generic identifier must answer with the bag's own pointer. It counts one
    // reference, which the next call gives back so the bag's count stays balanced.
    ASSERT_EQ(bag->QueryInterface(IID_UNKNOWN, &same), PRODUCER_OK);
    EXPECT_EQ(same, bag.get());
    bag->Release();
    EXPECT_LT(bag->QueryInterface(IID_ENCODING_JOB, &same), 0);
}

// A new job answers each call that needs an input, an output profile or a set-up event with a
// negative result, and nothing fails hard.
TEST_F(ProducerLibrary, CallsOutOfOrderAnswerNegative) {
    ProducerRef<ProducerEncodingJob> job;
    ASSERT_EQ(make(IID_ENCODING_JOB, job), PRODUCER_OK);
    ProducerRef<ProducerInput> input;
    EXPECT_LT(job->GetInput(input.put()), 0); // no input yet
    ProducerRef<ProducerOutputProfile> profile;
    EXPECT_LT(job->GetOutputProfile(0, profile.put()), 0); // no output profile yet
    EXPECT_LT(job->Encode(1), 0);                          // nothing to encode
    // An argument of 0 asks for an encode that runs in the background, and that is not offered.
    EXPECT_EQ(job->Encode(0), E_NOTIMPL);                  // no background encode
    EXPECT_LT(job->SetInput(nullptr), 0);
    EXPECT_LT(job->AddOutputProfile(nullptr), 0);
    EXPECT_EQ(job->Placeholder44(), E_NOTIMPL);

    // A job with an input but no destination.
    auto bag = bagWith({{"pluginType", "avFileInput"}, {"filename", "/nonexistent.avi"}});
    // A nonexistent file still gives an input object, and the job takes it.
    ASSERT_EQ(makeFromBag(IID_FILE_INPUT, bag.get(), input), PRODUCER_OK);
    ASSERT_EQ(job->SetInput(input.get()), PRODUCER_OK);
    // Starting at 1 shows the library really wrote the 0 read below.
    std::uint32_t hasVideo = 1;
    EXPECT_EQ(input->GetUnsigned("hasVideo", &hasVideo), PRODUCER_OK);
    EXPECT_EQ(hasVideo, 0u); // nothing readable
    EXPECT_LT(job->Encode(1), 0);
    // A bag is no prefilter.
    EXPECT_LT(input->AddPrefilter(bag.get()), 0);

    ProducerRef<ProducerAudienceLoader> loader;
    ASSERT_EQ(make(IID_AUDIENCE_LOADER, loader), PRODUCER_OK);
    ProducerRef<ProducerAudience> audience;
    // Loading needs the folder to be set first.
    EXPECT_LT(loader->LoadAudience(0, audience.put(), 0), 0); // no folder yet

    ProducerRef<ProducerEventSource> source;
    ASSERT_EQ(job->GetEventSource(source.put()), PRODUCER_OK);
    // Detaching a null sink is refused.
    EXPECT_LT(source->DetachSink(nullptr), 0);
}

// Audience index i must load the audience named by entry i of g_aszAudienceNames. The first index
// past the table must fail and give no audience.
TEST_F(ProducerLibrary, AudienceLoaderFollowsTheNameTable) {
    for (std::uint32_t index = 0; index < AUDIENCE_COUNT; ++index) {
        std::int32_t hr = 0;
        ProducerRef<ProducerAudience> audience = loadAudience(index, hr);
        ASSERT_EQ(hr, PRODUCER_OK) << index;
        const char* name = nullptr;
        ASSERT_EQ(audience->GetText("name", &name), PRODUCER_OK);
        EXPECT_STREQ(name, g_aszAudienceNames[index]);
    }
    std::int32_t hr = 0;
    EXPECT_FALSE(loadAudience(static_cast<std::uint32_t>(AUDIENCE_COUNT), hr));
    EXPECT_LT(hr, 0);
}

TEST_F(ProducerLibrary, FiftySixKDialUpHasAVideoAndAnAudioStream) {
    std::int32_t hr = 0;
    // Index 22 is "56k Dial-up", the index FindAudienceIndex answers for that name.
    ProducerRef<ProducerAudience> audience = loadAudience(22, hr);
    ASSERT_EQ(hr, PRODUCER_OK);
    // The video stream comes first and the audio stream second, and each bitrate must be above 0
    // and below 56.
    ASSERT_EQ(audience->GetStreamCount(), 2);
    std::vector<std::string> types;
    for (std::uint32_t k = 0; k < 2; ++k) {
        ProducerRef<ProducerPropertyBag> stream;
        ASSERT_EQ(audience->GetStream(k, stream.put()), PRODUCER_OK);
        const char* type = nullptr;
        ASSERT_EQ(stream->GetText("pluginType", &type), PRODUCER_OK);
        types.emplace_back(type);
        std::uint32_t bitrate = 0;
        ASSERT_EQ(stream->GetUnsigned("bitrate", &bitrate), PRODUCER_OK);
        EXPECT_GT(bitrate, 0u);
        EXPECT_LT(bitrate, 56u);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"videoStream", "audioStream"}));
    ProducerRef<ProducerPropertyBag> none;
    // Position 2 is one past the last stream.
    EXPECT_LT(audience->GetStream(2, none.put()), 0);
}

// Reads the audience files straight from the "plugin1" folder, without the library. It checks
// their order against the name table, that each one has an audio stream with a sample rate and
// channels, and that the stream rates add up to a positive total.
TEST(ShippedAudiences, AllThirtyEightInNameOrderWithSensibleRates) {
    std::string error;
    const auto audiences = readAudienceFolder(testsupport::appFolder() + "plugin1", error);
    ASSERT_TRUE(audiences.has_value()) << error;
    ASSERT_EQ(audiences->size(), AUDIENCE_COUNT);
    // Answers 0 for a missing key. std::stod throws on a value that is not a number, which fails
    // the test.
    auto rate = [](const PropertyList& stream, const char* key) {
        for (const auto& [name, value] : stream) {
            if (name == key) {
                return std::stod(value);
            }
        }
        return 0.0;
    };
    std::map<std::string, double> totals;
    for (std::size_t i = 0; i < AUDIENCE_COUNT; ++i) {
        const AudienceDescription& audience = (*audiences)[i];
        SCOPED_TRACE(audience.name);
        EXPECT_EQ(audience.name, g_aszAudienceNames[i]);
        double total = 0;
        bool audio = false;
        for (const PropertyList& stream : audience.streams) {
            total += rate(stream, "bitrate");
            for (const auto& [name, value] : stream) {
                if (name == "pluginType" && value == "audioStream") {
                    audio = true;
                    EXPECT_GT(rate(stream, "sampleRate"), 0);
                    EXPECT_GT(rate(stream, "channels"), 0);
                }
            }
        }
        EXPECT_TRUE(audio);
        EXPECT_GT(total, 0);
        totals[audience.name] = total;
    }
    // Names that state a rate carry about that rate in all.
    EXPECT_LE(totals["28k Dial-up"], 28);
    EXPECT_LE(totals["56k Dial-up"], 56);
    EXPECT_GE(totals["56k Dial-up"], 20);
    EXPECT_LE(totals["128k Dual ISDN"], 128);
    EXPECT_LE(totals["512k DSL or Cable"], 512);
    EXPECT_GE(totals["5M Download (VBR)"], 4000);
    EXPECT_GE(totals["1M Download (VBR)"], 800);
    EXPECT_LT(totals["70% Quality Download (VBR)"], totals["100% Quality Download (VBR)"]);
    // Index 36 is "Lossless Audio", whose one stream is its audio stream.
    EXPECT_EQ((*audiences)[36].streams.size(), 1u); // "Lossless Audio": sound only
}
