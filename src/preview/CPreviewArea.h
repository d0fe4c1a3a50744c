#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "preview/CPreviewPlayer.h"
class CVideoPicture;
class QAbstractButton;
class QLabel;
class QSlider;

// The main window's preview area: the picture (1052), the Play, Pause and Stop buttons
// (1046, 1047, 1048), the position slider (1050, 0..100) and the clock (1053), with the
// state machine closed → playing ⇄ paused behind them.
//
// Usage from the main window:
//   auto* preview = new CPreviewArea(this);            // place it in the layout
//   preview->SetSelectedFileSource([this] { return firstSelectedSourcePath(); });
//   // the area's own buttons work from here on; the list menu's entries call
//   preview->Play();   // open the selected file (or the last one) and play, or resume
//   preview->Pause();
//   preview->Stop();   // closes the file: after adding files, before a batch, on exit
//   // from the conversion worker's thread:
//   preview->StopFromAnyThread();   // carried out on the window's thread, never waits
// PlayFile(path) opens and plays a given file, as Play does for the selected one.
// Every other member is for the window's own thread only.
class CPreviewArea : public QWidget {
    Q_OBJECT
public:
    explicit CPreviewArea(QWidget* parent = nullptr, std::unique_ptr<CPreviewPlayer> player = {});
    ~CPreviewArea() override;

    // Answers the source path of the task list's first selected row, empty when none.
    void SetSelectedFileSource(std::function<std::string()> source);

    void Play();
    void PlayFile(const std::string& selectedPath);
    void Pause();
    void Stop();
    void StopFromAnyThread();

    // 0 closed, 1 playing, 2 paused.
    int PlayState() const { return m_nPlayState; }
    double Duration() const { return m_dDuration; }
    const std::string& CurrentPreviewPath() const { return m_currentPreviewPath; }

    CPreviewPlayer& Player() { return *m_player; }
    CVideoPicture* Picture() const { return m_picture; }
    QSlider* Slider() const { return m_slider; }
    QLabel* Clock() const { return m_clock; }
    QAbstractButton* PlayButton() const { return m_play; }
    QAbstractButton* PauseButton() const { return m_pause; }
    QAbstractButton* StopButton() const { return m_stop; }

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void OnSliderScrolled(int value);
    void WriteSlider(int value);
    void WriteClock(int seconds);
    void StartTimer();
    void KillTimer();

    std::unique_ptr<CPreviewPlayer> m_player;
    std::function<std::string()> m_selectedFileSource;
    CVideoPicture* m_picture;
    QSlider* m_slider;
    QLabel* m_clock;
    QAbstractButton* m_play;
    QAbstractButton* m_pause;
    QAbstractButton* m_stop;

    int m_nPlayState = 0;
    double m_dDuration = 0.0;
    int m_nTimerId = 0;
    int m_clockSeconds = 0;
    std::string m_currentPreviewPath;
};
