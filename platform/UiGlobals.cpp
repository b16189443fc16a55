#include "platform/UiGlobals.h"

namespace varlo {

UiGlobals& ui() {
    static UiGlobals globals;
    return globals;
}

void ResetUiGlobals() {
    ui() = UiGlobals{};
}

QFont MakeControlFont(int height, const QString& face) {
    QFont font;
    const bool light = face.contains(QStringLiteral("Light"), Qt::CaseInsensitive);
    font.setFamilies(QStringList{face, QStringLiteral("Inter"), QStringLiteral("Sans Serif")});
    font.setWeight(light ? QFont::Light : QFont::Normal);
    font.setPixelSize(height > 0 ? height : 12);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace varlo
