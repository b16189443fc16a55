// One DPI level set exactly: a slider over every step of the sensor, the arrow keys, and a box
// where a DPI number is typed (rounded up to the next step). The chosen step goes into the bar.
#pragma once

#include "dialogs/SubDialog.h"
#include "settings/DpiTable.h"

namespace varlo {

class CVerticalSliderControl;
class CSliderControl;

class CDPIValueSettingDlg : public SubDialog {
public:
    CDPIValueSettingDlg(QWidget* parent, const TextTable& texts, CVerticalSliderControl& levelBar,
                        const DpiTable& table);

    void CreateControls(Rect client) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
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

    CVerticalSliderControl& levelBar_;
    const DpiTable& table_;
    int entryCount_;
};

} // namespace varlo
