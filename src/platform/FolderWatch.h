#pragma once
// Tells which files became complete in a few folders and every subfolder of them: written
// and closed, or moved in. Subfolders that appear later are watched as well.

#include <map>
#include <string>
#include <vector>

namespace platform {

class FolderWatch {
public:
    // A file that became complete, and the watched folder it was found under.
    struct Arrival {
        std::string path;
        std::string root;
    };

    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Folders under this one (and itself) are never watched: the output folder, when it
    // lies inside a watched folder, would otherwise feed the results back in.
    void SetSkipFolder(const std::string& folder);
    // Watches the folder and every subfolder in it. Answers false with the reason.
    bool Add(const std::string& folder, std::string& error);
    // Waits at most timeoutMs (negative: for ever) for something to happen, and answers the
    // files that became complete meanwhile, in the order they did. The files already in a
    // subfolder that appeared (a folder moved in, or made and filled at once) are counted as
    // arrived unless still open for writing (they come when closed); so is every file of
    // every folder when the system lost track of events.
    std::vector<Arrival> Wait(int timeoutMs);

private:
    // Watches the folder and its subfolders; false when the folder itself cannot be.
    bool AddTree(const std::string& folder, const std::string& root, bool reportFiles,
                 std::vector<Arrival>& found);
    bool IsSkipped(const std::string& folder) const;

    int m_fd = -1;
    std::string m_skip;
    std::map<int, std::pair<std::string, std::string>> m_folders; // watch -> folder, root
    std::vector<std::string> m_roots;
};

} // namespace platform
