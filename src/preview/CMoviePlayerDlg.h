#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "preview/CPreviewPlayer.h"
class CVideoPicture;
class QAbstractButton;
class QLabel;
class QPushButton;
class QSlider;

// The "Movie Player" dialog: plays the file it is made for with a play/pause
// button (1046), a stop button (1018), a slider (1044), the picture (1048) and "&Close"
// (1049), with the file's name and a clock of the position beside the buttons. Nothing plays
// until the play button is pressed; every way out of the dialog (Close, the close box, Esc)
// closes the player before the dialog ends.
//
// Usage: CMoviePlayerDlg dialog(path, mainWindow); dialog.exec();  (an empty path: nothing
// plays)
class CMoviePlayerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMoviePlayerDlg(std::string playFile = {}, QWidget* parent = nullptr,
                             std::unique_ptr<CPreviewPlayer> player = {});
    ~CMoviePlayerDlg() override;

    // Every way out passes here: the player is closed and the timer killed first.
    void done(int result) override;

    // 0 closed, 1 playing, 2 paused.
    int PlayState() const { return m_nPlayState; }
    double Duration() const { return m_dDuration; }

    CPreviewPlayer& Player() { return *m_player; }
    CVideoPicture* Picture() const { return m_picture; }
    QSlider* Slider() const { return m_slider; }
    QAbstractButton* PlayPauseButton() const { return m_playPause; }
    QAbstractButton* StopButton() const { return m_stop; }
    QPushButton* CloseButton() const { return m_close; }
    QLabel* NameLabel() const { return m_name; }
    QLabel* Clock() const { return m_clock; }

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void OnPlayPause();
    void OnStop();
    void OnSliderScrolled(int value);
    void ClosePlayer();
    void WriteSlider(int value);
    void WriteClock(int seconds);
    void ShowFileName();
    void StartTimer();
    void KillTimer();

    const std::string m_szPlayFile;
    std::unique_ptr<CPreviewPlayer> m_player;
    CVideoPicture* m_picture;
    QSlider* m_slider;
    QAbstractButton* m_playPause;
    QAbstractButton* m_stop;
    QPushButton* m_close;
    QLabel* m_name;
    QLabel* m_clock;
    int m_clockSeconds = 0;

    int m_nPlayState = 0;
    double m_dDuration = 0.0;
    int m_nTimerId = 0;
};
