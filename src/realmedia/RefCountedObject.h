#pragma once
// Reference counting and the query rule shared by every object of the library: an object
// answers the generic identifier and the identifier it was made for.

#include "COMMON/ProducerInterfaces.h"

#include <atomic>
#include <cstdint>

template <class Interface> class RefCountedObject : public Interface {
public:
    explicit RefCountedObject(const ProducerGuid& kind) : m_kind(kind) {}
    virtual ~RefCountedObject() = default;
    RefCountedObject(const RefCountedObject&) = delete;
    RefCountedObject& operator=(const RefCountedObject&) = delete;

    std::int32_t QueryInterface(const ProducerGuid& iid, void** ppObject) override {
        if (ppObject == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_UNKNOWN || iid == m_kind) {
            AddRef();
            *ppObject = static_cast<Interface*>(this);
            return PRODUCER_OK;
        }
        *ppObject = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override {
        return static_cast<std::uint32_t>(m_count.fetch_add(1, std::memory_order_relaxed) + 1);
    }
    std::uint32_t Release() override {
        const std::int32_t count = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0) {
            delete this;
        }
        return static_cast<std::uint32_t>(count < 0 ? 0 : count);
    }

    const ProducerGuid& kind() const { return m_kind; }

private:
    std::atomic<std::int32_t> m_count{0};
    ProducerGuid m_kind;
};

// Hands a new object out through an untyped place, with the caller's reference.
template <class Interface, class Object> std::int32_t handOut(Object* object, void** ppObject) {
    if (ppObject == nullptr) {
        delete object;
        return E_POINTER;
    }
    object->AddRef();
    *ppObject = static_cast<void*>(static_cast<Interface*>(object));
    return PRODUCER_OK;
}

// The same through a typed place.
template <class Interface, class Object>
std::int32_t handOutTyped(Object* object, Interface** ppObject) {
    if (ppObject == nullptr) {
        delete object;
        return E_POINTER;
    }
    object->AddRef();
    *ppObject = object;
    return PRODUCER_OK;
}
