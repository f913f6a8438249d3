# need TOOL[:PACKAGE] ...: installs the Debian packages of the tools that are
# missing, once, quietly. A fresh CI machine lacks some of them.
need() {
    local missing=()
    for item in "$@"; do
        local tool=${item%%:*} package=${item#*:}
        command -v "$tool" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}
