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
    // `onKey`: the dialog's handler of every key the capture reports (it passes them to Take).
    KeyCapture(CDlgBase& dialog, int fieldId, int okId, CKeyboardHook::Report onKey);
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
    // A capture report: the key newly pressed, or none (a release, the repeat that leaves the
    // field, or no capture running). `modifiers` are the caller's bits held with it: a key
    // repeated with other modifiers is a new choice.
    std::optional<uint8_t> Take(const HookKey& report, uint8_t modifiers = 0);

private:
    void Start();
    void Leave();

    CDlgBase& dialog_;
    int fieldId_;
    int okId_;
    CKeyboardHook::Report onKey_;
    bool capturing_ = false;
    RepeatedKey repeat_;
    CKeyboardHook hook_;
};

} // namespace varlo
