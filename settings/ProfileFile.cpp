/*
 * Writes a profile record as a "[Setting]" header followed by key=value lines in a fixed order,
 * and reads such a file back into a record. ProfileFileBytes emits the lines, and readRecord
 * consumes them in the same order by position. readRecord never compares a key, except that the
 * twenty text settings take their keys from the file. LineReader wraps the file with a one-line
 * lookahead so that text broken over several lines can be joined back. Loading and importing read
 * into a copy of the profile, so the store's profile changes only when the whole file parses. A
 * failed load sets the file aside, resets the profile to defaults and writes the defaults back.
 */
#include "settings/ProfileFile.h"

#include <algorithm>
#include <optional>

#include "common/CStdioFileEx.h"
#include "common/FileCheck.h"
#include "common/LineFields.h"
#include "common/NumberParse.h"
#include "common/Utf16.h"
#include "macros/MacroLibraryFile.h"
#include "macros/MacroPlayback.h"
#include "settings/ButtonMacros.h"
#include "settings/DpiTable.h"
#include "settings/ProfileSlotPath.h"
#include "settings/TextLimits.h"
#include "settings/ValueRules.h"

namespace varlo {

namespace {

// Only the low byte is written, so 0x1FF comes out as the digits of 0xFF.
std::u16string hex2(uint32_t value) {
    return hexDigits(value & 0xFF, 2);
}
// Six digits in red, green, blue order; colourAt reads them back at offsets 0, 2 and 4.
std::u16string colourText(Colour colour) {
    return hex2(redOf(colour)) + hex2(greenOf(colour)) + hex2(blueOf(colour));
}

// "v0|v1|...|v9" of ten bytes.
template <size_t N> std::u16string byteList(const std::array<uint8_t, N>& values) {
    // Each value takes three characters, two digits and a '|', except the last. That is why
    // readBytes reads these lists with stride 3.
    std::u16string text;
    for (size_t i = 0; i < N; ++i) {
        text += hex2(values[i]);
        if (i + 1 < N) {
            text += u'|';
        }
    }
    return text;
}

// Mode by mode, ten values each: '|' between values, ';' after the tenth.
template <typename Format, typename Grid> std::u16string gridText(const Grid& grid, Format format) {
    // Each entry takes its formatted width plus one separator: 3 characters per hex2 entry and 7
    // per colourText entry. readRecord depends on these widths for its 3*… and 7*… offsets into
    // the line.
    std::u16string text;
    for (const auto& row : grid) {
        for (size_t slot = 0; slot < row.size(); ++slot) {
            text += format(row[slot]);
            text += slot + 1 < row.size() ? u'|' : u';';
        }
    }
    return text;
}

// Reads the file line by line; each line must have '=' at or after `minKey`.
class LineReader {
public:
    explicit LineReader(CStdioFileEx& file) : file_(file) {}

    // Fails at end of file or on a line without '='. With minKey 1, a line that starts with '='
    // also fails; with 0 it is accepted. line_ keeps the fetched line even when the call fails.
    bool next(size_t minKey) {
        if (!fetch(line_)) {
            return false;
        }
        pos_ = line_.find(u'=');
        return pos_ != std::u16string::npos && pos_ >= minKey;
    }
    // After a text line: the lines that follow it without any '=' are that text, broken by line
    // breaks an earlier version let into it. Every other line of the file has an '='.
    void joinBrokenText() {
        std::u16string following;
        // The first line that has an '=' is parked in pending_, so the next fetch returns it
        // rather than losing it. At end of file the loop simply stops.
        while (fetch(following)) {
            if (following.find(u'=') != std::u16string::npos) {
                pending_ = std::move(following);
                return;
            }
            line_ += u'\n'; // a control character: the caller makes it a space, and says so
            if (following != u"\n") {
                line_ += following;
            }
        }
    }
    std::u16string key() const { return line_.substr(0, pos_); }
    std::u16string_view value() const { return std::u16string_view(line_).substr(pos_ + 1); }
    bool header() { return fetch(line_) && line_ == u"[Setting]"; }

private:
    // A line parked by joinBrokenText is handed out before the file is read again.
    bool fetch(std::u16string& into) {
        if (pending_) {
            into = std::move(*pending_);
            pending_.reset();
            return true;
        }
        return file_.ReadString(into);
    }

    CStdioFileEx& file_;
    std::u16string line_;
    size_t pos_ = 0;
    std::optional<std::u16string> pending_;
};

Colour colourAt(std::u16string_view text, size_t start) {
    return rgb(hexByteAt(text, start), hexByteAt(text, start + 2), hexByteAt(text, start + 4));
}

// Stride 2 reads concatenated digits: for "020000", bytes are read at offsets 0, 2 and 4. Stride 3
// reads the '|'-separated lists.
bool readBytes(LineReader& reader, uint8_t* bytes, size_t count, size_t stride) {
    if (!reader.next(1)) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = hexByteAt(reader.value(), stride * i);
    }
    return true;
}

bool readColour(LineReader& reader, Colour& colour) {
    if (!reader.next(1)) {
        return false;
    }
    colour = colourAt(reader.value(), 0);
    return true;
}

// Only text values call joinBrokenText, so only they may continue onto lines without '='.
bool readName(LineReader& reader, std::u16string& name, size_t minKey) {
    if (!reader.next(minKey)) {
        return false;
    }
    reader.joinBrokenText();
    name = std::u16string(reader.value());
    return true;
}

// Unlike the other reads, an empty value fails here, so a blank count or index rejects the file.
bool readDecimal(LineReader& reader, int64_t& value) {
    if (!reader.next(1) || reader.value().empty()) {
        return false;
    }
    value = parseDecimal(reader.value());
    return true;
}

} // namespace

void TidyReadTexts(SettingsStore& store, int index, const std::filesystem::path& path,
                   ProfileRecord& profile, const std::vector<std::string>& mended) {
    // Names both the profile and the file in any notice, for example "profile 3 (…path…)".
    const std::string what = ProfileInText(index) + " (" + path.string() + ")";
    if (!mended.empty()) {
        store.notices.push_back(DescribeReplaced(what, mended));
    }
    // CutLongTexts shortens the profile in place and returns the fields it cut. No notice is added
    // when nothing was cut.
    if (const auto fields = CutLongTexts(profile); !fields.empty()) {
        store.notices.push_back(DescribeCut(what, fields));
    }
}

namespace {} // namespace

std::string ProfileFileBytes(const ProfileRecord& p) {
    CStdioFileEx file;
    // Written to memory so the same bytes can be both saved and fingerprinted.
    file.OpenMemoryOutput();
    auto line = [&file](const std::u16string& text) { file.WriteString(text + u"\n"); };
    line(u"[Setting]");
    for (const TextSetting& setting : p.settings) {
        line(setting.key + u"=" + setting.value);
    }
    line(u"DPIOffOnFlagValue=" + hex2(p.dpi.dpiEnableMask));
    // Levels are numbered from 1 in their keys, but the colour keys below are numbered from 0. So
    // the first level is XYSetting1Value and its colour is DPILevelIndication0Valuer.
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        line(u"\tXYSetting" + decimalText(k + 1) + u"Value=" +
             hexDigits(p.dpi.dpiLevel[static_cast<size_t>(k)], 4));
    }
    line(u"\tCurrentDPILevelValue=" + hex2(p.dpi.currentDpiLevel));
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        line(u"\tDPILevelIndication" + decimalText(k) + u"Valuer=" +
             colourText(p.dpi.dpiLevelColor[static_cast<size_t>(k)]));
    }
    line(u"\tAngleSnapValue=" + hex2(p.angleSnap));
    line(u"\tLiftDetectionValue=" + hex2(p.liftDetection));
    line(u"PollingRateName=" + p.pollingRateName);
    line(u"\tPollingRateValue=" + hex2(p.pollingRate[0]) + hex2(p.pollingRate[1]) +
         hex2(p.pollingRate[2]));
    const LightingSettings& l = p.lighting;
    line(u"Lighting1Name=" + l.lighting1Name);
    line(u"\tLighting1ModeValue=" + hex2(l.lighting1Mode[0]) + hex2(l.lighting1Mode[1]) +
         hex2(l.lighting1Mode[2]));
    line(u"\tLighting1OffOn=" + hex2(l.lighting1OnOff));
    line(u"\tLighting1Speed=" + byteList(l.lighting1Speed));
    line(u"\tLighting1Brightness=" + byteList(l.lighting1Brightness));
    line(u"\tLighting1ColorSelected=" + gridText(l.lighting1ColorSelected, hex2));
    line(u"\tLighting1FixedColor=" + gridText(l.lighting1FixedColor, colourText));
    line(u"\tLighting1Direction=" + byteList(l.lighting1Direction));
    line(u"Lighting2Name=" + l.lighting2Name);
    line(u"\tLighting2ModeValue=" + hex2(l.lighting2Mode[0]) + hex2(l.lighting2Mode[1]) +
         hex2(l.lighting2Mode[2]));
    line(u"\tLighting2OffOn=" + hex2(l.lighting2OnOff));
    line(u"\tLighting2Speed=" + hex2(l.lighting2Speed));
    line(u"\tLighting2Brightness=" + hex2(l.lighting2Brightness));
    line(u"\tLighting2FixedColor=" + colourText(l.lighting2FixedColor));
    // Six lines per button, in the order readRecord reads them.
    for (int k = 0; k < BUTTON_COUNT; ++k) {
        const ButtonAssignment& b = p.buttons[static_cast<size_t>(k)];
        const std::u16string number = decimalText(k);
        line(u"Key" + number + u"Name=" + b.label);
        line(u"\tKey" + number + u"Value=" + hex2(b.code.kind) + hex2(b.code.param1) +
             hex2(b.code.param2));
        // Written as unsigned. A macroIndex of -1 writes 4294967295, and readRecord's cast back to
        // int32_t wraps it to -1 again.
        line(u"\tMacroKeyIndex=" + decimalText(static_cast<uint32_t>(b.macroIndex)));
        line(u"\tMacroKey" + number + u"Name=" + b.macro.name);
        line(u"\t\tMacroActionNum=" + decimalText(b.macro.MacroActionNum));
        line(u"\t\tAllAction=" + AllActionText(b.macro));
    }
    file.Close();
    return file.TakeOutput();
}

SaveResult WriteProfileFile(const ProfileRecord& profile, const std::filesystem::path& path,
                            FileFingerprints* prints) {
    // The same bytes ProfileFileBytes gives, so an export and a slot file of one record match.
    return WriteRecorded(path, ProfileFileBytes(profile), prints);
}

bool ReadProfileFile(const std::filesystem::path& path, ProfileRecord& p, FileFingerprints* prints,
                     std::vector<std::string>* mended) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::kReadFlags, kProfileFileLimit) ||
        !ReadProfileFile(file, p, mended)) {
        return false;
    }
    if (prints != nullptr) {
        // Records two fingerprints: one of the file's own bytes, and one of what ProfileFileBytes
        // makes of the parsed record.
        prints->Record(path, file.FingerprintToEnd(), FingerprintOf(ProfileFileBytes(p)));
    }
    return true;
}

namespace {
// Declared ahead because ReadProfileFile below calls it before its definition.
bool readRecord(CStdioFileEx& file, ProfileRecord& p);
} // namespace

bool ReadProfileFile(CStdioFileEx& file, ProfileRecord& p, std::vector<std::string>* mended) {
    // Control characters are replaced even after a failed read, since p may already hold part of
    // the file.
    const bool read = readRecord(file, p);
    // Whatever was read: nothing with a control character goes on to be written somewhere.
    const std::vector<std::string> fields = ReplaceControlCharacters(p);
    if (mended != nullptr) {
        mended->insert(mended->end(), fields.begin(), fields.end());
    }
    return read;
}

namespace {
bool readRecord(CStdioFileEx& file, ProfileRecord& p) {
    LineReader r(file);
    // The first line must be exactly "[Setting]"; nothing before it is skipped.
    if (!r.header()) {
        return false;
    }
    for (TextSetting& setting : p.settings) {
        if (!r.next(1)) {
            return false;
        }
        r.joinBrokenText();
        // The key comes from the file, so a file whose keys differ from the defaults keeps its
        // own.
        setting = {r.key(), std::u16string(r.value())};
    }
    DpiSettings& dpi = p.dpi;
    if (!readBytes(r, &dpi.dpiEnableMask, 1, 2)) {
        return false;
    }
    for (uint16_t& level : dpi.dpiLevel) {
        if (!r.next(1)) {
            return false;
        }
        // Four hex digits from the start of the value, as written by hexDigits(level, 4).
        level = static_cast<uint16_t>(parseHexField(r.value(), 0, 4));
    }
    if (!readBytes(r, &dpi.currentDpiLevel, 1, 2)) {
        return false;
    }
    for (Colour& colour : dpi.dpiLevelColor) {
        if (!readColour(r, colour)) {
            return false;
        }
    }
    LightingSettings& l = p.lighting;
    // The || chain stops at the first line that fails, so later fields keep whatever the copy held
    // before.
    if (!readBytes(r, &p.angleSnap, 1, 2) || !readBytes(r, &p.liftDetection, 1, 2) ||
        !readName(r, p.pollingRateName, 1) || !readBytes(r, p.pollingRate.data(), 3, 2) ||
        !readName(r, l.lighting1Name, 1) || !readBytes(r, l.lighting1Mode.data(), 3, 2) ||
        !readBytes(r, &l.lighting1OnOff, 1, 2) ||
        !readBytes(r, l.lighting1Speed.data(), LIGHTING_MODE_COUNT, 3) ||
        !readBytes(r, l.lighting1Brightness.data(), LIGHTING_MODE_COUNT, 3)) {
        return false;
    }
    if (!r.next(1)) {
        return false;
    }
    for (size_t mode = 0; mode < LIGHTING_MODE_COUNT; ++mode) {
        for (size_t slot = 0; slot < LIGHTING_SLOT_COUNT; ++slot) {
            // For mode 1, slot 2 the entry sits at 3*(1*10+2) = 36.
            l.lighting1ColorSelected[mode][slot] =
                hexByteAt(r.value(), 3 * (mode * LIGHTING_SLOT_COUNT + slot));
        }
    }
    if (!r.next(1)) {
        return false;
    }
    for (size_t mode = 0; mode < LIGHTING_MODE_COUNT; ++mode) {
        for (size_t slot = 0; slot < LIGHTING_SLOT_COUNT; ++slot) {
            // For mode 1, slot 2 the colour starts at 7*(1*10+2) = 84.
            l.lighting1FixedColor[mode][slot] =
                colourAt(r.value(), 7 * (mode * LIGHTING_SLOT_COUNT + slot));
        }
    }
    if (!readBytes(r, l.lighting1Direction.data(), LIGHTING_MODE_COUNT, 3) ||
        !readName(r, l.lighting2Name, 1) || !readBytes(r, l.lighting2Mode.data(), 3, 2) ||
        !readBytes(r, &l.lighting2OnOff, 1, 2) || !readBytes(r, &l.lighting2Speed, 1, 2) ||
        !readBytes(r, &l.lighting2Brightness, 1, 2) || !readColour(r, l.lighting2FixedColor)) {
        return false;
    }
    for (ButtonAssignment& b : p.buttons) {
        // Zeroed so a short value still gives defined bytes.
        uint8_t code[3] = {};
        int64_t macroIndex = 0;
        int64_t actionNum = 0;
        if (!readName(r, b.label, 1) || !readBytes(r, code, 3, 2) || !readDecimal(r, macroIndex) ||
            !readName(r, b.macro.name, 0) || !readDecimal(r, actionNum) || !r.next(1) ||
            !ParseAllAction(r.value(), b.macro)) {
            return false;
        }
        b.code = {code[0], code[1], code[2]};
        b.macroIndex = static_cast<int32_t>(macroIndex);
        // More steps than slots would index past the step array everywhere they are used.
        b.macro.MacroActionNum =
            static_cast<uint32_t>(std::clamp<int64_t>(actionNum, 0, MACRO_ACTION_MAX));
        // The file keeps no count: the steps give it, so the copy plays every step it lists.
        b.macro.MacroCommandActionNum = CommandCountOf(b.macro);
    }
    // A read error reported by the file rejects the record even when every line parsed. Lines
    // after the last button are never read.
    return !file.failed();
}
} // namespace

namespace {
// Values the maker's tool may have stored that the mouse would not take: the file keeps its text,
// the reports get the nearest valid value, and the user hears of it here.
void noteOutOfRangeValues(SettingsStore& store, int index) {
    // The DPI table for the store's sensor gives the step count the range check uses.
    DpiTable table;
    BuildDpiTable(table, store.sensorId);
    for (std::string& notice : OutOfRangeNotices(store.profiles[static_cast<size_t>(index)], index,
                                                 table.dpiStepCount, *store.mouse)) {
        store.notices.push_back(std::move(notice));
    }
}
} // namespace

SaveResult SaveProfileFile(SettingsStore& store, int index) {
    if (index < 0 || index >= PROFILE_COUNT) {
        // An index outside 0..4 writes nothing and returns an empty result.
        return {};
    }
    return WriteProfileFile(store.profiles[static_cast<size_t>(index)],
                            ProfileSlotFile(store, index), &store.fingerprints);
}

bool LoadProfileFile(SettingsStore& store, int index, SaveResult* saved) {
    if (index < 0 || index >= PROFILE_COUNT) {
        return false;
    }
    ProfileRecord& profile = store.profiles[static_cast<size_t>(index)];
    // Read into a copy so that a failed parse leaves the store's profile as it was.
    ProfileRecord candidate = profile;
    const std::filesystem::path path = ProfileSlotFile(store, index);
    std::vector<std::string> mended;
    if (ReadProfileFile(path, candidate, &store.fingerprints, &mended)) {
        TidyReadTexts(store, index, path, candidate, mended);
        profile = std::move(candidate);
        // Runs after the move because it checks store.profiles, not the candidate.
        noteOutOfRangeValues(store, index);
        return true;
    }
    // Keep what the user had before defaults replace it.
    const FileCheck check = CheckFile(path, kProfileFileLimit);
    // When KeepAsBad gives no path, no notice is added, but the defaults still replace the profile
    // below.
    if (const auto kept = KeepAsBad(path)) {
        const std::string why =
            check.kind == FileCheck::Kind::TooLarge
                ? DescribeTooLarge(path, check, "a profile file", kProfileFileLimit)
                : path.string() + " could not be read";
        store.notices.push_back(ProfileInText(index) + ": " + why + "; it was kept as " +
                                kept->string() + " and the profile starts again from its defaults");
    }
    store.ResetProfileToDefaults(index);
    // The defaults are written to the slot at once. The load still reports false, and the write's
    // result is added to `saved` when given.
    SaveResult result = SaveProfileFile(store, index);
    if (saved != nullptr) {
        *saved += result;
    }
    return false;
}

SaveResult SaveAllProfiles(SettingsStore& store) {
    SaveResult result;
    // Every slot is written even if an earlier one fails; the results add up.
    for (int i = 0; i < PROFILE_COUNT; ++i) {
        result += SaveProfileFile(store, i);
    }
    return result;
}

ImportOutcome ImportProfile(SettingsStore& store, int index, const std::filesystem::path& file,
                            MacroLibrary* library) {
    ImportOutcome outcome;
    if (index < 0 || index >= PROFILE_COUNT) {
        return outcome;
    }
    ProfileRecord& profile = store.profiles[static_cast<size_t>(index)];
    ProfileRecord candidate = profile;
    std::vector<std::string> mended;
    // No fingerprints: the chosen file is not a data-folder file.
    if (!ReadProfileFile(file, candidate, nullptr, &mended)) {
        return outcome;
    }
    TidyReadTexts(store, index, file, candidate, mended);
    outcome.parsed = true;
    if (library != nullptr) {
        // Identifiers are another library's: each button keeps the macro it played there.
        const ButtonMacroChanges changes = KeepButtonMacros(
            candidate, index, *library, fromUtf8(file.filename().string()), store.texts);
        store.notices.insert(store.notices.end(), changes.sentences.begin(),
                             changes.sentences.end());
        outcome.libraryChanged = changes.libraryChanged;
        // Then its buttons play this library's macros as they are here (copies and labels).
        static_cast<void>(RefreshButtonCopies(candidate, *library, store.texts));
    }
    profile = std::move(candidate);
    // The store's profile is changed but not saved here.
    noteOutOfRangeValues(store, index);
    return outcome;
}

SaveResult ExportProfile(const SettingsStore& store, int index, const std::filesystem::path& file) {
    if (index < 0 || index >= PROFILE_COUNT) {
        return {};
    }
    // Written without fingerprints, as it lies outside the data folder.
    return WriteProfileFile(store.profiles[static_cast<size_t>(index)], file);
}

} // namespace varlo
