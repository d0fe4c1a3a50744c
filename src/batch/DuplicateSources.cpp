/*
 * Checks the files of one adding against those the task list already holds. Begin fills the known
 * set from every row. Each Add then inserts its path and records the file name of any path already
 * known, and Note turns those names into one status line.
 */
#include "batch/DuplicateSources.h"

#include "batch/TaskList.h"

#include <filesystem>

void DuplicateSources::Begin(const TaskList& list) {
    m_known.clear();
    m_repeated.clear();
    for (int row = 0; row < list.RowCount(); ++row) {
        m_known.insert(list.SourceFile(row));
    }
}

bool DuplicateSources::Add(const std::string& path) {
    if (m_known.insert(path).second) {
        return false;
    }
    // Only the file name is kept, so repeats from two folders that share a name read alike in the
    // note.
    m_repeated.push_back(std::filesystem::path(path).filename().string());
    return true;
}

std::string DuplicateSources::Note(const std::vector<std::string>& names) {
    if (names.empty()) {
        return {};
    }
    if (names.size() == 1) {
        return names.front() + " was already in the list; it now has a second row.";
    }
    return std::to_string(names.size()) +
           " files were already in the list; each now has another row (first: " + names.front() +
           ").";
}
