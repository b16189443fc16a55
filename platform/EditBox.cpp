#include "platform/EditBox.h"

#include <QKeyEvent>

namespace varlo {

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setStyleSheet(QStringLiteral("QLineEdit { color: black; background: white; }"));
}

void EditBox::setPointSizeTenths(int tenths, const QString& face) {
    QFont font(face);
    font.setPointSizeF(tenths / 10.0);
    setFont(font);
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    if (onCharacter && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        onCharacter(event->text().at(0));
    } else if (onCharacter && event->key() == Qt::Key_Backspace) {
        onCharacter(QChar(u'\b'));
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace varlo
