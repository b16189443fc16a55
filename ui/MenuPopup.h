// The popup menus' common part: a list of entries with a label and a function code each, in
// one of three looks, calling whoever opened it back with the chosen entry (`MenuResult`).
#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "common/FunctionCode.h"
#include "ui/CWndPopup.h"
#include "ui/TextLookup.h"

namespace varlo {

struct MenuResult {
    std::u16string label;
    FunctionCode code;
};

class MenuPopup : public CWndPopup {
public:
    enum class Layout { Width160, Width187, Width230 };
    enum class Look { Images, PollingBars, ProfileBars };

    struct Item {
        int entryKind = 0;
        std::u16string label;
        Rect rect;
        bool hasSubmenu = false;
        FunctionCode code; // what a release reports (function and selection menus)
    };

    using Choice = std::function<void(const MenuResult&)>;

    MenuPopup(Layout layout, Look look, int sliceX, TextLookup texts);

    // Images (normal, hover, submenu normal, submenu hover), given before Create.
    void SetImages(const QString& normal, const QString& hover, const QString& submenuNormal,
                   const QString& submenuHover);
    void AddItem(int entryKind, std::u16string label, FunctionCode code = {},
                 bool hasSubmenu = false);

    void DrawItems(QPainter& dc, Rect client) override;
    bool OnItemHover(int x, int y) override;
    bool OnItemRelease(int x, int y) override;

    const std::vector<Item>& items() const { return items_; }
    int ItemCount() const override { return static_cast<int>(items_.size()); }
    Rect ItemRect(int index) const override { return items_.at(static_cast<size_t>(index)).rect; }
    QString ItemText(int index) const override {
        return QString::fromStdU16String(items_.at(static_cast<size_t>(index)).label);
    }
    bool ItemEnabled(int index) const override {
        return !items_.at(static_cast<size_t>(index)).label.empty();
    }
    bool ItemHasSubmenu(int index) const override {
        return items_.at(static_cast<size_t>(index)).hasSubmenu;
    }
    int HotItem() const override { return hoveredIndex; }
    // Client coordinates of an item's centre (tests and the real-window checks click there).
    Point ItemCentre(int index) const;
    int hoveredIndex = -1;
    int currentIndex = -1; // the profile menu's current profile
    // Given by whoever opens the menu; a menu that closes without a choice never calls it.
    Choice onChoice;

protected:
    // The shared press of the selection menus: a point that left the hovered item clears it.
    bool HoverCheck(int x, int y);
    // What a release of item `index` reports; the default chooses its label and code.
    virtual void Report(int index);
    void Choose(const MenuResult& chosen);
    // The window's size after the items (called as each item is added).
    void Relayout();

    TextLookup texts_;
    std::vector<Item> items_;

private:
    void DrawImageLook(QPainter& dc);
    void DrawPollingLook(QPainter& dc);
    void DrawProfileLook(QPainter& dc);

    Layout layout_;
    Look look_;
    int sliceX_;
    QImage normal_;
    QImage hover_;
    QImage submenuNormal_;
    QImage submenuHover_;
};

} // namespace varlo
