/*
 * Runs a modal QFileDialog for opening or saving, with the Windows-style filter converted to Qt's
 * form. The dialog is enlarged to the window's UI scale. Open and save dialogs share one
 * remembered folder: each accepted choice stores the folder it lies in, and the next dialog of
 * either kind starts there.
 */
#include "platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/Geometry.h"
#include "platform/UiGlobals.h"

namespace varlo {

namespace {
// A function-local static, created on first use; empty until a file is chosen or a test sets it.
QString& lastFolder() {
    static QString folder;
    return folder;
}

// Qt's own dialog beside a window drawn at twice its design size would be half as readable:
// its text and size follow the window's scale (a desktop's dialog through a portal keeps its own).
void FollowWindowScale(QFileDialog& dialog) {
    const float s = ui().uiScale;
    if (s <= 1.0F) {
        return;
    }
    const QSize designSize = dialog.sizeHint();
    QFont font = dialog.font();
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * s);
    } else {
        font.setPixelSize(scaled(font.pixelSize(), s));
    }
    dialog.setFont(font);
    dialog.resize(scaled(designSize.width(), s), scaled(designSize.height(), s));
}

QString run(QWidget* owner, const FileDialogRequest& request, bool save) {
    QFileDialog dialog(owner, request.title, LastFileDialogFolder(), QtFilterOf(request.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.initialName.isEmpty()) {
        dialog.selectFile(request.initialName);
    }
    FollowWindowScale(dialog);
    // Cancelling, or accepting with nothing selected, returns an empty string and leaves the
    // remembered folder unchanged.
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
    // Reads the parts in pairs of description and pattern. "psf file(*.psf)|*.psf||" splits into
    // two non-empty parts and gives one filter; an unpaired last part is dropped.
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
