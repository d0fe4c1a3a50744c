#pragma once

#include <memory>
#include <string>

class CMediaGraph;
class CVideoPicture;
class QObject;

// The player a previewing window holds: one CMediaGraph per opened file, made by Open and
// destroyed by Close. Every call belongs to the user-interface thread. The operations are
// virtual so that a window can be given a player that also records what it is asked.
class CPreviewPlayer {
public:
    CPreviewPlayer();
    virtual ~CPreviewPlayer();
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    // Closes what was open, then loads the file paused, showing its pictures in
    // displayWindow and announcing its events to notifyWindow. Always 1.
    virtual int Open(const std::string& fileName, CVideoPicture* displayWindow,
                     QObject* notifyWindow);
    // Stops and destroys the graph; nothing when closed. Always 1.
    virtual int Close();
    virtual int Play();
    virtual int Pause();
    virtual bool GetPosition(double& seconds);
    virtual bool GetDuration(double& seconds);
    // exact: to the very picture; otherwise to the key frame at or before it (see CMediaGraph).
    virtual bool Seek(double seconds, bool exact);
    // Takes every waiting event; at the end of the media the position returns to 0.
    virtual int HandleGraphEvents();

    bool IsOpen() const { return m_pGraph != nullptr; }
    const std::string& FileName() const { return m_szFileName; }
    // The graph while open, else null.
    CMediaGraph* Graph() const { return m_pGraph.get(); }

private:
    std::unique_ptr<CMediaGraph> m_pGraph;
    std::string m_szFileName;
};
