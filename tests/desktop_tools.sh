# Sourced by the tests that read the real window over the accessibility bus. requireDesktopTools [TOOL...]
# exits 77 (a skip) where Xvfb is missing, and 1, naming them, where any of the rest is missing: the
# accessibility bus launcher (sets $launcher), dbus-run-session, Debian's python3 with pyatspi (sets $python,
# the python3 that python3-pyatspi installs for, whatever python3 comes first on PATH), and each TOOL.
requireDesktopTools() {
  if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit 77
  fi
  local candidate tool missing=()
  launcher=
  for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $candidate ]] && launcher=$candidate && break
  done
  python=/usr/bin/python3
  [[ -n $launcher ]] || missing+=(at-spi2-core)
  command -v dbus-run-session >/dev/null || missing+=(dbus)
  "$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  if ((${#missing[@]})); then
    echo "FAIL: not installed: ${missing[*]} (scripts/install-test-deps.sh installs them)"
    exit 1
  fi
}
