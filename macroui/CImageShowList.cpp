/*
 * Draws one macro's steps as rows of an icon and text, and gives each row's text and played state
 * for other callers. Drawing takes a row's text from DescribeStoredStep, and RowText takes it from
 * DescribeAction. Either way the brief note from StepNoteText for that step is added in brackets.
 * The macro pointer may be null, in which case nothing is drawn, RowText is empty and RowPlayed is
 * false.
 */
#include "macroui/CImageShowList.h"

#include "common/Utf16.h"
#include "macros/MacroStepText.h"
#include "platform/Painting.h"
#include "ui/CCheckButton.h"

namespace varlo {

CImageShowList::CImageShowList(Window* ownerWindow, int controlId, Rect controlRect, int, int,
                               QString caption, int isVisible, int isShown, int isDisabled)
    : CRowList(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
               isDisabled) {}

void CImageShowList::SetStepImages(const QString& up, const QString& down, const QString& time) {
    loadIcon(upIcon, up);
    loadIcon(downIcon, down);
    loadIcon(timeIcon, time);
}

bool CImageShowList::OnMouseMove(UINT, int x, int y) {
    return TrackHover(state, x, y);
}

bool CImageShowList::OnLButtonDown(UINT, int x, int y) {
    if (disabled != 0 || !rect.contains(x, y)) {
        return false;
    }
    state = 2;
    const int row = RowAt(y);
    // Only a row that holds a step moves the selection; a click below the steps keeps the old
    // selection.
    if (macro != nullptr && row < static_cast<int>(macro->MacroActionNum)) {
        selectedRow = row + firstRow;
    }
    return true;
}

bool CImageShowList::OnLButtonUp(UINT, int x, int y) {
    return ReleaseInside(state, x, y);
}

// A double click does not change selectedRow itself; it only tells onDoubleClick.
bool CImageShowList::OnLButtonDblClk(UINT, int x, int y) {
    if (disabled != 0 || !rect.contains(x, y)) {
        return false;
    }
    state = 1;
    Tell(onDoubleClick);
    return true;
}

namespace {
QString rowText(const StepDescription& step, const StepNote& note) {
    const std::u16string said = StepNoteText(note, true);
    // A step with a note reads, for example, "A (never released)"; a step without a note shows
    // only its text.
    return QString::fromStdU16String(said.empty() ? step.text : step.text + u" (" + said + u")");
}
} // namespace

QString CImageShowList::RowText(int row) const {
    if (macro == nullptr || row < 0 || row >= RowCount()) {
        return {};
    }
    // PlaybackOf works over the whole macro on each call, and its steps are indexed by the step
    // number.
    return rowText(DescribeAction(macro->GetAction(static_cast<uint32_t>(row))),
                   PlaybackOf(*macro).steps[static_cast<size_t>(row)]);
}

bool CImageShowList::RowPlayed(int row) const {
    return macro != nullptr && row >= 0 && row < RowCount() &&
           StepIsPlayed(PlaybackOf(*macro).steps[static_cast<size_t>(row)]);
}

void CImageShowList::Draw(QPainter& dc, Rect) {
    FillRect(dc, rect, kBackground);
    if (macro == nullptr) {
        return;
    }
    const float s = scale();
    const int steps = static_cast<int>(macro->MacroActionNum);
    // A step the mouse does not play as it reads says so, dimmed when it is not played at all.
    const MacroPlayback playback = PlaybackOf(*macro);
    for (int g = 0; g < visibleRows && firstRow + g < steps; ++g) {
        // The text starts 17 px in (scaled), and the icon is drawn 15 px to the left of that.
        const Rect row{rect.left + scaled(17, s), rect.top + g * rowHeight(),
                       rect.right - scaled(2, s), rect.top + (g + 1) * rowHeight()};
        if (firstRow + g == selectedRow) {
            FillRect(dc, row, kSelectedRow);
        }
        const StepDescription step = DescribeStoredStep(
            macro->GetAction(static_cast<uint32_t>(firstRow + g)), longDelayText);
        const ImagePtr& icon = step.icon == StepIcon::Delay      ? timeIcon
                               : step.icon == StepIcon::Released ? upIcon
                                                                 : downIcon;
        DrawImage(dc, icon.get(), 0, 0, imageWidth, imageHeight, row.left - scaled(15, s),
                  row.top + scaled(3, s), scaled(imageWidth, s), scaled(imageHeight, s));
        const StepNote& note = playback.steps[static_cast<size_t>(firstRow + g)];
        // A step that is not played is drawn grey, and a played step white.
        DrawText(dc, row, rowText(step, note), kStandardText,
                 StepIsPlayed(note) ? TEXT_WHITE : TEXT_GREY, font);
    }
}

} // namespace varlo
