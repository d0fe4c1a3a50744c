/*
 * Converts between numbers and text with std::from_chars and std::to_chars, which ignore the
 * locale. readNumber accepts only a whole, finite number, so "7.5x" and "inf" are refused.
 * writeNumber answers an empty string when conversion fails.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>

bool readNumber(std::string_view text, double& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        return false;
    }
    value = number;
    return true;
}

std::string writeNumber(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}
