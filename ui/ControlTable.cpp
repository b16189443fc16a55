/*
 * Turns layout tables of ControlRow entries into live controls on a dialog host. The row builders
 * fill in only the fields their kind needs, and every other field keeps its ControlRow default.
 * CreateControl places the row's design rectangle at the origin and scales it by uiScale. It then
 * resolves the caption, builds the class that matches the kind and gives it the row's skin images.
 * Last, it copies the common settings and hands the control to the host's group. CreateControls
 * does this for each row in table order.
 */
#include "ui/ControlTable.h"

#include "platform/UiGlobals.h"
#include "ui/CCheckButton.h"
#include "ui/CColorSelectButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CDlgBase.h"
#include "ui/CImageButton.h"
#include "ui/CPowerManageButton.h"
#include "ui/CRadioButton.h"
#include "ui/CSliderControl.h"
#include "ui/PowerDialGeometry.h"

namespace varlo {

namespace {
// A null skin entry yields an empty string, so unused image slots reach the control as empty
// names; index must be below 4.
QString image(const ControlRow& row, size_t index) {
    return row.images[index] != nullptr ? QString::fromUtf8(row.images[index]) : QString();
}
} // namespace

// The offset is added in design units before scaling: relative {10,20,30,40} at origin {5,5} with
// scale 1.5 passes 15,25,35,45 and 1.5 to scaledRect.
Rect PlacedRect(const Rect& relative, Point origin) {
    const float s = ui().uiScale;
    return scaledRect(relative.left + origin.x, relative.top + origin.y, relative.right + origin.x,
                      relative.bottom + origin.y, s);
}

ControlRow TextRow(int id, Rect rect, int text, UINT format, bool shown, COLORREF colour) {
    ControlRow row;
    row.id = id;
    row.kind = ControlKind::StaticText;
    row.rect = rect;
    row.text = text;
    row.format = format;
    row.shown = shown;
    row.colour = colour;
    return row;
}

ControlRow ImageRow(int id, Rect rect, const char* file, bool shown) {
    ControlRow row;
    row.id = id;
    row.kind = ControlKind::StaticImage;
    row.rect = rect;
    row.images = {file};
    row.shown = shown;
    return row;
}

ControlRow ImageButtonRow(int id, Rect rect, int text, SkinImages images, UINT format, bool shown) {
    ControlRow row;
    row.id = id;
    row.kind = ControlKind::ImageButton;
    row.rect = rect;
    row.text = text;
    row.images = images;
    row.format = format;
    row.shown = shown;
    return row;
}

ControlRow CheckRow(int id, Rect rect, SkinImages images, bool shown) {
    ControlRow row;
    row.id = id;
    row.kind = ControlKind::CheckButton;
    row.rect = rect;
    row.images = images;
    row.shown = shown;
    return row;
}

ControlRow RadioRow(int id, int group, Rect rect, SkinImages images, bool shown) {
    ControlRow row;
    row.id = id;
    row.kind = ControlKind::RadioButton;
    row.rect = rect;
    row.images = images;
    row.shown = shown;
    row.radioGroup = group;
    return row;
}

ControlRow ComboRow(int id, Rect rect, SkinImages images, bool shown) {
    ControlRow row;
    row.id = id;
    row.kind = ControlKind::ComboButton;
    row.rect = rect;
    row.images = images;
    // Combo text is always centred; a table that wants otherwise sets format on the returned row.
    row.format = DT_CENTER;
    row.shown = shown;
    return row;
}

ControlRow SliderRow(int id, Rect rect, int stops, SliderThumb thumb, bool shown) {
    ControlRow row;
    row.id = id;
    row.kind = ControlKind::Slider;
    row.rect = rect;
    row.stops = stops;
    // Margins stay in design units here; CreateControl scales them when the slider is built.
    row.leftMargin = thumb.leftMargin;
    row.rightMargin = thumb.rightMargin;
    // Only the first image slot is used, for the thumb.
    row.images = {thumb.image};
    row.shown = shown;
    return row;
}

CControlBase* CreateControl(CDlgBase& host, int group, const ControlRow& row, TextLookup texts,
                            Point origin) {
    const float s = ui().uiScale;
    const Rect r = PlacedRect(row.rect, origin);
    // A fixed literal wins over a language text index; with neither, the caption is empty.
    const QString text = row.literal != nullptr ? QString::fromStdU16String(row.literal)
                         : row.text >= 0        ? QString::fromStdU16String(texts[row.text])
                                                : QString();
    const int shown = row.shown;
    const int disabled = row.disabled;
    std::unique_ptr<CControlBase> control;
    switch (row.kind) {
    case ControlKind::StaticImage: {
        auto c = std::make_unique<CStaticImage>(&host, row.id, r, text, 1, shown, disabled);
        c->SetImage(image(row, 0));
        control = std::move(c);
        break;
    }
    case ControlKind::StaticText: {
        auto c = std::make_unique<CStaticText>(&host, row.id, r, row.colour, row.format, text, 1,
                                               shown, disabled);
        // The caption field is what DescribeByClass and the caption-beside search read, so it must
        // match the shown text.
        c->caption = text;
        control = std::move(c);
        break;
    }
    case ControlKind::CheckButton: {
        auto c =
            std::make_unique<CCheckButton>(&host, row.id, r, text, row.format, 1, shown, disabled);
        c->SetImages(image(row, 0), image(row, 1), image(row, 2));
        c->checked = row.checked;
        // The inset is stored in design units and scaled here, like every length in a row.
        c->textLeftInset = scaled(row.textInset, s);
        control = std::move(c);
        break;
    }
    case ControlKind::ImageButton: {
        auto c =
            std::make_unique<CImageButton>(&host, row.id, r, text, row.format, 1, shown, disabled);
        c->SetImages(image(row, 0), image(row, 1));
        control = std::move(c);
        break;
    }
    case ControlKind::RadioButton: {
        auto c = std::make_unique<CRadioButton>(&host, row.id, r, text, 1, shown, disabled);
        c->SetImages(image(row, 0), image(row, 1), image(row, 2));
        // Group 0 means no group; an ungrouped radio button cannot be moved between with the arrow
        // keys, because stepping needs a group.
        if (row.radioGroup != 0) {
            host.radioGroup(row.radioGroup).Add(*c);
        }
        control = std::move(c);
        break;
    }
    case ControlKind::DpiRadioButton: {
        auto c = std::make_unique<CDPIRadioButton>(&host, row.id, r, text, 1, shown, disabled);
        c->SetImages(image(row, 0), image(row, 1), image(row, 2));
        if (row.radioGroup != 0) {
            host.radioGroup(row.radioGroup).Add(*c);
        }
        control = std::move(c);
        break;
    }
    case ControlKind::ComboButton: {
        auto c = std::make_unique<CComboButton>(&host, row.id, r, text, row.format, 1, shown,
                                                disabled, 0, text);
        c->SetImages(image(row, 0), image(row, 1));
        c->textLeftInset = scaled(row.textInset, s);
        c->textRightInset = scaled(row.textInset, s);
        control = std::move(c);
        break;
    }
    case ControlKind::LinkButton:
        control =
            std::make_unique<CLinkButton>(&host, row.id, r, text, row.format, 1, shown, disabled);
        break;
    case ControlKind::ColorSelectButton:
        control =
            std::make_unique<CColorSelectButton>(&host, row.id, r, r, text, 1, shown, disabled);
        break;
    case ControlKind::ColorSelectCheckButton: {
        auto c = std::make_unique<CColorSelectCheckButton>(&host, row.id, r, Rect{}, text, 1, shown,
                                                           disabled);
        c->SetImages(image(row, 0), image(row, 1));
        control = std::move(c);
        break;
    }
    case ControlKind::PowerDial: {
        auto c = std::make_unique<CPowerManageButton>(&host, row.id, r, text, row.format, 1, shown,
                                                      disabled);
        // The row's images are not used for the dial; each level 1 to kLevels gets its own file,
        // e.g. "power_manage_3min.png" for level 3.
        for (int level = 1; level <= power_dial::kLevels; ++level) {
            c->SetLevelImage(level, QStringLiteral("power_manage_%1min.png").arg(level));
        }
        control = std::move(c);
        break;
    }
    case ControlKind::Slider: {
        auto c =
            std::make_unique<CSliderControl>(&host, row.id, r, row.stops, scaled(row.leftMargin, s),
                                             scaled(row.rightMargin, s), text, 1, shown, disabled);
        c->SetThumbImage(image(row, 0));
        control = std::move(c);
        break;
    }
    case ControlKind::VerticalSlider:
    case ControlKind::DpiValueShow: {
        // Held as the base type because the value-show control derives from the vertical slider,
        // so both kinds share the image setup below.
        std::unique_ptr<CVerticalSliderControl> c;
        if (row.kind == ControlKind::VerticalSlider) {
            // A row with stops of 0 or less still gets one value.
            c = std::make_unique<CVerticalSliderControl>(&host, row.id, r, std::max(1, row.stops),
                                                         0, 0, text, 1, shown, disabled);
        } else {
            c = std::make_unique<CDPIValueShowControl>(&host, row.id, r, std::max(1, row.stops), 0,
                                                       0, text, 1, shown, disabled);
        }
        c->SetBarImage(image(row, 0));
        c->SetFillImage(image(row, 1));
        control = std::move(c);
        break;
    }
    case ControlKind::Battery: {
        auto c = std::make_unique<CBattery>(&host, row.id, r, text, 1, shown, disabled);
        c->SetImages(image(row, 0), image(row, 1), image(row, 2), image(row, 3));
        control = std::move(c);
        break;
    }
    case ControlKind::Tab: {
        auto c =
            std::make_unique<CTabControl>(&host, row.id, r, text, row.format, 1, shown, disabled);
        c->SetImages(image(row, 0), image(row, 1), image(row, 2), image(row, 3));
        control = std::move(c);
        break;
    }
    }
    // A fontHeight of 0 leaves the control's own font; otherwise the height is scaled and the
    // dialog's control font face is used.
    if (row.fontHeight > 0) {
        control->SetFont(scaled(row.fontHeight, s), ui().controlFontFace);
    }
    // These settings apply to every kind. Every ControlKind has a case above, so control is set by
    // now; a new kind needs its own case.
    control->repaintsHost = row.repaintsHost;
    control->onClick = row.onClick;
    control->onChanged = row.onChanged;
    // Ownership passes to the host's group; the result is whatever AddControl returns.
    return host.AddControl(group, std::move(control));
}

void CreateControls(CDlgBase& host, int group, const std::vector<ControlRow>& rows,
                    TextLookup texts, Point origin) {
    // Rows are built in table order, so each control joins the group in the order the table lists
    // it.
    for (const ControlRow& row : rows) {
        CreateControl(host, group, row, texts, origin);
    }
}

} // namespace varlo
