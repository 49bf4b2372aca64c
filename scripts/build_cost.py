#!/usr/bin/env python3
"""What a build cost: CPU time, the slowest and largest units, and the link steps.

    build_cost.py step LOG -- COMMAND...   runs one compile or link step and appends its
                                           CPU time and peak memory to LOG (cmake's
                                           launcher when ZORV_BUILD_COST is on)
    build_cost.py report BUILD [--top N]   prints the cost of the steps BUILD's log holds
    build_cost.py compare OLD NEW [--top N]
                                           prints what changed between two builds' logs:
                                           the totals, and the steps that cost most more
                                           or less, so that a change can see what it adds

A build that measures itself:
    cmake --preset default -DZORV_BUILD_COST=ON
    CCACHE_DISABLE=1 cmake --build --preset default   # cold: every unit compiled
    scripts/build_cost.py report build/default

The log (BUILD/build_cost.log) holds one line per step: its output, wall seconds, CPU
seconds (user and system, of the step and every process it waited for, ccache and the
compiler's own), peak memory in KiB of its largest process, whether it linked, and the
system seconds among the CPU seconds. A unit
ccache answered costs next to nothing and shows as such; CCACHE_DISABLE=1 measures cold.
The report names the units over the aims (60 s of CPU, 1.5 GB) and the link steps over
20 s of wall time.
"""

import argparse
import os
import resource
import subprocess
import sys
import time

UNIT_CPU_LIMIT = 60.0              # seconds
UNIT_MEMORY_LIMIT = 1.5 * 1000**3  # bytes
LINK_WALL_LIMIT = 20.0             # seconds


def output_of(command):
    for i, word in enumerate(command[:-1]):
        if word == '-o':
            return command[i + 1]
    return '?'


def step(log, command):
    linking = not any(word == '-c' for word in command)
    start = time.monotonic()
    status = subprocess.call(command)
    wall = time.monotonic() - start
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    line = '%s\t%.2f\t%.2f\t%d\t%s\t%.2f\n' % (output_of(command), wall, usage.ru_utime + usage.ru_stime,
                                               usage.ru_maxrss, 'link' if linking else 'compile',
                                               usage.ru_stime)
    # One short write in append mode, so that parallel steps don't interleave.
    with open(log, 'a', encoding='utf-8') as f:
        f.write(line)
    return status


def read_log(path):
    steps = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split('\t')
            if len(fields) not in (5, 6):
                continue
            out, wall, cpu, rss, kind = fields[:5]
            system = float(fields[5]) if len(fields) == 6 else 0.0
            # A unit built again (an edit, a second run) counts once, as last built.
            steps[out] = (float(wall), float(cpu), int(rss) * 1024, kind, system)
    return steps


def report(build, top):
    steps = log_of(build)
    units = {k: v for k, v in steps.items() if v[3] == 'compile'}
    links = {k: v for k, v in steps.items() if v[3] == 'link'}
    cpu = sum(v[1] for v in steps.values())
    unit_cpu = sum(v[1] for v in units.values())
    link_cpu = sum(v[1] for v in links.values())
    print('%d units, %d link steps' % (len(units), len(links)))
    print('CPU: %.1f min (units %.1f, links %.1f); on 2 cores about %.0f min, on 4 about %.0f'
          % (cpu / 60, unit_cpu / 60, link_cpu / 60, cpu / 120, cpu / 240))
    system = sum(v[4] for v in steps.values())
    if cpu and system > 0.1 * cpu:
        # The kernel's time, most of it reclaiming memory when the machine runs short:
        # the figures then say more about the machine's load than about the sources.
        print('of which system time: %.1f min (%.0f %%): the machine was short of memory'
              % (system / 60, 100 * system / cpu))
    if units:
        print('largest unit: %.2f GB' % (max(v[2] for v in units.values()) / 1000**3))

    def table(title, rows, value):
        print('\n' + title)
        for out, v in rows[:top]:
            print('  %8s  %6.1f s wall  %5.2f GB  %s' % (value(v), v[0], v[2] / 1000**3, out))

    by_cpu = sorted(units.items(), key=lambda kv: -kv[1][1])
    table('slowest units (CPU):', by_cpu, lambda v: '%.1f s' % v[1])
    table('largest units (peak memory):', sorted(units.items(), key=lambda kv: -kv[1][2]),
          lambda v: '%.1f s' % v[1])
    table('link steps (wall):', sorted(links.items(), key=lambda kv: -kv[1][0]),
          lambda v: '%.1f s' % v[1])

    # CPU by folder of the source: an object lies in its target's folder, under the path
    # of its source there (src/app/CMakeFiles/app.dir/live/live.cpp.o is src/app/live).
    folders = {}
    for out, v in units.items():
        parts = out.split('/')
        key = parts[:2]
        for i, part in enumerate(parts[:-2]):
            if part.endswith('.dir'):
                key = parts[:2] + parts[i + 1:i + 2]
                break
        key = '/'.join(key)
        folders[key] = folders.get(key, 0.0) + v[1]
    print('\nCPU by folder:')
    for key, seconds in sorted(folders.items(), key=lambda kv: -kv[1])[:top]:
        print('  %7.1f min  %s' % (seconds / 60, key))

    over = [(k, v) for k, v in by_cpu if v[1] > UNIT_CPU_LIMIT or v[2] > UNIT_MEMORY_LIMIT]
    slow_links = [(k, v) for k, v in links.items() if v[0] > LINK_WALL_LIMIT]
    print('\nover the aims: %d units over %.0f s of CPU or %.1f GB, %d link steps over %.0f s'
          % (len(over), UNIT_CPU_LIMIT, UNIT_MEMORY_LIMIT / 1000**3, len(slow_links), LINK_WALL_LIMIT))
    for out, v in over:
        print('  %6.1f s  %5.2f GB  %s' % (v[1], v[2] / 1000**3, out))
    for out, v in slow_links:
        print('  link %6.1f s  %s' % (v[0], out))


def log_of(build):
    path = os.path.join(build, 'build_cost.log')
    if not os.path.exists(path):
        sys.exit('build_cost: %s is missing: configure with -DZORV_BUILD_COST=ON and build' % path)
    return read_log(path)


def compare(old_build, new_build, top):
    old, new = log_of(old_build), log_of(new_build)

    def totals(steps):
        units = [v for v in steps.values() if v[3] == 'compile']
        links = [v for v in steps.values() if v[3] == 'link']
        return (sum(v[1] for v in steps.values()) / 60, max((v[1] for v in units), default=0.0),
                max((v[2] for v in units), default=0) / 1000**3, max((v[0] for v in links), default=0.0))

    print('%-8s %9s %14s %14s %14s' % ('', 'CPU min', 'slowest unit', 'largest unit', 'slowest link'))
    for name, steps in (('old', old), ('new', new)):
        cpu, slowest, largest, link = totals(steps)
        print('%-8s %9.1f %12.1f s %11.2f GB %12.1f s' % (name, cpu, slowest, largest, link))
    # A step only one build has (a unit split in two, a new source) counts as 0 in the other.
    changes = []
    for out in set(old) | set(new):
        before = old[out][1] if out in old else 0.0
        after = new[out][1] if out in new else 0.0
        changes.append((after - before, before, after, out))
    changes.sort()
    print('\ncost most more (CPU s, old -> new):')
    for delta, before, after, out in reversed(changes[-top:]):
        if delta > 0:
            print('  %+8.1f  %7.1f -> %7.1f  %s' % (delta, before, after, out))
    print('\ncost most less:')
    for delta, before, after, out in changes[:top]:
        if delta < 0:
            print('  %+8.1f  %7.1f -> %7.1f  %s' % (delta, before, after, out))


def main():
    if len(sys.argv) > 2 and sys.argv[1] == 'step':
        rest = sys.argv[2:]
        if len(rest) < 3 or rest[1] != '--':
            sys.exit('usage: build_cost.py step LOG -- COMMAND...')
        sys.exit(step(rest[0], rest[2:]))
    parser = argparse.ArgumentParser(description='Prints the cost of a build.')
    parser.add_argument('what', choices=['report', 'compare'])
    parser.add_argument('build', nargs='+')
    parser.add_argument('--top', type=int, default=15)
    args = parser.parse_args()
    if args.what == 'compare':
        if len(args.build) != 2:
            parser.error('compare takes the old build and the new one')
        compare(args.build[0], args.build[1], args.top)
    elif len(args.build) != 1:
        parser.error('report takes one build')
    else:
        report(args.build[0], args.top)


if __name__ == '__main__':
    main()
