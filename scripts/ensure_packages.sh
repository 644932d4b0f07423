# Sourced by play.sh and test.sh: installs the Debian packages given that are missing, as root
# or through sudo, and says what to do when neither is possible. Messages go to stderr.
ensure_packages() {
    local who missing=() p
    who=$(basename "$0")
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "$who: these packages are missing: ${missing[*]}" >&2
            echo "$who: run as root, or install them with: apt-get install ${missing[*]}" >&2
            exit 1
        fi
    fi
    echo "$who: installing ${missing[*]}" >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}
