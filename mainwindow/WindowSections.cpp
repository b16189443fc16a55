// The main window's pages and the right column's accordion: which sections are open, where
// they go, and the pages' refresh, collection and scheduling of reports.
#include "mainwindow/CVarloDlg.h"

#include <QMetaObject>
#include <QThread>

#include "mainwindow/ProgramFollowing.h"
#include "mainwindow/SectionHeaders.h"
#include "mainwindow/WindowIds.h"
#include "ui/CCheckButton.h"
#include "ui/ControlTable.h"

namespace varlo {

// A header that cannot be found counts as closed; the six flags go in the order dpi, lighting,
// polling, lift-off, debounce, pointer, the same order Rescale reads them back in.
OpenSections CVarloDlg::openSections() const {
    auto open = [this](int id) {
        const auto* header = Find<CCheckButton>(id);
        return header != nullptr && header->checked != 0;
    };
    return {open(ids::DpiHeader),     open(ids::LightingHeader), open(ids::PollingHeader),
            open(ids::LiftOffHeader), open(ids::DebounceHeader), open(ids::PointerHeader)};
}

// The same test as openSections, for one header: a missing header is a closed one.
bool CVarloDlg::SectionOpen(int header) const {
    const auto* check = Find<CCheckButton>(header);
    return check != nullptr && check->checked != 0;
}

// Where a section's controls begin, just under its header. The tops come from the current open
// flags and from whether the lift-off section exists, so the point moves when a section above
// opens or closes. Any header the switch does not name, the DPI one included, gets the fixed first
// position.
Point CVarloDlg::SectionOrigin(int header) const {
    const SectionTops tops = LayoutSectionTops(openSections(), table_.liftOffSectionAvailable != 0);
    switch (header) {
    case ids::LightingHeader:
        return {kSectionLeft, tops.lightingHeader + kHeaderHeight};
    case ids::PollingHeader:
        return {kSectionLeft, tops.pollingHeader + kHeaderHeight};
    case ids::LiftOffHeader:
        return {kSectionLeft, tops.liftOffHeader + kHeaderHeight};
    case ids::PointerHeader:
        return {kSectionLeft, tops.pointerHeader + kHeaderHeight};
    default:
        return {kSectionLeft, 47 + kHeaderHeight};
    }
}

// Each header's check sets the visibility of its whole control group; a header that is not found
// leaves its group as it was.
void CVarloDlg::ShowOpenSections() {
    for (const Header& header : kHeaders) {
        const auto* check = Find<CCheckButton>(header.id);
        if (check == nullptr) {
            continue;
        }
        for (const auto& control : controlGroups[static_cast<size_t>(groupOf(header.id))]) {
            control->SetVisible(check->checked != 0 ? 1 : 0);
        }
    }
}

// Only the headers below the first are moved, and the lift-off header only when the table offers
// that section; then each page places its own controls.
void CVarloDlg::PlaceSections() {
    const SectionTops tops = LayoutSectionTops(openSections(), table_.liftOffSectionAvailable != 0);
    auto placeHeader = [this](int id, int top) {
        if (CControlBase* header = FindControl(id)) {
            const Rect r = PlacedRect({kSectionLeft, top, kSectionRight, top + kHeaderHeight}, {});
            header->SetRect(r.left, r.top, r.right, r.bottom);
        }
    };
    placeHeader(ids::LightingHeader, tops.lightingHeader);
    placeHeader(ids::PollingHeader, tops.pollingHeader);
    if (table_.liftOffSectionAvailable != 0) {
        placeHeader(ids::LiftOffHeader, tops.liftOffHeader);
    }
    placeHeader(ids::PointerHeader, tops.pointerHeader);
    for (Page* page : pages_) {
        page->Place();
    }
}

void CVarloDlg::RefreshPages() {
    // Controls belong to the window's thread; work of the device threads reaches it posted.
    if (QThread::currentThread() != thread()) {
        ++refreshesOffThread;
        QMetaObject::invokeMethod(
            this, [this] { RefreshPages(); }, Qt::QueuedConnection);
        return;
    }
    ++refreshCount;
    for (Page* page : pages_) {
        page->Refresh();
    }
    Invalidate();
    // A profile's programs, or the shown profiles, may have changed: the program in front is
    // looked at again (nothing happens when they did not).
    if (link_ && following_) {
        following_->ProgramsMayHaveChanged();
    }
}

void CVarloDlg::CollectPageValues() {
    for (Page* page : pages_) {
        page->Collect();
    }
}

// These three forward to the device link and do nothing while there is none.
void CVarloDlg::ScheduleApply(ReportGroup group) {
    if (link_) {
        link_->ScheduleApply(group);
    }
}

void CVarloDlg::MarkDirty(ReportGroup group) {
    if (link_) {
        link_->MarkDirty(group);
    }
}

void CVarloDlg::ScheduleWholeProfile() {
    if (link_) {
        link_->ScheduleWholeProfile();
    }
}

} // namespace varlo
