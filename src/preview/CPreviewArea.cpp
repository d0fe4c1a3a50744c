/*
 * Runs the main window's embedded preview through a CPreviewPlayer, with separate Play, Pause and
 * Stop buttons over the states closed, playing and paused. Play asks the selected-file callback
 * for a path; PlayFile closes the current file when a different one is given, opens a file on
 * demand and otherwise resumes. While playing, a timer polls position and length, and DecideTick
 * decides what the slider and clock show; user moves of the slider seek. WM_GRAPHNOTIFY events
 * from the player go to HandleGraphEvents, and StopFromAnyThread carries a stop onto the widget's
 * thread.
 */
#include "preview/CPreviewArea.h"

#include "batch/FormatClock.h"
#include "preview/CPreviewPlayer.h"
#include "preview/CVideoPicture.h"
#include "preview/PreviewArithmetic.h"
#include "preview/PreviewButton.h"
#include "preview/PreviewConstants.h"
#include "widgets/ArtworkTable.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QTimerEvent>
#include <QVBoxLayout>

using namespace PreviewConstants;

// A null player means a default CPreviewPlayer is made, so a player can also be handed in from
// outside.
CPreviewArea::CPreviewArea(QWidget* parent, std::unique_ptr<CPreviewPlayer> player)
    : QWidget(parent), m_player(player ? std::move(player) : std::make_unique<CPreviewPlayer>()),
      m_picture(new CVideoPicture(this)), m_slider(new QSlider(Qt::Horizontal, this)),
      m_clock(new QLabel(QString::fromLatin1(RESET_CLOCK_TEXT), this)),
      m_play(MakePreviewButton(PREVIEW_PLAY, ICON_AREA_PLAY, tr("Play"), this)),
      m_pause(MakePreviewButton(PREVIEW_PAUSE, ICON_AREA_PAUSE, tr("Pause"), this)),
      m_stop(MakePreviewButton(PREVIEW_STOP, ICON_AREA_STOP, tr("Stop"), this)) {
    m_picture->setObjectName(ControlObjectName(PREVIEW_PICTURE));
    const QImage idle = LoadArtworkImage(IDLE_PICTURE_AREA);
    if (!idle.isNull()) {
        m_picture->SetIdlePicture(QPixmap::fromImage(idle));
    }
    m_slider->setObjectName(ControlObjectName(PREVIEW_SLIDER));
    m_clock->setObjectName(ControlObjectName(PREVIEW_CLOCK));
    m_clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_slider->setTickPosition(QSlider::NoTicks);
    // Written with signals blocked before the range is set, so construction starts no seek.
    WriteSlider(SLIDER_MIN);
    m_slider->setRange(SLIDER_MIN, SLIDER_MAX);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_play);
    controls->addWidget(m_pause);
    controls->addWidget(m_stop);
    controls->addWidget(m_slider, 1);
    controls->addWidget(m_clock);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture, 1);
    layout->addLayout(controls);

    connect(m_play, &QAbstractButton::clicked, this, [this] { Play(); });
    connect(m_pause, &QAbstractButton::clicked, this, [this] { Pause(); });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { Stop(); });
    // Every user move of the slider seeks; the window's own writes are made with the
    // slider's signals blocked.
    connect(m_slider, &QSlider::valueChanged, this, &CPreviewArea::OnSliderScrolled);
    // A drag during play seeks to key frames as it goes; letting go lands on the exact picture.
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { OnSliderScrolled(m_slider->value()); });
}

CPreviewArea::~CPreviewArea() {
    // No preview outlives its window.
    Stop();
}

void CPreviewArea::SetSelectedFileSource(std::function<std::string()> source) {
    m_selectedFileSource = std::move(source);
}

// Without a source the path is empty, which makes PlayFile resume or reopen the last previewed
// file.
void CPreviewArea::Play() {
    PlayFile(m_selectedFileSource ? m_selectedFileSource() : std::string());
}

void CPreviewArea::PlayFile(const std::string& selectedPath) {
    // A new non-empty path closes the current file first; the same path or an empty one keeps it,
    // so Play on an unchanged selection resumes a paused preview instead of restarting it.
    // Example: paused on a.avi, then Play with b.avi selected closes a.avi and opens b.avi.
    if (!selectedPath.empty() && selectedPath != m_currentPreviewPath) {
        Stop();
        m_currentPreviewPath = selectedPath;
    }
    if (m_nPlayState == STATE_CLOSED) {
        // Closed with no path ever given: there is nothing to open.
        if (m_currentPreviewPath.empty()) {
            return;
        }
        // The area is the notify target, so the player's events arrive in event.
        m_player->Open(m_currentPreviewPath, m_picture, this);
        m_player->Play();
        m_nPlayState = STATE_PLAYING;
        // Reset before reading; while the value is not usable, each tick reads it again.
        m_dDuration = 0.0;
        m_player->GetDuration(m_dDuration);
        StartTimer();
    } else if (m_nPlayState == STATE_PAUSED) {
        // Resumes the open file; when already playing, neither branch runs and the call changes
        // nothing.
        m_player->Play();
        m_nPlayState = STATE_PLAYING;
        StartTimer();
    }
}

void CPreviewArea::Pause() {
    // Only a playing preview pauses; the timer stops, so the slider and clock hold where they are.
    if (m_nPlayState != STATE_PLAYING) {
        return;
    }
    m_player->Pause();
    m_nPlayState = STATE_PAUSED;
    KillTimer();
}

void CPreviewArea::Stop() {
    // Already closed: nothing to do, so repeated calls and the destructor after a Stop cost
    // nothing.
    if (m_nPlayState == STATE_CLOSED) {
        return;
    }
    m_player->Close();
    // The slider, timer, state and clock all return to their closed values once the file is
    // closed.
    WriteSlider(SLIDER_MIN);
    KillTimer();
    m_nPlayState = STATE_CLOSED;
    WriteClock(0);
}

void CPreviewArea::StopFromAnyThread() {
    // On the widget's own thread the stop runs at once.
    if (QThread::currentThread() == thread()) {
        Stop();
        return;
    }
    // Queued onto the window's thread; dropped if the window is gone by then.
    QMetaObject::invokeMethod(
        this, [this] { Stop(); }, Qt::QueuedConnection);
}

bool CPreviewArea::event(QEvent* e) {
    if (e->type() == WM_GRAPHNOTIFY) {
        m_player->HandleGraphEvents();
        return true;
    }
    return QWidget::event(e);
}

void CPreviewArea::timerEvent(QTimerEvent* e) {
    if (m_nTimerId == 0 || e->timerId() != m_nTimerId) {
        QWidget::timerEvent(e);
        return;
    }
    // A length that was not known when playback started is read again until it is.
    if (!IsUsableDuration(m_dDuration)) {
        m_player->GetDuration(m_dDuration);
    }
    double position = 0.0;
    const bool read = m_player->GetPosition(position);
    const TickWrites writes =
        DecideTick(read, position, m_dDuration, m_slider->value(), m_clockSeconds);
    if (writes.slider) {
        WriteSlider(writes.sliderValue);
    }
    if (writes.clock) {
        WriteClock(writes.clockSeconds);
    }
}

void CPreviewArea::OnSliderScrolled(int value) {
    // While closed, the slider moves freely and stays where the user put it, since no file is open
    // to seek in.
    if (m_nPlayState == STATE_CLOSED) {
        return;
    }
    if (!IsUsableDuration(m_dDuration)) {
        // Without a length the slider cannot stand for a time; it stays at the start.
        WriteSlider(SLIDER_MIN);
        return;
    }
    const double seconds = SeekSecondsForSlider(value, m_dDuration);
    // Exact unless the slider is being dragged during play; then seeks go to key frames until the
    // release handler sends an exact one.
    m_player->Seek(seconds, m_nPlayState != STATE_PLAYING || !m_slider->isSliderDown());
    // The clock shows the target now rather than at the next tick.
    WriteClock(WholeSeconds(seconds));
}

void CPreviewArea::WriteSlider(int value) {
    // Blocked so that the window's own writes never reach OnSliderScrolled as seeks.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(value);
}

void CPreviewArea::WriteClock(int seconds) {
    // Remembered so that DecideTick can compare against it on the next tick.
    m_clockSeconds = seconds;
    m_clock->setText(QString::fromStdString(FormatClock(seconds)));
}

void CPreviewArea::StartTimer() {
    // Only one timer at a time; a second start would lose the first id.
    if (m_nTimerId == 0) {
        m_nTimerId = startTimer(PREVIEW_TIMER_PERIOD_MS);
    }
}

void CPreviewArea::KillTimer() {
    if (m_nTimerId != 0) {
        killTimer(m_nTimerId);
        // Zero marks no timer, which both timerEvent and StartTimer test.
        m_nTimerId = 0;
    }
}
