#include "mainwindow/PageHost.h"
#include "ui/CDisplayControls.h"

namespace varlo {

void Page::SetCaption(CStaticText* text, const QString& caption) {
    if (text != nullptr && text->caption != caption) {
        text->caption = caption;
        w_.InvalidateRect(text->rect);
    }
}

} // namespace varlo
