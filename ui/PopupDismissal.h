// Closes a window's popups the way desktop menus close: Escape, a press outside them (which does
// nothing else), the owner moved, minimised or hidden, the application no longer active.
#pragma once

#include <QObject>

namespace varlo {

class CDlgBase;

class PopupDismissal : public QObject {
public:
    explicit PopupDismissal(CDlgBase& owner);
    ~PopupDismissal() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DismissWhenStillInactive();

    CDlgBase& owner_;
    bool swallowRelease_ = false;
};

} // namespace varlo
