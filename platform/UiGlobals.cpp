#include "platform/UiGlobals.h"

#include <QFontMetrics>
#include <cmath>
#include <map>
#include <tuple>

namespace varlo {

UiGlobals& ui() {
    static UiGlobals globals;
    return globals;
}

void ResetUiGlobals() {
    ui() = UiGlobals{};
}

QFont MakeControlFont(int height, const QString& face) {
    return MakeCellHeightFont(height, face, -1);
}

QFont MakeCellHeightFont(int height, const QString& face, int weight) {
    // The design's font height is the whole line (the cell: ascent plus descent), while Qt's
    // pixel size is the glyph size: find the largest pixel size whose line fits the height.
    // The answer depends only on the font files, so it is kept per face, height and weight.
    static std::map<std::tuple<QString, int, int>, QFont> fonts;
    const int cell = height > 0 ? height : 12;
    const auto key = std::make_tuple(face, cell, weight);
    if (const auto found = fonts.find(key); found != fonts.end()) {
        return found->second;
    }
    QFont font;
    const bool light = face.contains(QStringLiteral("Light"), Qt::CaseInsensitive);
    font.setFamilies(QStringList{face, QStringLiteral("Inter"), QStringLiteral("Sans Serif")});
    font.setWeight(weight >= 0 ? static_cast<QFont::Weight>(weight)
                               : (light ? QFont::Light : QFont::Normal));
    font.setStyleHint(QFont::SansSerif);
    // Line height grows in proportion to the glyph size: measured once per face at a large
    // size, the glyph size for a height is then one division (font matching is what costs).
    static std::map<std::pair<QString, int>, double> ratios;
    const auto ratioKey = std::make_pair(face, weight);
    auto ratio = ratios.find(ratioKey);
    if (ratio == ratios.end()) {
        font.setPixelSize(100);
        const double measured = QFontMetricsF(font).height() / 100.0;
        ratio = ratios.emplace(ratioKey, measured > 0 ? measured : 1.0).first;
    }
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(cell / ratio->second))));
    fonts.emplace(key, font);
    return font;
}

} // namespace varlo
