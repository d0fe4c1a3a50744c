#pragma once
// Makes every object of the library by its identifier: method 3 the objects that need
// nothing, method 4 those made from a property bag (or, where allowed, without one).

#include "RefCountedObject.h"

class JobFactory final : public RefCountedObject<ProducerJobFactory> {
public:
    JobFactory() : RefCountedObject(IID_UNKNOWN) {}

    // Encoding job, property bag, audience loader, the two logging objects.
    std::int32_t CreateInstance(const ProducerGuid& iid, void** ppObject) override;
    // File input, prefilter and file destination from a bag; output profile and media
    // settings without one.
    std::int32_t CreateInstanceFromBag(const ProducerGuid& iid, ProducerPropertyBag* pBag,
                                       void** ppObject, std::uint32_t nReserved1,
                                       std::uint32_t nReserved2) override;
};
