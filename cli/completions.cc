/*
 * Reads CLI11's table of options and commands into plain structs, then prints them as a completion
 * script for one of four shells. CompletedCommands puts the application itself first under an
 * empty name, and the generators rely on that entry: it stands for the state in which no command
 * has been typed yet. Help texts and word lists go through Quoted, whose second argument is the
 * way the target shell writes a quote inside single quotes. Each generator builds its whole text
 * in memory and returns it, so nothing here writes to a stream of the caller.
 */
#include "cli/completions.h"

#include <sstream>

namespace ept {

namespace {

// CLI11 keeps the names without their dashes, so they are put back here; short spellings come
// before long ones.
TCompletedOption OptionOf(const CLI::Option& option) {
  TCompletedOption completed;
  for (const std::string& name : option.get_snames()) completed.names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) completed.names.push_back("--" + name);
  completed.help = option.get_description();
  completed.takesValue = option.get_expected_max() != 0;  // flags expect no value
  // A choice's type name is its words joined by "|" (TakesOneOf).
  const std::string type = option.get_type_name();
  // A type name "text|tsv" gives the choices text and tsv. A value option whose type name has no
  // "|", such as FILE, keeps an empty list, which the generators take to mean a file name.
  if (completed.takesValue && type.find('|') != std::string::npos) {
    std::stringstream words(type);
    for (std::string word; std::getline(words, word, '|');) completed.choices.push_back(word);
  }
  return completed;
}

TCompletedCommand CommandOf(const CLI::App& app, std::string name) {
  TCompletedCommand command{std::move(name), app.get_description(), {}};
  for (const CLI::Option* option : app.get_options()) {
    // Positionals have no spelling to offer; the scripts complete them as file names.
    if (!option->get_positional()) command.options.push_back(OptionOf(*option));
  }
  return command;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// `text` inside single quotes, as every one of the four shells reads them ('' in PowerShell).
std::string Quoted(std::string_view text, std::string_view quote = "'\\''") {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      // With the default, it's becomes 'it'\''s': the string is closed, an escaped quote added and
      // the string opened again. Fish passes \' and PowerShell passes two quotes, since both can
      // write a quote without closing the string.
      out += quote;
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string OptionWords(const TCompletedCommand& command) {
  std::vector<std::string> words;
  for (const TCompletedOption& option : command.options) {
    words.insert(words.end(), option.names.begin(), option.names.end());
  }
  return Joined(words);
}

// The script finds the command as the first word before the cursor that has no leading dash, then
// enters that command's arm of a case. Within the arm the previous word is tested first, because a
// value that an option waits for goes before any other answer. The word under the cursor is left
// out of the search, so a half-typed command still completes as a command.
std::string Bash(const std::vector<TCompletedCommand>& commands) {
  std::ostringstream out;
  out << "# bash completion for eptable, made from its command table\n"
         "_eptable() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  local command='' words='' i\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case ${COMP_WORDS[i]} in\n"
         "      -*) ;;\n"
         "      *) command=${COMP_WORDS[i]}; break ;;\n"
         "    esac\n"
         "  done\n"
         "  case $command in\n";
  std::vector<std::string> names;
  for (const TCompletedCommand& command : commands) {
    if (!command.name.empty()) names.push_back(command.name);
  }
  for (const TCompletedCommand& command : commands) {
    // The application's empty name has to be written as '' to be a valid case pattern; it matches
    // while $command is still empty.
    out << "    " << (command.name.empty() ? "''" : command.name) << ")\n";
    std::string choices;
    for (const TCompletedOption& option : command.options) {
      if (option.choices.empty()) continue;
      choices +=
          "        " + Joined(option.names) + ") words=" + Quoted(Joined(option.choices)) + " ;;\n";
    }
    std::string values;
    for (const TCompletedOption& option : command.options) {
      if (!option.takesValue || !option.choices.empty()) continue;
      // The spellings of all file options form one pattern, such as -o|--output, so a single arm
      // serves them all.
      for (const std::string& name : option.names) values += (values.empty() ? "" : "|") + name;
    }
    if (!choices.empty() || !values.empty()) {
      out << "      case $prev in\n" << choices;
      // Without this test a command that has only choice options would get an arm with an empty
      // pattern, which bash does not parse.
      if (!values.empty())
        out << "        " << values
            << ") compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
      out << "      esac\n";
    }
    // $words is set only by a choice arm above, so it being non-empty means that the cursor stands
    // at the value of such an option.
    out << "      if [[ -n $words ]]; then COMPREPLY=($(compgen -W \"$words\" -- \"$cur\")); "
           "return; fi\n";
    // Before a command is typed, options and command names are offered together. After one, a
    // leading dash asks for its options and anything else for files.
    if (command.name.empty()) {
      out << "      COMPREPLY=($(compgen -W " << Quoted(OptionWords(command) + " " + Joined(names))
          << " -- \"$cur\"))\n";
    } else {
      out << "      if [[ $cur == -* ]]; then\n"
          << "        COMPREPLY=($(compgen -W " << Quoted(OptionWords(command))
          << " -- \"$cur\"))\n"
          << "      else\n"
          << "        compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\"))\n"
          << "      fi\n";
    }
    out << "      ;;\n";
  }
  out << "  esac\n"
         "}\n"
         "complete -F _eptable eptable\n";
  return out.str();
}

// Help inside zsh's [...] and _describe's "name:help": no brackets, no colons unescaped.
std::string ZshHelp(std::string_view help) {
  std::string out;
  for (const char c : help) {
    if (c == '[') {
      out += '(';
    } else if (c == ']') {
      out += ')';
    } else if (c == ':') {
      out += "\\:";
    } else {
      out += c;
    }
  }
  return out;
}

// Builds one _arguments spec. Names -o and --output with help H and a file value give '(-o
// --output)'{-o,--output}'[H]:file:_files'. The braces stay outside the quotes so that zsh expands
// them into one spec per spelling, and the list in parentheses stops zsh from offering one
// spelling once the other is used.
std::string ZshSpec(const TCompletedOption& option) {
  std::string value;
  if (option.takesValue) {
    value = option.choices.empty() ? ":file:_files" : ":value:(" + Joined(option.choices) + ")";
  }
  std::string exclusive;
  if (option.names.size() > 1) exclusive = "(" + Joined(option.names) + ")";
  if (option.names.size() > 1) {
    std::string braced = "{";
    for (size_t i = 0; i < option.names.size(); ++i) braced += (i ? "," : "") + option.names[i];
    return Quoted(exclusive) + braced + "}" + Quoted("[" + ZshHelp(option.help) + "]" + value);
  }
  // names[0] exists because CommandOf drops positionals, and an option that is not positional has
  // at least one dashed name.
  return Quoted(option.names[0] + "[" + ZshHelp(option.help) + "]" + value);
}

std::string Zsh(const std::vector<TCompletedCommand>& commands) {
  std::ostringstream out;
  out << "#compdef eptable\n"
         "# zsh completion for eptable, made from its command table\n"
         "_eptable() {\n"
         "  local curcontext=$curcontext state line ret=1\n"
         "  local -a commands=(\n";
  for (const TCompletedCommand& command : commands) {
    if (!command.name.empty())
      out << "    " << Quoted(command.name + ":" + ZshHelp(command.help)) << "\n";
  }
  out << "  )\n"
         "  _arguments -C";
  // Needs a non-empty list with the application's own entry in front, as CompletedCommands returns
  // it.
  for (const TCompletedOption& option : commands.front().options) out << " " << ZshSpec(option);
  // The two colons in '*::argument' make zsh narrow $words to the remaining arguments, so
  // $words[1] in the case below is the command and not eptable.
  out << " '1:command:->command' '*::argument:->argument' && ret=0\n"
         "  case $state in\n"
         "    command) _describe -t commands command commands && ret=0 ;;\n"
         "    argument)\n"
         "      case $words[1] in\n";
  for (const TCompletedCommand& command : commands) {
    if (command.name.empty()) continue;
    out << "        " << command.name << ") _arguments";
    for (const TCompletedOption& option : command.options) out << " " << ZshSpec(option);
    out << " '*:file:_files' && ret=0 ;;\n";
  }
  out << "      esac ;;\n"
         "  esac\n"
         "  return ret\n"
         "}\n"
         "_eptable \"$@\"\n";
  return out.str();
}

std::string Fish(const std::vector<TCompletedCommand>& commands) {
  std::ostringstream out;
  // The -f here turns file completion off for eptable as a whole; the -F lines below turn it on
  // again once a command has been given.
  out << "# fish completion for eptable, made from its command table\n"
         "complete -c eptable -f\n";
  for (const TCompletedCommand& command : commands) {
    const std::string condition = command.name.empty()
                                      ? "__fish_use_subcommand"
                                      : "__fish_seen_subcommand_from " + command.name;
    if (!command.name.empty()) {
      out << "complete -c eptable -n __fish_use_subcommand -a " << command.name << " -d "
          << Quoted(command.help, "\\'") << "\n";
      out << "complete -c eptable -n " << Quoted(condition, "\\'") << " -F\n";
    }
    for (const TCompletedOption& option : command.options) {
      out << "complete -c eptable -n " << Quoted(condition, "\\'");
      for (const std::string& name : option.names) {
        // Fish takes names without dashes: --output becomes -l output and -o becomes -s o.
        out << (name.starts_with("--") ? " -l " + name.substr(2) : " -s " + name.substr(1));
      }
      if (!option.choices.empty()) {
        // -x asks for a value and shuts out file names, so only the words are offered; -r -F below
        // asks for a value and offers files.
        out << " -x -a " << Quoted(Joined(option.choices), "\\'");
      } else if (option.takesValue) {
        out << " -r -F";
      }
      out << " -d " << Quoted(option.help, "\\'") << "\n";
    }
  }
  return out.str();
}

// Writes two hash tables and a script block that looks answers up in them. $options maps a command
// to its option names, and its keys serve as the list of commands too. $choices maps a command and
// an option, joined by a blank, to the words allowed.
std::string PowerShell(const std::vector<TCompletedCommand>& commands) {
  std::ostringstream out;
  out << "# PowerShell completion for eptable, made from its command table.\n"
         "# Load it in a session, or from $PROFILE: . .\\eptable.ps1\n"
         "Register-ArgumentCompleter -Native -CommandName eptable, eptable.exe -ScriptBlock {\n"
         "  param($wordToComplete, $commandAst, $cursorPosition)\n"
         "  $options = @{\n";
  for (const TCompletedCommand& command : commands) {
    out << "    " << Quoted(command.name, "''") << " = @(";
    // The flag spans both loops, so commas also separate the names of different options.
    bool first = true;
    for (const TCompletedOption& option : command.options) {
      for (const std::string& name : option.names) {
        out << (first ? "" : ", ") << Quoted(name, "''");
        first = false;
      }
    }
    out << ")\n";
  }
  out << "  }\n"
         "  $choices = @{\n";
  for (const TCompletedCommand& command : commands) {
    for (const TCompletedOption& option : command.options) {
      if (option.choices.empty()) continue;
      for (const std::string& name : option.names) {
        // For diff the key is 'diff --format'. For the application's own options it begins with
        // the blank, which matches "$command $previous" while $command is empty.
        out << "    " << Quoted(command.name + " " + name, "''") << " = @(";
        for (size_t i = 0; i < option.choices.size(); ++i) {
          out << (i ? ", " : "") << Quoted(option.choices[i], "''");
        }
        out << ")\n";
      }
    }
  }
  // Drops the program name, and the last word too when it is still being typed, so that $words[-1]
  // is the finished word before the cursor.
  out << "  }\n"
         "  $words = @($commandAst.CommandElements | Select-Object -Skip 1 | ForEach-Object { "
         "$_.ToString() })\n"
         "  if ($wordToComplete -ne '' -and $words.Count -gt 0) { $words = @($words | "
         "Select-Object -SkipLast 1) }\n"
         "  $command = ''\n"
         "  foreach ($word in $words) { if (-not $word.StartsWith('-')) { $command = $word; break "
         "} }\n"
         "  $previous = if ($words.Count -gt 0) { $words[-1] } else { '' }\n"
         "  $answers = @()\n"
         "  if ($choices.ContainsKey(\"$command $previous\")) {\n"
         "    $answers = $choices[\"$command $previous\"]\n"
         "  } elseif ($wordToComplete.StartsWith('-') -or $command -eq '') {\n"
         "    $answers = @($options[$command])\n"
         "    if ($command -eq '') { $answers += @($options.Keys | Where-Object { $_ -ne '' } | "
         "Sort-Object) }\n"
         "  } else {\n"
         "    $answers = @(Get-ChildItem -Name -Path \"$wordToComplete*\" -ErrorAction "
         "SilentlyContinue)\n"
         "  }\n"
         "  $answers | Where-Object { $_ -like \"$wordToComplete*\" } | ForEach-Object {\n"
         "    [System.Management.Automation.CompletionResult]::new($_, $_, 'ParameterValue', $_)\n"
         "  }\n"
         "}\n";
  return out.str();
}

}  // namespace

std::vector<TCompletedCommand> CompletedCommands(const CLI::App& app) {
  std::vector<TCompletedCommand> commands{CommandOf(app, "")};
  // The empty filter asks CLI11 for every subcommand defined; without an argument it would give
  // only those met in a parse, and none has to have run here.
  for (const CLI::App* command : app.get_subcommands({})) {
    commands.push_back(CommandOf(*command, command->get_name()));
  }
  return commands;
}

std::string CompletionScript(std::string_view shell,
                             const std::vector<TCompletedCommand>& commands) {
  if (shell == "bash") return Bash(commands);
  if (shell == "zsh") return Zsh(commands);
  if (shell == "fish") return Fish(commands);
  if (shell == "powershell") return PowerShell(commands);
  return "";
}

}  // namespace ept
