/*
 * Builds the file input from a copy of the factory's bag and probes the named source once, at
 * construction. It records in its own properties whether video and audio were found, and keeps
 * prefilters in the order they are added.
 */
#include "FileInput.h"

#include "Trace.h"

FileInput::FileInput(const PropertyTable& bag) : PropertyObject(IID_FILE_INPUT) {
    properties().copyFrom(bag);
    m_source = probeSource(properties().textOr("filename", ""));
    properties().setText("pluginName", "ffmpeg-file-input");
    properties().setUnsigned("hasVideo", m_source.hasVideo ? 1 : 0);
    properties().setUnsigned("hasAudio", m_source.hasAudio ? 1 : 0);
}

std::int32_t FileInput::AddPrefilter(ProducerPropertyBag* pPrefilter) {
    auto* prefilter = dynamic_cast<BagObject*>(pPrefilter);
    if (prefilter == nullptr || !(prefilter->kind() == IID_PREFILTER)) {
        return E_INVALIDARG;
    }
    try {
        m_prefilters.push_back(ProducerRef<BagObject>::retain(prefilter));
        return PRODUCER_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
