# The Debian packages that CI needs, and a function that installs the ones
# missing, quietly. A fresh CI machine lacks some of them.
build_packages=(cmake g++ make libgtest-dev googletest libbenchmark-dev clang-format)
windows_packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64)
install_packages=(mandoc dpkg-dev fakeroot lintian)
fuzz_packages=(clang libclang-rt-14-dev)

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
