/*
 * Holds the word lists, quotes and comment markers that drive the general scan, and finds the set
 * for a language name. The sets hold spans over static arrays, the table points to the sets, and
 * `rules_of` hands such a pointer out. No text is copied on the way, so arrays and sets must live
 * as long as the program. Several names share one set, and a change to a shared list reaches all
 * the languages that use it.
 */
#include "ui/editor/highlight/rules.h"

#include <array>
#include <utility>

namespace zorv_ui::editor::highlight {
namespace {

using List = std::string_view const;

List slashes[] = {"//"};
List hash[] = {"#"};
List php_comments[] = {"//", "#"};
List dashes[] = {"--"};

List dq_sq[] = {"\"", "'"};
List dq_sq_bt[] = {"\"", "'", "`"};
// Also serves as a multi-line list. The scan looks up the opener it matched there by its text, so
// an entry has an effect when the same text is among the set's strings.
List bt[] = {"`"};
List dq[] = {"\""};
// Longer quotes stand before shorter ones because the first match is taken. With the single double
// quote first, """a""" would read as an empty string, then "a", then another empty string.
List tdq_dq_sq[] = {"\"\"\"", "\"", "'"};
List tdq_dq[] = {"\"\"\"", "\""};
List tdq[] = {"\"\"\""};
List python_strings[] = {"\"\"\"", "'''", "\"", "'"};
List python_multi[] = {"\"\"\"", "'''"};

// "include" and "define" are listed without "#", since the scan steps over "#" as plain text and
// then meets the bare word.
List c_words[] = {"if", "else", "for", "while", "do", "switch", "case", "default", "break", "continue", "return", "goto", "struct",
                  "union", "enum", "typedef", "static", "const", "extern", "sizeof", "void", "int", "char", "long", "short", "float",
                  "double", "unsigned", "signed", "class", "public", "private", "protected", "virtual", "namespace", "using",
                  "template", "typename", "new", "delete", "this", "throw", "try", "catch", "auto", "inline", "include", "define",
                  "bool"};
List cs_words[] = {"using", "namespace", "class", "struct", "interface", "enum", "public", "private", "protected", "internal",
                   "static", "readonly", "const", "void", "var", "new", "return", "if", "else", "for", "foreach", "in", "while",
                   "do", "switch", "case", "default", "break", "continue", "this", "base", "async", "await", "try", "catch",
                   "finally", "throw", "override", "virtual", "abstract", "sealed", "int", "string", "bool", "double", "float",
                   "decimal", "object", "get", "set"};
List go_words[] = {"func", "package", "import", "var", "const", "type", "struct", "interface", "map", "chan", "go", "defer", "return",
                   "if", "else", "for", "range", "switch", "case", "default", "break", "continue", "select", "fallthrough", "goto"};
// "self" and "Self" are both listed because the match minds case unless a set says otherwise.
// Without its own entry, "Self" would go on to the later tests and could come out as a Type.
List rust_words[] = {"fn", "let", "mut", "const", "static", "struct", "enum", "trait", "impl", "for", "in", "if", "else", "match",
                     "while", "loop", "break", "continue", "return", "use", "mod", "pub", "crate", "self", "Self", "super", "where",
                     "as", "ref", "move", "async", "await", "dyn", "type", "unsafe", "extern"};
List ts_words[] = {"const", "let", "var", "function", "return", "if", "else", "for", "while", "do", "switch", "case", "default",
                   "break", "continue", "new", "delete", "typeof", "instanceof", "in", "of", "class", "extends", "super", "this",
                   "import", "export", "from", "as", "async", "await", "yield", "try", "catch", "finally", "throw", "type",
                   "interface", "enum", "implements", "public", "private", "protected", "readonly", "static", "declare",
                   "namespace", "keyof", "satisfies", "void", "get", "set"};
// Serves Java as well, which is why "extends", "throws" and "switch" stand beside "fun", "val" and
// "when".
List kotlin_words[] = {"fun", "val", "var", "class", "object", "interface", "package", "import", "return", "if", "else", "when",
                       "for", "while", "do", "in", "is", "as", "break", "continue", "this", "super", "public", "private",
                       "protected", "internal", "override", "open", "abstract", "final", "static", "void", "new", "extends",
                       "implements", "throws", "throw", "try", "catch", "finally", "switch", "case", "default", "int", "long",
                       "boolean", "double", "float", "char", "byte", "short", "data", "sealed", "companion", "suspend", "record"};
List swift_words[] = {"func", "let", "var", "class", "struct", "enum", "protocol", "extension", "import", "return", "if", "else",
                      "guard", "for", "in", "while", "repeat", "switch", "case", "default", "break", "continue", "init", "deinit",
                      "self", "Self", "super", "static", "private", "public", "internal", "fileprivate", "open", "override",
                      "throws", "throw", "try", "catch", "do", "async", "await", "some", "any", "where", "inout"};
List python_words[] = {"def", "class", "return", "if", "elif", "else", "for", "while", "in", "not", "and", "or", "is", "import",
                       "from", "as", "with", "try", "except", "finally", "raise", "lambda", "yield", "pass", "break", "continue",
                       "global", "nonlocal", "async", "await", "assert", "del"};
List ruby_words[] = {"def", "end", "class", "module", "if", "elsif", "else", "unless", "while", "until", "for", "in", "do",
                     "return", "yield", "begin", "rescue", "ensure", "raise", "require", "include", "self", "super", "then",
                     "case", "when", "and", "or", "not", "attr_accessor", "attr_reader"};
List php_words[] = {"function", "return", "if", "else", "elseif", "foreach", "for", "while", "as", "echo", "class", "public",
                    "private", "protected", "static", "new", "use", "namespace", "require", "include", "try", "catch", "throw",
                    "fn", "match", "extends", "implements", "const"};
List shell_words[] = {"if", "then", "else", "elif", "fi", "for", "in", "do", "done", "while", "until", "case", "esac", "function",
                      "return", "export", "local", "echo", "cd", "exit", "source", "set"};
// Kept in lower case; the set turns on `ignore_case`, so "SELECT" matches too. Keywords are tested
// before calls, so "count(" is coloured as a keyword.
List sql_words[] = {"select", "from", "where", "and", "or", "not", "insert", "into", "values", "update", "set", "delete", "create",
                    "table", "drop", "alter", "add", "join", "left", "right", "inner", "outer", "on", "group", "by", "order",
                    "having", "limit", "offset", "as", "distinct", "union", "all", "with", "case", "when", "then", "else", "end",
                    "in", "is", "like", "between", "primary", "key", "references", "index", "default", "asc", "desc", "exists",
                    "count", "sum", "avg", "min", "max"};
// Names without their sign: the scan strips "@" before the lookup, and in "!important" the "!" is
// passed as plain text before the word is met.
List css_words[] = {"important", "media", "import", "keyframes", "supports"};

// Shared by languages with different words for nothing, so "None" is coloured as a constant in C
// or Go as well.
List common[] = {"true", "false", "null", "nil", "None", "True", "False", "undefined"};
List script[] = {"true", "false", "null", "undefined", "NaN", "Infinity"};
List json_literals[] = {"true", "false", "null"};
// Literals are looked up before keys, so in the YAML line "on: push" the word "on" is a constant
// and not a key.
List yaml_literals[] = {"true", "false", "null", "yes", "no", "on", "off"};
List sql_literals[] = {"null", "true", "false"};

// The values fill `Rules` by position: line comments, block comments, strings, multi-line openers,
// keywords, literals, then the flags for "$" variables, keys and ignored case. A field added in
// the middle of the struct would shift the values of these sets. Flags left off are false.
Rules const c_rules{slashes, true, dq_sq, {}, c_words, common};
Rules const cs_rules{slashes, true, dq_sq, {}, cs_words, common};
Rules const go_rules{slashes, true, dq_sq_bt, bt, go_words, common};
// The single quote is no string opener here: in "&'a str" it starts a lifetime, and as a quote it
// would colour the rest of the line.
Rules const rust_rules{slashes, true, dq, {}, rust_words, common};
Rules const ts_rules{slashes, true, dq_sq_bt, bt, ts_words, script};
Rules const kotlin_rules{slashes, true, tdq_dq_sq, tdq, kotlin_words, common};
Rules const swift_rules{slashes, true, tdq_dq, tdq, swift_words, common};
Rules const python_rules{hash, false, python_strings, python_multi, python_words, common};
Rules const ruby_rules{hash, false, dq_sq, {}, ruby_words, common};
Rules const php_rules{php_comments, true, dq_sq, {}, php_words, common, true};
// The same list fills the places for strings and for multi-line openers, so both kinds of shell
// string may run over line ends.
Rules const shell_rules{hash, false, dq_sq, dq_sq, shell_words, {}, true};
Rules const sql_rules{dashes, true, dq_sq, {}, sql_words, sql_literals, false, false, true};
Rules const json_rules{{}, false, dq, {}, {}, json_literals, false, true};
// TOML uses this set too. The key test accepts "=" as well as ":", so "a = 1" gives "a" as a key.
// Its section lines depend on the language name passed to the scan and not on a flag here.
Rules const yaml_rules{hash, false, dq_sq, {}, {}, yaml_literals, false, true};
// There is no line comment marker, so "//" in an unquoted url() does not start a comment.
Rules const css_rules{{}, true, dq_sq, {}, css_words, {}, false, true};

// Names must be lower case and without blanks around them, as `rules_of` compares them exactly.
// The names of markup and Markdown have no place here, since `highlight` takes them before it asks
// for rules.
std::pair<std::string_view, Rules const*> const table[] = {
    {"c", &c_rules},          {"h", &c_rules},          {"cpp", &c_rules},         {"c++", &c_rules},
    {"objc", &c_rules},       {"cs", &cs_rules},        {"c#", &cs_rules},         {"csharp", &cs_rules},
    {"go", &go_rules},        {"rs", &rust_rules},      {"rust", &rust_rules},     {"ts", &ts_rules},
    {"js", &ts_rules},        {"tsx", &ts_rules},       {"jsx", &ts_rules},        {"typescript", &ts_rules},
    {"javascript", &ts_rules}, {"kt", &kotlin_rules},   {"kotlin", &kotlin_rules}, {"java", &kotlin_rules},
    {"swift", &swift_rules},  {"py", &python_rules},    {"python", &python_rules}, {"rb", &ruby_rules},
    {"ruby", &ruby_rules},    {"php", &php_rules},      {"sh", &shell_rules},      {"bash", &shell_rules},
    {"zsh", &shell_rules},    {"shell", &shell_rules},  {"sql", &sql_rules},       {"json", &json_rules},
    {"yml", &yaml_rules},     {"yaml", &yaml_rules},    {"toml", &yaml_rules},     {"css", &css_rules},
    {"scss", &css_rules},
};

}

// Returns the first match, so a name entered twice would use its earlier row. The result points to
// a constant of this unit, and the caller has nothing to release.
Rules const* rules_of(std::string_view name) {
    for (auto const& [n, rules] : table)
        if (n == name)
            return rules;
    return nullptr;
}

}

namespace zorv_ui::editor::highlight {
namespace {
// The lists as the languages' references give them; a slip in copying shows here.
static_assert(std::size(c_words) == 49 && std::size(cs_words) == 50 && std::size(go_words) == 25 && std::size(rust_words) == 36);
// `std::size` counts the entries at compile time, so adding or removing a word stops the build
// until its number here is changed as well.
static_assert(std::size(ts_words) == 52 && std::size(kotlin_words) == 56 && std::size(swift_words) == 45);
static_assert(std::size(python_words) == 32 && std::size(ruby_words) == 31 && std::size(php_words) == 28);
static_assert(std::size(shell_words) == 22 && std::size(sql_words) == 56 && std::size(css_words) == 5);
}
}
