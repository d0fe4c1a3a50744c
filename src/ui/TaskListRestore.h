#pragma once

#include "batch/TaskListFile.h"

#include <QObject>

#include <cstddef>
#include <functional>
#include <vector>

class FileAdder;
class TaskList;
struct ProbedSource;

// Brings the rows kept by the last run back into the task list: their files are probed anew
// off the window's thread (a file may have changed or gone since), and the rows appear in
// their saved order as their facts arrive, each with its own profile copy.
class TaskListRestore : public QObject {
    Q_OBJECT
public:
    // onEnd runs on the window's thread once every row is back.
    TaskListRestore(TaskList& list, std::vector<SavedTaskRow> rows, std::function<void()> onEnd,
                    QObject* parent = nullptr);
    // Stops probing; rows not yet back stay in the kept file, which is not written meanwhile.
    ~TaskListRestore() override;

    bool IsRunning() const { return m_bRunning; }

private:
    void OnProbed(std::vector<ProbedSource>& probed);
    void OnEnded();

    TaskList& m_list;
    std::vector<SavedTaskRow> m_rows;
    std::size_t m_nNext = 0; // the saved row the next probe belongs to
    std::function<void()> m_onEnd;
    FileAdder* m_adder = nullptr;
    bool m_bRunning = true;
};
