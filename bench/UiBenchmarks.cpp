// Painting a window of 160 controls into its off-screen picture, at scale 1 and 2.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/Images.h"
#include "platform/UiGlobals.h"
#include "ui/CCheckButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CDlgBase.h"
#include "ui/CImageButton.h"
#include "ui/CRadioButton.h"
#include "ui/CSliderControl.h"

using namespace varlo;

namespace {

class Host : public CDlgBase {
public:
    Host() : CDlgBase(nullptr, false) {}
    void CreateControls(Rect) override {}
    void DrawBackground(QPainter& dc, Rect client) override {
        dc.fillRect(0, 0, client.width(), client.height(), QColor(0x0D, 0x0D, 0x0D));
        DrawControls(dc, client);
    }
};

// The main window's mix: buttons with text, check boxes, radios, combos, sliders, texts, images.
void populate(Host& host, float s) {
    int n = 0;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 8; ++column, ++n) {
            const Rect r = scaledRect(10 + column * 138, 10 + row * 36, 10 + column * 138 + 130,
                                      10 + row * 36 + 24, s);
            switch (n % 8) {
            case 0: {
                auto b = std::make_unique<CImageButton>(
                    &host, n, r, QStringLiteral("Macro manager"), DT_CENTER, 1, 1, 0);
                b->SetImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
                host.AddControl(0, std::move(b));
                break;
            }
            case 1: {
                auto c = std::make_unique<CCheckButton>(&host, n, r, QStringLiteral("Lighting"),
                                                        DT_LEFT, 1, 1, 0);
                c->SetImages(QStringLiteral("header_nr.png"), QStringLiteral("header_ov.png"),
                             QStringLiteral("header_ov.png"));
                host.AddControl(0, std::move(c));
                break;
            }
            case 2: {
                auto c = std::make_unique<CComboButton>(&host, n, r, QString(), DT_LEFT, 1, 1, 0, 0,
                                                        QStringLiteral("Left click"));
                c->SetImages(QStringLiteral("button1_nr.png"), QStringLiteral("button1_ov.png"));
                host.AddControl(0, std::move(c));
                break;
            }
            case 3: {
                auto r2 = std::make_unique<CRadioButton>(&host, 3030, r, QString(), 1, 1, 0);
                r2->SetImages(QStringLiteral("radio_nr.png"), QStringLiteral("radio_ov.png"),
                              QStringLiteral("radio_dn.png"));
                host.AddControl(0, std::move(r2));
                break;
            }
            case 4: {
                auto slider =
                    std::make_unique<CSliderControl>(&host, n, r, 11, 6, 7, QString(), 1, 1, 0);
                slider->SetThumbImage(QStringLiteral("Slider_Circle.png"));
                slider->SetPosition(5);
                host.AddControl(0, std::move(slider));
                break;
            }
            case 5: {
                auto text = std::make_unique<CStaticText>(&host, n, r, TEXT_GREY, DT_CENTER,
                                                          QString(), 1, 1, 0);
                text->SetCaption(QStringLiteral("Sleep after 6 min"));
                host.AddControl(0, std::move(text));
                break;
            }
            case 6: {
                auto image = std::make_unique<CStaticImage>(&host, n, r, QString(), 1, 1, 0);
                image->SetImage(QStringLiteral("profile_slot_nr.png"));
                host.AddControl(0, std::move(image));
                break;
            }
            default: {
                auto c = std::make_unique<CCheckButton>(&host, n, r, QString(), DT_LEFT, 1, 1, 0);
                c->SetImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                             QStringLiteral("check_dn.png"));
                c->checked = 1;
                host.AddControl(0, std::move(c));
                break;
            }
            }
        }
    }
}

void BM_PaintHundredSixtyControls(benchmark::State& state) {
    const float s = static_cast<float>(state.range(0));
    ResetUiGlobals();
    ui().uiScale = s;
    ui().controlFontHeight = static_cast<int>(16 * s);
    Host host;
    host.resize(scaled(1127, s), scaled(740, s));
    populate(host, s);
    for (auto _ : state) {
        QImage picture = host.RenderToImage();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["controls"] = 160;
}
BENCHMARK(BM_PaintHundredSixtyControls)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

// What the start-up loader decodes of the skins (the pictures of the first frame), from the
// files beside the program.
void BM_PreloadSkinImages(benchmark::State& state) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/skins");
    size_t pixels = 0;
    for (auto _ : state) {
        const std::vector<ImagePtr> images = PreloadSkinImages(folder);
        pixels = 0;
        for (const ImagePtr& image : images) {
            pixels += image ? static_cast<size_t>(image->width() * image->height()) : 0;
        }
        benchmark::DoNotOptimize(images.data());
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_PreloadSkinImages)->Unit(benchmark::kMillisecond);
