// Loading the skin images: PNG and BMP files, embedded PNG strips, and a bitmap's mean colour.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/PngDecode.h"

namespace varlo {

using ImagePtr = std::shared_ptr<QImage>;

// Skin pictures come drawn at 1, 2 and 3 device pixels per design unit ("a.png", "a@2x.png",
// "a@3x.png"): a window draws from the density that matches its total scale, or from the next
// larger one scaled down, never from a smaller one scaled up.
inline constexpr int kSkinDensities[] = {1, 2, 3};
int SkinDensityFor(double totalScale);
// The file of `path` ("skins/a.png", ":/png/188.png", "Frame.bmp") at a density; frames larger
// than 1 are PNG.
QString AtDensity(const QString& path, int density);
// An image's size in design units (a picture at density 2 has twice as many pixels).
QSize DesignSize(const QImage& image);

// Always an image object: a file that cannot be read gives a null QImage (the control then draws
// nothing there and still works). `loaded` tells whether reading succeeded. The picture is the
// one at `density` where it exists (its device pixel ratio says which), else the design's.
ImagePtr LoadImageAt(const QString& path, int density, bool* loaded = nullptr);
// At the density of the window's scale (ui().imageDensity).
ImagePtr LoadImageFile(const QString& path, bool* loaded = nullptr);
// Whether a start-up decodes a skin picture ahead of the controls. The hover and pressed pictures,
// the power dial's steps (one of eight shows) and the pictures of the menus and the macro
// manager are decoded when first drawn: most never are in a session.
bool DecodedAhead(std::string_view fileName);
// Decodes the skin images of a folder that DecodedAhead names into the shared images; the images
// stay while the returned references are held (a start-up on another core decodes them ahead of
// the controls).
std::vector<ImagePtr> PreloadSkinImages(const QString& folder, int density = 1);
// The program's icon (the embedded ":/icon/128.png"), for windows and the tray. Decoded without
// Qt's image readers: looking up their plug-ins costs a start several milliseconds.
QIcon ProgramIcon();
// An embedded PNG decoded with libpng (usable before the application exists); null when there
// is no such resource or it does not decode.
QImage DecodePngResource(const QString& name, PngPalette palette = PngPalette::Expanded);
// An embedded PNG (":/png/<number>.png"); null when there is no such resource.
ImagePtr LoadPngResource(int number);
// A bitmap (BMP or PNG) for frames and backgrounds, at the window's density where there is one;
// writes its size in design units. False when unreadable.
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
