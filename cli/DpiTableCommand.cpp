/*
 * Registers the "dpi-table" subcommand, which prints the DPI steps of one sensor as JSON or as an
 * aligned text table. The sensor comes from the optional hex argument, or from the stored sensor
 * id once the context has loaded. BuildDpiTable fills the table, and a sensor it does not know
 * ends the command with a CommandError.
 */
#include <sstream>

#include "cli/Commands.h"
#include "common/NumberParse.h"
#include "common/Utf16.h"

namespace varlo::cli {

namespace {
// Accepts an optional 0x or 0X prefix followed by one to four hex digits, so "3335" and "0x3335"
// give the same id. An empty body, a fifth digit or any other character throws CommandError
// quoting the text as typed. At most four digits always fit uint16_t, so the cast cannot drop
// bits.
uint16_t sensorArgument(const std::string& text) {
    const std::u16string wide = fromUtf8(text);
    size_t start = wide.starts_with(u"0x") || wide.starts_with(u"0X") ? 2 : 0;
    if (wide.size() <= start || wide.size() > start + 4 ||
        wide.find_first_not_of(u"0123456789abcdefABCDEF", start) != std::u16string::npos) {
        throw CommandError{"sensor must be a hexadecimal id such as 3335, not \"" + text + "\""};
    }
    return static_cast<uint16_t>(parseHex(wide.substr(start)));
}
} // namespace

void addDpiTableCommand(CLI::App& app, CliContext& context) {
    CLI::App* command = app.add_subcommand("dpi-table", "the DPI steps of a sensor");
    CLI::Option* sensorOption = command->add_option("sensor", context.args.sensor,
                                                    "sensor id in hex (default: configured)");
    command->callback([&context, sensorOption] {
        context.load();
        // count() tells whether the positional was given, and only then is context.args.sensor
        // parsed; otherwise the loaded store's sensor is used.
        const uint16_t sensor = sensorOption->count() != 0 ? sensorArgument(context.args.sensor)
                                                           : context.store.sensorId;
        DpiTable table;
        if (!BuildDpiTable(table, sensor)) {
            throw CommandError{"unknown sensor " + toUtf8(sensorHexText(sensor))};
        }
        if (context.json) {
            Json steps = Json::array();
            for (uint32_t i = 0; i < table.dpiStepCount; ++i) {
                steps.push_back(
                    {{"index", i}, {"dpi", table.dpiAt(i)}, {"code", table.dpiStepCode[i]}});
            }
            context.print(Json{{"sensorId", toUtf8(sensorHexText(sensor))}, {"steps", steps}});
            return;
        }
        std::ostringstream out;
        out << "index    dpi  code\n";
        for (uint32_t i = 0; i < table.dpiStepCount; ++i) {
            // A stream's width applies only to the next insertion, so it is set again before each
            // column to right-align it under the header.
            out.width(5);
            out << i << "  ";
            out.width(5);
            out << table.dpiAt(i) << "  ";
            out.width(4);
            out << table.dpiStepCode[i] << '\n';
        }
        context.print(out.str());
    });
}

} // namespace varlo::cli
