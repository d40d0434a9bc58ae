#!/usr/bin/env bash
# The README's commands as a new user meets them: its two Debian routes (the package, and the
# build-and-run with the install into /usr/local), their commands taken from the README itself,
# then the uninstall of the prefix, in a minimal Debian root (mmdebstrap --variant=minbase, from
# this machine's apt sources), as a normal user with sudo and no locale set. After the install,
# the build folder must hold nothing of root's and `rm -rf build` must work as the user. Skipped,
# with the reason, where this machine cannot make such a root: not root, no mmdebstrap, no apt
# sources, no way to the archive. With --developers, the developers' tools and their command that
# builds and runs every test follow, in the same root and as the same user (by hand: it takes
# longer than CI's check should); apt-get's question there is answered yes.
set -euo pipefail
developers=${1:-}
cd "$(dirname "$0")/.."
. .ci/readme_facts.sh
top=$PWD
say() { printf '== %s\n' "$*"; }
skip() { printf 'the README on a bare Debian: skipped: %s\n' "$*"; exit 0; }
fail() { printf 'the README on a bare Debian: failed: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || skip "not root: mmdebstrap's root mode and chroot need root"
command -v mmdebstrap >/dev/null || skip "no mmdebstrap (apt-get install mmdebstrap)"
command -v git >/dev/null && git -C "$top" rev-parse --git-dir >/dev/null 2>&1 ||
  skip "no git checkout to clone"
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && grep -qE '^(deb |URIs:)' "$f" && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || skip "no apt sources configured on this machine"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || skip "no Debian release named in /etc/os-release"
# The first archive's host answers on its port, or there is no way to it.
uri=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p; s/^deb \(\[[^]]*\] \)\?\([^ ]*\).*/\2/p' "${sources[@]}" | head -n 1)
host=$(echo "$uri" | sed -n 's|^\(https\?\)://\([^/:]*\).*|\2|p')
port=$(case "$uri" in https:*) echo 443 ;; *) echo 80 ;; esac)
[ -n "$host" ] && timeout 20 bash -c "exec 3<>/dev/tcp/$host/$port" 2>/dev/null ||
  skip "no way to the archive ($uri)"

# The README's commands of a section: its lines indented by four spaces, up to the next heading.
commands_of() {
  awk -v heading="$1" '$0 == heading { inside = 1; next } inside && /^#/ { exit }
                       inside && /^    [^ ]/ { sub(/^    /, ""); print }' README.md
}
package_route=$(commands_of '### From the Debian package (Debian 12 or later)')
source_route=$(commands_of '### From source')
uninstall=$(commands_of '## Uninstall' | grep '/usr/local')
developer_commands=""
[ "$developers" = --developers ] && developer_commands=$(commands_of '## For developers')
[ -n "$package_route" ] && [ -n "$source_route" ] && [ -n "$uninstall" ] ||
  fail "the README's routes or the uninstall of /usr/local not found"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The user's checkout: a clone of this one's commit.
git clone -q "$top" "$work/tree"

# The user's steps: each command as the README writes it, with its time; between them what the
# README promises of the build folder and the uninstall.
{
  echo 'set -euo pipefail'
  echo 'cd ~/vornel'
  # Each command's last lines are shown, all of them when it failed.
  # (all of them with a second argument, as for the developers' long runs).
  echo 'step() { local start=$SECONDS; printf "\n$ %s\n" "$1"; if bash -euo pipefail -c "$1" > ~/out.txt 2>&1; then if [ -n "${2:-}" ]; then cat ~/out.txt; else tail -n 8 ~/out.txt; fi; printf "(%s s)\n" $((SECONDS - start)); else cat ~/out.txt; echo "FAILED: $1"; exit 1; fi; }'
  echo 'printf "as %s, LANG=%s LC_ALL=%s\n" "$(id -un)" "${LANG-unset}" "${LC_ALL-unset}"'
  while IFS= read -r line; do printf 'step %q\n' "$line"; done <<< "$package_route"
  echo 'dpkg -s vornel | grep -q "^Status: install ok installed" || { echo "FAILED: no vornel package installed"; exit 1; }'
  while IFS= read -r line; do printf 'step %q\n' "$line"; done <<< "$source_route"
  echo 'theirs=$(find build ! -user "$(id -un)"); [ -z "$theirs" ] || { echo "FAILED: in build/ after the install, not the user'"'"'s: $theirs"; exit 1; }'
  echo '[ "$(/usr/local/bin/vornel --version)" = "vornel '"$(project_version)"'" ] || { echo "FAILED: /usr/local/bin/vornel"; exit 1; }'
  echo 'man vornel 2>&1 >/dev/null | { ! grep .; } || { echo "FAILED: man vornel said the above"; exit 1; }'
  echo 'step "rm -rf build"'
  while IFS= read -r line; do printf 'step %q\n' "$line"; done <<< "$uninstall"
  echo 'left=$(find /usr/local -name "*vornel*"); [ -z "$left" ] || { echo "FAILED: left after the uninstall: $left"; exit 1; }'
  while IFS= read -r line; do
    case "$line" in
      "sudo apt-get install "*) printf 'step %q all\n' "echo y | $line" ;;
      ?*) printf 'step %q all\n' "$line" ;;
    esac
  done <<< "$developer_commands"
  echo 'echo; echo "the README on a bare Debian: every command passed"'
} > "$work/steps.sh"

say "a minimal Debian $suite (mmdebstrap --variant=minbase, sudo), the user ann with sudo, LANG unset"
start=$SECONDS
mmdebstrap --variant=minbase --mode=root --include=sudo --quiet \
  --customize-hook='chroot "$1" useradd --create-home --shell /bin/bash --groups sudo ann' \
  --customize-hook='echo "ann ALL=(ALL) NOPASSWD: ALL" > "$1/etc/sudoers.d/ann"' \
  --customize-hook='echo "127.0.1.1 $(hostname)" >> "$1/etc/hosts"' \
  --customize-hook='mkdir "$1/home/ann/vornel"' \
  --customize-hook="sync-in $work/tree /home/ann/vornel" \
  --customize-hook="copy-in $work/steps.sh /home/ann" \
  --customize-hook='chroot "$1" chown -R ann:ann /home/ann' \
  --customize-hook='chroot "$1" runuser -u ann -- env -i HOME=/home/ann USER=ann LOGNAME=ann SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin bash /home/ann/steps.sh < /dev/null' \
  "$suite" "$work/root" "${sources[@]}" || fail "a command above failed (or the root was not made)"
say "the README on a bare Debian: $((SECONDS - start)) s in all"
