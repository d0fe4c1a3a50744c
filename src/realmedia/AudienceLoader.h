#pragma once
// Loads an audience by its index among the audience files of a folder (byte order of the
// audience names).

#include "RefCountedObject.h"

#include <string>

class AudienceLoader final : public RefCountedObject<ProducerAudienceLoader> {
public:
    AudienceLoader() : RefCountedObject(IID_AUDIENCE_LOADER) {}

    std::int32_t SetAudienceFolder(const char* pszFolder) override;
    // E_UNEXPECTED before a folder is set, E_INVALIDARG for an index past the last audience,
    // E_FAIL when the folder cannot be read.
    std::int32_t LoadAudience(std::uint32_t nIndex, ProducerAudience** ppAudience,
                              std::uint32_t nFlags) override;

private:
    std::string m_folder;
};
