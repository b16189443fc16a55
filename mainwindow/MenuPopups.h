// The main window's menus: item lists, layouts, looks and reports of the popup family. Each
// calls its opener back with the chosen MenuResult unless noted.
#pragma once

#include <functional>
#include <vector>

#include "model/MouseModel.h"
#include "settings/TextTable.h"
#include "ui/MenuPopup.h"

namespace varlo {

// The button-function menu's entries that open a dialog, whose answer is the choice.
enum class FunctionDialog { FireKey, Macro, Shortcut };

// The button-function menu of a button box (16 entries, submenus on 6, 11, 12, 13, 15).
class CComboPopup : public MenuPopup {
public:
    explicit CComboPopup(const TextTable& texts);
    void InitItems() override;
    bool OnItemHover(int x, int y) override;
    bool OnItemPress(int x, int y) override;

    // Called instead of `onChoice` for an entry that opens a dialog.
    std::function<void(FunctionDialog)> onDialog;
    // The pointer came onto an entry (its entry kind); a press on one of the first four entries.
    std::function<void(int)> onEntryHover;
    std::function<void()> onFirstEntryPress;

protected:
    void Report(int index) override;

private:
    void AskDialog(FunctionDialog dialog);
};

class CDPIPopup : public MenuPopup {
public:
    explicit CDPIPopup(const TextTable& texts);
    void InitItems() override;
};

class CMultimediaPopup : public MenuPopup {
public:
    explicit CMultimediaPopup(const TextTable& texts);
    void InitItems() override;
};

class COfficePopup : public MenuPopup {
public:
    explicit COfficePopup(const TextTable& texts);
    void InitItems() override;
};

class CWindowsManagePopup : public MenuPopup {
public:
    explicit CWindowsManagePopup(const TextTable& texts);
    void InitItems() override;
};

class CDPILockPopup : public MenuPopup {
public:
    explicit CDPILockPopup(const TextTable& texts);
    void InitItems() override;

protected:
    void Report(int index) override;
};

// Import, export, edit, remove, programs: the code's first byte is the operation (0..3, 6).
class CProfileRKeyPopup : public MenuPopup {
public:
    explicit CProfileRKeyPopup(const TextTable& texts);
    void InitItems() override;
};

// The mouse's offered lighting modes, in its description's order.
class CComboLightingPopup : public MenuPopup {
public:
    CComboLightingPopup(const TextTable& texts, const MouseModel& mouse);
    void InitItems() override;
    bool OnItemPress(int x, int y) override { return HoverCheck(x, y); }

private:
    const MouseModel& mouse_;
};

// The mouse's report rates.
class CComboPollingRatePopup : public MenuPopup {
public:
    CComboPollingRatePopup(const TextTable& texts, const MouseModel& mouse);
    void InitItems() override;
    bool OnItemPress(int x, int y) override { return HoverCheck(x, y); }

private:
    const MouseModel& mouse_;
};

// Heading, five profiles (the names are given before Create), "add". Reports the entry's kind
// to onEntry on a left click and to onEntryRightClick on a right click instead of a MenuResult.
class CComboProfilePopup : public MenuPopup {
public:
    explicit CComboProfilePopup(const TextTable& texts);
    void InitItems() override;
    bool OnItemPress(int x, int y) override { return HoverCheck(x, y); }
    bool OnItemRightClick(int x, int y) override;

    std::vector<std::u16string> profileNames; // five labels, empty for none
    std::function<void(int)> onEntry;
    std::function<void(int)> onEntryRightClick;

protected:
    void Report(int index) override;
};

} // namespace varlo
