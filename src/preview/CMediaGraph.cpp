// GStreamer's headers come before Qt's: Qt's keyword macros clash with GLib names.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "preview/CMediaGraph.h"

#include "preview/CFrameMailbox.h"
#include "preview/CVideoPicture.h"
#include "preview/GraphState.h"
#include "preview/PreviewConstants.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdlib>
#include <mutex>

std::atomic<int> CMediaGraph::s_livePipelines{0};

namespace {

// How long RenderFile waits for a file's first picture. A local file is ready in well
// under a second; the bound keeps a stalled source from freezing the window.
constexpr GstClockTime RENDER_WAIT = 5 * GST_SECOND;

// Names an audio sink element to use instead of the machine's default output.
constexpr const char* AUDIO_SINK_VARIABLE = "REELSMITH_PREVIEW_AUDIO_SINK";

bool InitGStreamer() {
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] { ready = gst_init_check(nullptr, nullptr, nullptr) == TRUE; });
    return ready;
}

GstElement* MakeSilentSink() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink != nullptr) {
        // Keep to the clock so that a file without pictures still plays in real time.
        g_object_set(sink, "sync", TRUE, nullptr);
    }
    return sink;
}

// The default audio output, or the element the environment names. Where it cannot open
// (no sound device, no sound server) the sound goes to a silent sink instead, so that
// the picture still plays.
GstElement* MakeAudioSink(std::string& chosenName) {
    const char* wanted = std::getenv(AUDIO_SINK_VARIABLE);
    const std::string name = (wanted != nullptr && *wanted != '\0') ? wanted : "autoaudiosink";
    GstElement* sink = gst_element_factory_make(name.c_str(), nullptr);
    if (sink != nullptr && name == "fakesink") {
        g_object_set(sink, "sync", TRUE, nullptr);
    }
    if (sink != nullptr) {
        gst_object_ref_sink(sink);
        const bool opens = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
        gst_element_set_state(sink, GST_STATE_NULL);
        if (opens) {
            chosenName = name;
            return sink;
        }
        gst_object_unref(sink);
    }
    chosenName = "fakesink";
    GstElement* silent = MakeSilentSink();
    if (silent != nullptr) {
        gst_object_ref_sink(silent);
    }
    return silent;
}

GstElement* MakeVideoSink() {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (sink == nullptr) {
        return nullptr;
    }
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    // Only the newest picture matters; the sink keeps to the clock so playback is real time.
    g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 1, "drop", TRUE, nullptr);
    gst_caps_unref(caps);
    return sink;
}

// Copies one BGRx picture out of a sample into an image the widget can keep.
QImage ImageFromSample(GstSample* sample) {
    QImage image;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps)) {
        return image;
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        return image;
    }
    const auto* pixels = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    // BGRx in memory is the 0xffRRGGBB word of RGB32 on a little-endian machine.
    image = QImage(pixels, GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame), stride,
                   QImage::Format_RGB32)
                .copy();
    gst_video_frame_unmap(&frame);
    return image;
}

} // namespace

// The callbacks GStreamer calls on its streaming threads. They only keep the newest
// picture and post events; no widget is touched here.
struct GraphCallbacks {
    static GstFlowReturn NewSample(GstAppSink* sink, gpointer self) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (sample != nullptr) {
            static_cast<CMediaGraph*>(self)->KeepFrame(ImageFromSample(sample));
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    // The first picture after loading, or after a seek while paused.
    static GstFlowReturn NewPreroll(GstAppSink* sink, gpointer self) {
        GstSample* sample = gst_app_sink_pull_preroll(sink);
        if (sample != nullptr) {
            static_cast<CMediaGraph*>(self)->KeepFrame(ImageFromSample(sample));
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    // Keeps the messages the window asks for and announces them with a queued event;
    // every other message is dropped so that none pile up on the bus.
    static GstBusSyncReply BusMessage(GstBus*, GstMessage* message, gpointer self) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_DURATION_CHANGED: {
            auto* graph = static_cast<CMediaGraph*>(self);
            std::lock_guard guard(graph->m_lock);
            if (graph->m_notify != nullptr) {
                QCoreApplication::postEvent(graph->m_notify,
                                            new QEvent(PreviewConstants::WM_GRAPHNOTIFY));
            }
            return GST_BUS_PASS;
        }
        default:
            return GST_BUS_DROP;
        }
    }
};

CMediaGraph::CMediaGraph() = default;

CMediaGraph::~CMediaGraph() {
    Release();
}

int CMediaGraph::LivePipelines() {
    return s_livePipelines.load();
}

bool CMediaGraph::Create() {
    if (m_pPipeline != nullptr || !InitGStreamer()) {
        return false;
    }
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (playbin == nullptr) {
        return false;
    }
    m_pPipeline = GST_ELEMENT(gst_object_ref_sink(playbin));
    ++s_livePipelines;

    bool complete = true;
    GstElement* videoSink = MakeVideoSink();
    if (videoSink != nullptr) {
        GstAppSinkCallbacks callbacks{};
        callbacks.new_preroll = &GraphCallbacks::NewPreroll;
        callbacks.new_sample = &GraphCallbacks::NewSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(videoSink), &callbacks, this, nullptr);
        g_object_set(m_pPipeline, "video-sink", videoSink, nullptr);
    } else {
        complete = false;
    }
    GstElement* audioSink = MakeAudioSink(m_audioSinkName);
    if (audioSink != nullptr) {
        g_object_set(m_pPipeline, "audio-sink", audioSink, nullptr);
        gst_object_unref(audioSink);
    } else {
        complete = false;
    }
    m_pBus = gst_element_get_bus(m_pPipeline);
    if (m_pBus != nullptr) {
        gst_bus_set_sync_handler(m_pBus, &GraphCallbacks::BusMessage, this, nullptr);
    } else {
        complete = false;
    }
    return complete;
}

void CMediaGraph::Release() {
    if (m_pPipeline != nullptr) {
        // Stops every streaming thread; no callback runs after this returns.
        gst_element_set_state(m_pPipeline, GST_STATE_NULL);
    }
    if (m_pBus != nullptr) {
        gst_bus_set_sync_handler(m_pBus, nullptr, nullptr, nullptr);
        gst_bus_set_flushing(m_pBus, TRUE);
        gst_object_unref(m_pBus);
        m_pBus = nullptr;
    }
    std::shared_ptr<CFrameMailbox> display;
    {
        std::lock_guard guard(m_lock);
        display.swap(m_display);
        m_notify = nullptr;
        m_lastFrame = QImage();
    }
    if (display) {
        display->Clear();
    }
    if (m_pPipeline != nullptr) {
        gst_object_unref(m_pPipeline);
        m_pPipeline = nullptr;
        --s_livePipelines;
    }
}

bool CMediaGraph::RenderFile(const std::string& name) {
    if (m_pPipeline == nullptr || name.empty()) {
        return false;
    }
    gchar* uri = gst_filename_to_uri(name.c_str(), nullptr);
    if (uri == nullptr) {
        return false;
    }
    g_object_set(m_pPipeline, "uri", uri, nullptr);
    g_free(uri);
    // Reading the file up to its first picture makes its length known right away.
    if (gst_element_set_state(m_pPipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        return false;
    }
    const GstStateChangeReturn settled =
        gst_element_get_state(m_pPipeline, nullptr, nullptr, RENDER_WAIT);
    return settled == GST_STATE_CHANGE_SUCCESS || settled == GST_STATE_CHANGE_NO_PREROLL;
}

bool CMediaGraph::SetDisplayWindow(CVideoPicture* window) {
    if (m_pPipeline == nullptr) {
        return false;
    }
    std::shared_ptr<CFrameMailbox> previous;
    std::shared_ptr<CFrameMailbox> next = window != nullptr ? window->Mailbox() : nullptr;
    QImage shown;
    {
        std::lock_guard guard(m_lock);
        previous = m_display;
        m_display = next;
        shown = m_lastFrame;
    }
    if (previous && previous != next) {
        previous->Clear();
    }
    // A picture that arrived before the window was given (the first one) is shown now.
    if (next && !shown.isNull()) {
        next->Deliver(shown);
    }
    return true;
}

bool CMediaGraph::SetNotifyWindow(QObject* window) {
    if (m_pBus == nullptr) {
        return false;
    }
    {
        std::lock_guard guard(m_lock);
        m_notify = window;
    }
    // Events that came before the window was named are announced now.
    if (window != nullptr && gst_bus_have_pending(m_pBus)) {
        QCoreApplication::postEvent(window, new QEvent(PreviewConstants::WM_GRAPHNOTIFY));
    }
    return true;
}

int CMediaGraph::QueryState() {
    if (m_pPipeline == nullptr) {
        return -1;
    }
    GstState current = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn answer = gst_element_get_state(
        m_pPipeline, &current, &pending, PreviewConstants::STATE_QUERY_TIMEOUT_MS * GST_MSECOND);
    return GraphStateFromPipeline(answer, current, pending);
}

bool CMediaGraph::IsRunning() {
    return QueryState() == GRAPH_RUNNING;
}

bool CMediaGraph::IsPaused() {
    return QueryState() == GRAPH_PAUSED;
}

bool CMediaGraph::IsStopped() {
    return QueryState() == GRAPH_STOPPED;
}

bool CMediaGraph::MoveTo(int target) {
    if (m_pPipeline == nullptr) {
        return false;
    }
    if (QueryState() == target) {
        return true;
    }
    const GstState state = target == GRAPH_RUNNING  ? GST_STATE_PLAYING
                           : target == GRAPH_PAUSED ? GST_STATE_PAUSED
                                                    : GST_STATE_READY;
    return gst_element_set_state(m_pPipeline, state) != GST_STATE_CHANGE_FAILURE;
}

bool CMediaGraph::Run() {
    return MoveTo(GRAPH_RUNNING);
}

bool CMediaGraph::Pause() {
    return MoveTo(GRAPH_PAUSED);
}

bool CMediaGraph::Stop() {
    return MoveTo(GRAPH_STOPPED);
}

bool CMediaGraph::GetCurrentPosition(double& seconds) {
    gint64 position = 0;
    if (m_pPipeline == nullptr ||
        !gst_element_query_position(m_pPipeline, GST_FORMAT_TIME, &position) || position < 0) {
        return false;
    }
    seconds = static_cast<double>(position) * 1e-9;
    return true;
}

bool CMediaGraph::GetDuration(double& seconds) {
    gint64 duration = 0;
    if (m_pPipeline == nullptr ||
        !gst_element_query_duration(m_pPipeline, GST_FORMAT_TIME, &duration) || duration < 0) {
        return false;
    }
    seconds = static_cast<double>(duration) * 1e-9;
    return true;
}

bool CMediaGraph::SetCurrentPosition(double seconds, bool exact) {
    if (m_pPipeline == nullptr || !std::isfinite(seconds) || seconds < 0.0 ||
        seconds * 1e7 >= 9.2e18) {
        return false;
    }
    // Whole 100-nanosecond units, truncated toward zero, as positions are counted here.
    const gint64 units = static_cast<gint64>(seconds * 1e7);
    const GstSeekFlags landing = exact ? GST_SEEK_FLAG_ACCURATE : GST_SEEK_FLAG_KEY_UNIT;
    return gst_element_seek_simple(m_pPipeline, GST_FORMAT_TIME,
                                   static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | landing),
                                   units * 100) == TRUE;
}

bool CMediaGraph::GetEvent(long& code, std::intptr_t& param1, std::intptr_t& param2,
                           int timeoutMs) {
    if (m_pBus == nullptr) {
        return false;
    }
    GstMessage* message = gst_bus_timed_pop_filtered(
        m_pBus, static_cast<GstClockTime>(timeoutMs > 0 ? timeoutMs : 0) * GST_MSECOND,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR |
                                    GST_MESSAGE_DURATION_CHANGED));
    if (message == nullptr) {
        return false;
    }
    param1 = 0;
    param2 = 0;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        code = PreviewConstants::EC_COMPLETE;
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        code = PreviewConstants::EC_ERRORABORT;
        if (error != nullptr) {
            param1 = error->code;
            param2 = static_cast<std::intptr_t>(error->domain);
            g_error_free(error);
        }
        break;
    }
    default:
        code = PreviewConstants::EC_LENGTH_CHANGED;
        break;
    }
    gst_message_unref(message);
    return true;
}

void CMediaGraph::KeepFrame(const QImage& frame) {
    if (frame.isNull()) {
        return;
    }
    std::shared_ptr<CFrameMailbox> display;
    {
        std::lock_guard guard(m_lock);
        m_lastFrame = frame;
        display = m_display;
    }
    if (display) {
        display->Deliver(frame);
    }
}
