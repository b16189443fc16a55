#include "platform/Images.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>

namespace varlo {

namespace {
QString& skinFolder() {
    static QString folder;
    return folder;
}
} // namespace

ImagePtr LoadImageFile(const QString& path, bool* loaded) {
    auto image = std::make_shared<QImage>();
    const bool ok = image->load(path);
    if (ok && image->format() != QImage::Format_ARGB32_Premultiplied) {
        *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (loaded != nullptr) {
        *loaded = ok;
    }
    return image;
}

ImagePtr LoadPngResource(int number) {
    const QString name = QStringLiteral(":/png/%1.png").arg(number);
    if (!QFile::exists(name)) {
        return nullptr;
    }
    return LoadImageFile(name);
}

bool LoadBitmapFile(const QString& path, QImage& bitmap, QSize& size) {
    QImage image;
    if (!image.load(path)) {
        return false;
    }
    // Transparent pixels become opaque black, as a device bitmap has no alpha.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    bitmap = opaque;
    size = bitmap.size();
    return true;
}

bool AverageColor(const QImage& bitmap, COLORREF& colour) {
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0) {
        return false;
    }
    const QImage pixels = bitmap.convertToFormat(QImage::Format_RGB32);
    uint64_t red = 0;
    uint64_t green = 0;
    uint64_t blue = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            red += static_cast<uint64_t>(qRed(line[x]));
            green += static_cast<uint64_t>(qGreen(line[x]));
            blue += static_cast<uint64_t>(qBlue(line[x]));
        }
    }
    const auto count =
        static_cast<uint64_t>(pixels.width()) * static_cast<uint64_t>(pixels.height());
    colour = RGBColor(static_cast<uint8_t>(red / count), static_cast<uint8_t>(green / count),
                      static_cast<uint8_t>(blue / count));
    return true;
}

void SetSkinFolder(const QString& folder) {
    skinFolder() = folder;
}

QString SkinFolder() {
    if (skinFolder().isEmpty()) {
        const QString exe = QCoreApplication::applicationDirPath();
        const QString beside = exe + QStringLiteral("/skins");
        skinFolder() =
            QDir(beside).exists() ? beside : exe + QStringLiteral("/../share/varlo/skins");
    }
    return skinFolder();
}

QString SkinPath(const QString& name) {
    QString relative = name;
    relative.replace(u'\\', u'/');
    if (relative.startsWith(QStringLiteral("skins/"))) {
        relative = relative.mid(6);
    }
    return SkinFolder() + u'/' + relative;
}

} // namespace varlo
