/*
 * Wraps a PropertyTable in the bag interface. Each method checks its pointers and forwards to the
 * table, turning a missing property, a wrong kind or a thrown exception into an error code, so no
 * exception crosses the interface. Getters answer E_INVALIDARG for an absent or wrongly typed
 * property; setters replace any earlier value whatever its type.
 */
#pragma once
// A library object with named properties: the property-bag methods over a PropertyTable.

#include "PropertyTable.h"
#include "RefCountedObject.h"

#include <exception>

template <class Interface> class PropertyObject : public RefCountedObject<Interface> {
public:
    using RefCountedObject<Interface>::RefCountedObject;

    std::int32_t GetUnsigned(const char* pszName, std::uint32_t* pnValue) override {
        if (pszName == nullptr || pnValue == nullptr) {
            return E_POINTER;
        }
        try {
            // Any number-valued property reads here, including a text such as "12" or a double
            // such as 3.9, which the table cuts to 3.
            return m_properties.getUnsigned(pszName, *pnValue) ? PRODUCER_OK : E_INVALIDARG;
        } catch (...) {
            return E_FAIL;
        }
    }
    std::int32_t SetUnsigned(const char* pszName, std::uint32_t nValue) override {
        if (pszName == nullptr) {
            return E_POINTER;
        }
        try {
            m_properties.setUnsigned(pszName, nValue);
            return PRODUCER_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    std::int32_t SetDouble(const char* pszName, double dValue) override {
        if (pszName == nullptr) {
            return E_POINTER;
        }
        try {
            m_properties.setDouble(pszName, dValue);
            return PRODUCER_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    std::int32_t GetText(const char* pszName, const char** ppszValue) override {
        if (pszName == nullptr || ppszValue == nullptr) {
            return E_POINTER;
        }
        try {
            const std::string* text = m_properties.getText(pszName);
            if (text == nullptr) {
                return E_INVALIDARG;
            }
            *ppszValue = text->c_str();
            return PRODUCER_OK;
        } catch (...) {
            return E_FAIL;
        }
    }
    std::int32_t SetText(const char* pszName, const char* pszValue) override {
        if (pszName == nullptr || pszValue == nullptr) {
            return E_POINTER;
        }
        try {
            m_properties.setText(pszName, pszValue);
            return PRODUCER_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

    PropertyTable& properties() { return m_properties; }
    const PropertyTable& properties() const { return m_properties; }

private:
    PropertyTable m_properties;
};

// Property bags, prefilters, file destinations, media settings and audience streams: plain
// property objects told apart by the identifier they were made for.
using BagObject = PropertyObject<ProducerPropertyBag>;
