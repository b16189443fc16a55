/*
 * Collects a key combination for a button. capture_, built with the key area and OK ids, hands
 * every hooked key to OnKey. While capturing, OnKey keeps modifier keys in heldModifiers_ and
 * passes every other key through capture_.Take to TakeKey. TakeKey shows the key's name, keeps its
 * device code and, when modifiers were held, sets the four boxes to match. Confirm builds a
 * MenuResult from the ticked boxes and the key name, and Ask returns it. OnModalStart clears the
 * last key and starts the capture again each time the dialog is shown.
 */
#include "dialogs/CShortcutDlg.h"

#include "macros/KeyTables.h"
#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/CCheckButton.h"
#include "ui/CDisplayControls.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {
// The modifier box ids (2006 to 2009) appear both in kModifiers and in CreateControls' box list,
// and the two must agree, because Confirm and TakeKey find the boxes by these ids.
constexpr int kKeyOnly = 2005;
constexpr int kKeyArea = 2012;
constexpr int kEmptyKeyAreaText = 415;
constexpr int kHint = 2015;
constexpr int kLeaveHintText = 442;
// The modifier boxes in the order their names are written: Ctrl, Shift, Alt, Win.
struct Modifier {
    int id;
    const char16_t* name;
    uint8_t bit;
};
// Confirm walks this table in order, so with Alt and Ctrl both ticked the label always starts
// "Ctrl+Alt+", whatever order they were ticked in. The bits must match modifierBit and
// heldModifiers_.
constexpr Modifier kModifiers[] = {
    {2006, u"Ctrl", 0x01}, {2008, u"Shift", 0x02}, {2007, u"Alt", 0x04}, {2009, u"Win", 0x08}};

// The modifier bit of a virtual key (left and right alike), 0 for any other key.
uint8_t modifierBit(uint8_t vk) {
    // Each pair of cases returns the same bit, so holding either key of a pair sets that bit. The
    // bits are the ones kModifiers gives the boxes.
    switch (vk) {
    case 0xA2:
    case 0xA3:
        return 0x01;
    case 0xA0:
    case 0xA1:
        return 0x02;
    case 0xA4:
    case 0xA5:
        return 0x04;
    case 0x5B:
    case 0x5C:
        return 0x08;
    default:
        return 0;
    }
}
} // namespace

// capture_ is given the key area and OK ids, and it passes each key it receives to OnKey.
CShortcutDlg::CShortcutDlg(QWidget* parent, const TextTable& texts)
    : SubDialog(parent, texts, 429, 140, QStringLiteral("Frame_common.bmp")),
      capture_(*this, kKeyArea, kOkId, [this](const HookKey& key) { OnKey(key); }) {}

void CShortcutDlg::CreateControls(Rect) {
    setWindowTitle(text(180));
    // Every key is taken as the key: the dialog says how to leave, on screen and to a reader.
    setAccessibleDescription(text(kLeaveHintText));
    AddCaption(2013, {20, 3, 230, 27}, text(180), TEXT_WHITE, DT_LEFT, 18);
    AddCloseButton({405, 4, 420, 19});
    AddPushButton(kOkId, {260, 110, 329, 130}, 4, [this] { Confirm(); });
    AddPushButton(kCancelId, {350, 110, 419, 130}, 5);
    AddCaption(kKeyArea, {20, 34, 409, 62}, text(kEmptyKeyAreaText), TEXT_GREY, DT_CENTER);
    struct Box {
        int id;
        int left;
        QString label;
    };
    // The boxes are placed 70 design units apart, except Key only, which sits further left. Each
    // label starts 16 units right of its 11-unit box.
    const Box boxes[] = {{kKeyOnly, 20, text(406)},
                         {2006, 130, QStringLiteral("Ctrl")},
                         {2008, 200, QStringLiteral("Shift")},
                         {2007, 270, QStringLiteral("Alt")},
                         {2009, 340, QStringLiteral("Win")}};
    for (const Box& box : boxes) {
        ControlRow row = CheckRow(box.id, {box.left, 77, box.left + 11, 88},
                                  {"check_nr.png", "check_ov.png", "check_dn.png"});
        // Only Key only needs a click handler, because ticking it must disable the four modifier
        // boxes.
        if (box.id == kKeyOnly) {
            row.onClick = [this] { OnKeyOnly(); };
        }
        CreateControl(*this, 0, row, texts());
        // All five labels share id 2014, and nothing here finds them by that id.
        AddCaption(2014, {box.left + 16, 73, box.left + 100, 91}, box.label, TEXT_GREY, DT_LEFT);
    }
    AddCaption(kHint, {20, 98, 250, 138}, text(kLeaveHintText), TEXT_GREY, DT_LEFT | DT_WORDBREAK,
               12);
}

// A reused dialog starts with no key, no code and no held modifiers. Begin then starts capturing
// again.
void CShortcutDlg::OnModalStart() {
    keyText.clear();
    capturedCode = 0;
    heldModifiers_ = 0;
    capture_.Begin();
}

// When focus comes back to the key area while capture is off, the held set is cleared first.
// Modifiers pressed while OK had the focus then don't join the next key. This check has to run
// before capture_.OnFocusMoved, which may start capturing again.
void CShortcutDlg::OnFocusMoved(CControlBase* control) {
    if (control != nullptr && control->id == kKeyArea && !capture_.capturing()) {
        heldModifiers_ = 0;
    }
    capture_.OnFocusMoved(control);
}

// The capture sees the press before the base class does, so a click on the key area can start
// capturing again.
void CShortcutDlg::OnLButtonDownMessage(UINT flags, int x, int y) {
    capture_.OnPress(x, y);
    SubDialog::OnLButtonDownMessage(flags, x, y);
}

// The key area is read out as a hotkey field, and its value is the key captured last.
void CShortcutDlg::DescribeControl(const CControlBase& control, ControlDescription& d) const {
    SubDialog::DescribeControl(control, d);
    if (control.id == kKeyArea) {
        d.role = QAccessible::HotkeyField;
        d.name = text(180);
        d.value = QString::fromStdU16String(keyText);
        d.description = text(kLeaveHintText);
        d.focusable = true;
    }
}

// Returning true consumes the key here, so while capturing, Escape, Enter and Tab never reach the
// dialog's own handling. When capture is off, false lets them work as in any dialog.
bool CShortcutDlg::PreTranslateKey(int, Qt::KeyboardModifiers) {
    // While the key field has the keys, every key may be the one to capture.
    return capture_.capturing();
}

void CShortcutDlg::TakeKey(uint8_t code) {
    keyText = keyName(code);
    capturedCode = deviceKeyCode(code);
    if (auto* display = Find<CStaticText>(kKeyArea)) {
        display->caption = QString::fromStdU16String(keyText);
        display->textColor = TEXT_WHITE;
        display->SetFont(scaled(22, ui().uiScale), ui().controlFontFace);
        InvalidateRect(display->rect);
    }
    // Modifiers held with the key are the combination; with none held, the boxes ticked by
    // hand stay.
    if (heldModifiers_ != 0) {
        for (const Modifier& modifier : kModifiers) {
            if (auto* box = Find<CCheckButton>(modifier.id)) {
                box->checked = (heldModifiers_ & modifier.bit) != 0 ? 1 : 0;
                InvalidateRect(box->rect);
            }
        }
    }
}

// Example: Ctrl and Win ticked and a key named "Q" give the label "Ctrl+Win+Q" and modifier bits
// 0x01 | 0x08 = 0x09. If Ctrl is ticked and no key was taken, "Ctrl+" loses its trailing plus and
// becomes "Ctrl". If nothing is ticked and no key was taken, the label stays empty and chosen_ is
// not set.
void CShortcutDlg::Confirm() {
    MenuResult result{u"", {0x70, 0x00, capturedCode}};
    const auto* keyOnly = Find<CCheckButton>(kKeyOnly);
    // When Key only is ticked, the boxes are skipped even if they are still ticked, so only the
    // key's name remains.
    if (keyOnly == nullptr || keyOnly->checked == 0) {
        for (const Modifier& modifier : kModifiers) {
            const auto* box = Find<CCheckButton>(modifier.id);
            if (box != nullptr && box->checked != 0) {
                result.label += std::u16string(modifier.name) + u"+";
                result.code.param1 |= modifier.bit;
            }
        }
    }
    result.label += keyText;
    if (!result.label.empty() && result.label.back() == u'+') {
        result.label.pop_back();
    }
    if (!result.label.empty()) {
        chosen_ = result;
    }
    // OK closes the dialog even when nothing was chosen, and Ask then returns none.
    ReleaseControlImages();
    EndDialog(IDOK);
}

// Clearing first makes sure a dialog shown again never returns the previous result.
std::optional<MenuResult> CShortcutDlg::Ask() {
    chosen_.reset();
    DoModal();
    return chosen_;
}

void CShortcutDlg::OnKey(const HookKey& key) {
    // Modifiers are held with a key, not taken as one.
    if (const uint8_t bit = modifierBit(key.key); bit != 0 && capture_.capturing()) {
        // Pressing a modifier sets its bit and releasing it clears the bit. For example, Ctrl then
        // Shift pressed gives 0x03, and releasing Ctrl leaves 0x02. When capture is off, modifier
        // keys go to capture_.Take like any other key.
        heldModifiers_ = key.release ? heldModifiers_ & ~bit : heldModifiers_ | bit;
    } else if (const std::optional<uint8_t> code = capture_.Take(key, heldModifiers_)) {
        TakeKey(*code);
    }
}

// The modifier boxes' disabled state copies Key only's checked value, and they stay enabled if
// that box is missing. Their ticks are kept.
void CShortcutDlg::OnKeyOnly() {
    const auto* keyOnly = Find<CCheckButton>(kKeyOnly);
    for (const Modifier& modifier : kModifiers) {
        if (auto* box = Find<CCheckButton>(modifier.id)) {
            box->disabled = keyOnly != nullptr ? keyOnly->checked : 0;
        }
    }
}

} // namespace varlo
