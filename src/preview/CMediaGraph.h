#pragma once

#include <QImage>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct _GstElement;
struct _GstBus;
class CFrameMailbox;
class CVideoPicture;
class QObject;

// One playback pipeline for one opened file: a GStreamer playbin whose pictures go to an
// application sink (handed to a CVideoPicture) and whose sound goes to the machine's
// default audio output, or to a silent sink where there is none. Made by Create, torn
// down by Release; a new one is made for every file.
//
// Everything here runs on the user-interface thread except the sink and bus callbacks,
// which only store the newest picture and post events; nothing on a streaming thread
// touches a widget.
class CMediaGraph {
public:
    CMediaGraph();
    virtual ~CMediaGraph();
    CMediaGraph(const CMediaGraph&) = delete;
    CMediaGraph& operator=(const CMediaGraph&) = delete;

    // Builds the pipeline. False when one is already held or a part cannot be made.
    virtual bool Create();
    // Stops the pipeline, drops the bus handler and every reference, and gives the
    // picture back its idle look.
    virtual void Release();

    // Loads a file by its path (any bytes, any length) and waits a bounded time for its
    // first picture; true when the pipeline could read it.
    bool RenderFile(const std::string& name);
    // Frames from now on go to this picture; null sends them nowhere.
    bool SetDisplayWindow(CVideoPicture* window);
    // This object receives PreviewConstants::WM_GRAPHNOTIFY whenever events wait; null
    // stops the notifications.
    bool SetNotifyWindow(QObject* window);

    bool Run();
    bool Pause();
    bool Stop();
    bool IsRunning();
    bool IsPaused();
    bool IsStopped();

    // Seconds; the output is left untouched when the value cannot be read.
    bool GetCurrentPosition(double& seconds);
    bool GetDuration(double& seconds);
    // An absolute, flushing seek: to the key frame at or before seconds (quick, for a slider
    // being dragged during play), or with exact to the very picture (decoding from that key
    // frame on).
    bool SetCurrentPosition(double seconds, bool exact = false);

    // Takes the next waiting event without waiting longer than timeoutMs: EC_COMPLETE at
    // the end of the media, EC_ERRORABORT (param1 the error's code) on an error,
    // EC_LENGTH_CHANGED when the length changed. False when none waits.
    bool GetEvent(long& code, std::intptr_t& param1, std::intptr_t& param2, int timeoutMs);
    // The event source, or null when none is held.
    _GstBus* GetMediaEvent() const { return m_pBus; }

    // The name of the audio sink element in use ("fakesink" on a machine without sound).
    const std::string& AudioSinkName() const { return m_audioSinkName; }

    // Pipelines alive in this process right now.
    static int LivePipelines();

private:
    // Player state as 0 stopped, 1 paused, 2 running; -1 when it cannot be read.
    int QueryState();
    bool MoveTo(int target);
    void KeepFrame(const QImage& frame);

    // The sink and bus callbacks, run on streaming threads.
    friend struct GraphCallbacks;

    _GstElement* m_pPipeline = nullptr;
    _GstBus* m_pBus = nullptr;
    std::string m_audioSinkName;

    // Shared with the streaming threads.
    std::mutex m_lock;
    std::shared_ptr<CFrameMailbox> m_display;
    QObject* m_notify = nullptr;
    QImage m_lastFrame;

    static std::atomic<int> s_livePipelines;
};
