/*
 * Reads the language code from the selection file, picks the matching language file, and loads its
 * numbered texts into the TextTable. The font height and face are set only after the whole file
 * reads. Each reader has a path form that opens within kLanguageFileLimit and an open-file form
 * that does the parsing.
 */
#include "settings/LanguageFile.h"

#include "common/CStdioFileEx.h"
#include "common/NumberParse.h"
#include "settings/TextNames.h"

namespace varlo {

std::u16string ReadLanguageCode(const std::filesystem::path& selectionFile) {
    CStdioFileEx file;
    if (!file.Open(selectionFile, CStdioFileEx::kReadFlags, kLanguageFileLimit)) {
        return {};
    }
    return ReadLanguageCode(file);
}

std::u16string ReadLanguageCode(CStdioFileEx& file) {
    std::u16string first;
    if (!file.ReadString(first)) {
        return {};
    }
    if (first != u"[ChangeLanguage]") {
        // A first line other than the section header is taken to be the code itself.
        return first;
    }
    std::u16string second;
    if (!file.ReadString(second)) {
        // No second line: any code that is not "EN".
        return {};
    }
    size_t equals = second.find(u'=');
    // Yields the text after the first '=' in "key=value"; a line with no '=', or with '=' first or
    // last, is returned whole.
    if (equals != std::u16string::npos && equals >= 1 && equals + 1 < second.size()) {
        return second.substr(equals + 1);
    }
    return second;
}

std::string LanguageFileName(const std::u16string& code) {
    // An empty code from an unreadable selection file gives Lan_VN.txt.
    return code == u"EN" ? "Lan_EN.txt" : "Lan_VN.txt";
}

bool ReadLanguageFile(const std::filesystem::path& path, TextTable& texts, float uiScale) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::kReadFlags, kLanguageFileLimit)) {
        return false;
    }
    return ReadLanguageFile(file, texts, uiScale);
}

bool ReadLanguageFile(CStdioFileEx& file, TextTable& texts, float uiScale) {
    std::u16string line;
    if (!file.ReadString(line) || line != u"[Setting]") {
        return false;
    }
    while (file.ReadString(line)) {
        size_t equals = line.find(u'=');
        // A malformed line rejects the whole file, but texts set from earlier lines stay in the
        // table.
        if (equals == std::u16string::npos || equals == 0 || equals + 1 >= line.size()) {
            return false;
        }
        texts.set(parseDecimal(std::u16string_view(line).substr(0, equals)),
                  line.substr(equals + 1));
    }
    // A read error ends the loop just as the end of the file does; failed() tells the two apart.
    if (file.failed()) {
        return false;
    }
    static const std::u16string kChinese = u"\u4E2D\u6587";
    // With uiScale 1.5, this gives 21 for Chinese and 24 otherwise; the cast truncates any
    // fraction.
    texts.font.controlFontHeight =
        static_cast<int>(uiScale * (texts[texts::FontRule] == kChinese ? 14 : 16));
    texts.font.controlFontFace = u"Corvane Light";
    return true;
}

LanguageLoadResult LoadLanguage(const std::filesystem::path& dataFolder, TextTable& texts,
                                float uiScale) {
    LanguageLoadResult result;
    const std::filesystem::path config = dataFolder / "config";
    result.file = config / LanguageFileName(ReadLanguageCode(config / "LanSetting.ini"));
    result.loaded = ReadLanguageFile(result.file, texts, uiScale);
    return result;
}

} // namespace varlo
