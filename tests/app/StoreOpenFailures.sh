#!/usr/bin/env bash
# A save that cannot be opened ends the game and the driver with their one clear message and exit code
# 1: never a crash, never a run on a store in memory that is thrown away, never a fresh game over a
# save that is only out of reach. One case per cause; the save that was there is left as it was.
#
# usage: StoreOpenFailures.sh BINARY [ARGS...]   (merlon-drive, or merlon with its window options)
set -uo pipefail
binary=("$@")
work=$(mktemp -d /tmp/merlon-openfail-XXXXXX)
chmod 0755 "$work"
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0

# Root passes every permission check, so permission cases run as "nobody" when we are root.
if [ "$(id -u)" = 0 ]; then
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    player_uid=65534
else
    as_player=()
    player_uid=$(id -u)
fi

# A save of a played game, made by the driver itself.
make_save() {
    local dir=$1
    mkdir -p "$dir"
    printf 'store set Coins int 1234\nquit\n' | "${DRIVE_FOR_SETUP}" --store "$dir/save.db" >/dev/null 2>&1
}

# run NAME EXPECTED_TEXT COMMAND...: the command must exit 1 and say EXPECTED_TEXT on stderr.
check() {
    local name=$1 expected=$2 dir=$3
    shift 3
    local out="$work/$name.err"
    # Through a pipe: a file-size limit of 0 would refuse the message itself if it went to a file.
    "$@" 2>&1 >/dev/null </dev/null | cat >"$out"
    local code=${PIPESTATUS[0]}
    if [ "$code" != 1 ]; then
        echo "FAIL $name: exit code $code (want 1)"; sed 's/^/  | /' "$out" | head -20; failures=$((failures + 1)); return
    fi
    if ! grep -qF -- "$expected" "$out"; then
        echo "FAIL $name: stderr lacks \"$expected\""; sed 's/^/  | /' "$out" | head -20; failures=$((failures + 1)); return
    fi
    if ls "$dir" | grep -q corrupt; then
        echo "FAIL $name: a save was set aside:"; ls -l "$dir"; failures=$((failures + 1)); return
    fi
    echo "ok   $name: $(head -1 "$out")"
}

game() { "${binary[@]}" --store "$1/save.db"; }

# 1. Another running copy holds the save.
d="$work/held"; make_save "$d"
check held "another running copy" "$d" flock "$d/save.db.lock" "${binary[@]}" --store "$d/save.db"

# 2. The save's folder is read-only for the player.
d="$work/readonly"; make_save "$d"; rm -f "$d/save.db.lock"
chown -R 0 "$d" 2>/dev/null; chmod 0555 "$d"
check readonly-folder "permission problem" "$d" "${as_player[@]}" "${binary[@]}" --store "$d/save.db"
chmod 0755 "$d"

# 3. The lock file may not be opened by the player.
d="$work/lock"; make_save "$d"
chown "$player_uid" "$d" "$d/save.db"; chmod 0700 "$d"; chmod 0600 "$d/save.db"
chown 0 "$d/save.db.lock" 2>/dev/null; chmod 0000 "$d/save.db.lock"
check unreadable-lock "permission problem" "$d" "${as_player[@]}" "${binary[@]}" --store "$d/save.db"

# 4. The save itself may not be read by the player: refused, not moved aside for a fresh game.
d="$work/unreadable"; make_save "$d"
before=$(sha256sum "$d/save.db" | cut -d' ' -f1)
chown "$player_uid" "$d"; chmod 0700 "$d"; chmod 0000 "$d/save.db"; chown 0 "$d/save.db" 2>/dev/null
rm -f "$d/save.db.lock"
check unreadable-save "permission problem" "$d" "${as_player[@]}" "${binary[@]}" --store "$d/save.db"
chmod 0600 "$d/save.db"
if [ "$(sha256sum "$d/save.db" | cut -d' ' -f1)" != "$before" ]; then
    echo "FAIL unreadable-save: the save changed"; failures=$((failures + 1))
fi

# 5. The disk takes no byte at the first start (a file-size limit of 0 refuses every write, as a full
# disk does; the signal it raises is ignored so the write fails as on a full disk).
d="$work/full"; mkdir -p "$d"
check full-disk "cannot" "$d" bash -c 'trap "" XFSZ; ulimit -f 0; exec "$@"' full "${binary[@]}" --store "$d/save.db"

# 6. The save is a symbolic link (to a file of the system's, to nowhere): not a save. The target keeps
# its bytes and its mode, and a link to nowhere does not bring its target into being.
d="$work/link"; mkdir -p "$d"
printf 'root:x:0:0:root:/root:/bin/bash\n' >"$work/system-file"; chmod 0644 "$work/system-file"
before=$(sha256sum "$work/system-file" | cut -d' ' -f1)
ln -s "$work/system-file" "$d/save.db"
check linked-save "symbolic link" "$d" "${binary[@]}" --store "$d/save.db"
if [ "$(sha256sum "$work/system-file" | cut -d' ' -f1)" != "$before" ] ||
    [ "$(stat -c %a "$work/system-file")" != 644 ]; then
    echo "FAIL linked-save: the link's target changed"; failures=$((failures + 1))
fi
d="$work/dangling"; mkdir -p "$d"
ln -s "$work/nowhere" "$d/save.db"
check dangling-save "symbolic link" "$d" "${binary[@]}" --store "$d/save.db"
if [ -e "$work/nowhere" ]; then
    echo "FAIL dangling-save: the link's target was created"; failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all causes end cleanly"
