# The Debian packages that CI needs, and a function that installs the ones
# missing, quietly. A fresh CI machine lacks some of them.
build_packages=(cmake g++ make libgtest-dev googletest libbenchmark-dev clang-format-14
    nlohmann-json3-dev)
# The editors the language server is tried in.
editor_packages=(neovim emacs-nox elpa-eglot)
windows_packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64)
install_packages=(mandoc dpkg-dev fakeroot lintian)
fuzz_packages=(clang libclang-rt-14-dev)
# The web page: emscripten (which brings Node), the browser its test drives.
# npm comes with some builds of Node and is a package of its own in Debian,
# so it is installed only where the command is missing.
web_packages=(emscripten chromium)
# The VS Code extension's test: code-server builds a native module against
# Kerberos as it installs; Chromium drives it.
vscode_packages=(libkrb5-dev chromium)

install_missing_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [[ ${#missing[@]} -eq 0 ]] && return
    echo "installing ${missing[*]}"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing_commands() {
    local entry command package wanted=()
    for entry in "$@"; do
        read -r command package <<<"$entry"
        command -v "$command" >/dev/null || wanted+=("$package")
    done
    [[ ${#wanted[@]} -eq 0 ]] || install_missing_packages "${wanted[@]}"
}
