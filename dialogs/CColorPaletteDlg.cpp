/*
 * A modal colour picker over a palette picture. The constructor loads the picture and InitDialog
 * makes it the background. DrawBackground paints it, then a swatch of pickedColor, then a ring at
 * the keyboard's point. A mouse press goes to PickAt, which renders the window and reads the pixel
 * under the pointer. Keys go through MovePick, which moves a point kept in design pixels and
 * clicks there. Confirm stores pickedColor in chosen_ for Ask to return; a cancel leaves chosen_
 * empty.
 */
#include "dialogs/CColorPaletteDlg.h"

#include <QPainter>
#include <algorithm>

#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/CDisplayControls.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {
// The two areas, in design pixels, as focus stops (their ids) with their names.
struct Area {
    int id;
    Rect design;
    int nameText;
};
// Index 0 is the left area and index 1 the right one; PickAt lists the same two rects, scaled, so
// the two lists must change together.
constexpr Area kAreas[] = {{2014, {18, 26, 222, 270}, 443}, {2015, {244, 26, 473, 190}, 444}};
// Arrow keys move the point 2 design pixels, or 16 with Shift; PageUp and PageDown always move it
// 16.
constexpr int kStep = 2;
constexpr int kLargeStep = 16;

// Returns -1 for any id that is not an area, which the callers use to tell the areas from other
// controls.
int areaIndex(int id) {
    return id == kAreas[1].id ? 1 : id == kAreas[0].id ? 0 : -1;
}
} // namespace

CColorPaletteDlg::CColorPaletteDlg(QWidget* parent, const TextTable& texts, COLORREF current)
    : SubDialog(parent, texts, 500, 291, QString()), pickedColor(current) {
    const ImagePtr palette = LoadImageFile(QStringLiteral(":/bmp/287.png"));
    // The converted copy is the one picture both drawn and set as the background.
    palette_ = palette->convertToFormat(QImage::Format_RGB32);
}

std::optional<COLORREF> CColorPaletteDlg::Ask() {
    // Cleared first so that a cancel after an earlier confirm returns none.
    chosen_.reset();
    DoModal();
    return chosen_;
}

void CColorPaletteDlg::InitDialog() {
    SubDialog::InitDialog();
    backgroundSize = DesignSize(palette_);
    SetBackground(palette_, DesignSize(palette_));
}

void CColorPaletteDlg::CreateControls(Rect) {
    AddCloseButton({480, 6, 495, 21});
    AddPushButton(kOkId, {391, 234, 460, 254}, 4, [this] { Confirm(); });
    // Captions 2011 to 2013 hold red, green and blue, in that order; ShowComponents finds them as
    // 2011 + i.
    AddCaption(2011, {320, 212, 373, 230}, QString(), TEXT_GREY, DT_CENTER);
    AddCaption(2012, {320, 235, 373, 253}, QString(), TEXT_GREY, DT_CENTER);
    AddCaption(2013, {320, 258, 373, 276}, QString(), TEXT_GREY, DT_CENTER);
    // The areas as captions without text: focus stops that leave the pointer's clicks alone.
    for (const Area& area : kAreas) {
        AddCaption(area.id, area.design, QString(), TEXT_GREY, DT_CENTER);
    }
    // Runs only after the captions exist, since Find returns null before that.
    ShowComponents();
}

void CColorPaletteDlg::ShowComponents() {
    // For example, a colour with red 200, green 100 and blue 50 shows "200", "100" and "50".
    const int components[] = {redOf(pickedColor), greenOf(pickedColor), blueOf(pickedColor)};
    for (int i = 0; i < 3; ++i) {
        if (auto* text = Find<CStaticText>(2011 + i)) {
            text->caption = QString::number(components[i]);
        }
    }
}

void CColorPaletteDlg::DrawBackground(QPainter& dc, Rect client) {
    const float s = ui().uiScale;
    FillRect(dc, client, backgroundColor);
    DrawImage(dc, &palette_, 0, 0, 500, 291, 0, 0, scaled(500, s), scaled(291, s));
    DrawControls(dc, client);
    // Drawn after the controls so the 58-pixel square swatch stays on top of them.
    FillRect(dc, scaledRect(245, 212, 303, 270, s), pickedColor);
    // The keyboard's point, a ring around the picked pixel (never in the picture a pick reads).
    const CControlBase* focused = FocusedControl();
    // pickRender_ keeps the ring out of the picture that PickAt reads, so a pick next to the point
    // never returns the ring's black or white.
    if (!pickRender_ && focusMarkShown && focused != nullptr && areaIndex(focused->id) >= 0) {
        const Point at = PickPoint(*focused);
        const int r = scaled(4, s);
        dc.save();
        dc.setRenderHint(QPainter::Antialiasing);
        dc.setBrush(Qt::NoBrush);
        dc.setPen(QPen(Qt::black, std::max(1, scaled(2, s))));
        dc.drawEllipse(QPoint(at.x, at.y), r + 1, r + 1);
        dc.setPen(QPen(Qt::white, std::max(1, scaled(1, s))));
        dc.drawEllipse(QPoint(at.x, at.y), r, r);
        dc.restore();
    }
}

Point CColorPaletteDlg::PickPoint(const CControlBase& area) const {
    const int index = areaIndex(area.id);
    const float s = ui().uiScale;
    // An id that is not an area falls back to area 0 rather than indexing outside the arrays.
    const Area& a = kAreas[std::max(index, 0)];
    Point p = pickPoints_[std::max(index, 0)];
    if (p.x < 0) {
        // An area never moved picks at its centre: for area 0 that is ((18+222)/2, (26+270)/2) =
        // (120, 148).
        p = {(a.design.left + a.design.right) / 2, (a.design.top + a.design.bottom) / 2};
    }
    return {scaled(p.x, s), scaled(p.y, s)};
}

bool CColorPaletteDlg::MovePick(CControlBase& area, int dx, int dy) {
    const int index = areaIndex(area.id);
    if (index < 0) {
        return false;
    }
    const Rect& r = kAreas[index].design;
    Point& p = pickPoints_[index];
    if (p.x < 0) {
        p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The point is clamped to right-1 and bottom-1, so it stays inside the rect PickAt tests. For
    // example, x 472 in area 1 plus 16 gives 488, clamped back to 472.
    p = {std::clamp(p.x + dx, r.left, r.right - 1), std::clamp(p.y + dy, r.top, r.bottom - 1)};
    // Makes the ring show once the keyboard has moved the point.
    focusMarkShown = true;
    // The pointer's click on that pixel: the same pick, the same colour.
    ClickAt(PickPoint(area));
    Invalidate();
    AnnounceChange(&area);
    return true;
}

void CColorPaletteDlg::DescribeControl(const CControlBase& control, ControlDescription& d) const {
    SubDialog::DescribeControl(control, d);
    const int index = areaIndex(control.id);
    if (index >= 0) {
        // Each area is described as a focusable graphic, named by its text, whose value is the
        // current colour's name.
        d.role = QAccessible::Graphic;
        d.name = text(kAreas[index].nameText);
        d.value = ColourName(pickedColor);
        d.description = d.value;
        d.focusable = true;
        d.inTree = true;
    }
}

bool CColorPaletteDlg::PickAt(int x, int y) {
    const float s = ui().uiScale;
    const Rect areas[] = {scaledRect(18, 26, 222, 270, s), scaledRect(244, 26, 473, 190, s)};
    if (!areas[0].contains(x, y) && !areas[1].contains(x, y)) {
        return false;
    }
    // What is on screen, not the bitmap: the window's own picture.
    pickRender_ = true;
    const QImage shown = RenderToImage();
    pickRender_ = false;
    // Guards against a point outside the rendered picture.
    if (!shown.valid(x, y)) {
        return false;
    }
    const COLORREF colour = fromQColor(QColor(shown.pixel(x, y)));
    // A pixel of the gap colour leaves pickedColor as it was.
    if (colour == kGapColour) {
        return false;
    }
    pickedColor = colour;
    ShowComponents();
    Invalidate();
    return true;
}

void CColorPaletteDlg::OnLButtonDownMessage(UINT flags, int x, int y) {
    // The pick comes before the base handling, so a press on OK uses the colour already updated.
    PickAt(x, y);
    HandleLButtonDown(flags, x, y);
}

void CColorPaletteDlg::Confirm() {
    chosen_ = pickedColor;
    ReleaseControlImages();
    EndDialog(IDOK);
}

bool CColorPaletteDlg::PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) {
    CControlBase* focused = FocusedControl();
    const QWidget* keys = focusWidget();
    // Keys move the point only while the dialog itself, not a child widget such as an edit, has
    // the keyboard.
    if (focused != nullptr && areaIndex(focused->id) >= 0 && (keys == nullptr || keys == this)) {
        const int step = (modifiers & Qt::ShiftModifier) != 0 ? kLargeStep : kStep;
        switch (key) {
        case Qt::Key_Left:
            return MovePick(*focused, -step, 0);
        case Qt::Key_Right:
            return MovePick(*focused, step, 0);
        case Qt::Key_Up:
            return MovePick(*focused, 0, -step);
        case Qt::Key_Down:
            return MovePick(*focused, 0, step);
        case Qt::Key_PageUp:
            return MovePick(*focused, 0, -kLargeStep);
        case Qt::Key_PageDown:
            return MovePick(*focused, 0, kLargeStep);
        case Qt::Key_Space:
            return MovePick(*focused, 0, 0); // picks at the point, not the area's centre
        default:
            break;
        }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Confirm();
        return true;
    }
    return false; // Escape cancels
}

} // namespace varlo
