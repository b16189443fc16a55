/*
 * A list base with rows 20 design units tall: it works out how many rows fit, maps y to a row and
 * loads row icons along with their design size.
 */
#include "ui/CRowList.h"

#include "platform/Painting.h"

namespace varlo {

CRowList::CRowList(Window* ownerWindow, int fixedId, Rect controlRect, QString caption,
                   int isVisible, int isShown, int isDisabled)
    : CControlBase(ownerWindow, fixedId, controlRect, std::move(caption), isVisible, isShown,
                   isDisabled) {
    // Half a row is added before dividing, so the count is rounded; at scale 1 a height of 50
    // gives (50+10)/20 = 3.
    visibleRows = (controlRect.height() + scaled(10, scale())) / std::max(1, scaled(20, scale()));
}

int CRowList::RowAt(int y) const {
    // Counted from rect.top; firstRow is not added.
    return (y - rect.top) / std::max(1, rowHeight());
}

void CRowList::loadIcon(ImagePtr& slot, const QString& path) {
    slot = LoadImageFile(SkinPath(path));
    if (!slot->isNull()) {
        imageWidth = DesignSize(*slot).width();
        imageHeight = DesignSize(*slot).height();
    }
}

} // namespace varlo
