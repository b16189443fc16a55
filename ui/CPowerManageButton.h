#pragma once

#include <array>

#include "ui/CControlBase.h"

namespace varlo {

// The power-saving dial: ten sectors of a half circle choose 1 to 10 minutes.
class CPowerManageButton : public CButtonBehaviour {
public:
    CPowerManageButton(Window* owner, int id, Rect rect, QString text, UINT textFormat, int visible,
                       int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;
    void ReleaseImages() override;
    void SetLevelImage(int level, const QString& path);
    // The sector (0..9: minutes 1..10) that holds the point, or -1.
    int SectorAt(int x, int y) const;

    int level = 6;
    UINT textFormat;
    std::array<LazyImage, 11> levelImages{}; // only the one drawn last is held decoded
    int imageWidth = 0;
    int imageHeight = 0;
    std::array<std::array<Point, 3>, 10> sectors{}; // sector k chooses k + 1 minutes
};

} // namespace varlo
