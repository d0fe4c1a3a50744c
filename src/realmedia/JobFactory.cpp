/*
 * Turns an identifier into a new library object, handed out with one reference held by the caller.
 * CreateInstance makes the objects that need no input. CreateInstanceFromBag checks that a given
 * bag came from this factory and that it has the properties each plugin kind demands. It then
 * copies the bag into a fresh object tagged with the requested kind, and AddPrefilter,
 * AddDestination and SetMediaSettings later tell kinds apart by that tag. A failed allocation in
 * either method becomes E_OUTOFMEMORY.
 */
#include "JobFactory.h"

#include "AudienceLoader.h"
#include "EncodingJob.h"
#include "FileInput.h"
#include "OutputProfile.h"
#include "PropertyObject.h"
#include "TraceLog.h"
#include "TraceSetup.h"

namespace {

// The bag a caller made with this factory, or nullptr.
const BagObject* ownBag(ProducerPropertyBag* pBag) {
    const auto* bag = dynamic_cast<const BagObject*>(pBag);
    // A bag of another kind, such as a prefilter, is refused here, so only plain property bags can
    // seed new objects.
    return bag != nullptr && bag->kind() == IID_PROPERTY_BAG ? bag : nullptr;
}

bool hasText(const BagObject& bag, const char* name, const char* value = nullptr) {
    const std::string* text = bag.properties().getText(name);
    // An empty text counts as missing. With no value given, any non-empty text passes; otherwise
    // it must match exactly, case included.
    return text != nullptr && !text->empty() && (value == nullptr || *text == value);
}

std::int32_t newBag(const ProducerGuid& kind, const BagObject* from, void** ppObject) {
    // The new object's count starts at zero and handOut adds the caller's one reference; the
    // copied table is independent of the source bag.
    auto* bag = new BagObject(kind);
    if (from != nullptr) {
        bag->properties().copyFrom(from->properties());
    }
    return handOut<ProducerPropertyBag>(bag, ppObject);
}

} // namespace

std::int32_t JobFactory::CreateInstance(const ProducerGuid& iid, void** ppObject) {
    if (ppObject == nullptr) {
        return E_POINTER;
    }
    *ppObject = nullptr;
    try {
        if (iid == IID_ENCODING_JOB) {
            return handOut<ProducerEncodingJob>(new EncodingJob(), ppObject);
        }
        if (iid == IID_PROPERTY_BAG) {
            return newBag(IID_PROPERTY_BAG, nullptr, ppObject);
        }
        if (iid == IID_AUDIENCE_LOADER) {
            return handOut<ProducerAudienceLoader>(new AudienceLoader(), ppObject);
        }
        if (iid == IID_TRACE_SETUP) {
            return handOut<ProducerTraceSetup>(new TraceSetup(), ppObject);
        }
        if (iid == IID_TRACE_LOG) {
            return handOut<ProducerTraceLog>(new TraceLog(), ppObject);
        }
        return E_NOINTERFACE;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

std::int32_t JobFactory::CreateInstanceFromBag(const ProducerGuid& iid, ProducerPropertyBag* pBag,
                                               void** ppObject, std::uint32_t, std::uint32_t) {
    if (ppObject == nullptr) {
        return E_POINTER;
    }
    *ppObject = nullptr;
    const BagObject* bag = ownBag(pBag);
    // A null bag passes here and is judged per kind below; a non-null bag from elsewhere is
    // refused outright.
    if (pBag != nullptr && bag == nullptr) {
        return E_INVALIDARG;
    }
    try {
        if (iid == IID_FILE_INPUT) {
            if (bag == nullptr || !hasText(*bag, "pluginType", "avFileInput") ||
                !hasText(*bag, "filename")) {
                return E_INVALIDARG;
            }
            return handOut<ProducerInput>(new FileInput(bag->properties()), ppObject);
        }
        if (iid == IID_PREFILTER) {
            if (bag == nullptr || !(hasText(*bag, "pluginType", "blackLevelPrefilter") ||
                                    hasText(*bag, "pluginType", "audioGainPrefilter"))) {
                return E_INVALIDARG;
            }
            return newBag(IID_PREFILTER, bag, ppObject);
        }
        if (iid == IID_FILE_DESTINATION) {
            if (bag == nullptr || !hasText(*bag, "pluginType", "fileDestination") ||
                !hasText(*bag, "filename")) {
                return E_INVALIDARG;
            }
            const std::string* plugin = bag->properties().getText("pluginName");
            // A missing "pluginName" is allowed; only a different one is refused.
            if (plugin != nullptr && *plugin != "rn-file-realmedia") {
                return E_INVALIDARG;
            }
            return newBag(IID_FILE_DESTINATION, bag, ppObject);
        }
        if (iid == IID_OUTPUT_PROFILE) {
            // The output profile ignores any bag given.
            return handOut<ProducerOutputProfile>(new OutputProfile(), ppObject);
        }
        if (iid == IID_MEDIA_SETTINGS) {
            return newBag(IID_MEDIA_SETTINGS, bag, ppObject);
        }
        if (iid == IID_PROPERTY_BAG) {
            return newBag(IID_PROPERTY_BAG, bag, ppObject);
        }
        return E_NOINTERFACE;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
