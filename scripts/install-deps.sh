#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libfreexl-dev libgsf-1-dev libmediainfo-dev
  # Verifying the signature of a downloaded update; the tests sign theirs with the openssl tool.
  libssl-dev openssl
  # The offline index of the downloaded movie datasets: SQLite through Qt SQL, gzip through zlib.
  libqt6sql6-sqlite libsqlite3-dev zlib1g-dev
  qt6-webengine-dev qt6-pdf-dev
  libbenchmark-dev
  libreoffice-calc libreoffice-writer python3-xlrd ffmpeg chromium xdg-utils
  # Rendering the printed pages in the tests (pdftoppm, pdftotext).
  poppler-utils
  # The smoke run of the real program: Xvfb and the accessibility bus it is driven through.
  xvfb xauth dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 xdotool
)
# Recommends of the keychain package pull a desktop keyring and pinentry; not wanted.
norecommends=(qtkeychain-qt6-dev)

missing=()
for p in "${packages[@]}" "${norecommends[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "error: these Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
install() { "${SUDO[@]}" apt-get install -y -qq "$@" >/dev/null; }
plain=(); bare=()
for p in "${missing[@]}"; do
  if [[ " ${norecommends[*]} " == *" $p "* ]]; then bare+=("$p"); else plain+=("$p"); fi
done
[ ${#plain[@]} -eq 0 ] || install "${plain[@]}"
[ ${#bare[@]} -eq 0 ] || install --no-install-recommends "${bare[@]}"
echo "Packages installed."
