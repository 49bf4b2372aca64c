#!/usr/bin/env bash
# The keyboard smoke test: the same keys typed into tallowin's text field and into a
# GtkEntry beside it on one Xvfb display, through the X server (xdotool) and GTK's input
# method, with the layout switched by setxkbmap while both run. Each program prints its
# text after every change; after each step both must hold the text the step expects:
# dead keys composing under the German layout, Thai typed on the Thai layout, and
# characters no layout has, which the test types by binding a spare key to each. Last,
# characters no installed face has must show as boxes in the field.
#   keyboard_smoke.sh <path of tallowin-test-views> <path of tallowin-test-text-entry>
set -euo pipefail
program=$1 entry_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="keyboard smoke test"
source "$here/x_session.sh"

window_test ZORV_KEYBOARD_DISPLAY --bus xdotool setxkbmap xmodmap import python3 -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-keyboard-failed.ppm
fail_logs=("$work/log" "$work/entry")
entry_pid=
trap '[ -n "$entry_pid" ] && kill "$entry_pid" 2>/dev/null; end_work' EXIT

setxkbmap us
"$entry_program" >"$work/entry" 2>&1 &
entry_pid=$!
# wait_for_line watches $pid: the entry's, until tallowin starts.
pid=$entry_pid
wait_for_line '^ready$' "$work/entry" "the GtkEntry's window"
pid=
entry_window=$(xdotool search --sync --onlyvisible --name '^tallowin text entry$' | head -1)
# Beside tallowin's window, which takes the screen's top left.
xdotool windowmove --sync "$entry_window" 1250 600

export ZORV_ROOT="$work/root" GTK_A11Y=none
"$program" field >"$work/log" 2>&1 &
pid=$!
read -r field_x field_y < <(until_shown "the text field" --centre-of 808080)
[ -n "${field_y:-}" ] || exit 1
field_window=$(xdotool search --sync --onlyvisible --name '^tallowin' | grep -vx "$entry_window" | head -1)

# The last text a program printed under its label ("field" or "entry").
last_text() { grep "^$1: " "$2" 2>/dev/null | tail -1 | cut -d' ' -f2- || true; }

# Waits until the program's last printed text is the wanted one.
text_is() { got=$(last_text "$1" "$2") && [ "$got" = "$3" ]; }
wait_for_text() {
  local label=$1 want=$3 got=
  text_failed() {
    import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null || true
    fail "after $step the $label holds \"$got\", not \"$want\""
  }
  wait_failed=text_failed wait_until "the $label's text" text_is "$@"
}

# Focuses a window by clicking into it (the field or the entry), waits until X says so,
# and puts the caret at the end of the text (the click put it under the pointer).
focus() {
  local window=$1 x=$2 y=$3
  xdotool mousemove --sync "$x" "$y" click 1
  xdotool windowfocus --sync "$window"
  xdotool key End
}

# The highest keycode the layout leaves without a symbol.
spare_keycode() { xmodmap -pke | awk 'NF == 3 && $3 == "=" { code = $2 } END { print code }'; }

# Types a text holding characters the layout lacks into the program printing under label
# in file, whose text is already before. xdotool would type each such character by
# binding a spare key to it just before the press and unbinding it just after, and a
# program that reads the press only after the unbinding sees another key or none (under
# load GtkEntry lost the last one). So the test binds the spare key itself, one character
# at a time, and unbinds it only once the program shows the character.
type_binding() {
  local label=$1 file=$2 text=$3 shown=$4 spare code char
  spare=$(spare_keycode)
  [ -n "$spare" ] || fail "the layout $layout has no spare key"
  while IFS=$'\t' read -r code char; do
    shown+=$char
    if [ "$((16#$code))" -lt 128 ]; then
      xdotool type "$char"
    else
      xmodmap -e "keycode $spare = U$code U$code"
      xdotool key "U$code"
    fi
    wait_for_text "$label" "$file" "$shown"
  done < <(python3 -c 'import os, sys
for c in os.fsencode(sys.argv[1]).decode("utf-8"):
    sys.stdout.buffer.write(("%04X\t%s\n" % (ord(c), c)).encode("utf-8"))' "$text")
  xmodmap -e "keycode $spare ="
}

# Each step: a layout, how the keys are sent (xdotool key or type, or bind for characters
# the layout lacks), the keys, and the text both programs hold afterwards (the texts of
# all steps so far, joined).
steps=(
  "us|type|plain keys |plain keys "
  "de|key|a b c dead_acute e udiaeresis|abcéü"
  "de|key|space dead_circumflex a dead_acute e dead_grave a space udiaeresis ssharp| âéà üß"
  "th|type| ภาษาไทย| ภาษาไทย"
  "us|bind| naïve résumé| naïve résumé"
  "us|bind| नमस्ते दुनिया| नमस्ते दुनिया"
  "us|bind| ภาษาไทยง่ายนิดเดียว| ภาษาไทยง่ายนิดเดียว"
  "us|bind| 日本語のテキスト| 日本語のテキスト"
)
typed=
for entry in "${steps[@]}"; do
  IFS='|' read -r layout how keys want <<<"$entry"
  step="typing \"$keys\" ($how, layout $layout)"
  before=$typed
  typed+=$want
  for target in entry field; do
    if [ "$target" = entry ]; then
      focus "$entry_window" 1350 630
      file=$work/entry
    else
      focus "$field_window" "$field_x" "$field_y"
      file=$work/log
    fi
    # The layout changes while the program has the keyboard.
    setxkbmap "$layout"
    case $how in
      # shellcheck disable=SC2086
      key) xdotool key --delay 30 $keys ;;
      type) xdotool type --delay 30 "$keys" ;;
      bind) type_binding "$target" "$file" "$keys" "$before" ;;
    esac
    wait_for_text "$target" "$file" "$typed"
  done
done
setxkbmap us
focus "$field_window" "$field_x" "$field_y"
quit_on_ctrl_q

# Characters no installed face has are drawn as boxes, not as an empty gap: a fresh field
# holding only Devanagari shows ink across its width.
"$program" field >"$work/log" 2>&1 &
pid=$!
read -r field_x field_y < <(until_shown "the text field" --centre-of 808080)
[ -n "${field_y:-}" ] || exit 1
field_window=$(xdotool search --sync --onlyvisible --name '^tallowin' | grep -vx "$entry_window" | head -1)
focus "$field_window" "$field_x" "$field_y"
step="typing Devanagari into a fresh field"
layout=us
type_binding field "$work/log" "नमस्ते" ""
wait_for_text field "$work/log" "नमस्ते"
until_shown "boxes for the characters no face has" --ink-columns 30 >/dev/null
quit_on_ctrl_q
echo "keyboard smoke test passed"
