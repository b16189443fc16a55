// What every window and control of the toolkit shares: the layout scale, the control font, the
// selected profile tab and the registered dialogs. One object, reset between tests.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

namespace varlo {

class CDlgBase;

struct UiGlobals {
    float uiScale = 1.0F;
    float dpiScale = 1.0F;
    int imageDensity = 1; // the skin pictures drawn (SkinDensityFor the total scale)
    QString controlFontFace = QStringLiteral("Barlow");
    int controlFontHeight = 12;
    int profileTabIndex = 0;
    std::vector<CDlgBase*> openDialogs; // oldest first
};

UiGlobals& ui();
void ResetUiGlobals();

// A font as the controls make it: `height` is the height of a line of text in pixels (the cell
// height of the design), face; the faces the design asks for come first, then Inter (its Light
// weight for "Corvane Light"), then the desktop's sans.
QFont MakeControlFont(int height, const QString& face);
// The same with a weight (QFont::Weight; -1 for the face's own: Light for "Corvane Light").
QFont MakeCellHeightFont(int height, const QString& face, int weight);
inline QFont MakeControlFont() {
    return MakeControlFont(ui().controlFontHeight, ui().controlFontFace);
}

} // namespace varlo
