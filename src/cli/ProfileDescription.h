#pragma once

#include <string>

class CProfile;

// A profile's options as the option editor shows them: the categories General, Video and
// Audio (each only when it has options), and under each its options in display order with
// label, key, value, choices, help text and a read-only mark.
std::string DescribeProfile(const CProfile& profile);
