/*
 * Stores each property as one of three kinds and converts on read. getDouble accepts any kind,
 * reading text through the locale-independent parser, and getUnsigned and the fallback forms build
 * on it, so numeric reads agree whatever kind was stored. describe walks the map in name order.
 */
#include "PropertyTable.h"

#include "NumberText.h"

bool PropertyTable::getDouble(const std::string& name, double& value) const {
    const auto it = m_values.find(name);
    if (it == m_values.end()) {
        return false;
    }
    if (const auto* u = std::get_if<std::uint32_t>(&it->second)) {
        value = *u;
        return true;
    }
    if (const auto* d = std::get_if<double>(&it->second)) {
        value = *d;
        return true;
    }
    return readNumber(std::get<std::string>(it->second), value);
}

bool PropertyTable::getUnsigned(const std::string& name, std::uint32_t& value) const {
    double number = 0;
    // The range is checked before the cast, so a negative or too large number such as -1 or 5e9
    // reads as missing instead of wrapping. Fractions are cut toward zero: 2.7 gives 2.
    if (!getDouble(name, number) || number < 0 || number > 4294967295.0) {
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

const std::string* PropertyTable::getText(const std::string& name) const {
    const auto it = m_values.find(name);
    if (it == m_values.end()) {
        return nullptr;
    }
    // A number stored under this name answers nullptr, so no text is ever made from a number here.
    return std::get_if<std::string>(&it->second);
}

std::uint32_t PropertyTable::unsignedOr(const std::string& name, std::uint32_t fallback) const {
    std::uint32_t value = 0;
    return getUnsigned(name, value) ? value : fallback;
}

double PropertyTable::doubleOr(const std::string& name, double fallback) const {
    double value = 0;
    return getDouble(name, value) ? value : fallback;
}

std::string PropertyTable::textOr(const std::string& name, const std::string& fallback) const {
    const std::string* text = getText(name);
    return text != nullptr ? *text : fallback;
}

std::string PropertyTable::describe() const {
    std::string out;
    for (const auto& [name, value] : m_values) {
        if (!out.empty()) {
            out += ", ";
        }
        out += name + "=";
        if (const auto* u = std::get_if<std::uint32_t>(&value)) {
            out += std::to_string(*u);
        } else if (const auto* d = std::get_if<double>(&value)) {
            out += writeNumber(*d);
        } else {
            out += std::get<std::string>(value);
        }
    }
    return out;
}
