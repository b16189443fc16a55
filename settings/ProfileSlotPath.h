// Where a profile's file may be. config.ini stores each profile's path as text, so a damaged or
// hostile file could point anywhere; a slot path is used only when it leads to a .psf file
// inside dataFolder/config that is no other file of the program and no other profile's.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "settings/SettingsStore.h"

namespace varlo {

// "config\defaultN.psf", the text a slot falls back to.
std::u16string DefaultProfileSlotText(int index);

// Why `stored` cannot be profile `index`'s file, or none when it can. The earlier profiles'
// files (0..index-1) must be given so that two profiles never share one.
std::optional<std::string> ProfileSlotProblem(const std::filesystem::path& dataFolder, int index,
                                              const std::u16string& stored,
                                              const std::vector<std::filesystem::path>& earlier);

// Profile `index`'s file: the stored path when it passes, else the slot's default file.
std::filesystem::path ProfileSlotFile(const SettingsStore& store, int index);
// All five at once: each slot is vetted against the ones before it, so one pass is cheaper than
// asking for each.
std::array<std::filesystem::path, PROFILE_COUNT> ProfileSlotFiles(const SettingsStore& store);

// Checks the five stored paths in order; a refused one is replaced in memory by its default text
// (written at the next save of config.ini), with a notice naming the refused text and why.
// Returns how many were replaced.
int VetProfileSlotPaths(SettingsStore& store);

} // namespace varlo
