/*
 * Runs a modal player for one fixed file through a CPreviewPlayer, with one play/pause button
 * cycling closed → playing → paused → playing and Stop going back to closed. The player is opened
 * only on the first press of play, with the picture as its display and the dialog as the target of
 * WM_GRAPHNOTIFY, which event hands to HandleGraphEvents. While playing, a timer polls the
 * position, and DecideTick chooses whether the slider and clock are rewritten. Those writes are
 * made with the slider's signals blocked, so only user moves reach OnSliderScrolled and seek. Both
 * done and the destructor close the player and stop the timer.
 */
#include "preview/CMoviePlayerDlg.h"

#include "batch/FormatClock.h"
#include "preview/CPreviewPlayer.h"
#include "preview/CVideoPicture.h"
#include "preview/PreviewArithmetic.h"
#include "preview/PreviewButton.h"
#include "preview/PreviewConstants.h"
#include "widgets/ArtworkTable.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimerEvent>
#include <QVBoxLayout>

using namespace PreviewConstants;

// A null player means a default CPreviewPlayer is made here, so a player can also be handed in
// from outside.
CMoviePlayerDlg::CMoviePlayerDlg(std::string playFile, QWidget* parent,
                                 std::unique_ptr<CPreviewPlayer> player)
    : QDialog(parent), m_szPlayFile(std::move(playFile)),
      m_player(player ? std::move(player) : std::make_unique<CPreviewPlayer>()),
      m_picture(new CVideoPicture(this)), m_slider(new QSlider(Qt::Horizontal, this)),
      m_playPause(MakePreviewButton(PLAYER_PLAY_PAUSE, ICON_PLAYER_PLAY, tr("Play"), this)),
      m_stop(MakePreviewButton(PLAYER_STOP, ICON_PLAYER_STOP, tr("Stop"), this)),
      m_close(new QPushButton(tr("&Close"), this)), m_name(new QLabel(this)),
      m_clock(new QLabel(QString::fromLatin1(RESET_CLOCK_TEXT), this)) {
    setWindowTitle(tr("Movie Player"));
    // Only the family changes: the point size is copied from the font the dialog already has.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(this->font().pointSize());
    setFont(font);

    m_picture->setObjectName(ControlObjectName(PLAYER_PICTURE));
    // The dialog's own idle picture when the artwork has one, else the main window's.
    QImage idle = LoadArtworkImage(IDLE_PICTURE_PLAYER);
    if (idle.isNull()) {
        idle = LoadArtworkImage(IDLE_PICTURE_AREA, QSize(272, 193));
    }
    // When neither image loads, the picture is given no idle pixmap here.
    if (!idle.isNull()) {
        m_picture->SetIdlePicture(QPixmap::fromImage(idle));
    }
    // The picture's size hint becomes its floor, so the layout cannot squeeze it smaller.
    m_picture->setMinimumSize(m_picture->sizeHint());
    m_slider->setObjectName(ControlObjectName(PLAYER_SLIDER));
    m_slider->setTickPosition(QSlider::NoTicks);
    m_close->setObjectName(ControlObjectName(PLAYER_CLOSE));
    // Without auto-default, giving Close the focus does not make it the default button that Enter
    // would press.
    m_close->setAutoDefault(false);
    m_name->setObjectName(QStringLiteral("playerFileName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMinimumWidth(0);
    // An ignored width lets a long name be clipped rather than widen the dialog; the stretch of 1
    // in the button row gives the label the spare room.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_clock->setObjectName(QStringLiteral("playerClock"));
    m_clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ShowFileName();

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(m_picture);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_playPause);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_name, 1);
    buttons->addWidget(m_clock);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addWidget(m_slider);
    layout->addLayout(buttons);

    // The value is written with signals blocked, so setting up the slider starts no seek.
    WriteSlider(SLIDER_MIN);
    m_slider->setRange(SLIDER_MIN, SLIDER_MAX);
    // Nothing plays until the user asks for it.
    m_player->Close();

    connect(m_playPause, &QAbstractButton::clicked, this, &CMoviePlayerDlg::OnPlayPause);
    connect(m_stop, &QAbstractButton::clicked, this, &CMoviePlayerDlg::OnStop);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_slider, &QSlider::valueChanged, this, &CMoviePlayerDlg::OnSliderScrolled);
    // A drag during play seeks to key frames as it goes; letting go lands on the exact picture.
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { OnSliderScrolled(m_slider->value()); });
}

// Covers a dialog destroyed without passing through done; KillTimer does nothing when no timer
// runs.
CMoviePlayerDlg::~CMoviePlayerDlg() {
    ClosePlayer();
}

void CMoviePlayerDlg::done(int result) {
    // The sound stops before the dialog goes, whichever way it is left.
    ClosePlayer();
    QDialog::done(result);
}

void CMoviePlayerDlg::ClosePlayer() {
    m_player->Close();
    KillTimer();
}

void CMoviePlayerDlg::OnPlayPause() {
    switch (m_nPlayState) {
    case STATE_CLOSED:
        // With no path the press does nothing and the state stays closed.
        if (m_szPlayFile.empty()) {
            return;
        }
        ShowFileName();
        m_player->Open(m_szPlayFile, m_picture, this);
        m_player->Play();
        m_nPlayState = STATE_PLAYING;
        SetPreviewButtonFace(m_playPause, ICON_PLAYER_PAUSE, tr("Pause"));
        // Reset before reading; while the value is not usable, the timer tries again on each tick.
        m_dDuration = 0.0;
        m_player->GetDuration(m_dDuration);
        StartTimer();
        break;
    case STATE_PLAYING:
        m_player->Pause();
        m_nPlayState = STATE_PAUSED;
        SetPreviewButtonFace(m_playPause, ICON_PLAYER_PLAY, tr("Play"));
        KillTimer();
        break;
    // STATE_PAUSED: resume the file already open, without reopening it or reading its length
    // again.
    default:
        m_player->Play();
        m_nPlayState = STATE_PLAYING;
        SetPreviewButtonFace(m_playPause, ICON_PLAYER_PAUSE, tr("Pause"));
        StartTimer();
        break;
    }
}

// Runs in any state, even closed, and always puts the slider at its minimum, the clock at zero and
// the button back to Play.
void CMoviePlayerDlg::OnStop() {
    m_player->Close();
    WriteSlider(SLIDER_MIN);
    WriteClock(0);
    KillTimer();
    m_nPlayState = STATE_CLOSED;
    SetPreviewButtonFace(m_playPause, ICON_PLAYER_PLAY, tr("Play"));
}

void CMoviePlayerDlg::OnSliderScrolled(int value) {
    // The duration test comes first here, so even while closed a slider move snaps back to the
    // minimum when no usable length is held; CPreviewArea checks the closed state first instead.
    if (!IsUsableDuration(m_dDuration)) {
        WriteSlider(SLIDER_MIN);
        return;
    }
    // While closed there is no graph and the seek does nothing.
    if (m_nPlayState == STATE_CLOSED) {
        return;
    }
    const double seconds = SeekSecondsForSlider(value, m_dDuration);
    // Exact while paused, and while playing once the slider is no longer held, as with a click in
    // the track, a key press or the release handler; only a drag under way during play seeks to
    // key frames.
    m_player->Seek(seconds, m_nPlayState != STATE_PLAYING || !m_slider->isSliderDown());
    // The clock shows the target at once instead of waiting for the next tick.
    WriteClock(WholeSeconds(seconds));
}

bool CMoviePlayerDlg::event(QEvent* e) {
    if (e->type() == WM_GRAPHNOTIFY) {
        // At the end of the media the position returns to the start, as in the main window.
        m_player->HandleGraphEvents();
        return true;
    }
    return QDialog::event(e);
}

void CMoviePlayerDlg::timerEvent(QTimerEvent* e) {
    // Ticks of any other timer go to the base class; an id of 0 means none of ours runs.
    if (m_nTimerId == 0 || e->timerId() != m_nTimerId) {
        QDialog::timerEvent(e);
        return;
    }
    if (!IsUsableDuration(m_dDuration)) {
        m_player->GetDuration(m_dDuration);
    }
    double position = 0.0;
    const bool read = m_player->GetPosition(position);
    // DecideTick receives what is shown now, the slider value and the clock's seconds, and returns
    // which of the two to rewrite and with what value.
    const TickWrites writes =
        DecideTick(read, position, m_dDuration, m_slider->value(), m_clockSeconds);
    if (writes.slider) {
        WriteSlider(writes.sliderValue);
    }
    if (writes.clock) {
        WriteClock(writes.clockSeconds);
    }
}

// Blocked so that the timer's updates do not reach OnSliderScrolled and turn into seeks.
void CMoviePlayerDlg::WriteSlider(int value) {
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(value);
}

void CMoviePlayerDlg::WriteClock(int seconds) {
    // Kept so that the next tick can compare against the seconds already on show.
    m_clockSeconds = seconds;
    m_clock->setText(QString::fromStdString(FormatClock(seconds)));
}

void CMoviePlayerDlg::ShowFileName() {
    const QString path = QString::fromStdString(m_szPlayFile);
    // The label shows only the file's name; the tooltip holds the whole path.
    m_name->setText(QFileInfo(path).fileName());
    m_name->setToolTip(path);
}

void CMoviePlayerDlg::StartTimer() {
    // The guard keeps a second start from leaving an earlier timer running under a lost id.
    if (m_nTimerId == 0) {
        m_nTimerId = startTimer(PREVIEW_TIMER_PERIOD_MS);
    }
}

void CMoviePlayerDlg::KillTimer() {
    if (m_nTimerId != 0) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
}
