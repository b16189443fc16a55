// A menu calls whoever opened it back with the chosen entry: once per choice, never for a
// release that chose nothing, and safely when the callback closes the menu.
#include <QCoreApplication>
#include <QPointer>

#include "TestDialog.h"
#include "settings/TextTable.h"
#include "ui/MenuPopup.h"

using namespace varlo;
using varlo::test::UiTest;

namespace {

class MenuCallbacks : public UiTest {
protected:
    TextTable texts;
    std::vector<MenuResult> chosen;
    // Two entries (Look::PollingBars needs no skin images), kept in slot 0 of the dialog.
    MenuPopup* Open() {
        auto* menu =
            new MenuPopup(MenuPopup::Layout::Width187, MenuPopup::Look::PollingBars, 0, texts);
        menu->AddItem(1, u"First", {0x10, 0x01, 0x00});
        menu->AddItem(2, u"Second", {0x80, 0xE2, 0x00});
        menu->onChoice = [this](const MenuResult& result) {
            chosen.push_back(result);
            dialog.ClosePopup(0); // as every opener does
        };
        menu->Create(&dialog, 10, 10, 200, 60);
        dialog.SetPopup(0, menu);
        return menu;
    }
    static void Release(MenuPopup& menu, Point at) {
        menu.HandleMouseMove(at.x, at.y);
        menu.HandleLButtonDown(at.x, at.y);
        menu.HandleLButtonUp(at.x, at.y);
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

TEST_F(MenuCallbacks, AChoiceCallsTheOpenerOnceWithItsLabelAndCode) {
    dialog.show();
    MenuPopup* menu = Open();
    QPointer<MenuPopup> watch = menu;
    Release(*menu, menu->ItemCentre(1));
    Settle();
    ASSERT_EQ(chosen.size(), 1U);
    EXPECT_EQ(chosen[0].label, u"Second");
    EXPECT_EQ(chosen[0].code, (FunctionCode{0x80, 0xE2, 0x00}));
    // The callback closed the menu it was called from: it is gone, and said nothing more.
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(chosen.size(), 1U);
}

TEST_F(MenuCallbacks, NoChoiceNoCall) {
    dialog.show();
    MenuPopup* menu = Open();
    // A press on an entry released outside it, and a release with nothing lit.
    const Point first = menu->ItemCentre(0);
    menu->HandleMouseMove(first.x, first.y);
    menu->HandleLButtonDown(first.x, first.y);
    menu->HandleLButtonUp(first.x, 500);
    menu->HandleLButtonUp(first.x, first.y);
    // Closed by its owner without a choice.
    dialog.ClosePopup(0);
    Settle();
    EXPECT_TRUE(chosen.empty());
}
