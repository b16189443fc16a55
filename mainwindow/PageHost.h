// The window as its pages see it: the skinned surface their controls live on, and what they ask
// of the application (the active profile, sending a change, texts, menus, notices, saving).
// CVarloDlg implements it; a page knows nothing else of the window nor of the mouse behind it.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "common/SaveResult.h"
#include "device/DeviceImage.h"
#include "settings/DpiTable.h"
#include "settings/SettingsStore.h"
#include "ui/CDlgBase.h"
#include "ui/MenuPopup.h"

namespace varlo {

class CStaticText;
class MacroLibrary;
class ProgramFollowing;

class PageHost : public CDlgBase {
public:
    using CDlgBase::CDlgBase;

    virtual SettingsStore& Store() = 0;
    virtual ProfileRecord& Profile() = 0; // the active profile
    virtual DpiTable& Table() = 0;        // the sensor's steps
    virtual MacroLibrary& Library() = 0;
    // The library is read after the window shows: what needs it runs once it is there (the
    // window shows that it is busy meanwhile).
    virtual void WhenLibraryReady(std::function<void()> then) { then(); }
    virtual const TextTable& Texts() const = 0;
    virtual QString Text(int number) const = 0;

    // A change of the profile reaches the mouse: at once, only marked (a drag goes on, the
    // release sends), or every group that differs (another profile).
    virtual void ScheduleApply(ReportGroup group) = 0;
    virtual void MarkDirty(ReportGroup group) = 0;
    virtual void ScheduleWholeProfile() = 0;
    // Every page's controls into the profile, and the profile back into every page.
    virtual void CollectPageValues() = 0;
    virtual void RefreshPages() = 0;

    // The right column's accordion.
    virtual bool SectionOpen(int header) const = 0;
    // The design origin of a section's controls.
    virtual Point SectionOrigin(int header) const = 0;

    // The menus: the popup in `slot` closed, the new one opened at a client rectangle (device
    // pixels) and kept in the slot; its choice comes back to `onChoice`, its loss of activation
    // to `onDeactivated`.
    virtual MenuPopup* OpenMenu(int slot, std::unique_ptr<MenuPopup> popup, Rect client,
                                MenuPopup::Choice onChoice,
                                std::function<void()> onDeactivated) = 0;
    // The button-function menu's placement, pulled up when it would leave the usable screen.
    virtual Rect PopupAnchorRule(const Rect& box, int clampHeight, int clampTop) const = 0;
    virtual bool PopupWasClamped(const Rect& box, int clampHeight) const = 0;
    virtual int UsableHeight() const = 0;

    virtual int ShowNotice(const QString& message) = 0;
    // The on-screen display with the active profile's name.
    virtual void ShowProfileOsd() = 0;
    // A save that failed, said once.
    virtual void SayFailedSave(const SaveResult& result) = 0;
    virtual SaveResult SaveNow() = 0;
    // The library changed outside the manager (an import added a button's macro): it goes out
    // with the next save.
    virtual void LibraryChanged() = 0;

    // The macro manager edits the library in place while `run` shows it (true: its file holds
    // the edits); then the library is read back or kept for the next save, and the mouse gets
    // the active profile's macros again.
    virtual void RunMacroManager(const std::function<bool()>& run) = 0;
    // Its saves of the library: never over another program's newer file.
    virtual SaveResult SaveLibraryForManager() = 0;

    // Profiles that follow the program in front (a switch by hand is the one to return to).
    virtual ProgramFollowing& Following() = 0;
};

// The pages: each builds its controls from its tables (with the callbacks that handle what they
// say), refreshes them from the active profile, and collects their values back.
class Page {
public:
    explicit Page(PageHost& window) : w_(window) {}
    virtual ~Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    virtual void CreateControls() = 0;
    virtual void Refresh() = 0;
    virtual void Collect() {}
    // Places controls that follow their section header (every paint).
    virtual void Place() {}
    virtual bool OnTimer(int /*id*/) { return false; }

protected:
    template <typename T> T* Find(int id) const { return w_.Find<T>(id); }
    // A caption that changed is repainted; the same one is left alone.
    void SetCaption(CStaticText* text, const QString& caption);
    // A box's menu in the main slot lost activation: it closes and the box is no longer lit.
    void CloseBoxMenu(int boxId);
    // A check box's state: 1 ticked, 0 not (or no such box).
    int Checked(int id) const;
    PageHost& w_;
};

} // namespace varlo
