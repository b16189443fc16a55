// The contact sheet: every control class in each of its states, and every skin image, at
// scale 1 and 2, written to the build folder for review.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

#include "TestDialog.h"
#include "platform/Painting.h"
#include "ui/CCheckButton.h"
#include "ui/CColorSelectButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CImageButton.h"
#include "ui/CPowerManageButton.h"
#include "ui/CRadioButton.h"
#include "ui/CSliderControl.h"
#include "ui/CVScrollBar.h"

using namespace varlo;

namespace {

class Sheet : public test::TestDialog {
public:
    // Grid position of the next cell: four columns 280 wide and rows 70 apart, in unscaled units.
    int column = 0;
    int row = 0;
    // The scale that cells and labels are drawn at.
    float s = 1.0F;
    // The next cell of the grid, in device pixels.
    Rect cell(int width, int height) {
        // Each cell keeps a 14-pixel strip at its top for the label. For example, column 1, row 2
        // starts at x 300, y 160, and its control at y 174, before scaling.
        const int x = 20 + column * 280;
        const int y = 20 + row * 70;
        // Advancing wraps after the fourth column, so a caller can skip a cell by calling cell and
        // ignoring the result.
        if (++column == 4) {
            column = 0;
            ++row;
        }
        return scaledRect(x, y + 14, x + width, y + 14 + height, s);
    }
    void label(QPainter& dc, const Rect& at, const QString& text) {
        // The label fills the 14-pixel strip above the control's rect and may be up to 270 wide,
        // scaled like the cell.
        DrawText(dc, {at.left, at.top - scaled(14, s), at.left + scaled(270, s), at.top}, text,
                 DT_LEFT | DT_SINGLELINE | DT_VCENTER, TEXT_GREY,
                 MakeControlFont(scaled(11, s), QStringLiteral("Inter")));
    }
    // The rect and name of each placed control, kept so their labels can be drawn after the
    // controls.
    std::vector<std::pair<Rect, QString>> labels;
    void DrawBackground(QPainter& dc, Rect client) override {
        // Fills the client with one near-black grey before the controls, so the transparent parts
        // of skins show against a fixed colour.
        dc.fillRect(0, 0, client.width(), client.height(), QColor(0x0D, 0x0D, 0x0D));
        DrawControls(dc, client);
        for (const auto& [at, text] : labels) {
            label(dc, at, text);
        }
    }
};

template <typename T> T* place(Sheet& sheet, std::unique_ptr<T> control, const QString& name) {
    // The label is taken from control->rect before the control is moved into the sheet.
    sheet.labels.push_back({control->rect, name});
    return sheet.AddControl(0, std::move(control));
}

QImage controlsSheet(float scale) {
    // Resets the global UI state before setting scale and font, so the two sheets do not affect
    // each other.
    ResetUiGlobals();
    ui().uiScale = scale;
    ui().controlFontHeight = static_cast<int>(16 * scale);
    ui().controlFontFace = QStringLiteral("Corvane Light");
    Sheet sheet;
    sheet.s = scale;
    // The sheet is 1140 by 1420 unscaled, so at scale 2 it is twice as wide, which the test
    // checks.
    sheet.resize(scaled(1140, scale), scaled(1420, scale));
    const char* looks[] = {"normal", "hover", "pressed"};
    for (int state = 0; state < 3; ++state) {
        auto b = std::make_unique<CImageButton>(&sheet, 10, sheet.cell(69, 20),
                                                QStringLiteral("OK"), DT_CENTER, 1, 1, 0);
        b->SetImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
        b->state = state;
        place(sheet, std::move(b), QStringLiteral("CImageButton ") + looks[state]);
    }
    for (int state = 0; state < 4; ++state) {
        auto c = std::make_unique<CCheckButton>(&sheet, 11, sheet.cell(230, 25),
                                                QStringLiteral("DPI"), DT_LEFT, 1, 1, 0);
        c->SetImages(QStringLiteral("header_nr.png"), QStringLiteral("header_ov.png"),
                     QStringLiteral("header_ov.png"));
        c->textLeftInset = scaled(12, scale);
        // States 0 to 2 give the normal, hover and pressed looks; the fourth cell uses pressed
        // again (min gives 2) with checked set.
        c->state = std::min(state, 2);
        c->checked = state == 3 ? 1 : 0;
        place(sheet, std::move(c),
              state == 3 ? QStringLiteral("CCheckButton checked")
                         : QStringLiteral("CCheckButton ") + looks[state]);
    }
    for (int state = 0; state < 3; ++state) {
        auto c = std::make_unique<CCheckButton>(&sheet, 12, sheet.cell(15, 15), QString(), DT_LEFT,
                                                1, 1, 0);
        c->SetImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                     QStringLiteral("check_dn.png"));
        c->state = state;
        place(sheet, std::move(c), QStringLiteral("check ") + looks[state]);
    }
    // Rate names and ids are listed in matching order; the cell with id 3032, the 500hz one, is
    // checked.
    const char* rates[] = {"125hz", "1000hz", "500hz", "250hz"};
    const int rateIds[] = {3030, 3033, 3032, 3031};
    for (int i = 0; i < 4; ++i) {
        auto r = std::make_unique<CRadioButton>(&sheet, rateIds[i], sheet.cell(72, 72), QString(),
                                                1, 1, 0);
        r->SetImages(QString::fromLatin1(rates[i]) + "_nr.png",
                     QString::fromLatin1(rates[i]) + "_dn.png",
                     QString::fromLatin1(rates[i]) + "_dn.png");
        auto* rate = place(sheet, std::move(r), QStringLiteral("CRadioButton ") + rates[i]);
        sheet.radioGroup(1).Add(*rate);
        if (rateIds[i] == 3032) {
            sheet.radioGroup(1).Check(rate); // 500 Hz
        }
    }
    // The rate buttons are 72 tall, more than one 70-pixel row, so one extra row is skipped; the
    // column is left as it was.
    ++sheet.row;
    for (int level = 0; level < 4; ++level) {
        auto d = std::make_unique<CDPIRadioButton>(&sheet, 3290 + level, sheet.cell(26, 11),
                                                   QString(), 1, 1, 0);
        d->SetImages(QStringLiteral("dpi_value.png"), QStringLiteral("dpi_value.png"),
                     QStringLiteral("dpi_value.png"));
        // Values 16, 32, 48 and 64; only the second level's number uses the 0x000066F5 colour.
        d->dpiValue = 16 * (level + 1);
        d->numberColor = level == 1 ? 0x000066F5 : TEXT_GREY;
        d->SetFont(static_cast<int>(11 * scale), ui().controlFontFace);
        // Labels say "on" for the first three levels and "off" for the fourth, matching the
        // CheckIndex(2) below.
        sheet.radioGroup(2).Add(*place(
            sheet, std::move(d), QStringLiteral("CDPIRadioButton ") + (level < 3 ? "on" : "off")));
    }
    sheet.radioGroup(2).CheckIndex(2); // levels 1 to 3 count
    for (int state = 0; state < 3; ++state) {
        auto c = std::make_unique<CComboButton>(&sheet, 2013, sheet.cell(162, 21), QString(),
                                                DT_LEFT, 1, 1, 0, 0, QStringLiteral("Right click"));
        c->SetImages(QStringLiteral("button1_nr.png"), QStringLiteral("button1_ov.png"));
        c->textLeftInset = scaled(8, scale);
        // The third cell shows the open-popup look with state 0, not the pressed look.
        c->state = state == 2 ? 0 : state;
        c->popupOpen = state == 2 ? 1 : 0;
        place(sheet, std::move(c),
              state == 2 ? QStringLiteral("CComboButton popup open")
                         : QStringLiteral("CComboButton ") + looks[state]);
    }
    {
        auto c =
            std::make_unique<CComboButton>(&sheet, 3120, sheet.cell(189, 25), QString(), DT_LEFT, 1,
                                           1, 0, 0, QStringLiteral("Duo breathing"));
        c->SetImages(QStringLiteral("combo3_nr.png"), QStringLiteral("combo3_ov.png"));
        c->showDisabledText = true;
        c->textLeftInset = scaled(8, scale);
        place(sheet, std::move(c), QStringLiteral("CComboButton disabled text"));
    }
    for (int state = 0; state < 3; ++state) {
        auto l = std::make_unique<CLinkButton>(&sheet, 3503, sheet.cell(200, 18),
                                               QStringLiteral("varlo.example"), DT_LEFT, 1, 1, 0);
        l->state = state;
        place(sheet, std::move(l), QStringLiteral("CLinkButton ") + looks[state]);
    }
    {
        Rect at = sheet.cell(26, 12);
        auto c = std::make_unique<CColorSelectButton>(&sheet, 3270, at, at, QString(), 1, 1, 0);
        c->swatchColor = RGBColor(0xF5, 0x66, 0x00);
        place(sheet, std::move(c), QStringLiteral("CColorSelectButton"));
    }
    for (int selected = 0; selected < 2; ++selected) {
        auto c = std::make_unique<CColorSelectCheckButton>(&sheet, 3180, sheet.cell(21, 20), Rect{},
                                                           QString(), 1, 1, 0);
        c->SetImages(QStringLiteral("color_select_nr.png"),
                     QStringLiteral("color_select_check.png"));
        c->selected = selected;
        c->swatchColor = RGBColor(0x00, 0xFF, 0x80);
        place(sheet, std::move(c),
              selected != 0 ? QStringLiteral("colour slot in use") : QStringLiteral("colour slot"));
    }
    ++sheet.row;
    // Five of the ten levels are shown, but every dial gets all ten level images, one per minute.
    for (int level : {1, 2, 3, 6, 10}) {
        auto p = std::make_unique<CPowerManageButton>(&sheet, 3500, sheet.cell(140, 84), QString(),
                                                      0, 1, 1, 0);
        for (int l = 1; l <= 10; ++l) {
            p->SetLevelImage(l, QStringLiteral("power_manage_%1min.png").arg(l));
        }
        p->level = level;
        place(sheet, std::move(p), QStringLiteral("CPowerManageButton %1 min").arg(level));
    }
    {
        Rect at = sheet.cell(145, 13);
        // The track is a 3-pixel strip, 5 to 8 pixels down the slider's cell, added without a
        // label before the slider.
        auto track = std::make_unique<CStaticImage>(
            &sheet, 3191,
            Rect{at.left, at.top + scaled(5, scale), at.right, at.top + scaled(8, scale)},
            QString(), 1, 1, 0);
        track->SetImage(QStringLiteral("Slider_bar4.png"));
        sheet.AddControl(0, std::move(track));
        auto slider = std::make_unique<CSliderControl>(&sheet, 3220, at, 4, scaled(6, scale),
                                                       scaled(7, scale), QString(), 1, 1, 0);
        slider->SetThumbImage(QStringLiteral("Slider_Circle.png"));
        // Position 2 on a four-stop slider is labelled stop 3 of 4, so positions count from zero.
        slider->SetPosition(2);
        place(sheet, std::move(slider), QStringLiteral("CSliderControl, stop 3 of 4"));
    }
    // Starts a fresh row at column 0 for the 132-pixel-tall bars.
    sheet.column = 0;
    sheet.row += 1;
    for (int value : {0, 30, 59}) {
        auto bar = std::make_unique<CDPIValueShowControl>(&sheet, 3300, sheet.cell(7, 132), 60, 0,
                                                          0, QString(), 1, 1, 0);
        bar->SetFillImage(QStringLiteral("mouse/dpi_bar_2.png"));
        bar->SetBarImage(QStringLiteral("mouse/dpi_bar_1.png"));
        bar->value = value;
        // Values 0, 30 and 59 out of 60 are labelled 1, 31 and 60.
        place(sheet, std::move(bar), QStringLiteral("DPI bar %1 of 60").arg(value + 1));
    }
    {
        auto scroll =
            std::make_unique<CVScrollBar>(&sheet, 2021, sheet.cell(14, 132), QString(), 1, 1, 0);
        scroll->LoadArrowImages();
        scroll->SetScrollInfo(3, 5, 20);
        scroll->overThumb = true;
        place(sheet, std::move(scroll), QStringLiteral("CVScrollBar hovered thumb"));
    }
    sheet.column = 0;
    sheet.row += 2;
    // The macro lists' two cells: their pictures are test_mainwindow's (macro-lists-scale*.png).
    (void)sheet.cell(145, 100);
    (void)sheet.cell(145, 100);
    for (int mode = 0; mode < 2; ++mode) {
        auto battery =
            std::make_unique<CBattery>(&sheet, 3406, sheet.cell(30, 61), QString(), 1, 1, 0);
        battery->SetImages(QStringLiteral("battery_full.png"), QStringLiteral("battery_empty.png"),
                           QStringLiteral("battery_charging.png"),
                           QStringLiteral("battery_lighting.png"));
        battery->batteryMode = mode;
        battery->batteryPercent = 40;
        battery->chargeLevel = 75;
        place(sheet, std::move(battery),
              mode == 0 ? QStringLiteral("CBattery 40%") : QStringLiteral("CBattery charging"));
    }
    sheet.column = 0;
    sheet.row += 2;
    {
        auto text = std::make_unique<CStaticText>(&sheet, 3407, sheet.cell(230, 18), TEXT_GREY,
                                                  DT_CENTER, QString(), 1, 1, 0);
        text->SetCaption(QStringLiteral("Sleep after 6 min"));
        place(sheet, std::move(text), QStringLiteral("CStaticText"));
        auto image =
            std::make_unique<CStaticImage>(&sheet, 3400, sheet.cell(21, 19), QString(), 1, 1, 0);
        image->SetImage(QStringLiteral("mouse/serial_number3.png"));
        place(sheet, std::move(image), QStringLiteral("CStaticImage"));
    }
    // Profile tab 1 is the current one, so the cells built with index 1 are labelled selected.
    ui().profileTabIndex = 1;
    for (int tab = 0; tab < 2; ++tab) {
        for (int hover = 0; hover < 2; ++hover) {
            if (sheet.column == 0 && tab == 1 && hover == 0) {
                break;
            }
            auto t = std::make_unique<CTabControl>(&sheet, 2049 + tab, sheet.cell(162, 21),
                                                   QStringLiteral("Profile %1").arg(tab + 1),
                                                   DT_CENTER, 1, 1, 0);
            t->SetImages(
                QStringLiteral("profile_slot_nr.png"), QStringLiteral("profile_slot_ov.png"),
                QStringLiteral("profile_slot_nr2.png"), QStringLiteral("profile_slot_ov2.png"));
            t->state = hover;
            t->index = tab;
            place(sheet, std::move(t),
                  QStringLiteral("CTabControl %1%2")
                      .arg(tab == 1 ? "selected" : "")
                      .arg(hover != 0 ? " hover" : ""));
        }
    }
    return sheet.RenderToImage();
}

QImage skinsSheet() {
    QStringList files;
    // Walks SkinFolder and its subfolders for png and bmp files.
    QDirIterator it(SkinFolder(), {QStringLiteral("*.png"), QStringLiteral("*.bmp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The design's pictures; their denser copies look the same, larger.
        if (const QString file = it.next(); !it.fileName().contains(u'@')) {
            files << file;
        }
    }
    // Sorting makes the sheet's order independent of the order of directory iteration.
    files.sort();
    const int cellWidth = 280;
    const int cellHeight = 130;
    const int columns = 6;
    // Rows round up; for example, 13 files in 6 columns need 3 rows.
    const int rows = static_cast<int>((files.size() + columns - 1) / columns);
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_RGB32);
    sheet.fill(QColor(0x30, 0x30, 0x30));
    QPainter p(&sheet);
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < files.size(); ++i) {
        const int x = (i % columns) * cellWidth;
        const int y = (i / columns) * cellHeight;
        QImage image(files[i]);
        // A picture gets at most 270 by 106, since 24 pixels of each cell's height are kept for
        // the caption.
        const QSize fit = image.size().scaled(cellWidth - 10, cellHeight - 24, Qt::KeepAspectRatio);
        // Pictures that fit are drawn at their own size. Only larger ones are shrunk, keeping
        // their aspect ratio; none is enlarged.
        const QSize shown = image.width() <= cellWidth - 10 && image.height() <= cellHeight - 24
                                ? image.size()
                                : fit;
        p.drawImage(QRect(x + 5, y + 5, shown.width(), shown.height()), image);
        p.setPen(Qt::white);
        // The caption is the path relative to the skin folder, followed by the picture's width x
        // height.
        p.drawText(QRect(x + 5, y + cellHeight - 18, cellWidth - 10, 16), Qt::AlignLeft,
                   QDir(SkinFolder()).relativeFilePath(files[i]) +
                       QStringLiteral("  %1x%2").arg(image.width()).arg(image.height()));
    }
    return sheet;
}

} // namespace

TEST(Gallery, ContactSheets) {
    // Output goes to a gallery folder beside the test binary's folder, created if it is missing.
    const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery");
    QDir().mkpath(out);
    const QImage one = controlsSheet(1.0F);
    const QImage two = controlsSheet(2.0F);
    // Apart from the saves succeeding, the only check is that scale 2 doubles the sheet's width.
    EXPECT_EQ(two.width(), 2 * one.width());
    EXPECT_TRUE(one.save(out + QStringLiteral("/controls-scale1.png")));
    EXPECT_TRUE(two.save(out + QStringLiteral("/controls-scale2.png")));
    EXPECT_TRUE(skinsSheet().save(out + QStringLiteral("/skins.png")));
    // Leaves the globals reset, since controlsSheet set the scale and font in them.
    ResetUiGlobals();
}
