// The desktop's own file dialogs (Qt's platform theme or portal where there is one), with the
// filters written in the Windows way ("psf file(*.psf)|*.psf||"), starting in the folder
// last used (else the home folder).
#pragma once

#include <QString>

class QWidget;

namespace varlo {

struct FileDialogRequest {
    QString title;
    QString filter;           // "psf file(*.psf)|*.psf||"
    QString defaultExtension; // "psf": added when the typed name has none
    QString initialName;      // ".psf", "Copy.mkf"
};

// An existing file chosen to be read, or empty when cancelled.
QString ChooseFileToOpen(QWidget* owner, const FileDialogRequest& request);
// A file to be written (it may exist), or empty when cancelled.
QString ChooseFileToSave(QWidget* owner, const FileDialogRequest& request);

// "psf file(*.psf)|*.psf||" as Qt writes it: "psf file(*.psf) (*.psf)".
QString QtFilterOf(const QString& windowsFilter);
// The folder the dialogs start in; tests point it somewhere.
QString LastFileDialogFolder();
void SetLastFileDialogFolder(const QString& folder);

} // namespace varlo
