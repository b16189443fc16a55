// The host's modal runs, keys, wheel and hooks, the popups' timing and double clicks, and the
// control font's line height.
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include "TestDialog.h"
#include "platform/EditBox.h"
#include "ui/CImageButton.h"
#include "ui/CWndPopup.h"

using namespace varlo;
using varlo::test::UiTest;

namespace {
// Records what the tests check: each CreateControls call is counted, each key offered to
// PreTranslateKey is kept in order, and wheel deltas are summed. consumeKeys becomes
// PreTranslateKey's answer, so a test can choose whether a key stops there or goes on to the
// dialog's default keys.
class Counting : public test::TestDialog {
public:
    int created = 0;
    std::vector<int> keys;
    bool consumeKeys = false;
    int wheel = 0;
    void CreateControls(Rect) override { ++created; }
    bool PreTranslateKey(int key, Qt::KeyboardModifiers) override {
        keys.push_back(key);
        return consumeKeys;
    }
    void OnMouseWheel(int delta, int, int) override { wheel += delta; }
};

// A popup whose item press only counts, so the double-click test can see how many presses four
// mouse events produce.
class Items : public CWndPopup {
public:
    int presses = 0;
    bool OnItemPress(int, int) override {
        ++presses;
        return false;
    }
};
} // namespace

using ToolkitMends = UiTest;

// The zero-delay timers fire only once DoModal's loop is running. A window close must come back as
// IDCANCEL, and EndDialog's code must come back unchanged. After both runs, created stays 1 and
// openDialogs holds the dialog once.
TEST_F(ToolkitMends, ACloseEndsTheModalRunWithCancelAndASecondRunBuildsNothingTwice) {
    Counting counting;
    QTimer::singleShot(0, &counting, [&counting] { counting.close(); });
    EXPECT_EQ(counting.DoModal(), IDCANCEL);
    QTimer::singleShot(0, &counting, [&counting] { counting.EndDialog(IDOK); });
    EXPECT_EQ(counting.DoModal(), IDOK);
    EXPECT_EQ(counting.created, 1);
    EXPECT_EQ(std::count(ui().openDialogs.begin(), ui().openDialogs.end(), &counting), 1);
}

TEST_F(ToolkitMends, KeysGoThroughPreTranslationThenTheDefaultDialogKeys) {
    Counting counting;
    auto* edit = new EditBox(&counting);
    std::vector<QString> texts;
    edit->onTextChanged = [&texts](const QString& text) { texts.push_back(text); };
    // Keys typed into the edit box reach the pre-translation first.
    QTimer::singleShot(0, &counting, [&] {
        QTest::keyClick(edit, Qt::Key_5);
        QTest::keyClick(edit, Qt::Key_Return); // not consumed: ends with OK
    });
    // Both keys pass through pre-translation in order, but only the 5 changes the text. Return is
    // not consumed, so the default key handling ends the run with IDOK.
    EXPECT_EQ(counting.DoModal(), IDOK);
    EXPECT_EQ(counting.keys, (std::vector<int>{Qt::Key_5, Qt::Key_Return}));
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("5")}));
    // From here PreTranslateKey returns true, so Escape is swallowed and only EndDialog(7) can end
    // the run. DoModal returns that 7.
    counting.consumeKeys = true;
    QTimer::singleShot(0, &counting, [&] {
        QTest::keyClick(&counting, Qt::Key_Escape); // consumed: the dialog stays
        counting.EndDialog(7);
    });
    EXPECT_EQ(counting.DoModal(), 7);

    // A dialog owned by another keeps its keys: the owner's pre-translation never sees them.
    counting.keys.clear();
    Counting owned;
    // The Qt::Dialog flag keeps owned a window of its own while counting is its Qt parent.
    owned.setParent(&counting, Qt::Dialog);
    QTimer::singleShot(0, &owned, [&] { QTest::keyClick(&owned, Qt::Key_Return); });
    EXPECT_EQ(owned.DoModal(), IDOK);
    EXPECT_EQ(owned.keys, std::vector<int>{Qt::Key_Return});
    EXPECT_TRUE(counting.keys.empty());
}

TEST_F(ToolkitMends, TheWheelReachesTheDialog) {
    Counting counting;
    counting.show();
    // One wheel notch down (angle delta -120), sent straight to the shown dialog, must reach
    // OnMouseWheel with the same delta.
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&counting, &event);
    EXPECT_EQ(counting.wheel, -120);
}

// The design's height is the whole line (cell height), not the glyph size: glyph sizes are
// whole pixels, so the line comes within a pixel of it.
TEST_F(ToolkitMends, TheFontHeightIsTheLineHeight) {
    // At 16 px one face must give exactly 16 as QFontMetrics' whole-pixel height. The loop then
    // checks the fractional height for every size and both faces.
    EXPECT_EQ(QFontMetrics(MakeControlFont(16, QStringLiteral("Corvane Light"))).height(), 16);
    for (int height : {12, 14, 16, 18, 22, 24, 32, 48}) {
        for (const char* face : {"Corvane Light", "Barlow"}) {
            const QFont font = MakeControlFont(height, QString::fromLatin1(face));
            EXPECT_NEAR(QFontMetricsF(font).height(), height, 0.7) << face << " " << height;
        }
    }
}

// Four moves 30 ms apart keep the pointer from resting, so no hover notice may arrive. The later
// 80 ms wait must produce exactly one.
TEST_F(ToolkitMends, PopupHoverComesAfterThePointerRestsAndADoubleClickIsOnePress) {
    dialog.show();
    auto* popup = new Items;
    popup->Create(&dialog, 0, 0, 100, 100);
    for (int step = 0; step < 4; ++step) {
        popup->HandleMouseMove(10 + step, 10);
        QTest::qWait(30); // moving: never 50 ms at rest
    }
    EXPECT_EQ(popup->hoverNotices, 0);
    QTest::qWait(80);
    EXPECT_EQ(popup->hoverNotices, 1);

    // What a widget receives for a double click: press, release, double click, release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(popup, &event);
    }
    // Of the four events only the first press may count. The double-click event must not count as
    // a second press.
    EXPECT_EQ(popup->presses, 1);
    popup->close();
}

TEST_F(ToolkitMends, APopupBelongsToItsOwnersWindow) {
    dialog.show();
    auto* popup = new Items;
    // Create with the dialog as owner: the popup has the dialog as its Qt parent and is still a
    // top-level window.
    popup->Create(&dialog, 0, 0, 100, 100);
    EXPECT_EQ(popup->parentWidget(), &dialog);
    EXPECT_TRUE(popup->isWindow());
    popup->close();
}

TEST_F(ToolkitMends, DialogsCarryTheIconAndTopmostKeepsAShownWindow) {
    EXPECT_FALSE(dialog.windowIcon().isNull());
    dialog.show();
    // In Qt, changing window flags hides a shown widget. The checks below require that SetTopmost
    // leaves the dialog visible with the stays-on-top hint set.
    dialog.SetTopmost(true);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ToolkitMends, RegistrationAndStandardCloseIdsAreSeparate) {
    class Progress : public test::TestDialog {
    public:
        // With traits {false, true}, InitDialog must not register the dialog. With Manager's
        // {true, false}, it is registered once. That shows the two traits are independent.
        Progress() { traits_ = DialogTraits{false, true}; }
    } progress;
    progress.InitDialog();
    EXPECT_TRUE(ui().openDialogs.empty());
    class Manager : public test::TestDialog {
    public:
        Manager() { traits_ = DialogTraits{true, false}; }
    } manager;
    manager.InitDialog();
    EXPECT_EQ(ui().openDialogs, std::vector<CDlgBase*>{&manager});
    auto cancel = std::make_unique<CImageButton>(&manager, 2011, Rect{10, 10, 80, 30},
                                                 QStringLiteral("Cancel"), DT_CENTER, 1, 1, 0);
    // Calling CDlgBase::AddControl directly skips TestDialog::AddControl, so the button gets no
    // recording callbacks.
    manager.CDlgBase::AddControl(0, std::move(cancel));
    bool ended = false;
    QTimer::singleShot(0, &manager, [&] {
        manager.click(20, 20); // the cancel button: no action of its own here
        // ended captures whether the click on button 2011 stopped the modal run. It must not,
        // because Manager has no standard close ids.
        ended = !manager.IsModalRunning();
        manager.EndDialog(IDOK);
    });
    EXPECT_EQ(manager.DoModal(), IDOK);
    EXPECT_FALSE(ended);
}
