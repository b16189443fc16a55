// The toolkit's view of a language: whatever maps a text number to its text. The toolkit keeps
// no language data of its own; a table that answers `table[number]` with a string is enough.
#pragma once

#include <concepts>
#include <string>

namespace varlo {

class TextLookup {
public:
    template <class Table>
    requires(!std::same_as<Table, TextLookup>) && requires(const Table& table, int number) {
        { table[number] } -> std::same_as<const std::u16string&>;
    }
    TextLookup(const Table& table) // NOLINT: converts where a table is passed
        : table_(&table), text_([](const void* t, int number) -> const std::u16string& {
              return (*static_cast<const Table*>(t))[number];
          }) {}

    // The table must outlive the lookup, as the language's table outlives every window.
    const std::u16string& operator[](int number) const { return text_(table_, number); }

private:
    const void* table_;
    const std::u16string& (*text_)(const void*, int);
};

} // namespace varlo
