// Every file the windows load is drawn by skingen.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/Images.h"
#include "platform/Painting.h"
#include "platform/PngDecode.h"
#include "support/TempFolder.h"

using namespace varlo;

// Builds every skin name the windows ask for and expects SkinPath to resolve each one to an image
// that loads. Names in the mouse folder are written with a backslash, as the callers pass them to
// SkinPath.
TEST(SkinFiles, EveryImageTheCodeLoadsExists) {
    QStringList names;
    // Each rate gives two names, for example 125hz_nr.png and 125hz_dn.png.
    for (const char* rate : {"125hz", "250hz", "500hz", "1000hz"}) {
        names << QString::fromLatin1(rate) + "_nr.png" << QString::fromLatin1(rate) + "_dn.png";
    }
    names << "Frame_common.bmp"
          << "Frame_DPI.bmp"
          << "Frame_warning.bmp"
          << "Frame_Macro_Manager.bmp"
          << "Frame_Lighting_Setting.bmp"
          << "Frame_progress_nr.bmp"
          << "Frame_progress_ov.bmp";
    names << "Slider_Circle.png"
          << "Slider_bar.png"
          << "Slider_bar2.png"
          << "Slider_bar3.png"
          << "Slider_bar4.png";
    for (const char* battery :
         {"full", "empty", "charging", "lighting", "green", "orange", "red"}) {
        names << QStringLiteral("battery_%1.png").arg(battery);
    }
    // Each base gives a _nr and an _ov name, for example exit_nr.png and exit_ov.png.
    for (const char* base : {"button1", "button2", "button3", "combo2", "combo3", "exit", "min",
                             "add", "header", "header2", "menu", "menusub"}) {
        names << QString::fromLatin1(base) + "_nr.png" << QString::fromLatin1(base) + "_ov.png";
    }
    names << "button4_nr.png";
    // These bases have three states; the third is _dn.
    for (const char* base : {"check", "check15", "check_button_dpi", "radio"}) {
        names << QString::fromLatin1(base) + "_nr.png" << QString::fromLatin1(base) + "_ov.png"
              << QString::fromLatin1(base) + "_dn.png";
    }
    // For up and down the third state is _check rather than _dn.
    for (const char* base : {"up", "down"}) {
        names << QString::fromLatin1(base) + "_nr.png" << QString::fromLatin1(base) + "_ov.png"
              << QString::fromLatin1(base) + "_check.png";
    }
    names << "color_select_nr.png"
          << "color_select_check.png"
          << "dpi_value.png"
          << "foldr_open.png"
          << "foldr_close.png"
          << "macro_up.png"
          << "macro_down.png"
          << "macro_time.png"
          << "macro_record_nr.png"
          << "macro_record_dn.png"
          << "profile_slot_nr.png"
          << "profile_slot_ov.png"
          << "profile_slot_nr2.png"
          << "profile_slot_ov2.png";
    for (int minutes = 1; minutes <= 10; ++minutes) {
        names << QStringLiteral("power_manage_%1min.png").arg(minutes);
    }
    names << "mouse\\mouse_nr.png"
          << "mouse\\dpi_bar_1.png"
          << "mouse\\dpi_bar_2.png";
    for (int n : {1, 2, 3, 4, 5, 6, 7, 9}) {
        names << QStringLiteral("mouse\\number%1.png").arg(n);
    }
    for (int n = 1; n <= 9; ++n) {
        names << QStringLiteral("mouse\\serial_number%1.png").arg(n);
    }
    // EXPECT rather than ASSERT, so every missing name is reported in the same run.
    for (const QString& name : names) {
        QImage image(SkinPath(name));
        EXPECT_FALSE(image.isNull()) << name.toStdString();
    }
    // A few images are also held to their sizes; for the menu only a minimum width is required.
    EXPECT_EQ(QImage(SkinPath(QStringLiteral("header_nr.png"))).size(), QSize(262, 25));
    EXPECT_GE(QImage(SkinPath(QStringLiteral("menu_nr.png"))).width(), 190);
    EXPECT_EQ(QImage(SkinPath(QStringLiteral("mouse\\mouse_nr.png"))).size(), QSize(252, 482));
    EXPECT_EQ(QImage(SkinPath(QStringLiteral("power_manage_6min.png"))).size(), QSize(140, 84));
}

TEST(SkinFiles, EmbeddedResources) {
    QImage background;
    QSize size;
    // LoadBitmapFile also accepts an embedded resource path and reports its size through the out
    // parameter.
    ASSERT_TRUE(LoadBitmapFile(QStringLiteral(":/bmp/364.png"), background, size));
    EXPECT_EQ(size, QSize(1127, 740));
    QImage palette(QStringLiteral(":/bmp/287.png"));
    ASSERT_EQ(palette.size(), QSize(500, 291));
    EXPECT_EQ(palette.pixelColor(10, 10), QColor(0x0F, 0x0F, 0x0F));   // the border
    EXPECT_EQ(palette.pixelColor(230, 100), QColor(0x0F, 0x0F, 0x0F)); // the gap
    EXPECT_NE(palette.pixelColor(100, 100), QColor(0x0F, 0x0F, 0x0F));
    EXPECT_NE(palette.pixelColor(300, 100), QColor(0x0F, 0x0F, 0x0F));
    const ImagePtr arrow = LoadPngResource(188);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->width() % 3, 0);
    // A resource number with nothing behind it gives an empty pointer, not a pointer to a null
    // image.
    EXPECT_FALSE(LoadPngResource(5));
    EXPECT_FALSE(QImage(QStringLiteral(":/icon/128.png")).isNull());
}

TEST(SkinFiles, AMissingFileStillGivesAnImageObject) {
    bool loaded = true;
    // Unlike LoadPngResource, LoadImageFile always returns an object; failure shows as a null
    // image and loaded set to false.
    const ImagePtr image = LoadImageFile(SkinPath(QStringLiteral("no_such_file.png")), &loaded);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isNull());
    EXPECT_FALSE(loaded);
    // The odd starting value shows that AverageColor leaves the colour untouched when it returns
    // false.
    COLORREF colour = 0x123456;
    EXPECT_FALSE(AverageColor(QImage(), colour));
    EXPECT_EQ(colour, 0x123456U);
}

// The frames are read without Qt's image readers; every frame, an odd width (row padding) and a
// picture stored top row first must come out as Qt's reader gives them, and a BMP of another depth
// still loads through Qt's readers.
TEST(SkinFiles, FramesReadAsQtReadsThem) {
    varlo::test::TempFolder folder;
    // A 5 pixel width makes the 24-bit rows 15 bytes, padded to 16, so row padding is exercised.
    QImage odd(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            odd.setPixel(x, y, qRgb(40 * x, 80 * y, 7));
        }
    }
    const QString oddFile = QString::fromStdString((folder / "odd.bmp").string());
    ASSERT_TRUE(odd.save(oddFile));
    // The same pixels with a negative height: rows stored from the top.
    QFile stored(oddFile);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QByteArray topDown = stored.readAll();
    stored.close();
    // The 16 assumes Qt saved the image as a 24-bit BMP: 5 × 3 bytes rounded up to a multiple of
    // 4.
    const int rowBytes = 16;
    QByteArray rows;
    // BMP rows are stored bottom row first after the 54-byte headers (14 file plus 40 info), so
    // copying them from the last stored row back to the first gives top row first order.
    for (int y = 2; y >= 0; --y) {
        rows += topDown.mid(54 + y * rowBytes, rowBytes);
    }
    topDown.replace(54, rows.size(), rows);
    const int32_t negative = -3;
    // Offset 22 is the height field of the info header; a negative height marks rows stored top
    // row first.
    std::memcpy(topDown.data() + 22, &negative, 4);
    const QString topDownFile = QString::fromStdString((folder / "top-down.bmp").string());
    QFile written(topDownFile);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(topDown);
    written.close();
    // An 8-bit palette BMP is the other depth, which loads through Qt's readers.
    QImage palette(4, 2, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    palette.fill(1);
    const QString paletteFile = QString::fromStdString((folder / "palette.bmp").string());
    ASSERT_TRUE(palette.save(paletteFile));

    QStringList files{oddFile, topDownFile, paletteFile};
    // Not recursive: only BMPs at the top of the skin folder are added.
    for (const auto& entry : std::filesystem::directory_iterator(SkinFolder().toStdString())) {
        if (entry.path().extension() == ".bmp") {
            files << QString::fromStdString(entry.path().string());
        }
    }
    // The three files made here plus at least seven from the skin folder.
    ASSERT_GE(files.size(), 10);
    for (const QString& file : files) {
        QImage frame;
        QSize size;
        ASSERT_TRUE(LoadBitmapFile(file, frame, size)) << file.toStdString();
        EXPECT_EQ(frame.format(), QImage::Format_RGB32) << file.toStdString();
        // The reference is Qt's own reader, converted to the same RGB32 format.
        EXPECT_EQ(frame, QImage(file).convertToFormat(QImage::Format_RGB32)) << file.toStdString();
        EXPECT_EQ(size, frame.size());
    }
}

// The start-up loader decodes with libpng; every picture must come out as Qt's own reader gives
// it, premultiplied alike, for every skin, every alpha value and a file without alpha.
TEST(SkinFiles, DecodedWithLibpngAsQtDecodesThem) {
    varlo::test::TempFolder folder;
    // Every alpha value 0 to 255 appears in each row: one fixed colour, one whose channels all
    // vary, and black.
    QImage everyAlpha(256, 3, QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a) {
        everyAlpha.setPixel(a, 0, qRgba(255, 128, 1, a));
        everyAlpha.setPixel(a, 1, qRgba(a, 255 - a, (a * 7) & 255, a));
        everyAlpha.setPixel(a, 2, qRgba(0, 0, 0, a));
    }
    const QString alphas = QString::fromStdString((folder / "alphas.png").string());
    ASSERT_TRUE(everyAlpha.save(alphas));
    const QString opaque = QString::fromStdString((folder / "opaque.png").string());
    // The same pixels saved without alpha give the opaque case.
    ASSERT_TRUE(everyAlpha.convertToFormat(QImage::Format_RGB32).save(opaque));
    QStringList files{alphas, opaque};
    // Recursive, so PNGs in subfolders such as mouse are compared too.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(SkinFolder().toStdString())) {
        if (entry.path().extension() == ".png") {
            files << QString::fromStdString(entry.path().string());
        }
    }
    // The two files made here plus more than 98 from the skins.
    ASSERT_GT(files.size(), 100);
    for (const QString& file : files) {
        const QImage ours = DecodePngFile(file.toStdString());
        const QImage read(file);
        ASSERT_FALSE(read.isNull()) << file.toStdString();
        // Opaque files stay opaque (RGB32), the others are premultiplied.
        const QImage::Format format =
            read.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        EXPECT_EQ(ours.format(), format) << file.toStdString();
        EXPECT_EQ(ours, read.convertToFormat(format)) << file.toStdString();
        int width = 0;
        int height = 0;
        // The size read from the file must match what Qt decodes.
        EXPECT_TRUE(ReadPngSize(file.toStdString(), width, height)) << file.toStdString();
        EXPECT_EQ(QSize(width, height), read.size()) << file.toStdString();
    }
}

TEST(SkinFiles, FilesThatAreNotSmallPngsAreRefused) {
    varlo::test::TempFolder folder;
    const auto path = [&](const char* name) {
        return QString::fromStdString((folder / name).string());
    };
    // One pixel wider than kMaxPngSide, so it is refused for its size even though the file itself
    // is valid.
    QImage(kMaxPngSide + 1, 1, QImage::Format_ARGB32).save(path("wide.png"));
    QImage(8, 8, QImage::Format_ARGB32).save(path("small.png"));
    QFile small(path("small.png"));
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    const QByteArray whole = small.readAll();
    // cut.png holds the first half of a valid file, text.png holds bytes that are not a PNG, and
    // empty.png has no bytes; missing.png is never written.
    for (const auto& [name, bytes] :
         std::vector<std::pair<const char*, QByteArray>>{{"cut.png", whole.left(whole.size() / 2)},
                                                         {"text.png", QByteArray("not a picture")},
                                                         {"empty.png", QByteArray()}}) {
        QFile out(path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    for (const char* name : {"wide.png", "cut.png", "text.png", "empty.png", "missing.png"}) {
        // Every refusal must give a null image from DecodePngFile, and a non-null object holding a
        // null image from LoadImageFile.
        EXPECT_TRUE(DecodePngFile((folder / name)).isNull()) << name;
        bool loaded = true;
        EXPECT_TRUE(LoadImageFile(path(name), &loaded)->isNull()) << name;
        EXPECT_FALSE(loaded) << name;
    }
    // cut.png is left out here, so its size result is not checked.
    for (const char* name : {"wide.png", "text.png", "empty.png", "missing.png"}) {
        int width = 0;
        int height = 0;
        EXPECT_FALSE(ReadPngSize(folder / name, width, height)) << name;
    }
    // The valid file in the same folder still decodes, so the refusals above come from the files'
    // contents.
    EXPECT_FALSE(DecodePngFile(folder / "small.png").isNull());
}

// The window's background is a palette picture held as its indices: it must show, average and
// draw exactly as its 32-bit pixels would, whatever part of it a repaint covers and at both
// scales.
TEST(SkinFiles, PaletteBackgroundDrawsAsItsFullColourPixels) {
    const QImage indexed = DecodePngResource(QStringLiteral(":/bmp/364.png"), PngPalette::Kept);
    ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
    const QImage full =
        QImage(QStringLiteral(":/bmp/364.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(indexed.size(), full.size());
    EXPECT_EQ(indexed.convertToFormat(QImage::Format_RGB32), full);
    // Without PngPalette::Kept the decoder expands to the same RGB32 pixels that Qt gives.
    EXPECT_EQ(DecodePngResource(QStringLiteral(":/bmp/364.png")), full); // expanded by default
    COLORREF fromIndices = 0;
    // The two start at different values, so equality cannot come from both being left as they
    // were.
    COLORREF fromPixels = 1;
    ASSERT_TRUE(AverageColor(indexed, fromIndices));
    ASSERT_TRUE(AverageColor(full, fromPixels));
    EXPECT_EQ(fromIndices, fromPixels);

    struct Case {
        int scale;
        QRect clip; // empty: no clip
    };
    // Scales 1 and 2, whole and clipped; at scale 2 the picture is 2254 by 1480, so the clip from
    // (2000, 1400) sized 500 runs past both edges. The clip {0, 0, 1, 1} covers one pixel.
    for (const Case& c :
         {Case{1, {}}, Case{2, {}}, Case{1, {101, 57, 333, 211}}, Case{2, {101, 57, 333, 211}},
          Case{2, {2000, 1400, 500, 500}}, Case{1, {0, 0, 1, 1}}}) {
        const int width = full.width() * c.scale;
        const int height = full.height() * c.scale;
        QImage expected(width, height, QImage::Format_RGB32);
        QImage drawn(width, height, QImage::Format_RGB32);
        // Both start red, so pixels outside the clip must stay red in both images.
        expected.fill(Qt::red);
        drawn.fill(Qt::red);
        {
            QPainter painter(&expected);
            if (!c.clip.isEmpty()) {
                painter.setClipRect(c.clip);
            }
            // The reference stretches the full-colour picture over the whole target.
            DrawImage(painter, &full, 0, 0, full.width(), full.height(), 0, 0, width, height);
        }
        {
            QPainter painter(&drawn);
            if (!c.clip.isEmpty()) {
                painter.setClipRect(c.clip);
            }
            // The indexed picture is passed to DrawWholeImage as it is.
            DrawWholeImage(painter, indexed, width, height);
        }
        EXPECT_EQ(drawn, expected)
            << "scale " << c.scale << " clip " << c.clip.x() << "," << c.clip.y();
    }
}
