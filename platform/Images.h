// Loading the skin images: PNG and BMP files, embedded PNG strips, and a bitmap's mean colour.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/PngDecode.h"
#include "platform/WinTypes.h"

namespace varlo {

using ImagePtr = std::shared_ptr<QImage>;

// Always an image object: a file that cannot be read gives a null QImage (the control then draws
// nothing there and still works). `loaded` tells whether reading succeeded.
ImagePtr LoadImageFile(const QString& path, bool* loaded = nullptr);
// Whether a start-up decodes a skin picture ahead of the controls. The hover and pressed pictures,
// the power dial's steps (one of eight shows) and the pictures of the menus and the macro
// manager are decoded when first drawn: most never are in a session.
bool DecodedAhead(std::string_view fileName);
// Decodes the skin images of a folder that DecodedAhead names into the shared images; the images
// stay while the returned references are held (a start-up on another core decodes them ahead of
// the controls).
std::vector<ImagePtr> PreloadSkinImages(const QString& folder);
// The program's icon (the embedded ":/icon/128.png"), for windows and the tray. Decoded without
// Qt's image readers: looking up their plug-ins costs a start several milliseconds.
QIcon ProgramIcon();
// An embedded PNG decoded with libpng (usable before the application exists); null when there
// is no such resource or it does not decode.
QImage DecodePngResource(const QString& name, PngPalette palette = PngPalette::Expanded);
// An embedded PNG (":/png/<number>.png"); null when there is no such resource.
ImagePtr LoadPngResource(int number);
// A bitmap (BMP or PNG) for frames and backgrounds; writes its size. False when unreadable.
bool LoadBitmapFile(const QString& path, QImage& bitmap, QSize& size);
// Mean red, green and blue of every pixel; false (colour unchanged) for an empty image.
bool AverageColor(const QImage& bitmap, COLORREF& colour);

// "<exe folder>/skins/<name>", with '\' in the name taken as '/'. An installed build also looks
// in ../share/varlo/skins.
QString SkinPath(const QString& name);
void SetSkinFolder(const QString& folder); // tests and the gallery point it elsewhere
QString SkinFolder();
// The skins of an executable in `exeFolder` (usable before the application object exists).
QString SkinFolderBeside(const QString& exeFolder);

} // namespace varlo
