#pragma once

#include "ui/CControlBase.h"

namespace varlo {

// The battery gauge: a level fill, a charging animation, or full with a lightning.
class CBattery : public CControlBase {
public:
    CBattery(Window* owner, int id, Rect rect, QString text, int visible, int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
    void ReleaseImages() override;
    void SetImages(const QString& full, const QString& empty, const QString& charging,
                   const QString& lightning);
    // The level's fill in the half and low bands (the full image fills the full band, and every
    // band when these are missing).
    void SetBandImages(const QString& half, const QString& low);

    ImagePtr fullImage;
    ImagePtr halfImage;
    ImagePtr lowImage;
    ImagePtr emptyImage;
    ImagePtr chargingImage;
    ImagePtr lightningImage;
    int imageWidth = 0;
    int imageHeight = 0;
    int state = 0;
    int batteryMode = 0; // 0 level, 1 charging, 2 charged
    uint8_t batteryPercent = 100;
    int fillBand = 0; // 0 full, 1 half, 2 low: which fill the level shows
    int fillTop = 7;
    int fillHeight = 50;
    int chargeLevel = 25;

private:
    void DrawFill(QPainter& dc, const ImagePtr& image, int percent);
};

// A picture (enabled, it reports presses and clicks like a button).
class CStaticImage : public CButtonBehaviour {
public:
    CStaticImage(Window* owner, int id, Rect rect, QString text, int visible, int shown,
                 int disabled);
    void Draw(QPainter& dc, Rect update) override;
    void ReleaseImages() override { image.reset(); }
    void SetImage(const QString& path);

    ImagePtr image;
    int imageWidth = 0;
    int imageHeight = 0;
};

// A caption; the base text is not what it shows.
class CStaticText : public CButtonBehaviour {
public:
    CStaticText(Window* owner, int id, Rect rect, COLORREF textColor, UINT textFormat, QString text,
                int visible, int shown, int disabled);
    void Draw(QPainter& dc, Rect update) override;
    void SetCaption(const QString& value) { caption = value; }

    QString caption;
    COLORREF textColor;
    UINT textFormat;
};

// A profile tab: selected while it is the shown one (ui().profileTabIndex), hovered,
// right-clickable.
class CTabControl : public CControlBase {
public:
    CTabControl(Window* owner, int id, Rect rect, QString text, UINT textFormat, int visible,
                int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnMouseMove(UINT flags, int x, int y) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;
    bool OnRButtonUp(UINT flags, int x, int y) override;
    void ReleaseImages() override;
    void SetText(const QString& value) override;
    void SetImages(const QString& normal, const QString& hover, const QString& selected,
                   const QString& selectedHover);

    QString displayText;
    std::array<LazyImage, 4> images{}; // normal, hover, selected, selected with hover
    int imageWidth = 0;
    int imageHeight = 0;
    UINT textFormat;
    int textLeftInset = 0;
    int textRightInset = 0;
    int state = 0;
    int index = 0; // which tab it is: its release makes it the shown one
};

} // namespace varlo
