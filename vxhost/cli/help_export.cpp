// Man pages and shell completions made from the command tree itself, so they
// say exactly what --help says and cannot drift from it. The build runs
// `vxhost __docs DIR` once; nothing here runs in a user's session.
#include "help_export.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vxcli {
namespace {

std::vector<const CLI::App *> Commands(const CLI::App &app) {
    std::vector<const CLI::App *> commands;
    for (const CLI::App *sub : app.get_subcommands([](const CLI::App *s) { return !s->get_group().empty(); }))
        commands.push_back(sub);
    return commands;
}

// Roff treats a backslash as an escape and a leading '.' or '\'' as a request.
std::string RoffLine(const std::string &line) {
    std::string out;
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) out = "\\&";
    for (char c : line) {
        if (c == '\\') out += "\\e";
        else out += c;
    }
    return out;
}

std::string FirstSentence(const std::string &text) {
    std::string first = text.substr(0, text.find('\n'));
    return first;
}

void WriteManPage(const std::string &path, const std::string &title, const std::string &name,
                  const std::string &summary, const std::string &help, const std::string &seeAlso) {
    std::ofstream out(path, std::ios::binary);
    std::string upper;
    for (char c : title) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    out << ".TH " << upper << " 1 \"\" \"vxhost " << VXHOST_VERSION << "\" \"vxhost manual\"\n"
        << ".SH NAME\n" << RoffLine(name) << " \\- " << RoffLine(summary) << "\n"
        << ".SH DESCRIPTION\n.nf\n";
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) out << RoffLine(line) << "\n";
    out << ".fi\n";
    if (!seeAlso.empty()) out << ".SH SEE ALSO\n" << seeAlso << "\n";
}

// Values an option takes from a fixed set, as CLI11 shows them: TEXT:{a,b,c}.
std::vector<std::string> Choices(const CLI::Option &option) {
    std::vector<std::string> words;
    const std::string type = option.get_type_name();
    const size_t open = type.find('{'), close = type.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return words;
    std::string list = type.substr(open + 1, close - open - 1), word;
    std::istringstream in(list);
    while (std::getline(in, word, ',')) words.push_back(word);
    return words;
}

struct OptionForm {
    std::vector<std::string> names;  // every spelling, with its dashes
    bool takesValue = false;
    std::vector<std::string> choices;
    std::string description;
};

std::vector<OptionForm> OptionsOf(const CLI::App &command) {
    std::vector<OptionForm> forms;
    for (const CLI::Option *option : command.get_options()) {
        if (option->get_positional()) continue;
        OptionForm form;
        for (const std::string &s : option->get_snames()) form.names.push_back("-" + s);
        for (const std::string &l : option->get_lnames()) form.names.push_back("--" + l);
        if (form.names.empty()) continue;
        form.takesValue = option->get_expected_max() > 0;  // flags expect none
        form.choices = Choices(*option);
        form.description = option->get_description();
        forms.push_back(form);
    }
    return forms;
}

std::string Join(const std::vector<std::string> &words, const char *between) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) out += (i ? between : "") + words[i];
    return out;
}

void WriteBashCompletion(const std::string &path, const CLI::App &app) {
    std::ofstream out(path, std::ios::binary);
    std::vector<std::string> names;
    for (const CLI::App *command : Commands(app)) names.push_back(command->get_name());
    std::vector<std::string> global;
    for (const OptionForm &form : OptionsOf(app)) global.insert(global.end(), form.names.begin(), form.names.end());
    out << "# bash completion for vxhost (made from its --help by the build)\n"
        << "_vxhost() {\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command= i\n"
        << "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        << "        case ${COMP_WORDS[i]} in -*) ;; *) command=${COMP_WORDS[i]}; break ;; esac\n"
        << "    done\n"
        << "    local options='" << Join(global, " ") << "' values=\n"
        << "    case $command in\n";
    for (const CLI::App *command : Commands(app)) {
        std::vector<std::string> spellings;
        out << "    " << command->get_name() << ")\n";
        for (const OptionForm &form : OptionsOf(*command)) {
            spellings.insert(spellings.end(), form.names.begin(), form.names.end());
            if (!form.choices.empty())
                out << "        case $prev in " << Join(form.names, "|") << ") values='" << Join(form.choices, " ")
                    << "' ;; esac\n";
        }
        out << "        options='" << Join(spellings, " ") << "' ;;\n";
    }
    out << "    esac\n"
        << "    if [[ -n $values ]]; then COMPREPLY=($(compgen -W \"$values\" -- \"$cur\")); return; fi\n"
        << "    if [[ -z $command && $cur != -* ]]; then COMPREPLY=($(compgen -W '" << Join(names, " ")
        << "' -- \"$cur\")); return; fi\n"
        << "    if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"$options\" -- \"$cur\")); return; fi\n"
        << "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "}\n"
        << "complete -o filenames -o bashdefault -F _vxhost vxhost\n";
}

// zsh's _arguments wants "[description]" with its brackets and colons escaped.
std::string ZshText(const std::string &text) {
    std::string out;
    for (char c : FirstSentence(text)) {
        if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
        if (c == '\'') { out += "'\\''"; continue; }
        out += c;
    }
    return out;
}

std::string ZshArguments(const CLI::App &command, const char *indent) {
    std::string arguments;
    for (const OptionForm &form : OptionsOf(command)) {
        const std::string action =
            !form.takesValue ? "" : form.choices.empty() ? ":value:_files" : ":value:(" + Join(form.choices, " ") + ")";
        for (const std::string &name : form.names)
            arguments += std::string(" \\\n") + indent + "'" + name + "[" + ZshText(form.description) + "]" + action + "'";
    }
    return arguments;
}

void WriteZshCompletion(const std::string &path, const CLI::App &app) {
    std::ofstream out(path, std::ios::binary);
    out << "#compdef vxhost\n# zsh completion for vxhost (made from its --help by the build)\n"
        << "_vxhost() {\n    local curcontext=$curcontext state line\n    local -a commands\n    commands=(\n";
    for (const CLI::App *command : Commands(app))
        out << "        '" << command->get_name() << ":" << ZshText(command->get_description()) << "'\n";
    out << "    )\n    _arguments -C" << ZshArguments(app, "        ") << " \\\n"
        << "        '1:command:->command' \\\n        '*::argument:->argument'\n"
        << "    case $state in\n"
        << "    command) _describe -t commands 'vxhost command' commands ;;\n"
        << "    argument)\n        case $words[1] in\n";
    for (const CLI::App *command : Commands(app))
        out << "        " << command->get_name() << ")\n            _arguments -s" << ZshArguments(*command, "                ")
            << " \\\n                '*:file:_files' ;;\n";
    out << "        esac ;;\n    esac\n}\n_vxhost \"$@\"\n";
}

}  // namespace

int ExportDocs(const CLI::App &app, const std::string &folder) {
    const std::string base = folder + "/";
    const std::string mainHelp = app.help();
    std::string seeAlso;
    for (const CLI::App *command : Commands(app))
        seeAlso += (seeAlso.empty() ? "" : ",\n") + std::string("\\fBvxhost-") + command->get_name() + "\\fR(1)";
    WriteManPage(base + "vxhost.1", "vxhost", "vxhost", "a development host for Vellix modules", mainHelp, seeAlso);
    for (const CLI::App *command : Commands(app)) {
        const std::string name = "vxhost-" + command->get_name();
        WriteManPage(base + name + ".1", name, name, FirstSentence(command->get_description()), command->help("vxhost"),
                     "\\fBvxhost\\fR(1)");
    }
    WriteBashCompletion(base + "vxhost.bash", app);
    WriteZshCompletion(base + "_vxhost", app);
    std::ifstream check(base + "_vxhost");
    return check ? 0 : 1;
}

}  // namespace vxcli
