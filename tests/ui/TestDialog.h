// A dialog that records every notification its controls send.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "platform/UiGlobals.h"
#include "ui/CDlgBase.h"

namespace varlo::test {

struct Notification {
    UINT message;
    WPARAM wParam;
    LPARAM code;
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
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        received.push_back({message, wParam, lParam});
        if (onMessage) {
            onMessage(message, wParam, lParam);
        }
        return CDlgBase::OnMessage(message, wParam, lParam);
    }
    // Move in, press and release at a point.
    void click(int x, int y) {
        HandleMouseMove(0, x, y);
        HandleLButtonDown(MK_LBUTTON, x, y);
        HandleLButtonUp(0, x, y);
    }
    std::vector<LPARAM> codesOf(UINT message) const {
        std::vector<LPARAM> codes;
        for (const Notification& n : received) {
            if (n.message == message) {
                codes.push_back(n.code);
            }
        }
        return codes;
    }

    std::vector<Notification> received;
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;
};

// Each test starts from the same shared state.
class UiTest : public testing::Test {
protected:
    UiTest() { ResetUiGlobals(); }
    ~UiTest() override { ResetUiGlobals(); }
    TestDialog dialog;
};

} // namespace varlo::test
