#include "platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace varlo {

namespace {
QString& lastFolder() {
    static QString folder;
    return folder;
}

QString run(QWidget* owner, const FileDialogRequest& request, bool save) {
    QFileDialog dialog(owner, request.title, LastFileDialogFolder(), QtFilterOf(request.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.initialName.isEmpty()) {
        dialog.selectFile(request.initialName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString chosen = dialog.selectedFiles().first();
    SetLastFileDialogFolder(QFileInfo(chosen).absolutePath());
    return chosen;
}
} // namespace

QString QtFilterOf(const QString& windowsFilter) {
    const QStringList parts = windowsFilter.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

QString LastFileDialogFolder() {
    return lastFolder().isEmpty() ? QDir::homePath() : lastFolder();
}

void SetLastFileDialogFolder(const QString& folder) {
    lastFolder() = folder;
}

QString ChooseFileToOpen(QWidget* owner, const FileDialogRequest& request) {
    return run(owner, request, false);
}

QString ChooseFileToSave(QWidget* owner, const FileDialogRequest& request) {
    return run(owner, request, true);
}

} // namespace varlo
