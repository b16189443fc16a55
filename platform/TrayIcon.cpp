#include "platform/TrayIcon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/Images.h"

namespace varlo {

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon() {
    Remove();
}

bool TrayIcon::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::Show(const QString& tooltip, std::vector<Entry> entries,
                    std::function<void()> onDoubleClick) {
    Remove();
    entries_ = std::move(entries);
    menu_ = std::make_unique<QMenu>();
    for (const Entry& entry : entries_) {
        if (entry.text.isEmpty()) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(entry.text);
        action->setCheckable(entry.checkable);
        const std::function<void()> run = entry.action;
        QObject::connect(action, &QAction::triggered, [run] {
            if (run) {
                run();
            }
        });
        if (entry.checked) {
            const std::function<bool()> checked = entry.checked;
            QObject::connect(menu_.get(), &QMenu::aboutToShow,
                             [action, checked] { action->setChecked(checked()); });
        }
    }
    icon_ = std::make_unique<QSystemTrayIcon>(ProgramIcon());
    icon_->setToolTip(tooltip);
    icon_->setContextMenu(menu_.get());
    QObject::connect(
        icon_.get(), &QSystemTrayIcon::activated,
        [onDoubleClick](QSystemTrayIcon::ActivationReason reason) {
            // A single click (Trigger) is what many desktops deliver for a click
            // on an indicator; both bring the window, as a double click does.
            if ((reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) &&
                onDoubleClick) {
                onDoubleClick();
            }
        });
    icon_->show();
}

void TrayIcon::Remove() {
    if (icon_) {
        icon_->hide();
        icon_.reset();
    }
    menu_.reset();
}

void TrayIcon::SetToolTip(const QString& tooltip) {
    if (icon_) {
        icon_->setToolTip(tooltip);
    }
}

bool TrayIcon::shown() const {
    return icon_ != nullptr && icon_->isVisible();
}

void TrayIcon::ShowMessage(const QString& title, const QString& text) {
    if (icon_) {
        icon_->showMessage(title, text, ProgramIcon());
    }
}

} // namespace varlo
