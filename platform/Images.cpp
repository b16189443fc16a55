/*
 * Turns skin names into files, picks the denser "@Nx" picture where one exists, and decodes PNG
 * with libpng and 24-bit BMP with its own reader before falling back to Qt's image readers.
 * Decoded images are shared through a process-wide map of weak references keyed by the chosen
 * file's path, so identical pictures decode once while any holder keeps them. Images are stored
 * premultiplied or RGB32, which AverageColor reads in place. SkinFolder is resolved lazily unless
 * SetSkinFolder set it first.
 */
#include "platform/Images.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <array>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>

#include "common/BmpDecode.h"
#include "common/SmallFile.h"
#include "platform/PngDecode.h"
#include "platform/UiGlobals.h"

namespace varlo {

namespace {
// Empty means not chosen yet; SkinFolder fills it on first use.
QString& skinFolder() {
    static QString folder;
    return folder;
}
} // namespace

namespace {
// Skin images never change while the program runs: controls that show the same file share one
// decoded image (each control still holds and releases its own reference).
struct SharedImages {
    std::mutex mutex;
    // Weak references: the map never keeps an image alive, and an expired entry is simply decoded
    // again and overwritten.
    std::map<QString, std::weak_ptr<QImage>> images;
};
SharedImages& sharedImages() {
    static SharedImages shared;
    return shared;
}
} // namespace

// The first density not below the scale: 1.5 gives 2, 2.005 gives 2, 2.25 gives 3, and 4 gives the
// largest, 3.
int SkinDensityFor(double totalScale) {
    for (const int density : kSkinDensities) {
        // A step is a quarter at the finest: a hair above a whole density is rounding.
        if (totalScale <= density + 0.01) {
            return density;
        }
    }
    return kSkinDensities[std::size(kSkinDensities) - 1];
}

QString AtDensity(const QString& path, int density) {
    if (density <= 1) {
        return path;
    }
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString stem = dot > slash ? path.left(dot) : path;
    return stem + u'@' + QString::number(density) + QStringLiteral("x.png");
}

QSize DesignSize(const QImage& image) {
    const double ratio = image.devicePixelRatio();
    if (ratio <= 1) {
        return image.size();
    }
    // Rounded to nearest: 301×201 pixels at ratio 2 give 151×101.
    return QSize(static_cast<int>(image.width() / ratio + 0.5),
                 static_cast<int>(image.height() / ratio + 0.5));
}

namespace {
bool decodeInto(const QString& path, QImage& image) {
    // Resource paths (":/…") are not on disk, so they and non-PNG files go through QImage::load.
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && !path.startsWith(u':')) {
        image = DecodePngFile(path.toStdString());
        return !image.isNull();
    }
    return image.load(path);
}

bool denserExists(const QString& path) {
    return path.startsWith(u':') ? QFile::exists(path)
                                 : std::filesystem::exists(path.toStdString());
}
} // namespace

ImagePtr LoadImageAt(const QString& path, int density, bool* loaded) {
    const QString denser = AtDensity(path, density);
    // At density 1 no other file is looked for; a missing denser file falls back to the design's
    // picture at ratio 1.
    const bool hasDenser = density > 1 && denserExists(denser);
    const QString& file = hasDenser ? denser : path;
    SharedImages& shared = sharedImages();
    {
        // The lock covers only the lookup; decoding runs unlocked, so two threads may decode the
        // same file and the later store replaces the earlier, both being valid images.
        std::lock_guard lock(shared.mutex);
        if (const auto found = shared.images.find(file); found != shared.images.end()) {
            if (ImagePtr image = found->second.lock()) {
                if (loaded != nullptr) {
                    *loaded = !image->isNull();
                }
                return image;
            }
        }
    }
    auto image = std::make_shared<QImage>();
    const bool ok = decodeInto(file, *image);
    // A single format lets AverageColor read pixels in place without a conversion.
    if (ok && image->format() != QImage::Format_ARGB32_Premultiplied &&
        image->format() != QImage::Format_RGB32) {
        *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // The ratio marks only a denser file, so DesignSize of a design picture stays its pixel size.
    if (ok && hasDenser) {
        image->setDevicePixelRatio(density);
    }
    if (loaded != nullptr) {
        *loaded = ok;
    }
    // Failures are not stored: each call retries the file and gets its own null image.
    if (ok) {
        std::lock_guard lock(shared.mutex);
        shared.images[file] = image;
    }
    return image;
}

ImagePtr LoadImageFile(const QString& path, bool* loaded) {
    return LoadImageAt(path, ui().imageDensity, loaded);
}

bool DecodedAhead(std::string_view fileName) {
    // The menus' and the macro manager's pictures: decoded when they first open.
    constexpr std::string_view kOpenedLater[] = {"menu", "macro_", "foldr_", "button3_"};
    for (std::string_view prefix : kOpenedLater) {
        if (fileName.starts_with(prefix)) {
            return false;
        }
    }
    // Only the design's names: each stands for its pictures at every density.
    if (fileName.find('@') != std::string_view::npos) {
        return false;
    }
    return fileName.ends_with(".png") && !fileName.ends_with("_ov.png") &&
           !fileName.ends_with("_dn.png") && !fileName.starts_with("power_manage_");
}

std::vector<ImagePtr> PreloadSkinImages(const QString& folder, int density) {
    // Standard-library listing and libpng decoding: this runs before the application exists.
    std::vector<ImagePtr> held;
    std::error_code error;
    // An error from the listing ends the walk quietly; what was decoded up to then is still
    // returned.
    for (auto it = std::filesystem::recursive_directory_iterator(folder.toStdString(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (DecodedAhead(it->path().filename().string()) && it->is_regular_file(error)) {
            // The map's key is this path string, so a control shares the image only when its own
            // path spells the same file the same way.
            held.push_back(LoadImageAt(QString::fromStdString(it->path().string()), density));
        }
    }
    return held;
}

QImage DecodePngResource(const QString& name, PngPalette palette) {
    // The C locale: the default one may ask for the application's state.
    const QByteArray bytes = QResource(name, QLocale::c()).uncompressedData();
    return DecodePngBytes(bytes.constData(), static_cast<size_t>(bytes.size()), palette);
}

QIcon ProgramIcon() {
    // Decoded once for the program's lifetime; each call wraps the same image in a new icon.
    static const QImage image = DecodePngResource(QStringLiteral(":/icon/128.png"));
    return QIcon(QPixmap::fromImage(image));
}

ImagePtr LoadPngResource(int number) {
    const QString name = QStringLiteral(":/png/%1.png").arg(number);
    // Checked first so a missing resource gives nullptr rather than a null image object.
    if (!QFile::exists(name)) {
        return nullptr;
    }
    return LoadImageFile(name);
}

namespace {
// A frame's 24-bit BMP without Qt's image readers (their first use looks up the image plug-ins:
// milliseconds and memory at start-up). Null for any other file, which Qt's readers then take.
QImage decodeBmpFile(const QString& path) {
    if (path.startsWith(u':') || !path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        return {};
    }
    // 64 << 20 bytes is 64 MiB; a larger file fails to read and falls to Qt's readers.
    constexpr size_t kLimit = size_t{64} << 20;
    const SmallFile file = ReadSmallFile(path.toStdString(), kLimit);
    const std::span bytes(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size());
    const std::optional<BmpLayout> layout = file.read() ? ReadBmpLayout(bytes) : std::nullopt;
    if (!layout) {
        return {};
    }
    QImage image(layout->width, layout->height, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    DecodeBmpPixels(bytes, *layout, reinterpret_cast<uint32_t*>(image.bits()),
                    static_cast<size_t>(image.bytesPerLine()) / sizeof(uint32_t));
    return image;
}
} // namespace

bool LoadBitmapFile(const QString& path, QImage& bitmap, QSize& size) {
    // The denser frame wins when it exists and decodes; otherwise the design file is read at ratio
    // 1.
    if (const int density = ui().imageDensity; density > 1) {
        const QString denser = AtDensity(path, density);
        if (QImage frame; denserExists(denser) && decodeInto(denser, frame)) {
            bitmap = frame.convertToFormat(QImage::Format_RGB32);
            bitmap.setDevicePixelRatio(density);
            size = DesignSize(bitmap);
            return true;
        }
    }
    // Already opaque: nothing to flatten.
    if (QImage frame = decodeBmpFile(path); !frame.isNull()) {
        bitmap = std::move(frame);
        size = bitmap.size();
        return true;
    }
    // Any other BMP depth or format goes through Qt's readers.
    QImage image;
    if (!image.load(path)) {
        return false;
    }
    // Transparent pixels become opaque black, as a device bitmap has no alpha.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    {
        QPainter painter(&opaque);
        // Drawing over black blends by alpha: white at half alpha comes out about mid grey.
        painter.drawImage(0, 0, image);
    }
    bitmap = opaque;
    size = bitmap.size();
    return true;
}

// Each channel's sum divided by the pixel count, truncated: two pixels of red 255 and 0 give 127.
bool AverageColor(const QImage& bitmap, COLORREF& colour) {
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0) {
        return false;
    }
    // Sizes read once: a call per pixel costs more than the sums.
    const int width = bitmap.width();
    const int height = bitmap.height();
    const auto count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Indexed images are summed per palette entry, 256 counters instead of a lookup per pixel.
    if (bitmap.format() == QImage::Format_Indexed8 && !bitmap.hasAlphaChannel()) {
        // The same sums from a count of each palette entry.
        std::array<uint64_t, 256> uses{};
        for (int y = 0; y < height; ++y) {
            const uchar* line = bitmap.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                ++uses[line[x]];
            }
        }
        const QList<QRgb> table = bitmap.colorTable();
        uint64_t sums[3] = {0, 0, 0};
        for (qsizetype index = 0; index < table.size() && index < 256; ++index) {
            const uint64_t n = uses[static_cast<size_t>(index)];
            sums[0] += n * static_cast<uint64_t>(qRed(table[index]));
            sums[1] += n * static_cast<uint64_t>(qGreen(table[index]));
            sums[2] += n * static_cast<uint64_t>(qBlue(table[index]));
        }
        colour =
            RGBColor(static_cast<uint8_t>(sums[0] / count), static_cast<uint8_t>(sums[1] / count),
                     static_cast<uint8_t>(sums[2] / count));
        return true;
    }
    // Premultiplied pixels are read in place (a conversion would start Qt's thread pool, and
    // this runs before the application exists).
    const bool premultiplied = bitmap.format() == QImage::Format_ARGB32_Premultiplied;
    // Plain ARGB32 is read as is, so its alpha does not weigh the average.
    const QImage pixels = premultiplied || bitmap.format() == QImage::Format_RGB32 ||
                                  bitmap.format() == QImage::Format_ARGB32
                              ? bitmap
                              : bitmap.convertToFormat(QImage::Format_RGB32);
    uint64_t red = 0;
    uint64_t green = 0;
    uint64_t blue = 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Premultiplied channels are scaled back by their alpha; a fully transparent pixel
            // counts as black.
            const QRgb pixel = premultiplied ? qUnpremultiply(line[x]) : line[x];
            red += static_cast<uint64_t>(qRed(pixel));
            green += static_cast<uint64_t>(qGreen(pixel));
            blue += static_cast<uint64_t>(qBlue(pixel));
        }
    }
    colour = RGBColor(static_cast<uint8_t>(red / count), static_cast<uint8_t>(green / count),
                      static_cast<uint8_t>(blue / count));
    return true;
}

void SetSkinFolder(const QString& folder) {
    skinFolder() = folder;
}

QString SkinFolderBeside(const QString& exeFolder) {
    const QString beside = exeFolder + QStringLiteral("/skins");
    // The installed location is returned without checking that it exists.
    return QDir(beside).exists() ? beside : exeFolder + QStringLiteral("/../share/varlo/skins");
}

QString SkinFolder() {
    if (skinFolder().isEmpty()) {
        // QCoreApplication::applicationDirPath needs the application object, so a call before it
        // exists must follow SetSkinFolder.
        skinFolder() = SkinFolderBeside(QCoreApplication::applicationDirPath());
    }
    return skinFolder();
}

QString SkinPath(const QString& name) {
    QString relative = name;
    relative.replace(u'\\', u'/');
    if (relative.startsWith(QStringLiteral("skins/"))) {
        // "skins\a.png" becomes "skins/a.png", then "a.png" (6 is the length of "skins/").
        relative = relative.mid(6);
    }
    return SkinFolder() + u'/' + relative;
}

} // namespace varlo
