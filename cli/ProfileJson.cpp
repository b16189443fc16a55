/*
 * Renders one ProfileRecord two ways: profileJson builds a nested Json object, and profileText
 * builds one "key=value" line per field. Both walk the record in the same order: text settings,
 * buttons with a summary of their macro, polling rate, lighting zone 1, lighting zone 2, DPI,
 * angle snap and lift detection. Four local helpers turn fixed-size arrays into Json lists
 * (numbers widened to int64, colours as hex text) or into space-separated hex text. The index
 * argument is only echoed into the output, and neither function changes the record.
 */
#include "cli/ProfileJson.h"

#include <sstream>

#include "common/Utf16.h"
#include "macros/MacroPlayback.h"

namespace varlo::cli {

namespace {
// Each element is widened to int64_t, so arrays of any integer type come out as plain JSON
// integers. A zero-length array gives an empty list.
template <typename T, size_t N> Json numbers(const std::array<T, N>& values) {
    Json list = Json::array();
    for (const T& value : values) {
        list.push_back(static_cast<int64_t>(value));
    }
    return list;
}

// Each colour goes in as the string colourHex makes for it, not as a number.
template <size_t N> Json colours(const std::array<Colour, N>& values) {
    Json list = Json::array();
    for (Colour value : values) {
        list.push_back(colourHex(value));
    }
    return list;
}

// Each element is cast to uint32_t and passed to hexDigits with `digits` as its width argument.
// The parts are joined by single spaces, with none leading or trailing, so three elements give "a
// b c".
template <typename T, size_t N> std::string joined(const std::array<T, N>& values, int digits) {
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        text += (i == 0 ? "" : " ") + toUtf8(hexDigits(static_cast<uint32_t>(values[i]), digits));
    }
    return text;
}

// The same join as joined, with each part taken from colourHex.
template <size_t N> std::string joinedColours(const std::array<Colour, N>& values) {
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        text += (i == 0 ? "" : " ") + colourHex(values[i]);
    }
    return text;
}
} // namespace

// "code" becomes a three-element array of kind, param1 and param2. "commandNum" is not a stored
// field; it is counted from what PlaybackOf builds from the button's macro.
Json profileJson(const ProfileRecord& p, int index) {
    Json settings = Json::array();
    for (const TextSetting& setting : p.settings) {
        settings.push_back({{"key", utf8(setting.key)}, {"value", utf8(setting.value)}});
    }
    Json buttons = Json::array();
    for (const ButtonAssignment& b : p.buttons) {
        buttons.push_back({{"label", utf8(b.label)},
                           {"code", {b.code.kind, b.code.param1, b.code.param2}},
                           {"macroIndex", b.macroIndex},
                           {"macro",
                            {{"name", utf8(b.macro.name)},
                             {"index", b.macro.MacroKeyIndex},
                             {"loopType", b.macro.MacroKeyLoopType},
                             {"loopNum", b.macro.MacroKeyLoopNum},
                             {"actionNum", b.macro.MacroActionNum},
                             {"commandNum", PlaybackOf(b.macro).commands.size()}}}});
    }
    // Zone 1 keeps its colour selection and fixed colours per lighting mode, so each table becomes
    // a list of lists: element [m][s] in the JSON is slot s of mode m, for m from 0 to
    // LIGHTING_MODE_COUNT - 1.
    const LightingSettings& l = p.lighting;
    Json selected = Json::array();
    Json fixed = Json::array();
    for (size_t mode = 0; mode < LIGHTING_MODE_COUNT; ++mode) {
        selected.push_back(numbers(l.lighting1ColorSelected[mode]));
        fixed.push_back(colours(l.lighting1FixedColor[mode]));
    }
    // Zone 2 has a single speed, brightness and colour, so those go out as scalars, while zone 1
    // keeps its per-mode arrays.
    return Json{
        {"index", index},
        {"settings", settings},
        {"buttons", buttons},
        {"pollingRateName", utf8(p.pollingRateName)},
        {"pollingRate", numbers(p.pollingRate)},
        {"lighting1",
         {{"onOff", l.lighting1OnOff},
          {"name", utf8(l.lighting1Name)},
          {"mode", numbers(l.lighting1Mode)},
          {"speed", numbers(l.lighting1Speed)},
          {"brightness", numbers(l.lighting1Brightness)},
          {"colorSelected", selected},
          {"fixedColor", fixed},
          {"direction", numbers(l.lighting1Direction)}}},
        {"lighting2",
         {{"onOff", l.lighting2OnOff},
          {"name", utf8(l.lighting2Name)},
          {"mode", numbers(l.lighting2Mode)},
          {"speed", l.lighting2Speed},
          {"brightness", l.lighting2Brightness},
          {"fixedColor", colourHex(l.lighting2FixedColor)}}},
        {"dpi",
         {{"enableMask", p.dpi.dpiEnableMask},
          {"levels", numbers(p.dpi.dpiLevel)},
          {"current", p.dpi.currentDpiLevel},
          {"colors", colours(p.dpi.dpiLevelColor)}}},
        {"angleSnap", p.angleSnap},
        {"liftDetection", p.liftDetection},
    };
}

// The first line is always "profile=N" and every line ends in '\n'. Array values are hex through
// joined, with DPI levels at width 4 and the rest at width 2. Single values such as onOff, speed
// and dpi.current print in decimal through int{}.
std::string profileText(const ProfileRecord& p, int index) {
    std::ostringstream out;
    out << "profile=" << index << '\n';
    for (const TextSetting& setting : p.settings) {
        out << utf8(setting.key) << '=' << utf8(setting.value) << '\n';
    }
    for (size_t k = 0; k < p.buttons.size(); ++k) {
        const ButtonAssignment& b = p.buttons[k];
        // Each button takes one line, shaped as button.K=LABEL [KIND P1 P2] macroIndex=N
        // macro="NAME" steps=N loop=TYPE/NUM commands=N. The int{} around the loop fields makes a
        // one-byte field print as digits rather than as a character.
        out << "button." << k << "=" << utf8(b.label) << " [" << toUtf8(hexDigits(b.code.kind, 2))
            << ' ' << toUtf8(hexDigits(b.code.param1, 2)) << ' '
            << toUtf8(hexDigits(b.code.param2, 2)) << "] macroIndex=" << b.macroIndex << " macro=\""
            << utf8(b.macro.name) << "\" steps=" << b.macro.MacroActionNum
            << " loop=" << int{b.macro.MacroKeyLoopType} << "/" << int{b.macro.MacroKeyLoopNum}
            << " commands=" << PlaybackOf(b.macro).commands.size() << '\n';
    }
    const LightingSettings& l = p.lighting;
    out << "pollingRateName=" << utf8(p.pollingRateName) << '\n'
        << "pollingRate=" << joined(p.pollingRate, 2) << '\n'
        << "lighting1.onOff=" << int{l.lighting1OnOff} << '\n'
        << "lighting1.name=" << utf8(l.lighting1Name) << '\n'
        << "lighting1.mode=" << joined(l.lighting1Mode, 2) << '\n'
        << "lighting1.speed=" << joined(l.lighting1Speed, 2) << '\n'
        << "lighting1.brightness=" << joined(l.lighting1Brightness, 2) << '\n'
        << "lighting1.direction=" << joined(l.lighting1Direction, 2) << '\n';
    // The mode number is part of each key (lighting1.mode0.selected, lighting1.mode0.colors,
    // lighting1.mode1.selected, and so on), giving two lines per mode.
    for (size_t mode = 0; mode < LIGHTING_MODE_COUNT; ++mode) {
        out << "lighting1.mode" << mode << ".selected=" << joined(l.lighting1ColorSelected[mode], 2)
            << '\n'
            << "lighting1.mode" << mode << ".colors=" << joinedColours(l.lighting1FixedColor[mode])
            << '\n';
    }
    out << "lighting2.onOff=" << int{l.lighting2OnOff} << '\n'
        << "lighting2.name=" << utf8(l.lighting2Name) << '\n'
        << "lighting2.mode=" << joined(l.lighting2Mode, 2) << '\n'
        << "lighting2.speed=" << int{l.lighting2Speed} << '\n'
        << "lighting2.brightness=" << int{l.lighting2Brightness} << '\n'
        << "lighting2.color=" << colourHex(l.lighting2FixedColor) << '\n'
        << "dpi.enableMask=" << toUtf8(hexDigits(p.dpi.dpiEnableMask, 2)) << '\n'
        << "dpi.levels=" << joined(p.dpi.dpiLevel, 4) << '\n'
        << "dpi.current=" << int{p.dpi.currentDpiLevel} << '\n'
        << "dpi.colors=" << joinedColours(p.dpi.dpiLevelColor) << '\n'
        << "angleSnap=" << int{p.angleSnap} << '\n'
        << "liftDetection=" << int{p.liftDetection} << '\n';
    return out.str();
}

} // namespace varlo::cli
