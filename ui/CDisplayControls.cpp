/*
 * Display controls: a battery gauge drawn from stacked pictures, a passive picture and caption
 * that leave the pointer to controls beneath them, and a profile tab whose selection lives in the
 * shared ui() state. Each loads skin pictures with their design size, which Draw uses as the
 * source rectangle.
 */
#include "ui/CDisplayControls.h"

#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/CCheckButton.h"

namespace varlo {

namespace {
// Decodes the file now; width and height change only when it decodes, so a failure keeps what they
// held.
ImagePtr loadSkin(const QString& path, int& width, int& height) {
    ImagePtr image = LoadImageFile(SkinPath(path));
    if (!image->isNull()) {
        width = DesignSize(*image).width();
        height = DesignSize(*image).height();
    }
    return image;
}
} // namespace

CBattery::CBattery(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                   int isVisible, int isShown, int)
    : CControlBase(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown, 1) {
}

void CBattery::SetImages(const QString& full, const QString& empty, const QString& charging,
                         const QString& lightning) {
    // All four share one size, set by the last one that decodes, so they are drawn as if they were
    // all that size.
    fullImage = loadSkin(full, imageWidth, imageHeight);
    emptyImage = loadSkin(empty, imageWidth, imageHeight);
    chargingImage = loadSkin(charging, imageWidth, imageHeight);
    lightningImage = loadSkin(lightning, imageWidth, imageHeight);
}

void CBattery::SetBandImages(const QString& half, const QString& low) {
    // The band sizes are thrown away, so the band fills are drawn with the size of the main
    // pictures.
    int width = 0;
    int height = 0;
    halfImage = loadSkin(half, width, height);
    lowImage = loadSkin(low, width, height);
}

void CBattery::ReleaseImages() {
    fullImage.reset();
    halfImage.reset();
    lowImage.reset();
    emptyImage.reset();
    chargingImage.reset();
    lightningImage.reset();
}

bool CBattery::OnLButtonDown(UINT, int x, int y) {
    if (disabled == 0 && rect.contains(x, y)) {
        Tell(onPressed);
    }
    // Reports a press but never changes the look, so it never asks for a repaint.
    return false;
}

void CBattery::DrawFill(QPainter& dc, const ImagePtr& image, int percent) {
    const float s = scale();
    // The fill is an integer share of the fill height, at least one row: 37% of 50 gives 18 rows,
    // and 0% gives 1.
    int fill = percent * fillHeight / 100;
    if (fill == 0) {
        fill = 1;
    }
    // Rows are counted up from the bottom of the fill area. With fillTop 7, 18 rows put the
    // strip's top at design row 39, which is 58 pixels down at scale 1.5.
    int y = rect.top + static_cast<int>((fillTop + fillHeight - fill) * s);
    // Above scale 1, the drawn height is kept even by moving the top up one pixel.
    if (s > 1 && (rect.bottom - y) % 2 != 0) {
        y -= 1;
    }
    // The source starts as many design rows above the picture's bottom as the strip is tall. For
    // example, a 64-row picture in a 96-pixel rectangle with a 38-pixel strip at 1.5 gives 25
    // rows, starting at row 39.
    const int sourceTop = imageHeight - static_cast<int>((rect.bottom - y) / s);
    DrawImage(dc, image.get(), 0, sourceTop, imageWidth, imageHeight - sourceTop, rect.left, y,
              scaled(imageWidth, s), scaled(imageHeight - sourceTop, s));
}

void CBattery::Draw(QPainter& dc, Rect) {
    auto whole = [&](const ImagePtr& image) {
        DrawImage(dc, image.get(), 0, 0, imageWidth, imageHeight, rect.left, rect.top, rect.width(),
                  rect.height());
    };
    switch (batteryMode) {
    case 0: {
        // An unset band picture falls back to the full one.
        const ImagePtr& band = fillBand == 1 ? halfImage : fillBand == 2 ? lowImage : fullImage;
        // The empty picture goes down first, and the fill is painted over it.
        whole(emptyImage);
        DrawFill(dc, band ? band : fullImage, batteryPercent);
        break;
    }
    case 1:
        DrawFill(dc, chargingImage, chargeLevel);
        whole(lightningImage);
        break;
    case 2:
        whole(fullImage);
        whole(lightningImage);
        break;
    default:
        break;
    }
}

CStaticImage::CStaticImage(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                           int isVisible, int isShown, int)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       1) {
    tracksMouse = false; // passive: never takes the pointer from a control beneath it
}

void CStaticImage::SetImage(const QString& path) {
    image = loadSkin(path, imageWidth, imageHeight);
}

void CStaticImage::Draw(QPainter& dc, Rect) {
    DrawImage(dc, image.get(), state * imageWidth, 0, imageWidth, imageHeight, rect.left, rect.top,
              rect.width(), rect.height());
}

CStaticText::CStaticText(Window* ownerWindow, int controlId, Rect controlRect, COLORREF colour,
                         UINT format, QString captionText, int isVisible, int isShown, int)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(captionText), isVisible,
                       isShown, 1),
      textColor(colour), textFormat(format) {
    // Passive: a caption drawn over a button (the fire-key note over cancel) leaves it the
    // click.
    tracksMouse = false;
}

void CStaticText::Draw(QPainter& dc, Rect) {
    // Draws the caption, not the base text, and unlike kStandardText it leaves out DT_SINGLELINE.
    DrawText(dc, rect, caption, textFormat | DT_VCENTER | DT_WORD_ELLIPSIS, textColor, font);
}

// The caption is copied, not moved, because both the base text and displayText take it.
CTabControl::CTabControl(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                         UINT format, int isVisible, int isShown, int isDisabled)
    : CControlBase(ownerWindow, controlId, controlRect, caption, isVisible, isShown, isDisabled),
      displayText(caption), textFormat(format) {}

void CTabControl::SetText(const QString& value) {
    // displayText is set even when the base text is unchanged and no repaint follows.
    displayText = value;
    CControlBase::SetText(value);
}

void CTabControl::SetImages(const QString& normal, const QString& hover, const QString& selected,
                            const QString& selectedHover) {
    const QString* paths[] = {&normal, &hover, &selected, &selectedHover};
    for (size_t frame = 0; frame < images.size(); ++frame) {
        LoadSkinWhenDrawn(images[frame], *paths[frame], imageWidth, imageHeight);
    }
}

void CTabControl::ReleaseImages() {
    for (LazyImage& image : images) {
        image.reset();
    }
}

bool CTabControl::OnMouseMove(UINT, int x, int y) {
    return TrackHover(state, x, y);
}

bool CTabControl::OnLButtonDown(UINT, int, int) {
    // A tab reports only its release and its right click, and has no pressed look.
    return false;
}

bool CTabControl::OnLButtonUp(UINT, int x, int y) {
    const int before = state;
    if (disabled != 0) {
        return false;
    }
    if (rect.contains(x, y)) {
        state = 1;
        // Written before onClick, so the owner already sees this tab as the shown one. Every tab's
        // Draw reads this value, so the previous tab loses its selected look only when it is
        // painted again.
        ui().profileTabIndex = index;
        Tell(onClick);
    } else {
        state = 0;
    }
    return state != before;
}

bool CTabControl::OnRButtonUp(UINT, int x, int y) {
    if (disabled == 0 && rect.contains(x, y)) {
        Tell(onRightClick);
    }
    return false;
}

void CTabControl::Draw(QPainter& dc, Rect) {
    const bool selected = ui().profileTabIndex == index;
    // A selected tab uses frame 2, or 3 while hovered. Any other tab uses its state, 0 or 1, since
    // a tab never takes state 2.
    const int frame = selected ? (state == 1 ? 3 : 2) : state;
    DrawImage(dc, images[static_cast<size_t>(frame)].get().get(), 0, 0, imageWidth, imageHeight,
              rect.left, rect.top, rect.width(), rect.height());
    const Rect textRect{rect.left + textLeftInset, rect.top, rect.right - textRightInset,
                        rect.bottom};
    DrawText(dc, textRect, displayText, textFormat | kStandardText, TEXT_GREY, font);
}

} // namespace varlo
