#!/bin/bash
# The week start's first choice under generated en_US.UTF-8 and de_DE.UTF-8 locales. The
# expected day comes from the locale's own data: `locale first_weekday week-1stday`, turned
# into a weekday name by python3's datetime. Skipped (77) without localedef or its sources.
set -euo pipefail
tests="$1"
python="$2"
command -v localedef >/dev/null && command -v locale >/dev/null || exit 77
[ -e /usr/share/i18n/locales/en_US ] && [ -e /usr/share/i18n/locales/de_DE ] || exit 77
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
for name in en_US de_DE; do
  localedef -i "$name" -f UTF-8 "$folder/$name.UTF-8" 2>/dev/null || exit 77
  read -r first base < <(LOCPATH="$folder" LC_ALL="$name.UTF-8" locale first_weekday week-1stday | tr '\n' ' '; echo)
  day="$("$python" -c "import datetime,sys; b=datetime.date(int(sys.argv[2][:4]), int(sys.argv[2][4:6]), int(sys.argv[2][6:])); print((b + datetime.timedelta(days=int(sys.argv[1]) - 1)).strftime('%A'))" "$first" "$base")"
  echo "$name: $day"
  LOCPATH="$folder" LC_ALL="$name.UTF-8" ZORV_WEEK_FIRST_DAY="$day" \
    "$tests" --gtest_filter=SettingsWeekStart.* --gtest_brief=1
done
