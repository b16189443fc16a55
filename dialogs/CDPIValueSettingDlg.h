// One DPI level set exactly: a slider over every step of the sensor, the arrow keys, and a box
// where a DPI number is typed (rounded up to the next step). Confirm gives the step back.
#pragma once

#include <optional>

#include "dialogs/SubDialog.h"
#include "settings/DpiTable.h"

namespace varlo {

class CSliderControl;

class CDPIValueSettingDlg : public SubDialog {
public:
    // Starts at the level's step now.
    CDPIValueSettingDlg(QWidget* parent, const TextTable& texts, int currentStep,
                        const DpiTable& table);

    // Runs the dialog; the step confirmed, or none when it was cancelled.
    std::optional<int> Ask();

    void CreateControls(Rect client) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;
    void OnMouseMoveMessage(UINT flags, int x, int y) override;

    // The first step whose DPI reaches `dpi` (the last when none does).
    static int IndexOfTypedValue(const DpiTable& table, int entryCount, int64_t dpi);
    void ApplyEditText();

    int currentIndex = 0;
    EditBox* valueEdit = nullptr;

private:
    void ShowIndex(int index, bool moveSlider);
    int Dpi(int index) const;

    const DpiTable& table_;
    int entryCount_;
    std::optional<int> chosen_;
};

} // namespace varlo
