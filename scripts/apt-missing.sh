# installMissing PACKAGE...: installs with apt-get those of the Debian packages named that are not installed
# yet, and does nothing when all are. Sourced by scripts/install-deps.sh and scripts/install-test-deps.sh.
installMissing() {
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
