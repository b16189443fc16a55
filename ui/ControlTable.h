// Controls built from tables: one row per control with its class, rectangle (design units), texts
// and skin images, so that a page's controls read as the layout tables do.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/Geometry.h"
#include "ui/CControlBase.h"
#include "ui/TextLookup.h"

namespace varlo {

class CDlgBase;

enum class ControlKind {
    StaticImage,
    StaticText,
    CheckButton,
    ImageButton,
    RadioButton,
    DpiRadioButton,
    ComboButton,
    LinkButton,
    ColorSelectButton,
    ColorSelectCheckButton,
    PowerDial,
    Slider,
    VerticalSlider,
    DpiValueShow,
    Battery,
    Tab,
};

struct ControlRow {
    int id = 0;
    ControlKind kind = ControlKind::StaticImage;
    Rect rect;                           // design units, relative to the table's origin
    int text = -1;                       // language text, or -1
    const char16_t* literal = nullptr;   // or a fixed caption
    std::array<const char*, 4> images{}; // skin files
    UINT format = DT_LEFT;               // text alignment (and DT_WORDBREAK)
    int shown = 1;                       // 0: created hidden
    int disabled = 0;
    int stops = 0;      // sliders: positions; bars: value count
    int leftMargin = 0; // sliders, design units
    int rightMargin = 0;
    COLORREF colour = TEXT_GREY; // static texts
    int fontHeight = 0;          // design units; 0 for the control font
    int checked = 0;
    int textInset = 0;         // design units, left text inset
    bool repaintsHost = false; // a click on it changes the whole window
    int radioGroup = 0;        // radio rows: the host's group it joins (0: none)
    // What the control tells its owner (CControlBase's callbacks of the same names).
    std::function<void()> onClick;
    std::function<void(int)> onChanged;
};

// Named builders of the rows most tables hold; a table sets anything rarer on the row returned.
using SkinImages = std::array<const char*, 4>;

ControlRow TextRow(int id, Rect rect, int text, UINT format = DT_LEFT, bool shown = true,
                   COLORREF colour = TEXT_GREY);
ControlRow ImageRow(int id, Rect rect, const char* file, bool shown = true);
ControlRow ImageButtonRow(int id, Rect rect, int text, SkinImages images, UINT format = DT_CENTER,
                          bool shown = true);
ControlRow CheckRow(int id, Rect rect, SkinImages images, bool shown = true);
// A radio button of the host's group `group` (any number the owner names the group by but 0).
ControlRow RadioRow(int id, int group, Rect rect, SkinImages images, bool shown = true);
// A box that opens a menu (its onClick). Text centred.
ControlRow ComboRow(int id, Rect rect, SkinImages images, bool shown = true);

// A slider's thumb picture and how far its centre stays from the track's ends (design units).
struct SliderThumb {
    const char* image = nullptr;
    int leftMargin = 0;
    int rightMargin = 0;
};
ControlRow SliderRow(int id, Rect rect, int stops, SliderThumb thumb, bool shown = true);

// Builds one control (rectangle times uiScale, offset by `origin` in design units) and appends
// it to `group` of the host.
CControlBase* CreateControl(CDlgBase& host, int group, const ControlRow& row, TextLookup texts,
                            Point origin = {});
void CreateControls(CDlgBase& host, int group, const std::vector<ControlRow>& rows,
                    TextLookup texts, Point origin = {});

// The design rectangle `relative` placed at `origin` and scaled.
Rect PlacedRect(const Rect& relative, Point origin);

} // namespace varlo
