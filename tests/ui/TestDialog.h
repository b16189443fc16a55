// A dialog that records everything its controls tell it.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/UiGlobals.h"
#include "ui/CDlgBase.h"
#include "ui/CVScrollBar.h"

namespace varlo::test {

// What a control said, by the callback that said it.
enum Told : int {
    Pressed = 1,
    Clicked = 2,
    Changed = 3,
    HoverEnter = 4,
    HoverLeave = 5,
    DoubleClick = 10,
    RightClick = 11,
    HoverMove = 12,
};

struct Notification {
    int id;    // the control's
    int value; // a new value; the part of a scroll bar pressed
    Told told;
    bool operator==(const Notification&) const = default;
};

class TestDialog : public CDlgBase {
public:
    TestDialog() : CDlgBase(nullptr, true) {
        windowWidth = 400;
        windowHeight = 300;
        resize(windowWidth, windowHeight);
    }
    void DrawBackground(QPainter& dc, Rect client) override {
        dc.fillRect(0, 0, client.width(), client.height(), Qt::black);
        DrawControls(dc, client);
    }
    void CreateControls(Rect) override {}
    void Cancel() override {
        ++cancels;
        CDlgBase::Cancel();
    }
    // Adds the control with every callback it has not been given recording what it says.
    template <typename T> T* AddControl(int group, std::unique_ptr<T> control) {
        Record(*control);
        return CDlgBase::AddControl(group, std::move(control));
    }
    void Record(CControlBase& control) {
        const int id = control.id;
        const auto tell = [this, id](Told told, int value = 0) {
            received.push_back({id, value, told});
        };
        const auto* bar = dynamic_cast<const CVScrollBar*>(&control);
        if (!control.onPressed) {
            control.onPressed = [tell, bar] {
                tell(Pressed, bar != nullptr ? bar->pressedPart : 0);
            };
        }
        if (!control.onClick) {
            control.onClick = [tell] { tell(Clicked); };
        }
        if (!control.onChanged) {
            control.onChanged = [tell](int value) { tell(Changed, value); };
        }
        if (!control.onDoubleClick) {
            control.onDoubleClick = [tell] { tell(DoubleClick); };
        }
        if (!control.onRightClick) {
            control.onRightClick = [tell] { tell(RightClick); };
        }
        if (!control.onHover) {
            control.onHover = [tell](bool entered) { tell(entered ? HoverEnter : HoverLeave); };
        }
        if (!control.onHoverMove) {
            control.onHoverMove = [tell] { tell(HoverMove); };
        }
    }
    // Move in, press and release at a point.
    void click(int x, int y) {
        HandleMouseMove(0, x, y);
        HandleLButtonDown(MK_LBUTTON, x, y);
        HandleLButtonUp(0, x, y);
    }
    // What control `id` said, in order.
    std::vector<int> codesOf(int id) const {
        std::vector<int> codes;
        for (const Notification& n : received) {
            if (n.id == id) {
                codes.push_back(n.told);
            }
        }
        return codes;
    }

    std::vector<Notification> received;
    int cancels = 0; // the close or cancel button ended it
};

// Each test starts from the same shared state.
class UiTest : public testing::Test {
protected:
    UiTest() { ResetUiGlobals(); }
    ~UiTest() override { ResetUiGlobals(); }
    TestDialog dialog;
};

} // namespace varlo::test
