#pragma once

// Usage: a flat push button drawn from images.
//   Bar button, one bitmap per state (under the mouse, normal, pressed), black transparent:
//     button->LoadStateBitmaps(152, 0, 153, 0, 154, 0);
//     button->SetImageAlignment(3, true);
//     button->SetTooltip("Add media file to control list", true);
//   Icon button over a picture:
//     button->LoadIconImage(191, 0);
//     button->SetTransparentBackground(true);
//     button->SetImageAlignment(1, true);
//     button->SetTooltip("Play", true);
// Numbers are the resource numbers of ArtworkTable.h. The button emits clicked() as any
// button does; a quick second click is a second click. A disabled bar button shows its image
// with the transparent parts filled in the slate colour RGB(73, 76, 104).

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <array>

class CImageButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Alignment { ALIGN_LEFT = 0, ALIGN_TOP = 1, ALIGN_RIGHT = 2, ALIGN_OVER = 3 };
    enum ColourState { COLOUR_HOVER = 0, COLOUR_NORMAL = 1, COLOUR_FOCUSED = 2 };
    // How strongly a disabled button's greyed image covers what is below it.
    static constexpr double DISABLED_OPACITY = 0.45;

    explicit CImageButton(QWidget* parent = nullptr);

    // 0 on success, 1 when an image has no size, 2 when its mask cannot be made. A number
    // without an image leaves that slot empty.
    int LoadStateBitmaps(int hover, QRgb hoverKey, int normal, QRgb normalKey, int pressed,
                         QRgb pressedKey);
    int LoadStateBitmaps(const QImage& hover, QRgb hoverKey, const QImage& normal, QRgb normalKey,
                         const QImage& pressed, QRgb pressedKey);
    // The second icon (0 for none) shows while the mouse is away. 0, or 1 when unreadable.
    int LoadIconImage(int icon, int iconAway);
    int LoadIconImage(const QIcon& icon, const QIcon& iconAway = QIcon());
    // 0, or 4 for an alignment above 3.
    int SetImageAlignment(int alignment, bool repaint);
    void SetTransparentBackground(bool repaint);
    // A null text does nothing; an inactive tip is kept but not shown.
    void SetTooltip(const QString& text, bool activate);

    void SetFlat(bool flat);
    void SetDrawBorder(bool draw);
    void SetShowDisabledImage(bool show);
    void SetFlatFocusRect(bool draw);
    void SetColours(ColourState state, const QColor& background, const QColor& text);
    // The dialog's default button gets a black frame when it is not flat.
    void SetDefaultButton(bool isDefault);

    bool IsHovering() const { return m_bHover; }
    QPoint PressedShift() const { return m_pressedShift; }
    int ImageAlignment() const { return m_nAlignment; }
    QString TooltipText() const { return m_strTooltip; }
    bool IsTooltipActive() const { return m_bTooltipActive; }

    QSize sizeHint() const override;

signals:
    // Every mouse move over the button, for a parent that follows the pointer.
    void mouseMovedOver();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Bitmap {
        QImage image; // transparent where the image had its transparent colour
        bool IsNull() const { return image.isNull(); }
    };

    void DropImages();
    void EnterHover();
    void EndHover();
    void ResetColours();
    QRect PlaceImage(QSize size, QRect* titleArea) const;
    void PaintBackground(QPainter& painter);
    void PaintBorder(QPainter& painter);
    void DrawIcon(QPainter& painter, QRect* titleArea);
    void DrawBitmap(QPainter& painter, QRect* titleArea);
    void DrawCaption(QPainter& painter, const QRect& titleArea);

    QPoint m_imageOffset{3, 3};
    bool m_bShowDisabledImage = true;
    QPoint m_pressedShift{1, 1};
    bool m_bFlat = true;
    bool m_bHover = false;
    bool m_bTransparent = false;
    bool m_bDefault = false;
    int m_nAlignment = ALIGN_LEFT;
    bool m_bDrawBorder = true;
    bool m_bFlatFocusRect = false;
    std::array<QColor, 3> m_crBackground;
    std::array<QColor, 3> m_crText;
    QString m_strTooltip;
    bool m_bTooltipActive = false;
    std::array<QIcon, 2> m_icons;
    QSize m_iconSize;
    std::array<Bitmap, 3> m_bitmaps; // under the mouse, normal, pressed
    QPixmap m_backgroundCache;
};
