// The numbered texts and the control font, from the language file the selection file names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "settings/TextTable.h"

namespace varlo {

class CStdioFileEx;

// The longest language file (and selection file) read: its 501 texts many times over.
inline constexpr uint64_t kLanguageFileLimit = uint64_t{4} << 20;

// The language code from config/LanSetting.ini (empty when it cannot be read).
std::u16string ReadLanguageCode(const std::filesystem::path& selectionFile);
std::u16string ReadLanguageCode(CStdioFileEx& file);
// "Lan_EN.txt" for the code "EN", "Lan_VN.txt" for anything else.
std::string LanguageFileName(const std::u16string& code);

// Reads a language file into `texts`. True when it was read to its end; the font settings change
// only then (uiScale x 14 when texts::FontRule is Chinese, else uiScale x 16, face "Corvane
// Light").
bool ReadLanguageFile(const std::filesystem::path& file, TextTable& texts, float uiScale);
bool ReadLanguageFile(CStdioFileEx& file, TextTable& texts, float uiScale);

struct LanguageLoadResult {
    std::filesystem::path file; // the language file chosen
    bool loaded = false;
};

LanguageLoadResult LoadLanguage(const std::filesystem::path& dataFolder, TextTable& texts,
                                float uiScale);

} // namespace varlo
