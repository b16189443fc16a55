// The desktop's own mouse settings, started with an argument list (never a shell line): the first
// program found on PATH of those the running desktop (XDG_CURRENT_DESKTOP) offers, then of all.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace varlo {

struct SettingsProgram {
    QString desktop; // as XDG_CURRENT_DESKTOP names it
    QString program;
    QStringList arguments;
};

// In the order they are tried for `currentDesktop` ("GNOME", "KDE", "ubuntu:GNOME", ...).
std::vector<SettingsProgram> MouseSettingsCandidates(const QString& currentDesktop);
// Starts the first candidate found on PATH. False (and `tried` lists the programs) when none is
// installed.
bool OpenSystemMouseSettings(QString* tried = nullptr);

} // namespace varlo
