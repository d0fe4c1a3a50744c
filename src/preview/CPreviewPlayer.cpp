/*
 * Holds one CMediaGraph per opened file. Open closes any earlier graph, builds a new one, sends
 * its pictures and events to the given windows and leaves it paused. Play, Pause, position and
 * seek calls go to the graph, and while no graph exists they do nothing or answer false.
 * HandleGraphEvents empties the graph's event queue.
 */
#include "preview/CPreviewPlayer.h"

#include "preview/CMediaGraph.h"
#include "preview/PreviewConstants.h"

#include <cstdint>

CPreviewPlayer::CPreviewPlayer() = default;

CPreviewPlayer::~CPreviewPlayer() {
    Close();
}

int CPreviewPlayer::Open(const std::string& fileName, CVideoPicture* displayWindow,
                         QObject* notifyWindow) {
    // The name is stored before Close, which does not touch it, so FileName reports the requested
    // file even when Create fails.
    m_szFileName = fileName;
    Close();
    m_pGraph = std::make_unique<CMediaGraph>();
    if (!m_pGraph->Create()) {
        // The half-made graph stays until the next Close; every call on it does nothing.
        return 1;
    }
    m_pGraph->RenderFile(m_szFileName);
    m_pGraph->SetDisplayWindow(displayWindow);
    m_pGraph->SetNotifyWindow(notifyWindow);
    // Pausing rather than running leaves the file loaded and still until Play is called.
    m_pGraph->Pause();
    return 1;
}

int CPreviewPlayer::Close() {
    if (m_pGraph) {
        // Close stops the graph, then clears its notification window, and only then releases it.
        m_pGraph->Stop();
        m_pGraph->SetNotifyWindow(nullptr);
        m_pGraph.reset();
    }
    return 1;
}

int CPreviewPlayer::Play() {
    if (m_pGraph) {
        m_pGraph->Run();
    }
    return 1;
}

int CPreviewPlayer::Pause() {
    if (m_pGraph) {
        m_pGraph->Pause();
    }
    return 1;
}

bool CPreviewPlayer::GetPosition(double& seconds) {
    // When closed, the answer is false and seconds keeps whatever the caller put in it.
    return m_pGraph && m_pGraph->GetCurrentPosition(seconds);
}

bool CPreviewPlayer::GetDuration(double& seconds) {
    return m_pGraph && m_pGraph->GetDuration(seconds);
}

bool CPreviewPlayer::Seek(double seconds, bool exact) {
    return m_pGraph && m_pGraph->SetCurrentPosition(seconds, exact);
}

int CPreviewPlayer::HandleGraphEvents() {
    if (!m_pGraph || m_pGraph->GetMediaEvent() == nullptr) {
        return 1;
    }
    long code = 0;
    std::intptr_t param1 = 0;
    std::intptr_t param2 = 0;
    // GetEvent is called until it answers false, so one notification handles every event that is
    // waiting.
    while (m_pGraph->GetEvent(code, param1, param2, 0)) {
        // Only EC_COMPLETE causes an action; every other code is taken and dropped.
        if (code == PreviewConstants::EC_COMPLETE) {
            m_pGraph->SetCurrentPosition(0);
        }
    }
    return 1;
}
