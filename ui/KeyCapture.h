// A key field that takes every key while it has the focus, Tab, Enter and Escape included,
// through the keyboard capture. The same key pressed again after its release leaves the field
// for the dialog's OK button; the focus coming back to the field (Tab or a click) captures again.
#pragma once

#include <optional>

#include "platform/KeyboardHook.h"
#include "ui/RepeatedKey.h"

namespace varlo {

class CControlBase;
class CDlgBase;

class KeyCapture {
public:
    KeyCapture(CDlgBase& dialog, int fieldId, int okId);
    ~KeyCapture() { Stop(); }
    KeyCapture(const KeyCapture&) = delete;
    KeyCapture& operator=(const KeyCapture&) = delete;

    // Capturing from now on, with the focus on the field.
    void Begin();
    // The capture off, the focus where it is (the dialog ends).
    void Stop();
    bool capturing() const { return capturing_; }

    // What the dialog's own handlers pass on.
    void OnFocusMoved(const CControlBase* control);
    void OnPress(int x, int y);
    // A hook report (WM_HOOKKEY's parameters): the key newly pressed, or none (a release, the
    // repeat that leaves the field, or no capture running). `modifiers` are the caller's bits
    // held with it: a key repeated with other modifiers is a new choice.
    std::optional<uint8_t> Take(WPARAM wParam, LPARAM lParam, uint8_t modifiers = 0);

    static uint8_t KeyOf(WPARAM wParam) { return static_cast<uint8_t>(wParam & 0xFF); }
    static bool IsRelease(LPARAM lParam) {
        return (static_cast<uint32_t>(lParam) & 0x80000000U) != 0;
    }

private:
    void Start();
    void Leave();

    CDlgBase& dialog_;
    int fieldId_;
    int okId_;
    bool capturing_ = false;
    RepeatedKey repeat_;
    CKeyboardHook hook_;
};

} // namespace varlo
