// The single-line edit box of the dialogs: centred text, black on white unless told otherwise, a
// font in tenths of a point, a hook that sees each typed character before the box takes it, and
// a notice of every change of its text.
#pragma once

#include <QLineEdit>
#include <functional>

#include "platform/Geometry.h"

namespace varlo {

class EditBox : public QLineEdit {
public:
    explicit EditBox(QWidget* parent);

    // Point size in tenths of a point, in the control font's face.
    void setPointSizeTenths(int tenths, const QString& face);
    void setColours(COLORREF text, COLORREF background);
    void placeCaretAtEnd() { end(false); }
    // Sets the text and puts the caret after it (what the dialogs do after they set a text).
    void setTextAtEnd(const QString& value);
    // Called for every typed character ('\b' for backspace); the box takes the character
    // whatever the hook does.
    std::function<void(QChar)> onCharacter;
    // Called after every change of the text, typed or set.
    std::function<void(const QString&)> onTextChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace varlo
