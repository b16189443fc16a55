/*
 * Extends QLineEdit for the dialogs. The constructor makes the box centred, frameless and black on
 * white, and forwards every textChanged signal to the onTextChanged hook. keyPressEvent shows
 * printable characters and Backspace to onCharacter before QLineEdit handles the key.
 */
#include "platform/EditBox.h"

#include <QKeyEvent>

namespace varlo {

namespace {
// Turns a COLORREF, with red in the lowest byte, into CSS #rrggbb; for example 0x00FF8000 gives
// #0080ff.
QString cssColour(COLORREF colour) {
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}
} // namespace

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setColours(0x00000000, 0x00FFFFFF);
    QObject::connect(this, &QLineEdit::textChanged, [this](const QString& value) {
        if (onTextChanged) {
            onTextChanged(value);
        }
    });
}

void EditBox::setColours(COLORREF text, COLORREF background) {
    setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; }")
                      .arg(cssColour(text), cssColour(background)));
}

void EditBox::setPointSizeTenths(int tenths, const QString& face) {
    QFont font(face);
    font.setPointSizeF(tenths / 10.0);
    setFont(font);
}

void EditBox::setTextAtEnd(const QString& value) {
    setText(value);
    placeCaretAtEnd();
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    // Only the first character of the event's text is passed on. Backspace's text is not
    // printable, so it is reported separately as '\b'.
    if (onCharacter && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        onCharacter(event->text().at(0));
    } else if (onCharacter && event->key() == Qt::Key_Backspace) {
        onCharacter(QChar(u'\b'));
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace varlo
