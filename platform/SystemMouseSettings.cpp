/*
 * Keeps a fixed table of the desktops' mouse-settings programs, orders it for the running desktop
 * and starts the first one installed.
 */
#include "platform/SystemMouseSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace varlo {

namespace {
const std::vector<SettingsProgram>& allPrograms() {
    // Built on the first call; the table order is the try order within each pass, so kcmshell6
    // comes before kcmshell5.
    static const std::vector<SettingsProgram> programs = {
        {QStringLiteral("GNOME"),
         QStringLiteral("gnome-control-center"),
         {QStringLiteral("mouse")}},
        {QStringLiteral("KDE"), QStringLiteral("kcmshell6"), {QStringLiteral("kcm_mouse")}},
        {QStringLiteral("KDE"), QStringLiteral("kcmshell5"), {QStringLiteral("mouse")}},
        {QStringLiteral("XFCE"), QStringLiteral("xfce4-mouse-settings"), {}},
        {QStringLiteral("X-CINNAMON"),
         QStringLiteral("cinnamon-settings"),
         {QStringLiteral("mouse")}},
        {QStringLiteral("MATE"), QStringLiteral("mate-mouse-properties"), {}},
        {QStringLiteral("LXQT"), QStringLiteral("lxqt-config-input"), {}},
    };
    return programs;
}
} // namespace

std::vector<SettingsProgram> MouseSettingsCandidates(const QString& currentDesktop) {
    // Example: "ubuntu:GNOME" gives UBUNTU and GNOME; the table's names are upper-case, so each
    // entry is matched exactly.
    const QStringList desktops = currentDesktop.toUpper().split(u':', Qt::SkipEmptyParts);
    std::vector<SettingsProgram> ordered;
    for (const SettingsProgram& program : allPrograms()) {
        if (desktops.contains(program.desktop)) {
            ordered.push_back(program);
        }
    }
    // The second pass adds the rest in table order, so each program appears once.
    for (const SettingsProgram& program : allPrograms()) {
        if (!desktops.contains(program.desktop)) {
            ordered.push_back(program);
        }
    }
    return ordered;
}

bool OpenSystemMouseSettings(QString* tried) {
    QStringList names;
    for (const SettingsProgram& candidate :
         MouseSettingsCandidates(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
        names << candidate.program;
        const QString path = QStandardPaths::findExecutable(candidate.program);
        // A program not found, or one that fails to start, moves on to the next.
        if (!path.isEmpty() && QProcess::startDetached(path, candidate.arguments)) {
            return true;
        }
    }
    // `tried` is written only when nothing started.
    if (tried != nullptr) {
        *tried = names.join(QStringLiteral(", "));
    }
    return false;
}

} // namespace varlo
