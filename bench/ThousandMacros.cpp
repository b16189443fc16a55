#include "bench/ThousandMacros.h"

#include <string>

namespace varlo {

void FillThousandMacros(MacroLibrary& library) {
    int made = 0;
    for (int folder = 0; made < 1000; ++folder) {
        MacroItemLocation selection;
        library.AddFolderAtSelection(u"Folder " + std::u16string(1, char16_t(u'A' + folder)),
                                     selection);
        const MacroItemLocation folderAt = selection;
        for (int i = 0; i < FOLDER_SLOTS && made < 1000; ++i, ++made) {
            selection = folderAt;
            library.AddMacroAtSelection(u"Macro " + std::u16string(1, char16_t(u'0' + i % 10)) +
                                            std::u16string(1, char16_t(u'a' + i / 10)),
                                        selection);
            MacroKey& macro = *library.ItemAt(selection)->macro;
            for (uint32_t step = 0; step < 60; ++step) {
                macro.InsertAction(step, step % 2 == 0 ? makeAction(0x41, 0, 0, 0) : makeDelay(30));
            }
            macro.MacroCommandActionNum = 30;
        }
    }
}

} // namespace varlo
