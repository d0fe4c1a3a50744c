#pragma once
// A text link: shows its caption in the link colour, red under the mouse, purple once
// opened; a pointing hand over it; a click opens its address in the user's program for it
// and warns, with the reason, when that failed. It sizes itself to its caption.
//
//   auto* link = new CHyperLink(QStringLiteral("Home page"), dialog);
//   link->SetURL(HomePageAddress());
//   link->SetUnderline(true);

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPoint>

#include <functional>
#include <string>

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    // Answers a URL opener result code (see UrlOpener.h); runs off the user-interface thread.
    using Opener = std::function<int(const std::string& address)>;

    static constexpr int HOVER_PERIOD_MS = 100;
    // The strip below the control that is repainted when hovering ends.
    static constexpr int HOVER_REPAINT_MARGIN = 10;

    static inline const QColor LINK_COLOUR{0, 0, 238};
    static inline const QColor VISITED_COLOUR{85, 26, 139};
    static inline const QColor HOVER_COLOUR{255, 0, 0};

    // An empty URL takes the caption and an empty caption takes the URL.
    explicit CHyperLink(const QString& caption, QWidget* parent = nullptr, const QString& url = {});

    // Stores the address, sizes the control to its caption and makes the address its
    // tooltip.
    void SetURL(const QString& url);
    QString GetURL() const { return m_url; }
    void SetUnderline(bool underline);
    bool GetUnderline() const { return m_bUnderline; }
    void SetAutoSize(bool autoSize);
    void SetColours(const QColor& link, const QColor& visited, const QColor& hover);
    void SetVisited(bool visited);
    bool IsVisited() const { return m_bVisited; }
    bool IsHovering() const { return m_bOverControl; }
    bool IsOpening() const { return m_bOpening; }
    // The colour the caption is painted in now.
    QColor CurrentTextColour() const;
    // Replaces the URL opener (the desktop's xdg-open by default).
    void SetOpener(Opener opener);

    // Where a control of the given old place goes when it takes `size`: centred controls
    // keep their centre, right-aligned ones their right edge, others their left edge;
    // vertically centred ones keep their middle, others their top.
    static QRect AutoSizedRect(const QRect& old, const QSize& size, Qt::Alignment alignment);

signals:
    // The open has been judged (after the warning box, when there was one).
    void OpenFinished(int resultCode);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void PositionWindow();
    void ApplyColour();
    void OnOpenResult(int resultCode);

    QString m_url;
    QColor m_crLinkColour = LINK_COLOUR;
    QColor m_crVisitedColour = VISITED_COLOUR;
    QColor m_crHoverColour = HOVER_COLOUR;
    bool m_bOverControl = false;
    bool m_bVisited = false;
    bool m_bUnderline = false;
    bool m_bAdjustToFit = true;
    bool m_bOpening = false;
    QFont m_plainFont;
    QFont m_underlineFont;
    QPoint m_lastMousePos{-1, -1};
    QBasicTimer m_hoverTimer;
    Opener m_opener;
};
