#!/bin/sh
# Runs an editor as a user who followed README.md: the README's setup for
# the editor, taken from between its comments, is the user's init file, and
# the server is the quillet-lsp found on PATH, as the setup names it; then
# the session checks what the editor shows. The user's home is a folder of
# the test's own, and the session works on copies of the programs in it.
#
# Usage: run_editor.sh neovim|emacs README.md SERVER_FOLDER EDITOR SESSION PROGRAM
set -eu
kind=$1 readme=$2 server_folder=$3 editor=$4 session=$5 program=$6

work=$PWD/$kind
rm -rf "$work"
mkdir -p "$work/home"
cp "$program" "$work/PROG.BAS"

# The fenced block between <!-- setup: KIND --> and <!-- end of setup: KIND -->.
init=$work/home/init
awk -v start="<!-- setup: $kind -->" -v stop="<!-- end of setup: $kind -->" '
    $0 == start { inside = 1; next }
    $0 == stop { inside = 0 }
    inside && !/^```/ { print }' "$readme" >"$init"
if ! [ -s "$init" ]; then
    echo "README.md has no setup for $kind between its comments" >&2
    exit 1
fi

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_STATE_HOME="$work/home/state" XDG_CACHE_HOME="$work/home/cache"
export PATH="$server_folder:$PATH" QUILLET_PROGRAM="$work/PROG.BAS"
cd "$work"
case $kind in
    neovim)
        mv "$init" "$init.lua"
        exec "$editor" --headless -u "$init.lua" -c "luafile $session"
        ;;
    emacs)
        # An Emacs started for a user activates the installed packages
        # before it loads the init file; one in batch mode does not.
        mv "$init" "$init.el"
        exec "$editor" --batch --eval '(package-activate-all)' -l "$init.el" -l "$session"
        ;;
esac
echo "no such editor: $kind" >&2
exit 1
