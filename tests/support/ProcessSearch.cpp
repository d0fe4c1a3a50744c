#include "support/ProcessSearch.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool isZombie(const std::string& folder) {
    const std::string stat = readAll(folder + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

} // namespace

std::vector<int> processesWithArgument(const std::string& part) {
    std::vector<int> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) {
            continue;
        }
        const std::string folder = entry.path().string();
        const std::string arguments = readAll(folder + "/cmdline");
        if (arguments.find(part) != std::string::npos && !isZombie(folder)) {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

} // namespace testsupport
