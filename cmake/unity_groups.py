#!/usr/bin/env python3
"""Sorts the sources of one target into unity groups.

    unity_groups.py <batch size> <source>...

Prints one group number per source, in the order given. A group holds at most <batch
size> sources that open the same namespaces (`using namespace`), so that no source sees
names through a directive of another, and no two of them declare the same name at
namespace scope: each file's own helpers, in an anonymous namespace, would clash or, for
functions, overload each other, and a call in one file could quietly pick the other
file's. Nor does a group hold a source that uses a name another source keeps to itself
(in an anonymous namespace, or static): in the group both anonymous namespaces are one,
and an unqualified call of the first would find the second's helper before the function
it meant, which may take the same arguments. A namespace alias or using-declaration at
namespace scope reaches the sources after it too: a source that names the same word
unqualified, without the same alias of its own, is kept apart.

A source that includes Boost.Asio or Beast itself compiles alone: its coroutines and
handlers are instantiated in it, and two such sources in one group would take more time
and memory than a unit should. So does a source of more than LONG_SOURCE lines: it is a
unit's work by itself, and beside others it would make a unit too large for the memory of
a small machine.
"""

import re
import sys

RAW_STRING = re.compile(r'R"([^(\s]*)\(')
FIRST_CALL = re.compile(r'\b(\w+)\s*\(')
TYPE_NAME = re.compile(r'\b(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)')
ALIAS_NAME = re.compile(r'^using\s+(\w+)\s*=')
LAST_NAME = re.compile(r'(\w+)\s*(?:\[[^\]]*\]\s*)*$')
NAMESPACE_HEAD = re.compile(r'(\bnamespace\b[\w:\s]*|\bextern\s*"C"\s*)$')
LONG_SOURCE = 600  # lines
HEAVY_INCLUDE = re.compile(r'^\s*#\s*include\s*<boost/(?:asio|beast)\b', re.MULTILINE)
# An identifier not reached through `::`, `.` or `->`: one found by unqualified lookup.
UNQUALIFIED = re.compile(r'(?<![\w:.>])(?<!::)(?<!->)\s*\b([A-Za-z_]\w*)')
NAMESPACE_ALIAS = re.compile(r'^namespace\s+(\w+)\s*=\s*([\w:\s]+)$')
USING_DECLARATION = re.compile(r'^using\s+(?!namespace\b)((?:::)?[\w:]*::(\w+))$')
USING_NAMESPACE = re.compile(r'\busing\s+namespace\s+([\w:]+)\s*;')
NOT_DECLARATIONS = ('typedef', 'static_assert', 'return', 'friend', 'namespace', 'extern "C"')


def code_only(text):
    """The text with comments, string and character literals and preprocessor lines
    blanked, so braces and parentheses are only the code's."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n:
                    i += 1
                i += 1
            continue
        if c == '/' and text.startswith('//', i):
            while i < n and text[i] != '\n':
                i += 1
            continue
        if c == '/' and text.startswith('/*', i):
            end = text.find('*/', i + 2)
            i = n if end < 0 else end + 2
            out.append(' ')
            continue
        raw = RAW_STRING.match(text, i) if c == 'R' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')) else None
        if raw:
            end = text.find(')' + raw.group(1) + '"', raw.end())
            i = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""')
            continue
        if c in '"\'' and not (c == '\'' and i > 0 and text[i - 1].isalnum()):  # 1'000'000
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            out.append('""')
            continue
        if c == '\n':
            line_start = True
        elif not c.isspace():
            line_start = False
        out.append(c)
        i += 1
    return ''.join(out)


def declared_name(statement):
    """The name a namespace-scope statement (the text before its `{` or `;`) declares:
    a function, a type, an alias or a variable; none for anything else."""
    head = ' '.join(statement.split())
    if not head or head.startswith(NOT_DECLARATIONS) or 'operator' in head:
        return None
    if head.startswith('template'):
        head = re.sub(r'^template\s*<[^{;]*?>\s*(?=[A-Za-z_])', '', head)
    alias = ALIAS_NAME.match(head)
    if alias:
        return alias.group(1)
    if head.startswith('using'):
        return None  # a using-declaration or directive
    kind = TYPE_NAME.match(head)
    if kind and '(' not in head[:kind.start()]:
        return kind.group(1)
    call = FIRST_CALL.search(head)
    equals = head.find('=')
    if call and (equals < 0 or call.start() < equals):
        name = call.group(1)
        if name[0].isupper() and name.upper() == name:
            return None  # a macro: TEST, TEST_F, INSTANTIATE_TEST_SUITE_P
        return name
    variable = LAST_NAME.search(head[:equals] if equals >= 0 else head)
    return variable.group(1) if variable else None


def namespace_names(text):
    """The names declared at namespace scope; those among them a file keeps to itself
    (declared in an anonymous namespace, or static); and the file's namespace aliases and
    using-declarations at namespace scope, as the word each brings in and what it names."""
    names, local, aliases = set(), set(), {}
    code = code_only(text)
    blocks = []  # 'named' or 'anonymous' for a namespace's braces, None for any other
    statement = []

    def declare(head):
        flat = ' '.join(head.split())
        alias = NAMESPACE_ALIAS.match(flat) or USING_DECLARATION.match(flat)
        if alias:
            word, target = (alias.group(1), alias.group(2)) if flat.startswith('namespace') else (alias.group(2), alias.group(1))
            aliases[word] = ''.join(target.split()).lstrip(':')
            return
        name = declared_name(head)
        if name:
            names.add(name)
            if 'anonymous' in blocks or flat.split()[:1] == ['static']:
                local.add(name)

    for c in code:
        at_namespace_scope = None not in blocks
        if c == '{':
            head = ''.join(statement)
            is_namespace = at_namespace_scope and bool(NAMESPACE_HEAD.search(head.strip()))
            if at_namespace_scope and not is_namespace:
                declare(head)
            if is_namespace:
                blocks.append('anonymous' if head.split() == ['namespace'] else 'named')
            else:
                blocks.append(None)
            statement = []
        elif c == '}':
            if blocks:
                blocks.pop()
            statement = []
        elif c == ';':
            if at_namespace_scope:
                declare(''.join(statement))
            statement = []
        elif at_namespace_scope:
            statement.append(c)
    return names, local, aliases


class Source:
    def __init__(self, text):
        code = code_only(text)
        self.opened = frozenset(USING_NAMESPACE.findall(code))
        self.names, self.local, self.aliases = namespace_names(text)
        self.uses = set(UNQUALIFIED.findall(code))
        self.alone = bool(HEAVY_INCLUDE.search(text)) or text.count('\n') > LONG_SOURCE

    def reaches(self, other):
        """Whether this source's own declarations would change what a name in other means."""
        if self.local & other.uses:
            return True
        return any(word in other.uses and other.aliases.get(word) != target for word, target in self.aliases.items())

    def may_join(self, other):
        return (self.opened == other.opened and not (self.names & other.names) and not self.reaches(other)
                and not other.reaches(self))


def main():
    batch = int(sys.argv[1])
    groups = []  # the sources of each group
    for path in sys.argv[2:]:
        with open(path, encoding='utf-8') as f:
            source = Source(f.read())
        for index, members in enumerate(groups):
            if (not source.alone and len(members) < batch and not members[0].alone
                    and all(source.may_join(member) for member in members)):
                members.append(source)
                break
        else:
            index = len(groups)
            groups.append([source])
        print(index)


if __name__ == '__main__':
    main()
