/*
 * Turns the arguments of jtntool into a command with its options and operands, and writes the help
 * and error texts, all from the same two tables. Parsing goes through the arguments once without
 * regard to the command, since options may stand before it, and keeps the first problem it meets.
 * Only then is the command looked up and the requests for help and version answered, before that
 * problem, the options and the operand count are judged. The result points into the command table,
 * and the text functions take that pointer, where null stands for jtntool as a whole.
 */
#include "tools/jtntool/arguments.h"

#include "dictionary/recordformat.h"

#include <algorithm>
#include <cstdio>

namespace jtntool {

namespace {

// Written by hand for the general help, so it has to name the same commands as the --json row of
// the option table.
constexpr std::string_view jsonCommands = "title, search, body, list, show and check";

// Shared by search, body, list and show, whose details in the command table therefore say nothing
// of the exit status; the other commands state their own.
constexpr std::string_view searchStatus =
    "Exit status: 0 when it finds hits, 1 when it completes with none, 2 for an error\n"
    "(the reason on standard error) or a usage error. The line \"completed: N hits\"\n"
    "goes to standard error; standard output holds the hits only.\n";

} // namespace

// The table is built at the first call and never changes, so pointers to its rows stay valid and
// may be compared. Every Command needs a row here, because commandSpec relies on finding one. The
// order of the rows is the order of the general help.
const std::vector<CommandSpec> &commandTable()
{
    // The number after the operands counts those that may be left out, from the end: help has one
    // operand and one optional, so it takes none or one.
    static const std::vector<CommandSpec> table = {
        {Command::Title,
         "title",
         {"FILE"},
         0,
         "title [--json] FILE",
         "the dictionary's title line",
         "Prints the first line of FILE that contains 辞書.\n"
         "Exit status: 0 when there is one, 1 when the file has none, 2 for an error.\n"},
        {Command::Search,
         "search",
         {"FILE", "TEXT"},
         0,
         "search [--json] FILE TEXT",
         "headword search (the scan of the jump search too)",
         "Prints the title of every record whose headword, two spaces and reading\n"
         "contain TEXT, one a line, in file order.\n"
         "TEXT is UTF-8, searched as given, spaces included; it must not be blank.\n"
         "A character that CP932 stores under another one's code is searched as the\n"
         "file holds it (U+301C WAVE DASH as U+FF5E). A TEXT that starts with '-'\n"
         "follows '--': jtntool search FILE -- -TEXT.\n"},
        {Command::Body,
         "body",
         {"FILE", "TEXT"},
         0,
         "body [--json] FILE TEXT",
         "body search: headword, reading and body lines",
         "Prints the title of every record whose headword, reading and body lines,\n"
         "joined with nothing between, contain TEXT; TEXT as for search.\n"},
        {Command::List,
         "list",
         {"FILE", "CODE"},
         0,
         "list [--json] FILE CODE",
         "category listing, CODE 1 to 8 or a letter",
         "Prints the title of every record of a category, in file order; the listing\n"
         "stops after 5001, as the viewer's does, and says \"cut\".\n"},
        {Command::Show,
         "show",
         {"FILE", "TEXT"},
         0,
         "show [--json] FILE TEXT",
         "headword search, each hit as the viewer shows it",
         "Prints each hit of a headword search as the viewer shows it: \"== \" and its\n"
         "title, its body, \"-- related\" and its related terms, \"-- pictures\" and its\n"
         "picture lines. With --json, the same object as search.\n"},
        {Command::Check,
         "check",
         {"FILE"},
         0,
         "check [--json] FILE",
         "tells a dictionary's author what each search makes of the file",
         "Reads FILE as the viewer does, and the manual quelvorajiten.txt beside it, and\n"
         "tells every finding as FILE:LINE: severity: message [code].\n"
         "Exit status: 0 nothing found, 1 warnings only, 2 errors, a file that cannot\n"
         "be read, or a usage error.\n"},
        {Command::Build,
         "build",
         {"SOURCE", "OUT"},
         0,
         "build SOURCE OUT",
         "converts UTF-8 text into a dictionary file (CP932, CR LF)",
         "Converts SOURCE, UTF-8 with LF or CR LF line ends, into OUT, code page 932\n"
         "with CR LF line ends. Characters that CP932 stores under another one's code\n"
         "(U+301C WAVE DASH, U+2212 MINUS SIGN...) are written in that code, and counted.\n"
         "A character that CP932 lacks is told with its place, and nothing is written.\n"
         "SOURCE '-' reads standard input; OUT '-' writes standard output.\n"
         "Exit status: 0 written, 2 nothing written (the reason on standard error) or a\n"
         "usage error.\n"},
        {Command::Export,
         "export",
         {"FILE"},
         0,
         "export FILE --html DIR | --epub OUT.epub | --stardict DIR [OPTION...]",
         "the dictionary as a web edition, an EPUB or a StarDict dictionary",
         "Writes every entry of FILE as a folder of static pages (--html), as an\n"
         "EPUB 3 book (--epub), or as a StarDict dictionary in a folder (--stardict)\n"
         "for GoldenDict, sdcv and KOReader. An existing output is replaced only with\n"
         "--force.\n"
         "Exit status: 0 written, 2 nothing written (the reason on standard error) or a\n"
         "usage error.\n"},
        {Command::Help,
         "help",
         {"COMMAND"},
         1,
         "help [COMMAND]",
         "the usage of jtntool, or of one command",
         ""},
    };
    return table;
}

// Adding an option is adding a row; the parser, the help and the errors follow from it.
const std::vector<OptionSpec> &optionTable()
{
    using C = Command;
    // A row without commands belongs to every command. The three rows of the group "output"
    // exclude each other; the parser refuses two of them but accepts an export with none.
    static const std::vector<OptionSpec> table = {
        {"--json",
         "",
         "",
         {C::Title, C::Search, C::Body, C::List, C::Show, C::Check},
         "",
         "one JSON object on standard output"},
        {"--html", "", "DIR", {C::Export}, "output", "write the web edition into DIR"},
        {"--epub", "", "OUT.epub", {C::Export}, "output", "write the EPUB to OUT.epub"},
        {"--stardict", "", "DIR", {C::Export}, "output", "write a StarDict dictionary into DIR"},
        {"--force", "", "", {C::Export}, "", "replace an existing output"},
        {"--allow-errors",
         "",
         "",
         {C::Export},
         "",
         "export a dictionary that check finds errors in"},
        {"--allow-outside-pictures",
         "",
         "",
         {C::Export},
         "",
         "copy pictures that lie outside the dictionary's folder"},
        {"--cover", "", "FILE", {C::Export}, "", "the cover picture (PNG or JPEG)"},
        {"--author", "", "NAME", {C::Export}, "", "the book's author"},
        {"--publisher", "", "NAME", {C::Export}, "", "the book's publisher"},
        {"--language", "", "TAG", {C::Export}, "", "the book's language (default ja)"},
        {"--help", "-h", "", {}, "", "this command's usage, and exit"},
        {"--version", "-V", "", {}, "", "the version, and exit"},
    };
    return table;
}

// Dereferences the search result without a test, so the command must have a row in the table.
const CommandSpec &commandSpec(Command command)
{
    const auto &table = commandTable();
    return *std::find_if(table.begin(), table.end(),
                         [command](const CommandSpec &c) { return c.command == command; });
}

namespace {

// An argument as a message quotes it: control bytes are shown, never sent to the terminal.
std::string shown(std::string_view arg)
{
    std::string out;
    for (const char c : arg) {
        // Where char is signed, a byte from 0x80 up would be negative and count as below 0x20; the
        // cast lets the bytes of UTF-8 text through unescaped.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            // An escape takes four characters and the closing NUL: the byte 0x1B becomes \x1b.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// An empty command list means that the option goes with every command, as --help and --version do.
bool takes(const OptionSpec &option, Command command)
{
    return option.commands.empty() || std::find(option.commands.begin(), option.commands.end(),
                                                command) != option.commands.end();
}

std::string namesOf(const std::vector<Command> &commands)
{
    std::string names;
    for (size_t i = 0; i < commands.size(); ++i) {
        // The last name is joined with "and", the ones before it with commas: three commands read
        // "title, search and body".
        if (i > 0)
            names += i + 1 == commands.size() ? " and " : ", ";
        names += commandSpec(commands[i]).name;
    }
    return names;
}

// Joins the operand names from index from up to, but not including, to. The parser uses it for the
// operands still missing as well as for those already given.
std::string operandList(const CommandSpec &command, size_t from, size_t to)
{
    std::string list;
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            list += i + 1 == to ? " and " : ", ";
        list += command.operands[i];
    }
    return list;
}

// Matches the whole name exactly, so abbreviations and other letter cases give null.
const CommandSpec *findCommand(std::string_view name)
{
    for (const CommandSpec &c : commandTable())
        if (c.name == name)
            return &c;
    return nullptr;
}

// The pointer leads into the static option table, so two entries name the same option exactly when
// their pointers are equal, whether the short or the long name was typed.
struct Given
{
    const OptionSpec *option;
    std::string value;
};

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string> &args)
{
    // The action starts as Usage, so each early return below that only sets a problem is already a
    // usage error.
    ParsedCommandLine parsed;
    std::vector<std::string> words; // the command's name and its operands
    std::vector<Given> given;
    std::string problem; // the first one met; the command is still looked for
    // Once set, whatever follows is a word, a second "--" and even the command's name included.
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            words.push_back(arg); // "-" alone is an operand: standard input or output
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Only long options are split at '=', and at the first one: --html=a=b has the value a=b.
        // For a short option the whole argument is the name, so -h=x is unknown.
        const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const auto &table = optionTable();
        // The whole name has to match, so short options cannot be run together: -hV is unknown.
        const auto option = std::find_if(table.begin(), table.end(), [&](const OptionSpec &o) {
            return o.name == name || (!o.shortName.empty() && o.shortName == name);
        });
        // Whether an unknown option wants a value cannot be told, so the next argument is read on
        // its own and may end up as a word.
        if (option == table.end()) {
            if (problem.empty())
                problem = "unknown option '" + shown(arg) + "'";
            continue;
        }
        std::string value;
        std::string optionProblem;
        // A flag refuses even an empty value: --json= is an error.
        if (option->valueName.empty()) {
            if (equals != std::string::npos)
                optionProblem = std::string(option->name) + " takes no value";
        } else if (equals != std::string::npos) {
            // --html=NAME: the one way to give a value that starts with '-'.
            value = arg.substr(equals + 1);
        } else if (i + 1 == args.size()) {
            optionProblem = std::string(option->name) + " needs " + std::string(option->valueName) +
                            " after it";
        } else if (args[i + 1].starts_with("-")) {
            // The next argument is not consumed here but read in its own turn, so that "export
            // --html --help" still prints the help.
            optionProblem = std::string(option->name) + " needs " + std::string(option->valueName) +
                            " after it, not '" + shown(args[i + 1]) + "' (write " +
                            std::string(option->name) + "=NAME for a name that starts with '-')";
        } else {
            // Steps over the value, or the loop would read it again as a word.
            value = args[++i];
        }
        // Catches both --html= and an empty argument after --html; an earlier problem with this
        // option is left as it is.
        if (optionProblem.empty() && !option->valueName.empty() && value.empty())
            optionProblem = std::string(option->name) + " needs " + std::string(option->valueName) +
                            ", not an empty name";
        // Compares with the options before this one, so a message about two exclusive options
        // names them in the order typed: "--html and --epub exclude each other".
        for (const Given &g : given) {
            if (!optionProblem.empty())
                break;
            if (g.option == &*option)
                optionProblem = std::string(option->name) + " is given twice";
            else if (!option->group.empty() && g.option->group == option->group)
                optionProblem = std::string(g.option->name) + " and " + std::string(option->name) +
                                " exclude each other: give one of them";
        }
        if (!optionProblem.empty() && problem.empty())
            problem = optionProblem;
        // Kept even when it has a problem, so that a request for help is seen and later repeats
        // are still noticed.
        given.push_back({&*option, value});
    }

    // Looks for the table's long name, which also covers -h and -V since they share its row.
    const auto asked = [&](std::string_view name) {
        return std::any_of(given.begin(), given.end(),
                           [&](const Given &g) { return g.option->name == name; });
    };
    const CommandSpec *command = words.empty() ? nullptr : findCommand(words[0]);
    parsed.command = command;
    // An unknown command comes before everything else: "jtntool foo --help" is a usage error about
    // foo, and parsed.command stays null.
    if (!words.empty() && !command) {
        parsed.problem = "'" + shown(words[0]) + "' is not a jtntool command";
        return parsed;
    }
    // Answered before the recorded problem, so that a faulty command line can still ask for help.
    // Without a command it gives the general help.
    if (asked("--help")) {
        parsed.action = ParsedCommandLine::Action::Help;
        // "help export --help" shows the usage of export, as "help export" does; further words are
        // ignored on this path.
        if (command && command->command == Command::Help && words.size() > 1) {
            parsed.command = findCommand(words[1]);
            if (!parsed.command) {
                parsed.action = ParsedCommandLine::Action::Usage;
                parsed.problem = "'" + shown(words[1]) + "' is not a jtntool command";
            }
        } else if (command && command->command == Command::Help) {
            // "help --help" has no topic, and null selects the general help.
            parsed.command = nullptr;
        }
        return parsed;
    }
    if (asked("--version")) {
        parsed.action = ParsedCommandLine::Action::Version;
        return parsed;
    }
    // Comes before the test for a missing command, so "jtntool --foo" is told about --foo rather
    // than that no command was given.
    if (!problem.empty()) {
        parsed.problem = problem;
        return parsed;
    }
    if (!command) {
        parsed.problem = "no command given";
        return parsed;
    }
    // Options for every command have returned above or pass takes, so a refused option has at
    // least one command for namesOf to list.
    for (const Given &g : given) {
        if (!takes(*g.option, command->command)) {
            parsed.problem = std::string(g.option->name) + " is an option of " +
                             namesOf(g.option->commands) + ", not of " + std::string(command->name);
            return parsed;
        }
        // Stored under the long name, with an empty value for a flag, so a flag's presence shows
        // only through has(). Repeats were refused earlier, so nothing is overwritten.
        parsed.arguments.options[std::string(g.option->name)] = g.value;
    }
    // words[0] is the command, found above, so the subtraction cannot wrap around.
    const size_t operands = words.size() - 1;
    const size_t most = command->operands.size();
    const size_t least = most - size_t(command->optionalOperands);
    if (operands < least) {
        // With one operand, search says "search needs TEXT after FILE"; with none, "search needs
        // FILE and TEXT".
        parsed.problem = std::string(command->name) + " needs " +
                         operandList(*command, operands, least) +
                         (operands > 0 ? " after " + operandList(*command, 0, operands) : "");
        return parsed;
    }
    if (operands > most) {
        // words[most + 1] is the first operand beyond the limit, as words[0] is the command:
        // "title a b" has most 1 and complains about b.
        parsed.problem =
            std::string(command->name) + " takes " +
            (most == 0 ? std::string("no operand") : operandList(*command, 0, most) + " only") +
            ": '" + shown(words[most + 1]) + "' is one too many";
        return parsed;
    }
    if (command->command == Command::Help) {
        parsed.action = ParsedCommandLine::Action::Help;
        // From here parsed.command is the topic asked about, no longer help itself; null means the
        // general help, or an unknown topic, which the next test tells apart by the operand count.
        parsed.command = operands == 0 ? nullptr : findCommand(words[1]);
        if (operands == 1 && !parsed.command) {
            parsed.action = ParsedCommandLine::Action::Usage;
            parsed.problem = "'" + shown(words[1]) + "' is not a jtntool command";
        }
        return parsed;
    }
    // The one place that asks for a run, reached after the options and the operand count have
    // passed.
    parsed.action = ParsedCommandLine::Action::Run;
    parsed.arguments.command = command->command;
    parsed.arguments.operands.assign(words.begin() + 1, words.end());
    return parsed;
}

namespace {

void appendOption(std::string &out, const OptionSpec &option)
{
    // Four blanks take the place of "-h, ", so that long names line up.
    std::string names = option.shortName.empty() ? "    " : std::string(option.shortName) + ", ";
    names += option.name;
    if (!option.valueName.empty())
        names += " " + std::string(option.valueName);
    // Pads to 22 characters but leaves at least two blanks: --allow-outside-pictures makes 28 with
    // its indent and grows to 30, which shifts its text to the right.
    names.resize(std::max<size_t>(names.size() + 2, 22), ' ');
    out += "  " + names + std::string(option.help) + "\n";
}

} // namespace

namespace {

// "CODE: 1 or Y terms, 2 or G books, …, 8 all.", from the category table, folded as the
// rest of the help is.
std::string categoryCodesText()
{
    std::string out = "CODE:";
    // The index in out where the current line begins, so that out.size() - lineStart is that
    // line's length.
    size_t lineStart = 0;
    for (const dictionary::Category &category : dictionary::categories) {
        std::string item = " " + std::to_string(category.code);
        if (category.letter != '\0')
            item += std::string(" or ") + category.letter;
        item += std::string(" ") + category.englishName;
        // The full stop goes to the entry for all categories wherever it stands, so the sentence
        // ends properly only with that entry last.
        item += category.code == dictionary::allCategories ? "." : ",";
        // An item is never split: if it would take the line past 78 characters, it moves whole to
        // the next one.
        if (out.size() - lineStart + item.size() > 78) {
            out += "\n     ";
            // The five blanks count as part of the new line. With the item's own leading blank
            // they put its text under the first item after "CODE:".
            lineStart = out.size() - 5;
        }
        out += item;
    }
    return out + "\n";
}

} // namespace

std::string usageText(const CommandSpec *command)
{
    std::string out;
    if (command) {
        out += "usage: jtntool " + std::string(command->synopsis) + "\n";
        out += std::string(command->summary) + "\n";
        // The usage of help leaves the options out, although the parser accepts --help with it.
        if (command->command != Command::Help) {
            out += "\nOptions:\n";
            for (const OptionSpec &option : optionTable())
                if (takes(option, command->command))
                    appendOption(out, option);
        }
        if (!command->details.empty())
            out += "\n" + std::string(command->details);
        // The codes follow the details and precede the exit status, so the order of these steps is
        // the order on the page.
        if (command->command == Command::List)
            out += categoryCodesText();
        if (command->command == Command::Search || command->command == Command::Body ||
            command->command == Command::List || command->command == Command::Show)
            out += std::string(searchStatus);
        out += "See jtntool(1).\n";
        return out;
    }
    out += "usage: jtntool COMMAND [OPTIONS] OPERANDS...\n\nCommands:\n";
    for (const CommandSpec &c : commandTable()) {
        std::string line = "  " + std::string(c.synopsis);
        // Up to 28 characters, padding to 30 leaves two blanks or more before the summary, as for
        // search with 27. A longer synopsis, such as that of export, puts its summary on a line of
        // its own, indented by 30.
        if (line.size() > 28)
            line += "\n" + std::string(30, ' ');
        else
            line.resize(30, ' ');
        out += line + std::string(c.summary) + "\n";
    }
    out += "\nOptions, before or after the command and its operands:\n";
    for (const OptionSpec &option : optionTable()) {
        // The options of export alone are left to "jtntool help export", which keeps the general
        // help short.
        if (option.commands.empty() || option.name == "--json")
            appendOption(out, option);
    }
    // "--" has no row in the option table, since the parser handles it itself, so its line is
    // written out here.
    out += "  --                    ends the options: what follows is an operand\n";
    out += "--json is for " + std::string(jsonCommands) + ".\n";
    out += "\nExit status: 0 hits found (or done), 1 a search or listing found none,\n"
           "2 an error or a usage error; check: 0 nothing found, 1 warnings only, 2 errors.\n"
           "'jtntool help COMMAND' tells more of one command; see jtntool(1).\n";
    return out;
}

std::string usageErrorText(const CommandSpec *command, const std::string &problem)
{
    // The problem goes in as it is; the parser has already escaped the arguments it quotes. With
    // export the hint reads "Try 'jtntool export --help'.", while for help or null it drops the
    // name and points to the general help.
    return "jtntool: " + problem + "\nTry 'jtntool " +
           (command && command->command != Command::Help ? std::string(command->name) + " "
                                                         : std::string()) +
           "--help'.\n";
}

} // namespace jtntool
