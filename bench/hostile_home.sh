#!/usr/bin/env bash
# A home of values no real log holds, to look at how the interface draws them.
#
#   bench/hostile_home.sh <generate_home> <out dir> [now, ISO 8601 UTC]
#
# On a small generated home (1 MB, seed 7, ending at `now`, 2026-12-15T12:40:00Z unless
# given) it writes:
#   - ~/.claude.json with a plan name of 10,000 characters of right-to-left text and emoji,
#     fetched two minutes before `now`, one window used 250 % and one resetting on
#     Jan 1, 2031;
#   - a Claude Code session of one hour before `now` whose 120,000 responses of 10^14 tokens
#     (two models, 6 × 10^18 each) take the day's totals past the 64-bit bound;
#   - a Codex rollout whose rate limits are stamped a year after `now`.
# Needs GNU date.
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,14p' "$0" >&2; exit 2; }
generate="$1"
out="$2"
now="${3:-2026-12-15T12:40:00Z}"

"$generate" --size 1MB --seed 7 --now "$now" --out "$out" >/dev/null

now_s="$(date -u -d "$now" +%s)"
iso() { date -u -d "@$1" +%Y-%m-%dT%H:%M:%S.000Z; }

# 400 times a unit of 25 characters: Arabic and Hebrew words, a family emoji (one character
# on screen, seven code points) and spaces.
unit='خطة ماكس 👨‍👩‍👧‍👦 פרו מקס '
name=''
for ((i = 0; i < 400; i++)); do name+="$unit"; done

account='0b9b3f3e-6d1c-4a55-9d43-2f7c1a3e5b11'
cat >"$out/.claude.json" <<EOF
{
  "numStartups": 3,
  "oauthAccount": {"accountUuid": "$account", "emailAddress": "dev@example.com",
                   "displayName": "dev", "planDisplayName": "$name"},
  "cachedUsageUtilization": {"fetchedAtMs": $(((now_s - 120) * 1000)), "accountUuid": "$account",
    "utilization": {
      "five_hour": {"utilization": 250, "resets_at": "$(iso $((now_s / 18000 * 18000 + 18000)))"},
      "seven_day": {"utilization": 12, "resets_at": "2031-01-01T05:00:00.000Z"}}}
}
EOF

project="$out/.claude/projects/-home-dev-hostile"
mkdir -p "$project"
stamp="$(iso $((now_s - 3600)))"
# The readers take at most 10^14 tokens per counter, so the bound takes many responses.
awk -v stamp="$stamp" 'BEGIN {
  for (i = 0; i < 60000; i++) {
    split("claude-opus-4-7 claude-sonnet-4-5", models, " ")
    for (m = 1; m <= 2; m++) {
      printf "{\"type\":\"assistant\",\"sessionId\":\"hostile\",\"cwd\":\"/home/dev/hostile\",\"message\":{\"id\":\"msg-%d-%d\",\"model\":\"%s\",\"usage\":{\"input_tokens\":100000000000000,\"output_tokens\":5}},\"requestId\":\"req-%d-%d\",\"timestamp\":\"%s\"}\n", m, i, models[m], m, i, stamp
    }
  }
}' >"$project/hostile.jsonl"

ahead=$((now_s + 365 * 86400))
rollouts="$out/.codex/sessions/$(date -u -d "@$ahead" +%Y/%m/%d)"
mkdir -p "$rollouts"
{
  printf '{"timestamp":"%s","type":"session_meta","payload":{"id":"hostile-ahead","cwd":"/home/dev/hostile"}}\n' "$(iso "$ahead")"
  printf '{"timestamp":"%s","type":"event_msg","payload":{"type":"token_count","info":null,"rate_limits":{"limit_id":"codex","limit_name":null,"primary":{"used_percent":40.0,"window_minutes":300,"resets_at":%d},"secondary":{"used_percent":20.0,"window_minutes":10080,"resets_at":%d},"credits":null,"plan_type":"pro"}}}\n' \
    "$(iso "$ahead")" $((ahead + 3600)) $((ahead + 3 * 86400))
} >"$rollouts/rollout-$(date -u -d "@$ahead" +%Y-%m-%dT%H-%M-%S)-hostile-ahead.jsonl"
