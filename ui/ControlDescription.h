// What a screen reader and the keyboard know of a windowless control: its role, name, value,
// states and whether Tab stops on it. The toolkit fills it from the control's class; a host
// adds what only it knows (the caption beside a box, a slider's unit).
#pragma once

#include <QAccessible>
#include <QString>

namespace varlo {

class CControlBase;

struct ControlDescription {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString value;       // what a screen reader says as its value ("800", "Left click")
    QString description; // a hint, e.g. how to leave a key capture
    bool focusable = false;
    bool checkable = false;
    bool checked = false;
    bool selected = false;
    bool expandable = false;
    bool expanded = false;
    bool hasPopup = false;
    bool inTree = true; // decorations are left out of the accessible tree
    // Sliders and dials: their range in steps (the keyboard and the value interface move them).
    bool ranged = false;
    int current = 0;
    int minimum = 0;
    int maximum = 0;
};

// The toolkit's own reading of a control (its class, text and state).
ControlDescription DescribeByClass(const CControlBase& control);

// "#RRGGBB" of a COLORREF.
QString ColourName(unsigned colour);

} // namespace varlo
