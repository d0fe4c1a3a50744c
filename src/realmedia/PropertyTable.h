#pragma once
// Named properties of a library object: unsigned 32-bit, double or text. Numbers read
// from an audience file arrive as text and are read back as numbers.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

class PropertyTable {
public:
    using Value = std::variant<std::uint32_t, double, std::string>;

    void setUnsigned(const std::string& name, std::uint32_t value) { m_values[name] = value; }
    void setDouble(const std::string& name, double value) { m_values[name] = value; }
    void setText(const std::string& name, const std::string& value) { m_values[name] = value; }

    // False when the property is missing or is not a number.
    bool getUnsigned(const std::string& name, std::uint32_t& value) const;
    bool getDouble(const std::string& name, double& value) const;
    // nullptr when the property is missing or not a text.
    const std::string* getText(const std::string& name) const;

    std::uint32_t unsignedOr(const std::string& name, std::uint32_t fallback) const;
    double doubleOr(const std::string& name, double fallback) const;
    std::string textOr(const std::string& name, const std::string& fallback) const;

    void copyFrom(const PropertyTable& other) { m_values = other.m_values; }
    // "name=value, name=value" in name order, for the trace.
    std::string describe() const;

private:
    std::map<std::string, Value> m_values;
};
