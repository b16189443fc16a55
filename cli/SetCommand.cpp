// varloctl set: edits of the active profile as the window's pages make them, sent in one apply.
#include <algorithm>
#include <bit>
#include <set>

#include "cli/Commands.h"
#include "common/Utf16.h"
#include "device/MacroUpload.h"
#include "settings/FunctionVocabulary.h"
#include "settings/ReportRates.h"
#include "settings/TextLimits.h"
#include "settings/TextNames.h"
#include "settings/ValueRules.h"

namespace varlo::cli {

namespace {

// One KEY=VALUE from the command line, split at the first '=', so the value may itself contain
// '='.
struct Edit {
    std::string key;
    std::string value;
};

// Every message starts with the whole key=value, then the reason. This error is built with a
// message only, while sentSlot also passes 2.
[[noreturn]] void invalid(const Edit& edit, const std::string& why) {
    throw CommandError{edit.key + "=" + edit.value + ": " + why};
}

// Any parse failure from numberArgument is replaced by a message naming the edit. The bounds are
// inclusive: low 0 and high 7 accept "7" and refuse "8".
int64_t numberIn(const Edit& edit, const std::string& text, int64_t low, int64_t high) {
    int64_t value = 0;
    try {
        value = numberArgument(text, edit.key);
    } catch (const CommandError&) {
        invalid(edit, "\"" + text + "\" is not a number");
    }
    if (value < low || value > high) {
        invalid(edit, "must be " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

int64_t numberIn(const Edit& edit, const std::string& text, const ValueRange& range) {
    return numberIn(edit, text, range.low, range.high);
}

// The index after a "prefix." key ("button.3" -> 3), within 0..last.
int indexAfter(const Edit& edit, const std::string& prefix, int last) {
    return static_cast<int>(numberIn(edit, edit.key.substr(prefix.size()), 0, last));
}

// A colour slot of lighting mode `mode` after a "prefix." key: only the slots the mode sends (the
// page shows no other); any other is a wrong command line (exit 2). A number past the eight a
// page has room for is no slot at all.
size_t sentSlot(const Edit& edit, const std::string& prefix, int mode, const MouseModel& mouse) {
    // The slot is first parsed against 0..7, so a 9 fails with the generic range message. Only
    // 0..7 reaches the mode check: if the mode sends three slots, 5 is refused with "has colour
    // slots 0 to 2".
    const auto slot = static_cast<size_t>(indexAfter(edit, prefix, 7));
    const size_t sent = SentLightingColourSlots(static_cast<size_t>(mode), mouse);
    if (slot >= sent) {
        const std::string mine = sent == 0   ? "has no colour slots"
                                 : sent == 1 ? "has colour slot 0 only"
                                             : "has colour slots 0 to " + std::to_string(sent - 1);
        throw CommandError{edit.key + "=" + edit.value + ": the lighting mode " +
                               std::to_string(mode) + " " + mine,
                           2};
    }
    return slot;
}

// One or two hex digits in either case are checked before stoi runs, so stoi only sees valid text
// and the result fits in a byte (FF is 255).
uint8_t hexByte(const Edit& edit, const std::string& text) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        invalid(edit, "\"" + text + "\" is not a hex byte");
    }
    return static_cast<uint8_t>(std::stoi(text, nullptr, 16));
}

// Exactly six hex digits are required, so a leading '#' or "0x" is refused. "00ff80" reaches
// rgbHex as 0x00FF80.
Colour colourValue(const Edit& edit) {
    if (edit.value.size() != 6 ||
        edit.value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        invalid(edit, "a colour is six hex digits, RRGGBB");
    }
    return rgbHex(static_cast<uint32_t>(std::stoul(edit.value, nullptr, 16)));
}

// The value must lie within kFlagValue, and only the number 1 gives true.
bool flagValue(const Edit& edit) {
    return numberIn(edit, edit.value, kFlagValue) == 1;
}

// "125, 250, 500 or 1000".
std::string ratesText(const MouseModel& mouse) {
    std::string text;
    for (size_t i = 0; i < mouse.reportRates.size(); ++i) {
        text += (i == 0                              ? ""
                 : i + 1 == mouse.reportRates.size() ? " or "
                                                     : ", ") +
                std::to_string(mouse.reportRates[i].hz);
    }
    return text;
}

// Applies edits one at a time to the profile it was given; the set command passes a copy of the
// active profile. groups collects the report groups touched, and std::set drops repeats, so five
// button edits still schedule Buttons once.
class ProfileEditor {
public:
    ProfileEditor(CliContext& context, ProfileRecord& profile)
        : c_(context), p_(profile), mouse_(*context.store.mouse) {}

    // A button index is checked against the smaller of the mouse's button count and BUTTON_COUNT,
    // so a mouse with fewer buttons refuses higher indexes. A group is added only after its edit
    // returns, so a refused edit adds none.
    void apply(const Edit& e) {
        const std::string& k = e.key;
        if (k.starts_with("button.")) {
            button(e, indexAfter(e, "button.", std::min(mouse_.buttonCount(), BUTTON_COUNT) - 1));
            groups.insert(ReportGroup::Buttons);
            return;
        }
        if (k.starts_with("dpi.") || k == "rate" || k == "liftoff" || k == "debounce" ||
            k.starts_with("lighting.")) {
            main(e);
            groups.insert(ReportGroup::Main);
            return;
        }
        if (k == "power") {
            p_.setPowerDownTime(static_cast<int>(numberIn(e, e.value, kPowerDownMinutes)));
            groups.insert(ReportGroup::Power);
        } else if (k == "moving-light") {
            p_.setSettingFlag(PS_MoveLightingOnOffMode, flagValue(e));
            groups.insert(ReportGroup::Power);
        } else if (k == "motion-wakeup") {
            p_.setSettingFlag(PS_MotionWakeup, flagValue(e));
            groups.insert(ReportGroup::MotionWake);
        } else {
            throw CommandError{"unknown setting \"" + k + "\" (see varloctl set --help)"};
        }
    }

    std::set<ReportGroup> groups;

private:
    // There are two forms. macro:ID copies a library macro into the button and labels it with the
    // store's macro prefix text followed by the macro's name. KIND,P1,P2 sets a function code,
    // optionally followed by :LABEL; without a label, FunctionLabel names the code. The second
    // form clears any macro the button held.
    void button(const Edit& e, int index) {
        ButtonAssignment& b = p_.buttons[static_cast<size_t>(index)];
        if (e.value.starts_with("macro:")) {
            // Ids below 1 are refused before the library is searched.
            const auto id = static_cast<int32_t>(numberIn(e, e.value.substr(6), 1, INT32_MAX));
            const MacroItem* item = c_.library->ItemAt(FindMacroByIndex(*c_.library, id));
            if (item == nullptr) {
                invalid(e, "the macro library has no macro " + std::to_string(id));
            }
            const MacroKey& source = *item->macro;
            b.label = c_.store.texts[texts::MacroPrefix] + item->name;
            b.code = {function_kind::Macro, 0, 0};
            b.macro.CopyFrom(source);
            b.macroIndex = id;
            return;
        }
        const size_t colon = e.value.find(':');
        // Only the text before the first colon is split, so a label may hold commas and colons:
        // "01,00,00:Left, main" gives the three codes and the label "Left, main".
        const auto parts = CLI::detail::split(e.value.substr(0, colon), ',');
        if (parts.size() != 3) {
            invalid(e, "a button takes KIND,P1,P2 in hex (optionally :LABEL) or macro:ID");
        }
        // b.code is already overwritten when the macro-kind check throws. The exception leaves the
        // set callback before the edited copy is stored, so the active profile is not changed.
        b.code = {hexByte(e, parts[0]), hexByte(e, parts[1]), hexByte(e, parts[2])};
        if (b.code.kind == function_kind::Macro) {
            // A macro button without a macro would play nothing, and then lose its function.
            invalid(e, "a macro button is set with macro:ID (varloctl macro list shows the ids)");
        }
        b.label = colon != std::string::npos ? fromUtf8(e.value.substr(colon + 1))
                                             : FunctionLabel(b.code, c_.store.texts);
        if (HoldsControlCharacter(b.label)) {
            // Not the value itself: a line break in it would break the message as well.
            throw CommandError{e.key + ": " + DescribeControlCharacterRefused("the label")};
        }
        // The length counts UTF-16 code units after fromUtf8.
        if (b.label.size() > kMaxNameLength) {
            // Not the value itself: it may be megabytes.
            throw CommandError{e.key + ": the label is longer than " +
                               std::to_string(kMaxNameLength) + " characters"};
        }
        b.macro.Clear();
    }

    void main(const Edit& e) {
        const std::string& k = e.key;
        DpiSettings& dpi = p_.dpi;
        LightingSettings& l = p_.lighting;
        // The mode is read each time main runs, so a lighting.mode edit changes the mode used by
        // later per-mode keys on the same command line. With "lighting.mode=2 lighting.speed=3",
        // the speed of mode 2 is set.
        const int mode = l.lighting1Mode[0];
        if (k == "dpi.mask") {
            int64_t mask = 0;
            // The || chain runs left to right, so stoi only sees one or two hex digits. mask takes
            // its value inside the condition, just before DpiMaskHolds judges it.
            if (e.value.empty() || e.value.size() > 2 ||
                e.value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
                !DpiMaskHolds(static_cast<uint8_t>(mask = std::stoi(e.value, nullptr, 16)))) {
                invalid(e, "the mouse takes six levels: the mask is one hex byte with at least "
                           "one level on (01..3F)");
            }
            dpi.dpiEnableMask = static_cast<uint8_t>(mask);
            // The current level is kept below the count of enabled levels: mask 07 has three bits
            // on, so a current level of 4 drops to 2.
            const int levels = std::popcount(dpi.dpiEnableMask);
            dpi.currentDpiLevel =
                static_cast<uint8_t>(std::min<int>(dpi.currentDpiLevel, levels - 1));
        } else if (k == "dpi.current") {
            if (dpi.dpiEnableMask == 0) {
                invalid(e, "the profile has no DPI level enabled; set dpi.mask first");
            }
            // The allowed range comes from the mask as it is sent to the mouse, not from the
            // stored mask itself.
            dpi.currentDpiLevel = static_cast<uint8_t>(
                numberIn(e, e.value, CurrentDpiLevelRange(SentDpiEnableMask(dpi))));
        } else if (k.starts_with("dpi.level.")) {
            // Levels 7 and 8 never reach the mouse.
            const int level = indexAfter(e, "dpi.level.", kSentDpiLevels - 1);
            dpi.dpiLevel[static_cast<size_t>(level)] =
                static_cast<uint16_t>(numberIn(e, e.value, DpiStepRange(c_.dpiTable.dpiStepCount)));
        } else if (k.starts_with("dpi.color.")) {
            // A colour can be set for any of eight levels, unlike dpi.level, which stops at
            // kSentDpiLevels - 1.
            dpi.dpiLevelColor[static_cast<size_t>(indexAfter(e, "dpi.color.", 7))] = colourValue(e);
        } else if (k == "rate") {
            // The rate is matched by exact decimal text, so " 1000" does not match. A match stores
            // the rate's index in element 0, zeros in the rest, and the rate's dial name.
            for (const ReportRate& rate : mouse_.reportRates) {
                if (e.value == std::to_string(rate.hz)) {
                    p_.pollingRate = {rate.index, 0, 0};
                    p_.pollingRateName = rate.dialName;
                    return;
                }
            }
            invalid(e, "the report rate is " + ratesText(mouse_));
        } else if (k == "liftoff") {
            p_.setLiftDetectionHeight(static_cast<int>(numberIn(e, e.value, kLiftOffHeight)));
        } else if (k == "debounce") {
            // The bounds are checked first, by numberIn, and the step second, by holds. A value
            // inside the bounds but off the step gets the step message.
            const auto ms = numberIn(e, e.value, kDebounceMs);
            if (!kDebounceMs.holds(ms)) {
                invalid(e, "the debounce time goes in steps of 2 ms");
            }
            p_.setKeyDebounce(static_cast<int>(ms));
        } else if (k == "lighting.mode") {
            // A mode is refused when the mouse model has no traits for it or does not offer it.
            // The stored name comes from the store's text for that mode.
            const auto newMode = static_cast<int>(numberIn(e, e.value, 0, LIGHTING_MODE_COUNT - 1));
            const LightingModeTraits* traits = mouse_.lightingMode(newMode);
            if (traits == nullptr || !traits->offered) {
                invalid(e, "the lighting modes are " + OfferedLightingModesText(mouse_));
            }
            l.lighting1Mode = {static_cast<uint8_t>(newMode), 0, 0};
            l.lighting1Name = c_.store.texts[traits->text];
        } else if (mouse_.lightingMode(mode) == nullptr) {
            invalid(e, "the profile's lighting mode " + std::to_string(mode) + " has no settings");
        } else if (k == "lighting.speed") {
            l.lighting1Speed[static_cast<size_t>(mode)] =
                static_cast<uint8_t>(numberIn(e, e.value, kLightingSpeed));
        } else if (k == "lighting.brightness") {
            l.lighting1Brightness[static_cast<size_t>(mode)] =
                static_cast<uint8_t>(numberIn(e, e.value, kLightingBrightness));
        } else if (k == "lighting.direction") {
            l.lighting1Direction[static_cast<size_t>(mode)] = flagValue(e) ? 1 : 0;
        } else if (k.starts_with("lighting.color.")) {
            const size_t slot = sentSlot(e, "lighting.color.", mode, mouse_);
            l.lighting1FixedColor[static_cast<size_t>(mode)][slot] = colourValue(e);
        } else if (k.starts_with("lighting.slot.")) {
            const size_t slot = sentSlot(e, "lighting.slot.", mode, mouse_);
            const bool on = flagValue(e);
            // Turning a slot on is always accepted. Turning one off asks MayClearLightingSlot,
            // which on refusal sets notice to a text id whose store text becomes the message.
            if (int notice = 0;
                !on && !MayClearLightingSlot(l, mode, static_cast<int>(slot), &notice, mouse_)) {
                invalid(e, toUtf8(c_.store.texts[notice]));
            }
            l.lighting1ColorSelected[static_cast<size_t>(mode)][slot] = on ? 1 : 0;
        } else {
            throw CommandError{"unknown setting \"" + k + "\" (see varloctl set --help)"};
        }
    }

    CliContext& c_;
    ProfileRecord& p_;
    const MouseModel& mouse_;
};

} // namespace

void addSetCommand(CLI::App& app, CliContext& context) {
    CLI::App* set =
        app.add_subcommand("set", "change the active profile and send it to the mouse in one go");
    set->add_option("KEY=VALUE", context.args.assignments,
                    "button.K=KIND,P1,P2[:LABEL] | button.K=macro:ID | dpi.mask=HEX | "
                    "dpi.current=N | dpi.level.K=STEP | dpi.color.K=RRGGBB | "
                    "rate=125|250|500|1000 | liftoff=1|2 | debounce=MS | lighting.mode=M | "
                    "lighting.speed=N | lighting.brightness=N | lighting.direction=0|1 | "
                    "lighting.color.S=RRGGBB | lighting.slot.S=0|1 | power=MIN | "
                    "moving-light=0|1 | motion-wakeup=0|1")
        ->required();
    // Every edit goes into a copy of the active profile. The copy replaces the stored profile only
    // after all edits parsed and the left-click check passed, so any refused edit leaves the
    // active profile as it was.
    set->callback([&context] {
        context.startDevice();
        ProfileRecord edited = context.store.activeProfile();
        ProfileEditor editor(context, edited);
        for (const std::string& assignment : context.args.assignments) {
            const size_t equals = assignment.find('=');
            // An empty key such as "=5" is refused here. An empty value such as "rate=" passes and
            // is judged by that key's own rules.
            if (equals == std::string::npos || equals == 0) {
                throw CommandError{"\"" + assignment + "\" is not KEY=VALUE"};
            }
            editor.apply({assignment.substr(0, equals), assignment.substr(equals + 1)});
        }
        // When the store has no text for this notice, a fixed English message is used.
        if (CountLeftClickButtons(edited) == 0) {
            const std::u16string& text = context.store.texts[texts::OneButtonKeepsLeftClick];
            throw CommandError{text.empty() ? "at least one button must keep the left click"
                                            : toUtf8(text)};
        }
        context.store.activeProfile() = edited;
        // Each touched group is scheduled once, in set order, and settle and finishDevice run only
        // after all of them are scheduled.
        for (ReportGroup group : editor.groups) {
            context.link().ScheduleApply(group);
        }
        context.settle();
        context.finishDevice();
    });
}

} // namespace varlo::cli
