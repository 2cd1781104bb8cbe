#pragma once

// jtntool's command line: the commands, the options and the rules that join them, as two
// tables. An option is one row of the option table; a command, one row of the command
// table. Options may stand before or after the command and its operands; "--" ends them.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace jtntool {

enum class Command { Help, Title, Search, Body, List, Show, Check, Build, Export };

struct CommandSpec
{
    Command command;
    std::string_view name;
    std::vector<std::string_view> operands; // as the usage names them
    int optionalOperands;                   // how many of the last operands may be left out
    std::string_view synopsis;              // "search FILE TEXT", as the usage shows it
    std::string_view summary;               // one line: what it does
    std::string_view details;               // its help, after the synopsis and the options
};

struct OptionSpec
{
    std::string_view name;         // "--html"
    std::string_view shortName;    // "-h", or empty
    std::string_view valueName;    // "DIR"; empty for an option that takes no value
    std::vector<Command> commands; // the commands that take it; empty for every command
    std::string_view group;        // two options of one group exclude each other
    std::string_view help;         // one line: what it does
};

const std::vector<CommandSpec> &commandTable();
const std::vector<OptionSpec> &optionTable();

// What a run was asked to do, once the command line has been read.
struct Arguments
{
    Command command = Command::Help;
    std::vector<std::string> operands;                       // after the command's name
    std::map<std::string, std::string, std::less<>> options; // by long name; "" for a flag

    bool has(std::string_view option) const { return options.find(option) != options.end(); }
    std::string value(std::string_view option) const
    {
        const auto found = options.find(option);
        return found == options.end() ? std::string() : found->second;
    }
};

struct ParsedCommandLine
{
    enum class Action {
        Run,     // run arguments.command
        Help,    // print the usage of command (all of it when command is null); status 0
        Version, // print the version; status 0
        Usage,   // print problem and the line that points to the help; status 2
    };
    Action action = Action::Usage;
    Arguments arguments;
    const CommandSpec *command = nullptr; // the command named, when there is one
    std::string problem;                  // Usage: what is wrong, in one line
};

// args: the command line without the program's name, as the bytes it was given.
ParsedCommandLine parseCommandLine(const std::vector<std::string> &args);

// The usage of one command, or of every command when command is null.
std::string usageText(const CommandSpec *command);
// What a usage error prints: "jtntool: PROBLEM" and "Try 'jtntool COMMAND --help'.".
std::string usageErrorText(const CommandSpec *command, const std::string &problem);
const CommandSpec &commandSpec(Command command);

} // namespace jtntool
