#!/usr/bin/env python3
"""cmake/unity_groups.py over planted sources: which of them may share a unity group."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'cmake', 'unity_groups.py')


def groups(*sources, batch=8):
    """The group number of each planted source, in order."""
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for i, text in enumerate(sources):
            path = os.path.join(folder, 'source_%d.cpp' % i)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
            paths.append(path)
        out = subprocess.run([sys.executable, SCRIPT, str(batch)] + paths, check=True, capture_output=True,
                             text=True).stdout
        return [int(line) for line in out.split()]


# A source whose call of a function declared in its header would find another source's
# anonymous helper of the same name first, once both are one translation unit.
CALLS_DECLARED = '''#include "scan.h"
namespace ui::inlines {
namespace {
struct Reader { char32_t before(std::string_view s) { return scalar_before(s, 0); } };
}
}
'''
KEEPS_HELPER = '''namespace ui::inlines {
namespace {
char32_t scalar_before(std::string_view s, std::size_t at) { return 0; }
}
int fill() { return 1; }
}
'''


class Grouping(unittest.TestCase):
    def test_which_sources_share_a_group(self):
        cases = [
            ('unrelated sources', ['int a() { return 1; }\n', 'int b() { return 2; }\n'], True),
            ('the same name at namespace scope', ['namespace { int size() { return 1; } }\n',
                                                  'namespace { int size() { return 2; } }\n'], False),
            ('an anonymous helper named by the other source', [KEEPS_HELPER, CALLS_DECLARED], False),
            ('the same, the other way round', [CALLS_DECLARED, KEEPS_HELPER], False),
            ('a static helper named by the other source', ['static int twice(int x) { return 2 * x; }\n',
                                                           'int f() { return twice(3); }\n'], False),
            ('a helper named only after a qualifier', ['namespace { int twice(int x) { return 2 * x; } }\n',
                                                       'int f() { return other::twice(3) + s.twice; }\n'], True),
            ('a namespace alias the other source lacks', ['namespace json = core::json;\nint a();\n',
                                                          'int f() { return json::size(); }\n'], False),
            ('the same alias in both', ['namespace json = core::json;\nint a();\n',
                                        'namespace json = core::json;\nint f() { return json::size(); }\n'], True),
            ('a using-declaration the other source lacks', ['using core::quoted;\nint a();\n',
                                                            'std::string f() { return quoted("x"); }\n'], False),
            ('different using-directives', ['using namespace a;\nint x();\n', 'int y();\n'], False),
            ('a source of Boost.Asio', ['#include <boost/asio/io_context.hpp>\nint x();\n', 'int y();\n'], False),
            ('a long source', ['int x();\n' + '// more\n' * 700, 'int y();\n'], False),
        ]
        for what, sources, together in cases:
            with self.subTest(what):
                numbers = groups(*sources)
                self.assertEqual(numbers[0] == numbers[1], together, numbers)

    def test_a_group_holds_at_most_the_batch(self):
        self.assertEqual(groups(*['int f%d();\n' % i for i in range(5)], batch=2), [0, 0, 1, 1, 2])


if __name__ == '__main__':
    unittest.main()
