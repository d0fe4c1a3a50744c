#pragma once

#include <string>
#include <unordered_set>
#include <vector>

class TaskList;

// Notices files added to the task list that it already holds. Such a file is still added
// (a second row may carry another profile), but the user is told, so that a file dropped
// twice by mistake does not go unnoticed.
class DuplicateSources {
public:
    // Starts an adding: the files the list holds now.
    void Begin(const TaskList& list);
    // Records a file being added; true when the list already held it (or it came earlier in
    // this adding).
    bool Add(const std::string& path);
    const std::vector<std::string>& Repeated() const { return m_repeated; }

    // The status line's note for the files added again; empty for none.
    static std::string Note(const std::vector<std::string>& names);

private:
    std::unordered_set<std::string> m_known;
    std::vector<std::string> m_repeated; // their file names, in the order added
};
