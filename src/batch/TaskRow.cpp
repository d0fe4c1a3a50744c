#include "batch/TaskRow.h"

#include "profiles/CProfilePanel.h"

TaskRow::TaskRow(ConvertJob* job) : m_pJob(job) {}

TaskRow::~TaskRow() {
    if (m_pJob != nullptr) {
        FreeProfile(m_pJob->pProfile);
        delete m_pJob;
    }
}
