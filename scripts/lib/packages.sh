# Shared by the set-up scripts: install the Debian packages a step needs.
#
#   source scripts/lib/packages.sh
#   install_missing WHO PACKAGE...   installs those not installed yet (as root through
#                                    apt-get); otherwise prints the one sudo line and fails
#   missing_packages PACKAGE...      prints those of them not installed yet

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install_missing() {
  local who="$1"
  shift
  local missing=()
  mapfile -t missing < <(missing_packages "$@")
  install_packages "$who" "${missing[@]}"
}

# Installs exactly the named packages (none: nothing to do).
install_packages() {
  local who="$1"
  shift
  [ $# -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "$who: installing $*"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "$@"
  else
    echo "$who: these packages are missing; install them with:" >&2
    echo "  sudo apt-get install -y $*" >&2
    return 1
  fi
}
