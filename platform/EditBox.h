// The single-line edit box of the dialogs: centred text, black on white, a font in tenths of a
// point, and a hook that sees each typed character before the box takes it.
#pragma once

#include <QLineEdit>
#include <functional>

namespace varlo {

class EditBox : public QLineEdit {
public:
    explicit EditBox(QWidget* parent);

    // Point size in tenths of a point, in the control font's face.
    void setPointSizeTenths(int tenths, const QString& face);
    void placeCaretAtEnd() { end(false); }
    // Called for every typed character; the character is taken whatever the hook does.
    std::function<void(QChar)> onCharacter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace varlo
