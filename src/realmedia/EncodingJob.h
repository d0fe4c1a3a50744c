#pragma once
// The encoding job: one file input, output profiles (the first one is encoded), an event
// source. Encode runs ffmpeg and returns when the encode has ended.

#include "EncodeCommand.h"
#include "EncoderProcess.h"
#include "EventSource.h"
#include "FileInput.h"
#include "OutputProfile.h"
#include "RefCountedObject.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

class EncodingJob final : public RefCountedObject<ProducerEncodingJob> {
public:
    EncodingJob();

    // nWait must be 1 (the library has no background encode). Negative for a job that is
    // not complete, a source that cannot be read, a destination that cannot be written or
    // an encoder failure; then no file is left at the destination.
    std::int32_t Encode(std::uint32_t nWait) override;
    std::int32_t StopEncode() override;
    std::int32_t GetInput(ProducerInput** ppInput) override;
    std::int32_t SetInput(ProducerInput* pInput) override;
    std::int32_t AddOutputProfile(ProducerOutputProfile* pProfile) override;
    std::int32_t GetOutputProfile(std::uint32_t nIndex, ProducerOutputProfile** ppProfile) override;
    std::int32_t GetEventSource(ProducerEventSource** ppSource) override;

private:
    std::int32_t encodeNow();
    std::int32_t fail(std::int32_t result, const std::string& why);
    // The end of an encode a stop cut short, whose file ffmpeg finished: keeps it under the
    // target's name when it holds anything; without a target nothing is kept.
    std::int32_t endStopped(const std::filesystem::path& partial,
                            const std::filesystem::path& target = {});
    EncodePlan makePlan(const OutputProfile& profile, const Audience& audience) const;

    ProducerRef<FileInput> m_input;
    std::vector<ProducerRef<OutputProfile>> m_profiles;
    ProducerRef<EventSource> m_events;
    bool m_encoding = false;
    std::atomic<bool> m_stopRequested{false};
};
