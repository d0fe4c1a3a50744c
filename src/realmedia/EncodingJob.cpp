/*
 * Holds a job's input, its output profiles and its event source, and runs the encode
 * synchronously. encodeNow checks that the input, the first profile with its first destination,
 * and the first audience exist. It then traces the setup, builds an EncodePlan and the ffmpeg
 * command, and runs it while turning progress lines into progress events. ffmpeg writes a hidden
 * ".part" file beside the target, and that file is renamed onto the target only when the run's end
 * is judged worth keeping. Stops travel through an atomic flag that the encoder's tick reads, and
 * failures are traced and sent as a failed event.
 */
#include "EncodingJob.h"

#include "AccessPaths.h"
#include "EncoderProcess.h"
#include "FfmpegEnd.h"
#include "NumberText.h"
#include "ProgressPercentReader.h"
#include "Trace.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace {

// Sides from 8193 to 16384 still pass here, and the command builder clamps them to 8192.
constexpr std::uint32_t LARGEST_SIDE = 16384;

// The command as one line for the trace; arguments with spaces are quoted.
std::string commandText(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        if (!text.empty()) {
            text += ' ';
        }
        // For the trace only: an argument such as My Clip.mov is written as "My Clip.mov".
        text += arg.find_first_of(" \t'\"") == std::string::npos ? arg : "\"" + arg + "\"";
    }
    return text;
}

// A fresh name beside the target; ffmpeg refuses to overwrite anything ("-n").
std::filesystem::path partialPath(const std::filesystem::path& target) {
    // The process id keeps names apart between processes, and the shared counter keeps them apart
    // between jobs of one process. For example, /out/clip.rm becomes /out/.clip.rm.1234-0.part,
    // hidden by the leading dot.
    static std::atomic<unsigned> counter{0};
    std::string name(1, '.');
    name += target.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter.fetch_add(1));
    name += ".part";
    return target.parent_path() / name;
}

} // namespace

EncodingJob::EncodingJob()
    : RefCountedObject(IID_ENCODING_JOB),
      m_events(ProducerRef<EventSource>::retain(new EventSource())) {}

std::int32_t EncodingJob::GetInput(ProducerInput** ppInput) {
    if (ppInput == nullptr) {
        return E_POINTER;
    }
    // GetInput before SetInput has nothing to hand out.
    if (!m_input) {
        return E_UNEXPECTED;
    }
    // The caller receives a reference of its own.
    m_input->AddRef();
    *ppInput = m_input.get();
    return PRODUCER_OK;
}

std::int32_t EncodingJob::SetInput(ProducerInput* pInput) {
    // Only this library's FileInput is accepted; a null pointer or another implementation gives
    // E_INVALIDARG.
    auto* input = dynamic_cast<FileInput*>(pInput);
    if (input == nullptr) {
        return E_INVALIDARG;
    }
    m_input = ProducerRef<FileInput>::retain(input);
    return PRODUCER_OK;
}

std::int32_t EncodingJob::AddOutputProfile(ProducerOutputProfile* pProfile) {
    auto* profile = dynamic_cast<OutputProfile*>(pProfile);
    if (profile == nullptr) {
        return E_INVALIDARG;
    }
    try {
        // Profiles keep their order, and encodeNow encodes only the one at index 0.
        m_profiles.push_back(ProducerRef<OutputProfile>::retain(profile));
        return PRODUCER_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

std::int32_t EncodingJob::GetOutputProfile(std::uint32_t nIndex,
                                           ProducerOutputProfile** ppProfile) {
    if (ppProfile == nullptr) {
        return E_POINTER;
    }
    if (nIndex >= m_profiles.size()) {
        return E_INVALIDARG;
    }
    m_profiles[nIndex]->AddRef();
    *ppProfile = m_profiles[nIndex].get();
    return PRODUCER_OK;
}

std::int32_t EncodingJob::GetEventSource(ProducerEventSource** ppSource) {
    if (ppSource == nullptr) {
        return E_POINTER;
    }
    m_events->AddRef();
    *ppSource = m_events.get();
    return PRODUCER_OK;
}

std::int32_t EncodingJob::Encode(std::uint32_t nWait) {
    // Only a blocking encode exists; any other wait mode is refused.
    if (nWait != 1) {
        return E_NOTIMPL;
    }
    // A second Encode while one is running is refused. m_encoding is reset after the catch blocks,
    // so every path clears it.
    if (m_encoding) {
        return E_UNEXPECTED;
    }
    m_encoding = true;
    std::int32_t result = E_FAIL;
    try {
        // Exceptions become a failed event and E_FAIL, so none leaves the call.
        result = encodeNow();
    } catch (const std::exception& e) {
        result = fail(E_FAIL, std::string("encode raised: ") + e.what());
    } catch (...) {
        result = fail(E_FAIL, "encode raised an exception");
    }
    m_encoding = false;
    return result;
}

std::int32_t EncodingJob::StopEncode() {
    // Only sets the flag. A running encode sees it on its next tick, and encodeNow checks it
    // before starting. Nothing here clears it, so any later Encode on this job ends at once as
    // stopped.
    m_stopRequested = true;
    return PRODUCER_OK;
}

// Returns its own code so that callers can write "return fail(...)".
std::int32_t EncodingJob::fail(std::int32_t result, const std::string& why) {
    trace::write("encode failed: " + why);
    m_events->send(PRODUCER_EVENT_FAILED, &result, why.c_str());
    return result;
}

EncodePlan EncodingJob::makePlan(const OutputProfile& profile, const Audience& audience) const {
    const SourceInfo& source = m_input->source();
    EncodePlan plan;
    plan.source = m_input->properties().textOr("filename", "");
    plan.sourceHasVideo = source.hasVideo;
    plan.sourceHasAudio = source.hasAudio;
    plan.sourceFrameRate = source.frameRate;
    plan.sourceChannels = source.channels;
    // Prefilters of other types are ignored. If several gain prefilters are present, the last
    // one's gain is used.
    for (const auto& prefilter : m_input->prefilters()) {
        const std::string type = prefilter->properties().textOr("pluginType", "");
        if (type == "blackLevelPrefilter") {
            plan.blackLevel = true;
        } else if (type == "audioGainPrefilter") {
            plan.audioGain = true;
            plan.gainDb = prefilter->properties().doubleOr("gain", 0.0);
        }
    }
    if (const BagObject* settings = profile.mediaSettings()) {
        // A size past any picture (a negative number on the way in) means "not given".
        const std::uint32_t width = settings->properties().unsignedOr("outputWidth", 0);
        const std::uint32_t height = settings->properties().unsignedOr("outputHeight", 0);
        plan.outputWidth = width <= LARGEST_SIDE ? width : 0;
        plan.outputHeight = height <= LARGEST_SIDE ? height : 0;
    }
    // Tags come from the first destination only, and empty texts are left out.
    if (!profile.destinations().empty()) {
        const PropertyTable& destination = profile.destinations()[0]->properties();
        for (const char* name : {"title", "author", "copyright", "comment"}) {
            const std::string text = destination.textOr(name, "");
            if (!text.empty()) {
                plan.tags.emplace_back(name, text);
            }
        }
    }
    // Without a video stream in the audience, audienceVideo stays false and the plan's video
    // defaults are unused.
    if (const BagObject* video = audience.findStream("videoStream")) {
        const PropertyTable& p = video->properties();
        plan.audienceVideo = true;
        plan.videoKbps = p.unsignedOr("bitrate", 0);
        plan.maxFrameRate = p.doubleOr("maxFrameRate", 0.0);
        plan.keyFrameSeconds = p.doubleOr("maxKeyFrameInterval", 10.0);
        plan.startupLatency = p.doubleOr("maxStartupLatency", 4.0);
        plan.videoComplexity = p.textOr("encodingComplexity", "medium");
    }
    if (const BagObject* audio = audience.findStream("audioStream")) {
        const PropertyTable& p = audio->properties();
        plan.audienceAudio = true;
        plan.audioKbps = p.unsignedOr("bitrate", 0);
        plan.audioCodec = p.textOr("codec", "");
        plan.channels = p.unsignedOr("channels", 0);
        plan.sampleRate = p.unsignedOr("sampleRate", 0);
    }
    return plan;
}

std::int32_t EncodingJob::encodeNow() {
    namespace fs = std::filesystem;
    if (!m_input) {
        return fail(E_UNEXPECTED, "the job has no input");
    }
    if (m_stopRequested) {
        trace::write("encode stopped before it began");
        return PRODUCER_S_STOPPED;
    }
    // Only the first profile and its first destination are used.
    if (m_profiles.empty() || m_profiles[0]->destinations().empty()) {
        return fail(E_UNEXPECTED, "the job has no destination");
    }
    const OutputProfile& profile = *m_profiles[0].get();
    const std::string target = profile.destinations()[0]->properties().textOr("filename", "");
    // A name ending in '/' names a folder, not a file.
    if (target.empty() || target.back() == '/') {
        return fail(E_INVALIDARG, "the destination has no file name");
    }
    const auto& audiences = profile.audiences().audiences();
    if (audiences.empty()) {
        return fail(E_UNEXPECTED, "the job has no audience");
    }
    const Audience& audience = *audiences[0].get();

    for (const auto& [name, folder] : accesspaths::current()) {
        trace::write("access path " + name + "=" + folder);
    }
    const SourceInfo& source = m_input->source();
    trace::write("input " + m_input->properties().describe() +
                 ", duration=" + writeNumber(source.duration));
    for (const auto& prefilter : m_input->prefilters()) {
        trace::write("prefilter " + prefilter->properties().describe());
    }
    if (const BagObject* settings = profile.mediaSettings()) {
        trace::write("media settings " + settings->properties().describe());
    }
    trace::write("audience \"" + audience.properties().textOr("name", "") + "\"");
    for (std::size_t k = 0; k < audience.streams().size(); ++k) {
        trace::write("audience stream " + std::to_string(k) + " " +
                     audience.streams()[k]->properties().describe());
    }
    trace::write("destination " + target);

    // Checked after the trace, so the trace still records the job that failed.
    if (!source.readable) {
        return fail(E_FAIL, source.error);
    }
    const fs::path targetPath(target);
    // A bare file name is written in the current directory.
    const fs::path folder =
        targetPath.parent_path().empty() ? fs::path(".") : targetPath.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return fail(E_FAIL, "the destination folder does not exist: " + folder.string());
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        return fail(E_FAIL, "the destination folder is not writable: " + folder.string());
    }
    // ffmpeg writes to the partial file, so the target is untouched until the rename below.
    const fs::path partial = partialPath(targetPath);
    EncodePlan plan = makePlan(profile, audience);
    plan.output = partial.string();
    const std::vector<std::string> args = buildEncodeCommand(plan);
    // Empty when neither video nor audio is both in the source and in the audience.
    if (args.empty()) {
        return fail(E_FAIL, "the source has no stream that the audience encodes");
    }
    trace::write("command: " + commandText(args));

    m_events->send(PRODUCER_EVENT_STARTED, nullptr);
    ProgressPercentReader progress(source.duration);
    EncoderListener listener;
    listener.onProgressLine = [&progress](const std::string& line) { progress.takeLine(line); };
    FfmpegEnd ffmpegEnd;
    listener.onMessageLine = [&ffmpegEnd](const std::string& line) {
        ffmpegEnd.addLine(line);
        trace::write("ffmpeg: " + line);
    };
    listener.stopRequested = [this]() { return m_stopRequested.load(); };
    listener.onTick = [this, &progress]() {
        // A started encode counts as 1 %, as the start event does: progress never goes back.
        const std::int32_t percent = std::max(1, progress.percent());
        m_events->send(PRODUCER_EVENT_PROGRESS, &percent);
    };
    const EncoderExit exit = runEncoderProcess(args, listener);
    if (!exit.started) {
        // A run stopped before its launch has no file, so endStopped without a target only removes
        // the partial name.
        return exit.stopped ? endStopped(partial) : fail(E_FAIL, exit.error);
    }
    // FfmpegEnd decides from the exit status, the stop, the kill and the message lines whether the
    // file is kept whole, kept shortened or dropped.
    const FfmpegVerdict verdict = ffmpegEnd.judge(exit.status, exit.stopped, exit.killed);
    if (verdict.result == FfmpegResult::NotKept) {
        fs::remove(partial, ec);
        trace::write(verdict.what);
        // A stop that left nothing usable counts as stopped, not as failed.
        if (exit.stopped) {
            trace::write("encode stopped; nothing is kept");
            return PRODUCER_S_STOPPED;
        }
        return fail(E_FAIL, verdict.reason());
    }
    if (verdict.result == FfmpegResult::Shortened) {
        return endStopped(partial, targetPath);
    }
    // An exit judged good that still left no file, or an empty one, is a failure.
    if (!fs::is_regular_file(partial, ec) || fs::file_size(partial, ec) == 0) {
        fs::remove(partial, ec);
        return fail(E_FAIL, "ffmpeg wrote nothing");
    }
    // std::filesystem::rename replaces a file already at the target. The "-n" option only guards
    // the fresh partial name.
    fs::rename(partial, targetPath, ec);
    if (ec) {
        fs::remove(partial, ec);
        return fail(E_FAIL, "cannot move the result to " + target);
    }
    // A damaged source still succeeds; the event is sent beside the result.
    if (ffmpegEnd.metDamagedInput()) {
        trace::write("the source was damaged or cut short where it was read");
        m_events->send(PRODUCER_EVENT_DAMAGED_INPUT, nullptr);
    }
    // A final 100 % is sent before the finished event, since the ticks may have stopped short of
    // it.
    const std::int32_t done = 100;
    m_events->send(PRODUCER_EVENT_PROGRESS, &done);
    m_events->send(PRODUCER_EVENT_FINISHED, nullptr);
    trace::write("encode finished: " + target);
    return PRODUCER_OK;
}

std::int32_t EncodingJob::endStopped(const std::filesystem::path& partial,
                                     const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The file ffmpeg closed on the stop is whole, only shorter; one that holds nothing is
    // not kept.
    if (!target.empty() && fs::is_regular_file(partial, ec) && fs::file_size(partial, ec) > 0) {
        fs::rename(partial, target, ec);
        if (!ec) {
            trace::write("encode stopped; the part done is kept: " + target.string());
            return PRODUCER_S_STOPPED;
        }
    }
    // Stopped runs always return PRODUCER_S_STOPPED, whether or not a file was kept.
    fs::remove(partial, ec);
    trace::write("encode stopped; nothing is kept");
    return PRODUCER_S_STOPPED;
}
