#pragma once
// The job's file input: its source, what the source holds ("hasVideo", "hasAudio") and the
// prefilters added to it.

#include "PropertyObject.h"
#include "SourceProbe.h"

#include <vector>

class FileInput final : public PropertyObject<ProducerInput> {
public:
    // Copies the bag's properties and reads the source named by "filename".
    explicit FileInput(const PropertyTable& bag);

    // Takes prefilters made by this library's factory only.
    std::int32_t AddPrefilter(ProducerPropertyBag* pPrefilter) override;

    const SourceInfo& source() const { return m_source; }
    const std::vector<ProducerRef<BagObject>>& prefilters() const { return m_prefilters; }

private:
    SourceInfo m_source;
    std::vector<ProducerRef<BagObject>> m_prefilters;
};
