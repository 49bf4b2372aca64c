#!/usr/bin/env bash
# The agent's reply drawn in Chat, in the real window under Xvfb: tallowin beside the local
# cloud service program, with the scripted stand-in of the coding agent, signed in by name.
# The reply's words are read off screenshots of the transcript with tesseract: after the
# first turn (a conversation too short to scroll), after more turns while the transcript
# follows its end (the replies above the newest message too), after a restart, and at the
# top, the middle and the end of kept conversations of 2, 4 and 12 turns.
#   chat_reply.sh <path of tallowin> <path of tallowin-devcloud>
set -euo pipefail
program=$1
cloud_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="chat reply test"
source "$here/x_session.sh"

window_test ZORV_CHAT_REPLY_DISPLAY --bus xdotool import python3 gnome-keyring-daemon tesseract convert -- "$@"
shots_name=chat-reply
source "$here/road_steps.sh"
start_desktop
use_scripted_agent
# tesseract reads the lone "I" before it as a bar.
reply="made a notes app"
# The y of the first (or, with --last, the last) place the words stand in the transcript.
y_of() { local y; read -r _ y <<<"$(place_of "$@" "${transcript[@]}")" && [ -n "$y" ] && echo "$y"; }

begin_step "the first reply"
start_tallowin
sign_in_by_name Ada
ask_for_the_app
xdotool key ctrl+shift+c
wait_until "the card back in Chat" shows "To do" --last "${transcript[@]}"
wait_until "the reply's words in the transcript" shows "$reply" "${transcript[@]}"
keep_shot 1-reply

# Each turn's message, then its reply below it: the transcript follows its end, and the
# replies above the newest message are drawn as well.
begin_step "more turns"
for n in 1 2 3; do
  # The composer's field is found by its send button: while the keyboard holds focus there
  # the field is ringed, and its placeholder inside the ring is no text the reader can find.
  shoot
  send=$(python3 "$here/road_look.py" colour "$work/shot.ppm" ff4f00 --in 560 780 880 120) ||
    fail_step "no composer with its send button"
  read -r sx sy <<<"$send"
  xdotool mousemove --window "$window" $((sx - 300)) "$sy" click 1
  xdotool type --delay 20 "Make it blue $n"
  xdotool key Return
  asked_at=
  reply_below() {
    asked_at=$(y_of "Make it blue $n") || return 1
    local replied_at
    replied_at=$(y_of "$reply" --last) && [ "$replied_at" -gt "$asked_at" ]
  }
  wait_until "the reply to message $n below it" reply_below
  keep_shot "2-turn-$n"
done
above_newest() { local y; y=$(y_of "$reply") && [ "$y" -lt "$asked_at" ]; }
wait_until "a reply drawn above the newest message" above_newest

begin_step "start again"
quit_on_ctrl_q
start_tallowin
wait_until "the app in the sidebar" shows "To do" "${apps_list[@]}"
xdotool key ctrl+shift+c
wait_until "the kept conversation's newest message" shows "Make it blue 3" "${transcript[@]}"
wait_until "the kept reply below it" reply_below
keep_shot 3-again
quit_on_ctrl_q

# Kept conversations of 2, 4 and 12 turns, each the space's newest in its own start: the
# words of both paragraphs of the replies shown at the transcript's end, at its very top
# (the wheel up past it) and in its middle.
names=(alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima)
kept=$(find "$ZORV_ROOT" -path '*/conversations/*.json' -print -quit)
[ -n "$kept" ] || fail_step "no kept conversation"
# Both paragraphs of the reply to the n-th message, below it.
reply_shown() {
  local asked replied kept_y
  asked=$(y_of "Make the ${names[$1]} part") || return 1
  replied=$(y_of "Made the ${names[$1]} part") && kept_y=$(y_of "The ${names[$1]} part keeps") &&
    [ "$replied" -gt "$asked" ] && [ "$kept_y" -gt "$replied" ]
}
wheel() { xdotool mousemove --window "$window" 1000 450 click --repeat "$2" --delay 5 "$1"; }
# The message's words in the upper half of the transcript, moving the wheel down until then.
message_high() {
  local y
  if y=$(y_of "Make the ${names[$1]} part") && [ "$y" -lt 450 ]; then return 0; fi
  wheel 5 3
  return 1
}
for turns in 2 4 12; do
  begin_step "$turns turns"
  python3 "$here/chat_seed.py" "$kept" "$turns"
  start_tallowin
  wait_until "the app in the sidebar" shows "To do" "${apps_list[@]}"
  xdotool key ctrl+shift+c
  last=$((turns - 1))
  wait_until "the last reply of $turns turns, at the end" reply_shown "$last"
  keep_shot "4-$turns-end"
  # Far more wheel steps up than the transcript is long: it stands at its very top.
  wheel 4 $((turns * 30))
  wait_until "the first message of $turns turns" shows "Make the alpha part" "${transcript[@]}"
  wait_until "the first reply of $turns turns, at the top" reply_shown 0
  wait_until "the second reply of $turns turns, at the top" reply_shown 1
  keep_shot "4-$turns-top"
  # Two turns fit the window: their top is their middle.
  if [ "$turns" -gt 2 ]; then
    middle=$((turns / 2))
    wait_until "message $middle of $turns turns high in the transcript" message_high "$middle"
    wait_until "reply $middle of $turns turns, in the middle" reply_shown "$middle"
    keep_shot "4-$turns-middle"
  fi
  quit_on_ctrl_q
done

begin_step end
say_times
echo "chat reply test passed"
