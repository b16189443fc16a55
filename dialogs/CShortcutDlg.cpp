#include "dialogs/CShortcutDlg.h"

#include "macros/KeyTables.h"
#include "mainwindow/WindowIds.h"
#include "ui/CCheckButton.h"
#include "ui/CDisplayControls.h"

namespace varlo {

namespace {
constexpr int kKeyOnly = 2005;
// The modifier boxes in the order their names are written: Ctrl, Shift, Alt, Win.
struct Modifier {
    int id;
    const char16_t* name;
    uint8_t bit;
};
constexpr Modifier kModifiers[] = {
    {2006, u"Ctrl", 0x01}, {2008, u"Shift", 0x02}, {2007, u"Alt", 0x04}, {2009, u"Win", 0x08}};
} // namespace

CShortcutDlg::CShortcutDlg(QWidget* parent, const TextTable& texts)
    : SubDialog(parent, texts, 429, 140, QStringLiteral("Frame_common.bmp")) {}

CShortcutDlg::~CShortcutDlg() {
    hook_.StopHook();
}

void CShortcutDlg::CreateControls(Rect) {
    AddCaption(2013, {20, 3, 230, 27}, text(180), TEXT_WHITE, DT_LEFT, 18);
    AddCloseButton({405, 4, 420, 19});
    AddPushButton(2010, {260, 110, 329, 130}, 4);
    AddPushButton(2011, {350, 110, 419, 130}, 5);
    AddCaption(2012, {20, 34, 409, 62}, QString(), TEXT_WHITE, DT_CENTER, 22);
    struct Box {
        int id;
        int left;
        QString label;
    };
    const Box boxes[] = {{kKeyOnly, 20, text(406)},
                         {2006, 130, QStringLiteral("Ctrl")},
                         {2008, 200, QStringLiteral("Shift")},
                         {2007, 270, QStringLiteral("Alt")},
                         {2009, 340, QStringLiteral("Win")}};
    for (const Box& box : boxes) {
        ControlRow row;
        row.id = box.id;
        row.kind = ControlKind::CheckButton;
        row.rect = {box.left, 77, box.left + 11, 88};
        row.images = {"check_nr.png", "check_ov.png", "check_dn.png"};
        CreateControl(*this, 0, row, texts());
        AddCaption(2014, {box.left + 16, 73, box.left + 100, 91}, box.label, TEXT_GREY, DT_LEFT);
    }
}

void CShortcutDlg::OnModalStart() {
    keyText.clear();
    capturedCode = 0;
    hook_.StartHook(this);
}

bool CShortcutDlg::PreTranslateKey(int, Qt::KeyboardModifiers) {
    // Every key may be the one to capture: none closes or confirms the dialog.
    return true;
}

void CShortcutDlg::Confirm() {
    result = {u"", {0x70, 0x00, capturedCode}};
    const auto* keyOnly = Find<CCheckButton>(kKeyOnly);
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
        if (auto* owner = dynamic_cast<Window*>(parentWidget())) {
            owner->SendMessage(ids::MSG_SHORTCUT_RESULT, 0, reinterpret_cast<LPARAM>(&result));
        }
    }
    ReleaseControlImages();
    EndDialog(IDOK);
}

LRESULT CShortcutDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOOKKEY) {
        const auto code = static_cast<uint8_t>(wParam & 0xFF);
        const bool modifierKey = code == 0x5B || code == 0x5C || (code >= 0xA0 && code <= 0xA5);
        if (!modifierKey) {
            keyText = keyName(code);
            capturedCode = deviceKeyCode(code);
            if (auto* display = Find<CStaticText>(2012)) {
                display->caption = QString::fromStdU16String(keyText);
                InvalidateRect(display->rect);
            }
        }
        return 1;
    }
    if (message == kKeyOnly && lParam == NOTIFY_CLICKED) {
        const auto* keyOnly = Find<CCheckButton>(kKeyOnly);
        for (const Modifier& modifier : kModifiers) {
            if (auto* box = Find<CCheckButton>(modifier.id)) {
                box->disabled = keyOnly != nullptr ? keyOnly->checked : 0;
            }
        }
        return 1;
    }
    if (message == 2010 && lParam == NOTIFY_CLICKED) {
        Confirm();
        return 1;
    }
    return SubDialog::OnMessage(message, wParam, lParam);
}

} // namespace varlo
