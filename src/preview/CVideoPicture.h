#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <memory>

class CFrameMailbox;

// The picture a preview plays into. It shows its idle picture until a player delivers
// frames, paints the newest frame scaled to its size (keeping the frame's proportions),
// and shows the idle picture again when the player lets go of it. Frames arrive through
// its mailbox from any thread; the widget itself is only touched on its own thread.
class CVideoPicture : public QWidget {
    Q_OBJECT
public:
    explicit CVideoPicture(QWidget* parent = nullptr);
    ~CVideoPicture() override;

    void SetIdlePicture(const QPixmap& picture);
    const QPixmap& IdlePicture() const { return m_idle; }

    // Where a player delivers its frames.
    std::shared_ptr<CFrameMailbox> Mailbox() const { return m_mailbox; }

    // True while a frame (not the idle picture) is shown.
    bool HasFrame() const { return !m_frame.isNull(); }
    // How many frames have reached the widget so far.
    int FramesReceived() const { return m_framesReceived; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::shared_ptr<CFrameMailbox> m_mailbox;
    QPixmap m_idle;
    QImage m_frame;
    int m_framesReceived = 0;
};
